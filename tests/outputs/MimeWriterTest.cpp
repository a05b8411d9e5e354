#include "outputs/MimeWriter.h"
#include "support/Isolated.h"
#include "support/PythonMail.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

const QDateTime kDate(QDate(2026, 12, 7), QTime(2, 11, 20), Qt::UTC);

// The lines of written text without their CR LF; a bare CR or LF fails the test.
QList<QByteArray> linesOf(const QByteArray& text)
{
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << text.constData();
    EXPECT_EQ(text.count('\r'), text.count("\r\n")) << text.constData();
    EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(1);
    return lines;
}

// The header fields, each unfolded (a line starting with a blank continues the one before).
QList<QByteArray> fieldsOf(const QByteArray& headers)
{
    QList<QByteArray> fields;
    for (const QByteArray& line : linesOf(headers)) {
        if (line.startsWith(' ') && !fields.isEmpty())
            fields.last() += line;
        else
            fields.append(line);
    }
    return fields;
}

QByteArray fieldValue(const QByteArray& headers, const QByteArray& name)
{
    for (const QByteArray& field : fieldsOf(headers)) {
        if (field.startsWith(name + ": "))
            return field.mid(name.size() + 2);
    }
    return "<absent>";
}

TEST(MimeIsMailboxTest, OnlyPlainDotAtomAddressesWithinTheSizeLimitsPass)
{
    const QString longest = u"l"_s.repeated(64) + u'@' + u"a"_s.repeated(63) + u'.' + u"b"_s.repeated(63) + u'.'
        + u"c"_s.repeated(61);  // 254 characters
    const QString label63 = u"a@"_s + u"d"_s.repeated(63) + u".com"_s;
    // Split at blanks.
    const QStringList accepted = QStringList{longest, label63}
        + u"a@b.co first.last+tag@mail.example.co.il x@localhost !#$%&'*+-/=?^_`{|}~@example.com a@xn--4dbrk0ce.com"_s
              .split(u' ');
    for (const QString& address : accepted)
        EXPECT_TRUE(isMailbox(address)) << address.toStdString();
    const QString tooLong[]
        = {longest + u'c', u"m"_s.repeated(65) + u"@example.com"_s, QString(label63).insert(2, u'd')};
    for (const QString& address : tooLong)
        EXPECT_FALSE(isMailbox(address)) << "one character past a limit: " << address.toStdString();
    // Split at "|"; the first is the empty address.
    const QStringList refused
        = u"|@|a|a@|@b.co|.a@b.co|a.@b.co|a..b@c.co|a@.b.co|a@b.co.|a@b..co|a@b@c.co|a b@c.co|a@b c.co|"
          "<a@b.co>|a@-b.co|a@b-.co|a@b_c.co|a@[192.0.2.1]|a@b.co, c@d.co|\"a\"@b.co|a@b.co\r\n|"
          "a@b.co\r\nBcc: c@d.co|a\u0000@b.co|דנה@example.com|a@דוגמה.com"_s.split(u'|');
    for (const QString& address : refused)
        EXPECT_FALSE(isMailbox(address)) << address.toStdString();
}

class MimeAttachmentTest : public Isolated {
protected:
    // The Content-Disposition of the only attachment, unfolded.
    QByteArray dispositionOf(const QString& displayName, const QString& fileName)
    {
        MailMessage message;
        message.attachments = {{fileWith(fileName, "x"), displayName}};
        return fieldValue(mimeContent(message), "Content-Disposition");
    }
};

TEST_F(MimeAttachmentTest, TheShownNameTakesTheFilesSuffixWhenItHasNoneOfTheFilesType)
{
    const std::tuple<QString, QString, QByteArray> cases[] = {
        {u"פרטי המבצע"_s, u"nover.doc"_s,
         "attachment; filename*=UTF-8''%D7%A4%D7%A8%D7%98%D7%99%20%D7%94%D7%9E%D7%91%D7%A6%D7%A2.doc"},
        {u""_s, u"report.txt"_s, "attachment; filename=\"report.txt\""},
        {u"\r\n"_s, u"report.txt"_s, "attachment; filename=\"report.txt\""},
        {u"Prices.xlsx"_s, u"p.pdf"_s, "attachment; filename=\"Prices.xlsx.pdf\""},
        {u"Acme S.A"_s, u"p.pdf"_s, "attachment; filename=\"Acme S.A.pdf\""},
        {u"photo.jpeg"_s, u"p.jpg"_s, "attachment; filename=\"photo.jpeg\""},
        {u"list.txt"_s, u"l.csv"_s, "attachment; filename=\"list.txt\""},  // a CSV file is text
        {u"Offer v1.2 final"_s, u"o.pdf"_s, "attachment; filename=\"Offer v1.2 final.pdf\""},
        {u"Sale 1.3.2024"_s, u"s.pdf"_s, "attachment; filename=\"Sale 1.3.2024.pdf\""},
        {u"Branch Mr.Smith"_s, u"s.pdf"_s, "attachment; filename=\"Branch Mr.Smith.pdf\""},
        {u"Catalog.PDF"_s, u"s.pdf"_s, "attachment; filename=\"Catalog.PDF\""},
        {u"html\x15\0\0\0\0\0\0\0.exe"_s, u"s.pdf"_s,
         "attachment; filename*=UTF-8''html%15%00%00%00%00%00%00%00.exe.pdf"},
        {u"notes"_s, u"README"_s, "attachment; filename=\"notes\""},
        {u"Offer."_s, u"o.pdf"_s, "attachment; filename=\"Offer..pdf\""},
        {u"Say \"hi\" \\o/"_s, u"a.txt"_s, "attachment; filename=\"Say \\\"hi\\\" \\\\o/.txt\""},
        {u"a\r\nb"_s, u"a.txt"_s, "attachment; filename=\"a  b.txt\""},
        {u"100%*'=?"_s, u"a.txt"_s, "attachment; filename*=UTF-8''100%25%2A%27%3D%3F.txt"},
    };
    for (const auto& [displayName, fileName, expected] : cases)
        EXPECT_EQ(dispositionOf(displayName, fileName), expected) << displayName.toStdString();
}

// An array as JSON text, readable when a comparison fails.
QByteArray jsonOf(const QJsonValue& array)
{
    return QJsonDocument(array.toArray()).toJson(QJsonDocument::Compact);
}

QJsonArray pair(const QString& first, const QString& second)
{
    return {first, second};
}

QString base64Of(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

class MimeDecodedTest : public MimeAttachmentTest {
protected:
    void SetUp() override
    {
        MimeAttachmentTest::SetUp();
        if (!QFile::exists(u"/usr/bin/python3"_s))
            GTEST_SKIP() << "Python is not installed";
    }
};

TEST_F(MimeDecodedTest, AnOutsideReaderDecodesEveryValueOfAMessageWithAttachments)
{
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    const QString longName = u"קובץ מצורף עם שם ארוך מאוד "_s.repeated(12).trimmed();
    MailMessage message;
    // A name of one encoded word: Python 3.11 puts a blank between adjacent encoded words of an
    // address (python/cpython#128110).
    message.from = {u"sender@example.com"_s, u"חברת \"הדוגמה\", <מרכז>"_s};
    message.toList = {{u"a@example.com"_s, u"Eve\r\nBcc: victim@evil.com"_s},
                      {u"b@example.org"_s, u"Levi, \"Dana\" <x@evil.com>"_s},
                      {u"c@example.net"_s, {}}};
    message.bccList = {{u"hidden@example.com"_s, u"Hidden"_s}};
    message.subject = u"מבצע חורף: הנחה של 20% לכל הלקוחות\r\nBcc: victim@evil.com — עד סוף החודש בלבד, אל תחמיצו"_s;
    message.attachments = {{fileWith(u"nover.doc"_s, binary), u"פרטי המבצע"_s},
                           {fileWith(u"long.pdf"_s, "%PDF-1.4\n"), longName},
                           {fileWith(u"empty.txt"_s, {}), u"Price list, \"2026\""_s}};
    const QByteArray written = mimeHeaders(message, kDate, newMessageId(message.from.address)) + mimeContent(message);
    const QJsonObject parsed = parsedByPython(written);
    ASSERT_FALSE(parsed.isEmpty());

    EXPECT_EQ(jsonOf(parsed[u"defects"_s]), "[]");
    EXPECT_EQ(jsonOf(parsed[u"headers"_s]),
              jsonOf(QJsonArray({u"From"_s, u"To"_s, u"Subject"_s, u"Date"_s, u"Message-ID"_s, u"Importance"_s,
                                 u"X-Priority"_s, u"MIME-Version"_s, u"Content-Type"_s})));
    EXPECT_EQ(parsed[u"subject"_s].toString(),
              u"מבצע חורף: הנחה של 20% לכל הלקוחות  Bcc: victim@evil.com — עד סוף החודש בלבד, אל תחמיצו"_s);
    EXPECT_EQ(jsonOf(parsed[u"from"_s]),
              jsonOf(QJsonArray{QJsonValue(pair(u"חברת \"הדוגמה\", <מרכז>"_s, u"sender@example.com"_s))}));
    EXPECT_EQ(jsonOf(parsed[u"to"_s]),
              jsonOf(QJsonArray({pair(u"Eve  Bcc: victim@evil.com"_s, u"a@example.com"_s),
                                 pair(u"Levi, \"Dana\" <x@evil.com>"_s, u"b@example.org"_s),
                                 pair(u""_s, u"c@example.net"_s)})));
    EXPECT_EQ(parsed[u"bodyType"_s].toString(), u"text/plain"_s);
    EXPECT_EQ(parsed[u"body"_s].toString(), u""_s);
    const QJsonArray attachments{
        QJsonArray({u"פרטי המבצע.doc"_s, u"application/msword"_s, u"פרטי המבצע.doc"_s, base64Of(binary)}),
        QJsonArray({longName + u".pdf"_s, u"application/pdf"_s, longName + u".pdf"_s, base64Of("%PDF-1.4\n")}),
        QJsonArray({u"Price list, \"2026\".txt"_s, u"text/plain"_s, u"Price list, \"2026\".txt"_s, u""_s}),
    };
    EXPECT_EQ(jsonOf(parsed[u"attachments"_s]), jsonOf(attachments));
    EXPECT_FALSE(written.contains("hidden@example.com"));
}

}  // namespace
}  // namespace pelmar::test
