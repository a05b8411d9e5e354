/*
 * Checks the waiter that keeps the window responsive while a database call blocks. SetUp installs
 * it on the database together with the state's stop flag, so every connection in these tests waits
 * through it. One test points the connection at a server that never answers and presses stop from
 * a timer. The other checks a leftover stop and background reads against a reachable embedded
 * company.
 */
#include "db/ConnString.h"
#include "support/Engines.h"
#include "support/PgCluster.h"
#include "support/WaitUntil.h"
#include "support/ui/WindowFixture.h"
#include "window/ServerWait.h"
#include "window/dialogs/SelectCardDialog.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class ServerWait : public MainCardTest {
protected:
    void SetUp() override
    {
        MainCardTest::SetUp();
        database.setWaiter(windowWaiter(state.StopRequested));
    }
};

TEST_F(ServerWait, AServerThatNeverAnswersLeavesTheWindowAliveAndTheStopButtonEndsTheWait)
{
    SilentServer silent;
    state.ConnServer = u"127.0.0.1,%1"_s.arg(silent.port());
    state.ConnDataBase = u"SBO"_s;
    int ticks = 0;
    QTimer window;
    // Ticks every 20 ms while the run waits, and the tenth tick presses stop.
    QObject::connect(&window, &QTimer::timeout, [&] {
        if (++ticks == 10)
            card->cmdStop_Click();
    });
    window.start(20);
    QElapsedTimer took;
    took.start();
    card->CmdLabPrev_Click();
    EXPECT_LT(took.elapsed(), 5000) << "the login timeout is 15 s: the stop button ended the wait";
    EXPECT_GE(ticks, 10) << "the window's events ran while it waited";
    // The run's question box, then the critical fault saying the wait was stopped.
    ASSERT_EQ(messages.boxes.size(), 2);
    EXPECT_EQ(messages.boxes[1],
              (FakeMessages::Box{u"critical"_s, u"תקלה"_s, u"ההמתנה לשרת מסד הנתונים הופסקה לבקשתך, והריצה נעצרה."_s}));
}

TEST_F(ServerWait, AStopLeftFromAnEarlierRunGivesNoWaitUpAndBackgroundReadsRunInPlace)
{
    const std::unique_ptr<Engine> engine = makeSqliteEngine();
    engine->createCompany(u"waited"_s, CompanyOptions{});
    // A flag left set must not make connect throw or stop the read.
    state.StopRequested = true;
    EXPECT_NO_THROW(database.connect(engine->connString(u"waited"_s), 4));
    const auto rows = database.open(u"SELECT CardCode FROM OCRD"_s, engine->connString(u"waited"_s));
    EXPECT_FALSE(rows->eof()) << "a recordset opened on another thread reads on this one";

    state.StopRequested = false;
    SelectCardDialog picker(Services{messages, browser, files, *store, database}, state, [](const QString&) {});
    picker.FillCardList(engine->connString(u"waited"_s), u"SELECT CardCode, CardName FROM OCRD"_s);
    // The list fills in the background, so waitUntil polls busy() until it is false.
    ASSERT_TRUE(waitUntil([&] { return !picker.busy(); }));
    EXPECT_GT(picker.model.rowCount(), 0);
}

}  // namespace
}  // namespace pelmar::test
