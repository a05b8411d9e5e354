#include "common/SessionState.h"
#include "db/Connection.h"
#include "support/PgCluster.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(StartUpTest, AServerThatNeverAnswersIsGivenUpAfterFourSeconds)
{
    SilentServer silent;
    SessionState state;
    state.ConnServer = u"127.0.0.1,%1"_s.arg(silent.port());
    state.ConnUID = u"sa"_s;
    state.ConnDataBase = u"SBO"_s;
    const DatabaseClient client{QLatin1String(PgCluster::kDriver)};
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(TestConnection(client, state, QString()));
    // The driver counts whole seconds of the clock: four of them last from three to four seconds.
    EXPECT_GE(timer.elapsed(), 3000);
    EXPECT_LT(timer.elapsed(), 4900) << "four seconds, not five";
}

}  // namespace
}  // namespace pelmar::test
