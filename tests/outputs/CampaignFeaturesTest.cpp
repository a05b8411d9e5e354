#include "common/UserText.h"
#include "outputs/EmailChecks.h"
#include "outputs/MailFixture.h"
#include "outputs/OptOutList.h"
#include "support/PythonMail.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Box = FakeMessages::Box;

// The campaign's newer options against the SMTP sink; each message is read back with Python's
// standard e-mail package.
class CampaignFeaturesTest : public MailTest {
protected:
    QJsonObject parsed(const ReceivedMail& mail) { return parsedByPython(mail.data); }
    // The text part as a reader shows it: its lines, without the blank ones around it.
    static QString textOf(const QJsonObject& mail)
    {
        return mail[u"text"_s].toString().replace(u"\r\n"_s, u"\n"_s).trimmed();
    }

    QString htmlFile(const QString& html) { return fileWith(u"body.html"_s, html.toUtf8()); }
};

TEST_F(CampaignFeaturesTest, MergeFieldsFillSubjectTextAndHtmlPerRecipient)
{
    options.emailSubject = u"שלום {{CardName}}"_s;
    options.emailHtmlBody
        = htmlFile(u"<html><body><p>לכבוד {{ CardName }} ({{DisplayName}}) {{CardCode}}</p></body></html>"_s);
    SmtpSink sink;
    cards(u"H1"_s, u"H1"_s);
    send(sink);
    cards(u"A4"_s, u"A4"_s);
    send(sink);
    ASSERT_EQ(sink.messages().size(), 2);
    const QJsonObject named = parsed(sink.messages()[0]);
    EXPECT_EQ(named[u"subject"_s].toString(), u"שלום חברת <&> \"דוגמה\""_s);
    EXPECT_EQ(textOf(named), u"לכבוד חברת <&> \"דוגמה\" (חברת <&> \"דוגמה\") H1"_s);
    EXPECT_TRUE(named[u"html"_s].toString().contains(
        u"<p>לכבוד חברת &lt;&amp;&gt; &quot;דוגמה&quot; (חברת &lt;&amp;&gt; &quot;דוגמה&quot;) H1</p>"_s))
        << named[u"html"_s].toString().toStdString();
    const QJsonObject nameless = parsed(sink.messages()[1]);
    EXPECT_EQ(nameless[u"subject"_s].toString().trimmed(), u"שלום"_s) << "a Null value is empty";
    EXPECT_EQ(textOf(nameless), u"לכבוד (noname@a4.test) A4"_s);
}

// An advertisement says so in its subject; its way out closes its text (and its HTML) and the header
// carries it as a URI.
TEST_F(CampaignFeaturesTest, AnAdvertisementSaysSoAndAnHtmlBodyGoesWithItsTextAndItsImagesUnderTheirContentIds)
{
    options.advertisement = true;
    options.unsubscribe = u"mailto:remove@pelmar.test?subject=הסרה מהרשימה"_s;
    fileWith(u"logo.png"_s, "\x89PNG logo");
    const QString sale = fileWith(u"sale.gif"_s, "GIF89a sale");
    options.emailHtmlBody = htmlFile(u"<html><body><h1>מבצע</h1><p>ראו <a href=\"https://x.test/sale\">כאן</a>"
                                     "&nbsp;&amp; עוד:</p><ul><li>אחד</li><li>שניים</li></ul><img src=\"logo.png\">"
                                     "<img src=\"%1\"></body></html>"_s.arg(sale));
    cards(u"M01"_s, u"M01"_s);
    SmtpSink sink;
    send(sink);
    ASSERT_EQ(sink.messages().size(), 1);
    const QJsonObject mail = parsed(sink.messages()[0]);
    EXPECT_EQ(mail[u"defects"_s].toArray().size(), 0);
    EXPECT_EQ(textOf(mail),
              u"מבצע\n\nראו כאן <https://x.test/sale>\u00a0& עוד:\n\n- אחד\n- שניים\n\nלהסרה מרשימת התפוצה: "
              "remove@pelmar.test?subject=הסרה מהרשימה"_s);
    EXPECT_EQ(
        mail[u"values"_s].toObject()[u"List-Unsubscribe"_s].toString(),
        u"<mailto:remove@pelmar.test?subject=%D7%94%D7%A1%D7%A8%D7%94%20%D7%9E%D7%94%D7%A8%D7%A9%D7%99%D7%9E%D7%94>"_s);
    const QString html = mail[u"html"_s].toString();
    EXPECT_TRUE(
        html.contains(u"<p dir=\"rtl\">להסרה מרשימת התפוצה: <a href=\"mailto:remove@pelmar.test?subject=הסרה מהרשימה\">"
                      "remove@pelmar.test?subject=הסרה מהרשימה</a></p></body>"_s));
    const QJsonArray related = mail[u"related"_s].toArray();
    ASSERT_EQ(related.size(), 2);
    const QList<QByteArray> bytes = {"\x89PNG logo", "GIF89a sale"};
    for (int i = 0; i < 2; ++i) {
        const QString id = related[i].toArray()[0].toString();
        EXPECT_TRUE(html.contains(u"src=\"cid:"_s + id.mid(1, id.size() - 2) + u'"')) << id.toStdString();
        EXPECT_EQ(QByteArray::fromBase64(related[i].toArray()[2].toString().toLatin1()), bytes[i]);
    }

    // A plain one whose way out is on the web.
    options.emailHtmlBody.clear();
    options.unsubscribe = u"https://pelmar.test/remove?id=1"_s;
    send(sink);
    ASSERT_EQ(sink.messages().size(), 2);
    const QJsonObject plain = parsed(sink.messages()[1]);
    EXPECT_TRUE(plain[u"subject"_s].toString().startsWith(u"פרסומת - "_s));
    EXPECT_EQ(plain[u"values"_s].toObject()[u"List-Unsubscribe"_s].toString(), u"<https://pelmar.test/remove?id=1>"_s);
    EXPECT_FALSE(plain[u"values"_s].toObject().contains(u"List-Unsubscribe-Post"_s))
        << "one address for every recipient names nobody to a one-click removal";
    EXPECT_TRUE(textOf(plain).endsWith(u"להסרה מרשימת התפוצה: https://pelmar.test/remove?id=1"_s));
}

TEST_F(CampaignFeaturesTest, ATestSendGoesOnceToTheGivenAddressBuiltForTheFirstRecipientAndLeavesTheJournalAlone)
{
    options.emailSubject = u"מבצע ל{{CardName}}"_s;
    cards(u"M01"_s, u"M05"_s);
    SmtpSink sink;
    options.smtpPort = QString::number(sink.port()) + u".0"_s;  // as the port's refusal reads it
    RunContext run = context();
    SendTestMessage(run, transports(), u" me@pelmar.test "_s);
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages()[0].recipients, QStringList{u"me@pelmar.test"_s});
    const QJsonObject mail = parsed(sink.messages()[0]);
    EXPECT_EQ(mail[u"subject"_s].toString(), u"[בדיקה] מבצע ללקוח 01"_s);
    EXPECT_EQ(mail[u"to"_s].toArray()[0].toArray()[0].toString(), u"לקוח 01"_s) << "the first recipient's name";
    EXPECT_TRUE(messages.boxes.isEmpty());
    EXPECT_EQ(run.delivery.reached, 1);
    ASSERT_GE(progress.reports.size(), 2);
    EXPECT_EQ(progress.reports[progress.reports.size() - 2].text, u"שולח את הודעת הבדיקה"_s)
        << "the step the window shows while the server answers";
    EXPECT_EQ(progress.reports.last().text, QString()) << "and no longer once it answered";
    EXPECT_FALSE(QDir(journalFolder()).exists()) << "no journal is touched";

    SendTestMessage(run, transports(), u"me"_s);
    EXPECT_EQ(messages.boxes.value(0).text, u"כתובת הבדיקה \"\u2068me\u2069\" אינה כתובת דואר אלקטרוני תקינה."_s);
    EXPECT_EQ(sink.messages().size(), 1);
}

// Nobody on the opt-out list is written; everyone else once, over several connections.
TEST_F(CampaignFeaturesTest, SeveralConnectionsSendEveryoneOnceButWhoIsOnTheOptOutList)
{
    options.smtpConnections = u"4"_s;
    options.optOutFile = fileWith(u"optout.txt"_s, "# asked\n  M02@EXAMPLE.test \n");
    SmtpSink sink;
    EXPECT_EQ(send(sink), u"נשלחו 44 הודעות; 0 נמענים לא קיבלו את ההודעה. 1 נמענים ביקשו שלא לפנות אליהם."_s);
    QSet<QString> addresses;
    for (const ReceivedMail& mail : sink.messages())
        addresses.insert(mail.recipients.front());
    EXPECT_EQ(addresses.size(), 44);
    EXPECT_FALSE(addresses.contains(u"m02@example.test"_s));
    EXPECT_GE(sink.connections(), 2) << "messages went out at once";
    EXPECT_TRUE(journal().isEmpty());
}

TEST(UnsubscribeUriTest, WhatAUriCannotHoldIsEscapedAndAnEscapeAlreadyWrittenIsKept)
{
    EXPECT_EQ(unsubscribeUri(u"mailto:a@b.test?subject=50% off {now}\r\n|x&body=a%20b%2"_s),
              QByteArray("mailto:a@b.test?subject=50%25%20off%20%7Bnow%7D%0D%0A%7Cx&body=a%20b%252"));
    EXPECT_EQ(unsubscribeUri(u"https://x.test/out?id=1&t=[a]"_s), QByteArray("https://x.test/out?id=1&t=[a]"));
}

}  // namespace
}  // namespace pelmar::test
