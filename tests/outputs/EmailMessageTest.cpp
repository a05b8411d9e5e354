#include "common/UserText.h"
#include "outputs/MailFixture.h"
#include "support/FailureOf.h"

#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The parts of a message: the message itself when it is not multipart, else each part between
// the boundaries, headers included.
QList<QByteArray> partsOf(const QByteArray& data)
{
    static const QRegularExpression boundaryPattern(u"boundary=\"([^\"]+)\""_s);
    const auto match = boundaryPattern.match(QString::fromLatin1(data));
    if (!match.hasMatch())
        return {data};
    const QStringList pieces = QString::fromLatin1(data).split(u"\r\n--"_s + match.captured(1));
    QList<QByteArray> parts;
    for (const QString& piece : pieces.mid(1, pieces.size() - 2))
        parts << piece.mid(2).toLatin1();
    return parts;
}

// The decoded content of a part (base64 after the blank line).
QByteArray contentOf(const QByteArray& part)
{
    return QByteArray::fromBase64(part.mid(part.indexOf("\r\n\r\n") + 4));
}

class EmailMessageTest : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        cards(u"M01"_s, u"M01"_s);
    }

    // Sends and returns the one message the run gave the sink.
    ReceivedMail sendOne(const SmtpSink& sink)
    {
        const qsizetype before = sink.messages().size();
        send(sink);
        EXPECT_EQ(sink.messages().size(), before + 1) << messages.boxes.value(0);
        return sink.messages().value(before);
    }

    // The sink's certificate is trusted while the test runs.
    void trust(const SmtpSink& sink) { qputenv("PELMAR_SMTP_CA_FILE", sink.certificateFile().toLocal8Bit()); }
    void TearDown() override
    {
        qunsetenv("PELMAR_SMTP_CA_FILE");
        MailTest::TearDown();
    }
};

const QByteArray kHeaders = "From: a@b.test\r\nTo: c@d.test\r\nSubject: x\r\n";
const QByteArray kContent = "MIME-Version: 1.0\r\n\r\nbody\r\n";

SmtpServer serverAt(int port)
{
    return {u"127.0.0.1"_s, port, SmtpServer::Security::StartTlsWhenOffered, {}, {}, {}};
}

// Sends a message from a@b.test to the envelope; the refused recipients.
QList<RefusedRecipient> sendTo(SmtpTransport& transport, const QStringList& to, const QByteArray& content = kContent)
{
    return transport.send(u"a@b.test"_s, to, kHeaders, content);
}

TEST_F(EmailMessageTest, TheHtmlBodyFileIsReadAsUtf8OrWindows1255AndSentAsHtmlBesideItsText)
{
    // The page declares the charset an editor saved it in; it goes as UTF-8, and says so.
    const QString html
        = u"<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1255\">"
          "<meta charset='Windows-1255'/></head><body dir=\"rtl\">\n<p>שלום רב, €5 הנחה</p>\n</body></html>"_s;
    const QString sentHtml = QString(html)
                                 .replace(u"charset=windows-1255"_s, u"charset=UTF-8"_s)
                                 .replace(u"charset='Windows-1255'"_s, u"charset='UTF-8'"_s)
                                 .replace(u"\n"_s, u"\r\n"_s);
    QStringEncoder hebrew("windows-1255");
    const QByteArray legacy = hebrew.encode(html);
    SmtpSink sink;
    for (const QByteArray& bytes : {html.toUtf8(), QByteArray("\xEF\xBB\xBF") + html.toUtf8(), legacy}) {
        options.emailHtmlBody = fileWith(u"body.html"_s, bytes);
        const ReceivedMail mail = sendOne(sink);
        EXPECT_TRUE(mail.header("Content-Type").startsWith("multipart/alternative"))
            << mail.header("Content-Type").toStdString();
        const QList<QByteArray> parts = partsOf(mail.data);
        EXPECT_EQ(QString::fromUtf8(contentOf(parts.value(0))), u"שלום רב, €5 הנחה"_s);
        EXPECT_TRUE(parts.value(1).startsWith("Content-Type: text/html; charset=UTF-8\r\n")) << parts.value(1).data();
        EXPECT_EQ(QString::fromUtf8(contentOf(parts.value(1))), sentHtml);
        EXPECT_FALSE(mail.data.contains("שלום רב. מצורף")) << "the page's plain text is not sent with an HTML body";
    }
    // One in another code page is read in the one it declares (an Arabic editor's).
    QStringEncoder arabic("windows-1256");
    const QByteArray arabicPage = arabic.encode(u"<html><head><meta charset=windows-1256></head><p>مرحبا</p></html>"_s);
    options.emailHtmlBody = fileWith(u"body.html"_s, arabicPage);
    EXPECT_EQ(QString::fromUtf8(contentOf(partsOf(sendOne(sink).data).value(0))), u"مرحبا"_s);

    options.emailHtmlBody = u"/proc/self/mem"_s;  // a file whose first bytes cannot be read
    send(sink);
    EXPECT_EQ(sink.messages().size(), 4);
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].kind, u"plain"_s);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(u"Error "_s)) << messages.boxes[0];
    EXPECT_TRUE(messages.boxes[0].text.contains(u" reading file\r\n"_s)) << messages.boxes[0];
}

// Each row sends once: a login goes only over encryption the server offers, to a certificate the
// client trusts, and STARTTLS asked for is required. A refusal says what to mend.
TEST_F(EmailMessageTest, EncryptionAndALoginReachOnlyAServerThatOffersThemAndIsTrusted)
{
    auto login = sinkWith([](auto& o) { o.user = u"shivuk"_s, o.password = u"p@ss: w;rd"_s; });
    SmtpSink plainLogin(login);
    login.startTls = true;
    SmtpSink tlsLogin(login), plain;
    const SmtpSink tls(sinkWith([](SmtpSink::Options& o) { o.implicitTls = true; }));
    const QString user = login.user, password = login.password, noFile = u"/nonexistent/ca.pem"_s;
    const QString noEncryption = u"שרת הדואר היוצא \u2068127.0.0.1:%1\u2069 אינו מציע הצפנה (STARTTLS), "_s;
    const QString untrusted
        = u"לא ניתן לוודא את אישור האבטחה (certificate) של שרת הדואר היוצא \u2068127.0.0.1:%1\u2069: \u2068SSL "
          "certificate problem: self-signed certificate\u2069. שום הודעה לא נשלחה. יש לבדוק את שם השרת; אם השרת נכון "
          "ואישורו חתום בידי רשות של החברה או בידיו עצמו, יש לכתוב את קובץ האישור (PEM) במשתנה הסביבה "
          "PELMAR_SMTP_CA_FILE."_s.arg(tlsLogin.port());
    const QString unreadable
        = u"לא ניתן לקרוא את קובץ האישורים \u2068%1\u2069 שבמשתנה הסביבה PELMAR_SMTP_CA_FILE, ושום הודעה לא נשלחה. "
          "יש לתקן את שם הקובץ במשתנה או להסיר את המשתנה."_s.arg(noFile);
    const QString noStartTls = noEncryption.arg(plain.port())
        + u"ושום הודעה לא נשלחה. יש לבחור שרת או פורט שמציעים הצפנה, או לבחור \"הצפנה (STARTTLS) כשהשרת "
          "מציע\" בהגדרות השרת בעמוד הגדרות למשלוח דוא\"ל."_s;
    const QString notImplicit
        = u"\u2069. שום הודעה לא נשלחה. ייתכן שהשרת אינו מצפין מההתחלה בפורט זה: לפורט 465 מתאימה \"הצפנה מלאה (TLS) "
          "מההתחלה\", ולפורטים 587 ו-25 הצפנה (STARTTLS), בשדה \"אבטחה\" בעמוד הגדרות למשלוח דוא\"ל."_s;
    const QString noLoginInPlain = noEncryption.arg(plainLogin.port())
        + u"ולכן שם המשתמש והסיסמה לא נשלחו אליו ושום הודעה לא נשלחה. יש לבחור שרת או פורט שמציעים "
          "הצפנה, או להשאיר את שם המשתמש ריק אם השרת אינו דורש כניסה."_s;
    const struct {
        const char* what;
        const SmtpSink& sink;
        int security;
        QString user, password;
        bool trusted, delivered;
        QString says = {};
        QString caFile = {};
    } cases[] = {
        {"STARTTLS and a login", tlsLogin, 1, user, password, true, true},
        {"a wrong password", tlsLogin, 1, user, u"wrong"_s, true, false,
         u": \u2068535 5.7.8 Authentication credentials invalid\u2069. יש לבדוק"_s},
        {"no password (one the keyring could not give)", tlsLogin, 1, user, {}, true, false},
        {"a certificate nobody vouches for", tlsLogin, 1, user, password, false, false, untrusted},
        {"a certificate file that cannot be read", tlsLogin, 1, user, password, false, false, unreadable, noFile},
        {"a login where STARTTLS is offered", tlsLogin, 0, user, password, true, true},
        {"TLS from the start", tls, 2, {}, {}, true, true},
        {"STARTTLS asked of a server without it", plain, 1, {}, {}, false, false, noStartTls},
        {"no encryption and no login", plain, 0, {}, {}, false, true},
        {"TLS from the start to a server that starts in plain text", plain, 2, {}, {}, false, false, notImplicit},
        {"a login where no encryption is offered", plainLogin, 0, user, password, false, false, noLoginInPlain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.smtpSecurity = c.security;
        options.smtpUser = c.user;
        options.smtpPassword = c.password;
        if (c.trusted)
            trust(c.sink);
        else if (!c.caFile.isEmpty())
            qputenv("PELMAR_SMTP_CA_FILE", c.caFile.toLocal8Bit());
        else
            qunsetenv("PELMAR_SMTP_CA_FILE");
        messages.boxes.clear();
        if (c.delivered) {
            sendOne(c.sink);
            EXPECT_TRUE(messages.boxes.isEmpty()) << messages.boxes.value(0);
            continue;
        }
        const qsizetype before = c.sink.messages().size();
        send(c.sink);
        EXPECT_EQ(c.sink.messages().size(), before);
        ASSERT_EQ(messages.boxes.size(), 1);
        EXPECT_EQ(messages.boxes[0].title, u"תקלה"_s);
        EXPECT_EQ(messages.boxes[0].text.endsWith(emptyPasswordNote()), !c.user.isEmpty() && c.password.isEmpty())
            << messages.boxes[0];
        EXPECT_TRUE(messages.boxes[0].text.contains(c.says)) << messages.boxes[0];
        QDir(journalFolder()).removeRecursively();  // so that the next row is a campaign of its own
        state.StopRequested = false;
    }
}

TEST_F(EmailMessageTest, AJournalThatCannotBeKeptStopsTheRunBeforeAnythingIsSent)
{
    writeFile(journalFolder(), "a file where the folder should be");
    SmtpSink sink;
    send(sink);
    EXPECT_TRUE(sink.messages().isEmpty());
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0].title, u"תקלה"_s);
    EXPECT_TRUE(messages.boxes[0].text.contains(journalFolder())) << messages.boxes[0];
}

// A recipient refused for good costs only itself; one deferred is tried again in a message of its
// own, and refused when that takes nobody either, also when it is a message's only recipient. A
// server that takes only so many recipients a message gets the others in the next. One that takes
// nobody for now stops the run, saying which recipients had the message before: every recipient
// of a message deferred, a deferral coded as the server's (a failure of its system), or the only
// recipients of three messages in a row deferred (a rate).
TEST(SmtpTransportTest, ARefusedRecipientCostsOnlyItselfAndADeferredOneIsTriedAgain)
{
    SmtpSink sink(sinkWith([](auto& o) {
        o.refused = {u"no@d.test"_s};
        o.deferred = {u"later@d.test"_s, u"later2@d.test"_s};
    }));
    SmtpTransport transport(serverAt(sink.port()));
    const RefusedRecipient busy{u"later@d.test"_s, u"450 4.2.1 <later@d.test>: Mailbox busy, try again later"_s};
    EXPECT_EQ(
        sendTo(transport, {u"c@d.test"_s, u"no@d.test"_s, u"later@d.test"_s, u"e@d.test"_s}),
        (QList<RefusedRecipient>{{u"no@d.test"_s, u"550 5.1.1 <no@d.test>: Recipient address rejected"_s}, busy}));
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages()[0].recipients, (QStringList{u"c@d.test"_s, u"e@d.test"_s}));
    EXPECT_EQ(sendTo(transport, {u"c@d.test"_s, u"later@d.test"_s, u"later2@d.test"_s}).size(), 2)
        << "two deferred again beside one taken: the server works";
    EXPECT_EQ(sendTo(transport, {u"later@d.test"_s}), QList<RefusedRecipient>{busy});
    EXPECT_EQ(sendTo(transport, {u"no@d.test"_s, u"later@d.test"_s}).size(), 2);
    EXPECT_EQ(sink.messages().size(), 2) << "nobody to send to";
    // A message whose every recipient was refused ends its connection; it is not sent again on
    // a new one, as one that met a last word before any recipient is.
    EXPECT_EQ(sink.connections(), 4);
    EXPECT_TRUE(sendTo(transport, {u"c@d.test"_s}).isEmpty()) << "the run goes on";
    EXPECT_EQ(sink.messages().size(), 3);
    const QString pause = u"שרת הדואר היוצא \u2068127.0.0.1:%1\u2069 אינו מקבל כרגע נמענים: \u2068%2\u2069. יש לנסות "
                          "שוב מאוחר יותר."_s.arg(sink.port());
    EXPECT_EQ(failureOf([&] { sendTo(transport, {u"later@d.test"_s, u"later2@d.test"_s}); }), pause.arg(busy.reason));
    for (int inARow = 1; inARow <= 2; ++inARow)
        EXPECT_EQ(sendTo(transport, {u"later@d.test"_s}).size(), 1) << inARow;
    EXPECT_EQ(failureOf([&] { sendTo(transport, {u"later@d.test"_s}); }), pause.arg(busy.reason))
        << "the third in a row";

    const auto twoAMessage = sinkWith([](auto& o) { o.mostRecipients = 2; });
    SmtpSink limited(twoAMessage);
    SmtpTransport toLimited(serverAt(limited.port()));
    const QStringList five = {u"r1@d.test"_s, u"r2@d.test"_s, u"r3@d.test"_s, u"r4@d.test"_s, u"r5@d.test"_s};
    EXPECT_TRUE(sendTo(toLimited, five).isEmpty());
    QStringList received;
    for (const ReceivedMail& mail : limited.messages()) {
        EXPECT_LE(mail.recipients.size(), 2);
        received << mail.recipients;
    }
    EXPECT_EQ(received, five);

    SmtpSink busyNow(sinkWith([](auto& o) { o.busyAfter = 0; }));
    SmtpTransport toBusy(serverAt(busyNow.port()));
    EXPECT_EQ(failureOf([&] { sendTo(toBusy, {u"c@d.test"_s}); }),
              u"שרת הדואר היוצא \u2068127.0.0.1:%1\u2069 אינו מקבל כרגע נמענים: \u2068451 4.3.0 Temporary lookup "
              "failure\u2069. יש לנסות שוב מאוחר יותר."_s.arg(busyNow.port()));

    for (const bool goesAway : {true, false}) {
        SCOPED_TRACE(goesAway ? "the server goes away after the first two" : "the server takes nobody after them");
        SmtpSink::Options afterTwo = twoAMessage;
        (goesAway ? afterTwo.acceptLimit : afterTwo.busyAfter) = 1;
        SmtpSink server(afterTwo);
        SmtpTransport toServer(serverAt(server.port()));
        try {
            sendTo(toServer, five);
            ADD_FAILURE() << "a failure after the first two";
        } catch (const PartlySent& partly) {
            EXPECT_TRUE(partly.refused.isEmpty());
            EXPECT_EQ(partly.unsent, five.mid(2));
        }
        ASSERT_EQ(server.messages().size(), 1);
        EXPECT_EQ(server.messages()[0].recipients, five.mid(0, 2));
    }
}

}  // namespace
}  // namespace pelmar::test
