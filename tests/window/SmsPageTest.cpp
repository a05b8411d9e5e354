/*
 * Drives the SMS page against an embedded company whose two customers store their mobile numbers
 * in different formats. SetUp writes the connection into the params section of the store and then
 * makes a fresh card, so initialization reads that company. The tests cover the length counter and
 * field insertion, a send through a local gateway fake with its question and finish boxes, and
 * writing the number list to a file.
 */
#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/SmsGateway.h"
#include "support/ui/WindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Box = FakeMessages::Box;

// The SMS page against two cards with mobiles on the embedded engine.
class SmsPage : public MainCardTest {
protected:
    void SetUp() override
    {
        MainCardTest::SetUp();
        const auto smsCard = [](const QString& code, const QString& mobile) {
            return insertRow(
                u"OCRD"_s,
                {{u"CardCode"_s, code}, {u"CardName"_s, code}, {u"CardType"_s, u"C"_s}, {u"Cellular"_s, mobile}});
        };
        engine->createDatabase(
            u"sms"_s,
            handMadeCompany(900000, {smsCard(u"P1"_s, u"052-5550001"_s), smsCard(u"P2"_s, u"050 555 0002"_s)}));
        for (const auto& [key, value] :
             {std::pair{u"ConnServer"_s, engine->server()}, std::pair{u"ConnUID"_s, engine->user()},
              std::pair{u"ConnDataBase"_s, u"sms"_s}})
            store->setValue(u"Pelmar"_s, u"Params"_s, key, value);
        // The card is remade after the settings are written, so the one that initializes reads
        // them.
        card = makeCard();
        card->UserControl_Initialize();
    }

    void type(const QString& name, const QString& text) { control<QLineEdit>(name)->setText(text); }

    std::unique_ptr<Engine> engine = makeSqliteEngine();
};

TEST_F(SmsPage, TheCountFollowsTheTextAndAFieldGoesInAtTheCursor)
{
    auto* text = control<QPlainTextEdit>(u"txtSmsText"_s);
    auto* length = control<QLabel>(u"lblSmsLength"_s);
    // 160 characters fit one message and 161 need two.
    text->setPlainText(QString(160, u'a'));
    EXPECT_EQ(length->text(), u"160 תווים, הודעה אחת"_s);
    text->setPlainText(QString(161, u'a'));
    EXPECT_EQ(length->text(), u"161 תווים, 2 הודעות"_s);
    text->setPlainText(u"שלום "_s);
    text->moveCursor(QTextCursor::End);
    auto* fields = control<QComboBox>(u"cmbSmsMergeField"_s);
    fields->setCurrentIndex(fields->findText(u"{{CardName}}"_s));
    control<QPushButton>(u"cmdSmsInsertField"_s)->click();
    EXPECT_EQ(text->toPlainText(), u"שלום {{CardName}}"_s);
    EXPECT_EQ(card->options().smsText, u"שלום {{CardName}}"_s);
    // "שלום " is 5 characters and "{{CardName}}" is 12, making 17. Hebrew is counted in Unicode
    // encoding, and 17 is still one message.
    EXPECT_EQ(length->text(), u"17 תווים, הודעה אחת (בקידוד יוניקוד)"_s);
    EXPECT_EQ(control<QLineEdit>(u"txtSmsPassword"_s)->echoMode(), QLineEdit::Password);
}

TEST_F(SmsPage, TheSendButtonAsksWithTheCountSendsThroughTheGatewayAndSaysHowItWent)
{
    SmsGateway gateway;
    type(u"txtSmsGateway"_s, gateway.address());
    type(u"txtSmsUser"_s, u"pelmar"_s);
    type(u"txtSmsPassword"_s, u"secret"_s);
    type(u"txtSmsSender"_s, u"Pelmar"_s);
    control<QPlainTextEdit>(u"txtSmsText"_s)->setPlainText(u"שלום {{CardName}}"_s);
    control<QPushButton>(u"cmdSmsSend"_s)->click();
    // The question carries the count of 2 numbers, and the finish reports 2 sent and 0 unreached.
    EXPECT_EQ(messages.boxes,
              (QList<Box>{{u"question"_s, u"שאלה חשובה"_s, u"לשלוח את ההודעה ל-2 מספרים?"_s},
                          {u"information"_s, u"הודעה"_s,
                           u"שליחת הודעות ה-SMS הסתיימה\nנשלחו 2 הודעות; 0 מספרים לא הושגו."_s}}));
    const QList<ReceivedSms> received = gateway.received(2);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].text(true), u"שלום P1"_s);
    // The merge put P1's name into the first text. The second number, stored with spaces, arrives
    // in international form.
    EXPECT_EQ(received[1].receiver, u"+972505550002"_s);
}

TEST_F(SmsPage, TheListButtonWritesTheNumbersAsStored)
{
    const QString list = path(u"numbers.txt"_s);
    files.answers = {list};
    control<QPushButton>(u"cmdSmsList"_s)->click();
    // Numbers are written as stored, without normalizing, one per CRLF-ended line.
    EXPECT_EQ(readFile(list), QByteArray("052-5550001\r\n050 555 0002\r\n"));
}

}  // namespace
}  // namespace pelmar::test
