/*
 * Tests the fax helpers (digit extraction, the recipient's greeting name and the fax service's
 * dial string) directly, then runs whole letter runs against a local FaxServer. FaxTest sets the
 * fax options that each run needs and skips itself unless run as root.
 */
#include "outputs/FaxSending.h"
#include "outputs/LetterFixture.h"
#include "selection/SelectedCards.h"
#include "support/FaxServer.h"

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(FaxDetails, DigitsRecipientNameAndTheFaxServicesDialString)
{
    EXPECT_EQ(GetDigitsOnly(u"+972 (4) 811-2233 ext.٣ ۴"_s), u"97248112233"_s) << "ASCII digits only";
    EXPECT_EQ(GetRecipientName(QVariant()), u"לקוח נכבד"_s);
    EXPECT_EQ(GetRecipientName(u""_s), u""_s);
    struct Case {
        QString prefix, area, number, dialled;
    };
    // Each row is prefix, area code, number and the expected dial string. The local prefix is
    // dropped only when the number starts with it, as with 04 and 041234567, which dials 1234567.
    // An area code other than the prefix is kept, so 03 with 1234567 dials 031234567.
    for (const Case& c :
         {Case{u"04"_s, u""_s, u"041234567"_s, u"1234567"_s}, Case{u"04"_s, u""_s, u"031234567"_s, u"031234567"_s},
          Case{u"04"_s, u"04"_s, u"1234567"_s, u"1234567"_s}, Case{u"04"_s, u"03"_s, u"1234567"_s, u"031234567"_s},
          Case{u"04"_s, u""_s, u"0"_s, u"0"_s}, Case{u"04"_s, u""_s, u"04"_s, u""_s},
          Case{u""_s, u""_s, u"041234567"_s, u"041234567"_s}}) {
        FaxDetails details;
        details.LocalAreaPrefix = c.prefix;
        details.AreaCode = c.area;
        details.FaxNumber = c.number;
        EXPECT_EQ(faxServiceDialString(details), c.dialled) << c.prefix.toStdString() << '|' << c.number.toStdString();
    }
}

class FaxTest : public LetterTest {
protected:
    void SetUp() override
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "the fax server's spool belongs to its own user: run as root";
        server = std::make_unique<FaxServer>();
        LetterTest::SetUp();
        options.faxHost = server->host();
        // The subject holds quotes, a semicolon, a newline, "-n" and backslashes, so every run
        // carries these characters through to the server.
        options.faxSubject = u"מבצע \"חם\";\nהיום -n C:\\1\\"_s;
        options.faxDelay = u"5"_s;
        options.localAreaPrefix = u"04"_s;
        tick({0});
    }

    std::unique_ptr<FaxServer> server;
};

TEST_F(FaxTest, WithoutATickedRowTheTemplateItselfIsSentToEveryone)
{
    // With no fax field ticked the letter has no merge field. The template becomes one PDF, made
    // with a single converter start, and it is sent for both cards.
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
