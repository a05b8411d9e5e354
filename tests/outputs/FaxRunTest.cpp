#include "outputs/ExternalProgram.h"
#include "outputs/FaxSending.h"
#include "outputs/LetterFixture.h"
#include "selection/SelectedCards.h"
#include "support/CompanyRows.h"
#include "support/FaxServer.h"
#include "support/PgCluster.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class FaxTest : public LetterTest {
protected:
    void SetUp() override
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "the fax server's spool belongs to its own user: run as root";
        server = std::make_unique<FaxServer>();
        LetterTest::SetUp();
        options.faxHost = server->host();
        options.faxSubject = u"מבצע \"חם\";\nהיום -n C:\\1\\"_s;
        options.faxDelay = u"5"_s;
        options.localAreaPrefix = u"04"_s;
        tick({0});
    }

    std::unique_ptr<FaxServer> server;
};

TEST_F(FaxTest, WithoutATickedRowTheTemplateItselfIsSentToEveryone)
{
    options.faxField.fill(false);
    options.faxTransport = 2;
    options.selectAccount = true;
    replaceSelectedCards(state, {u"L1"_s, u"L2"_s});
    runLetters(false);
    ASSERT_EQ(server->jobs().size(), 2);
    EXPECT_EQ(workFiles(), QStringList({u"pmfx0000.pdf"_s})) << "the template as PDF, made once";
    EXPECT_EQ(converter.starts(), 1);
    for (const auto& report : progress.reports)
        EXPECT_NE(report.text, u"פותח קובץ וורד"_s) << "without a merge field the template is not opened for filling";
}

}  // namespace
}  // namespace pelmar::test
