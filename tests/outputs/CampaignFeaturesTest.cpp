#include "outputs/EmailChecks.h"
#include "outputs/MailFixture.h"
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

TEST(UnsubscribeUriTest, WhatAUriCannotHoldIsEscapedAndAnEscapeAlreadyWrittenIsKept)
{
    EXPECT_EQ(unsubscribeUri(u"mailto:a@b.test?subject=50% off {now}\r\n|x&body=a%20b%2"_s),
              QByteArray("mailto:a@b.test?subject=50%25%20off%20%7Bnow%7D%0D%0A%7Cx&body=a%20b%252"));
    EXPECT_EQ(unsubscribeUri(u"https://x.test/out?id=1&t=[a]"_s), QByteArray("https://x.test/out?id=1&t=[a]"));
}

}  // namespace
}  // namespace pelmar::test
