#include "outputs/Output.h"
#include "support/LabelCompany.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// A card whose values carry control characters and characters windows-1255 lacks, as an import
// into the company database may leave them.
class HostileValuesTest : public LabelCompanyTest {
protected:
    void SetUp() override
    {
        LabelCompanyTest::SetUp();
        const QString bell = u"\u0007"_s;
        engine->createDatabase(
            u"hostile"_s,
            handMadeCompany(900000,
                            {insertRow(u"OCRG"_s, {{u"GroupCode"_s, 100}, {u"GroupName"_s, u"G\u0007"_s}}),
                             insertRow(u"OCRD"_s,
                                       {{u"CardCode"_s, u"H1"_s},
                                        {u"GroupCode"_s, 100},
                                        {u"CardName"_s, u"Esc\u001b[31mape"_s + bell},
                                        {u"CardType"_s, u"C"_s},
                                        {u"MailAddres"_s, u"Nu\u0001ll St"_s},
                                        {u"MailCity"_s, u"חיפה\u007f"_s},
                                        {u"Cellular"_s, u"050\u0007-12\u20ac3日"_s}})}));
        state.ConnDataBase = u"hostile"_s;
        options.useTitle.fill(true);
    }

    // The bytes of the file an output wrote.
    QByteArray written(const QString& command, const QString& file, const QString& code = {})
    {
        files.answers = {path(file)};
        run(command, RunRequest{path(file), {}, code});
        return readFile(path(file));
    }
};

TEST_F(HostileValuesTest, ControlCharactersAreLeftOutOfEveryFile)
{
    static const QRegularExpression controls(u"[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f\\x7f]"_s);
    const QByteArray sheet = written(u"labels"_s, u"sheet.htm"_s);
    EXPECT_TRUE(sheet.contains("Esc[31mape")) << sheet.toStdString();
    const QList<std::pair<QString, QByteArray>> outputs = {{u"labels"_s, sheet},
                                                           {u"list"_s, written(u"list"_s, u"list.htm"_s)},
                                                           {u"card"_s, written(u"card"_s, u"card.htm"_s, u"H1"_s)},
                                                           {u"sms"_s, written(u"sms"_s, u"sms.txt"_s)}};
    for (const auto& [command, bytes] : outputs) {
        EXPECT_FALSE(bytes.isEmpty()) << command.toStdString();
        EXPECT_FALSE(QString::fromLatin1(bytes).contains(controls)) << command.toStdString();
    }
    EXPECT_TRUE(outputs[2].second.contains("Esc[31mape")) << "the card page holds the card's values";
    EXPECT_EQ(outputs.back().second,
              QByteArray("050-12\x80"
                         "3\r\n"))
        << "the number keeps what the code page holds, and no question mark";
}

}  // namespace
}  // namespace pelmar::test
