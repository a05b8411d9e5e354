#include "outputs/SmtpTransport.h"

#include "common/Failure.h"
#include "common/UserText.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <curl/curl.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

void initialiseCurlOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        throw Failure(
            u"לא ניתן להפעיל את רכיב הדואר (libcurl): %1"_s.arg(QString::fromUtf8(curl_easy_strerror(initialised))));
}

QByteArray serverUrl(const SmtpServer& server)
{
    const QString host = server.host.contains(u':') ? u'[' + server.host + u']' : server.host;
    const QString scheme = server.security == SmtpServer::Security::Tls ? u"smtps"_s : u"smtp"_s;
    return (scheme + u"://"_s + host + u':' + QString::number(server.port)).toUtf8();
}

QByteArray envelopeAddress(const QString& address)
{
    return '<' + address.toUtf8() + '>';
}

bool isDeferral(const RefusedRecipient& refusal)
{
    return refusal.reason.startsWith(u'4');
}

// A deferral whose enhanced code names a cause of the server's own, which every recipient meets:
// its system, network, protocol or the message's content (4.3.x to 4.6.x).
bool isServerWide(const RefusedRecipient& refusal)
{
    static const QRegularExpression enhancedCode(u"^4\\d\\d[ -]4\\.[3-6]\\.\\d"_s);
    return enhancedCode.match(refusal.reason).hasMatch();
}

// Messages in a row whose only recipient the server deferred, at which the cause is taken for
// the server's (a rate, a passing fault it names no code for) rather than each recipient's.
constexpr int kDeferredInARow = 3;

}  // namespace

struct SmtpTransport::Session {
    CURL* curl = nullptr;
    QString serverName;
    bool login = false;  // a user is set: the login goes only inside TLS
    bool implicitTls = false;  // TLS from the first byte
    bool sentBefore = false;  // a message of this transport went through
    QString caFile;  // the further certificates to trust; empty for the system's alone
    bool emptyPassword = false;  // a login with no password
    long answerSeconds = 0;
    std::array<char, CURL_ERROR_SIZE> error{};

    // The message being uploaded: its two parts and how far each has gone out.
    std::array<const QByteArray*, 2> parts{};
    std::size_t part = 0;
    qsizetype offset = 0;

    // What the exchange with the server has come to, read from libcurl's trace: the recipient
    // named to the server and not answered yet, those it refused, and whether the message
    // itself has started to go out.
    QString pendingRecipient;
    bool recipientNamed = false;
    QString lastReply;  // the last line of the server's reply to the last command but QUIT
    bool quitting = false;
    QList<RefusedRecipient> refused;
    bool dataStarted = false;
    // The largest message the server said it takes (SIZE in its EHLO reply); 0 when it said none.
    qint64 announcedSize = 0;
    // The messages in a row so far of which the server took no recipient and deferred one.
    int deferredInARow = 0;

    static size_t read(char* buffer, size_t size, size_t count, void* self);
    static int trace(CURL*, curl_infotype type, char* data, size_t size, void* self);

    CURLcode perform(const QString& sender, const QStringList& recipients);
    bool closedWithALastWord(CURLcode code) const;
    std::optional<QString> encryptionProblem(CURLcode code) const;
    bool refusedInWords() const { return lastReply.startsWith(u'4') || lastReply.startsWith(u'5'); }
    QString curlWords(CURLcode code) const;
    void refuseIfTooLarge(qint64 messageSize) const;
    void heard(const QByteArray& line);
};

size_t SmtpTransport::Session::read(char* buffer, size_t size, size_t count, void* self)
{
    auto& session = *static_cast<Session*>(self);
    size_t written = 0;
    const size_t room = size * count;
    while (written < room && session.part < session.parts.size()) {
        const QByteArray& bytes = *session.parts[session.part];
        const auto take = std::min<qsizetype>(bytes.size() - session.offset, static_cast<qsizetype>(room - written));
        std::memcpy(buffer + written, bytes.constData() + session.offset, static_cast<size_t>(take));
        written += static_cast<size_t>(take);
        session.offset += take;
        if (session.offset == bytes.size()) {
            ++session.part;
            session.offset = 0;
        }
    }
    return written;
}

int SmtpTransport::Session::trace(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    auto& session = *static_cast<Session*>(self);
    const QByteArray text(data, static_cast<qsizetype>(size));
    if (type == CURLINFO_HEADER_IN)
        session.heard(text.trimmed());
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    // libcurl ends a refused exchange with QUIT: its "221 Bye" says nothing of the refusal.
    if (text.startsWith("QUIT"))
        session.quitting = true;
    else
        session.lastReply.clear();
    if (text.startsWith("RCPT TO:<")) {
        const qsizetype end = text.indexOf('>');
        session.pendingRecipient = QString::fromUtf8(text.mid(9, end - 9));
        session.recipientNamed = true;
    } else if (text.startsWith("DATA")) {
        session.dataStarted = true;
    }
    return 0;
}

// A line of the server's reply: the last line of the reply to a RCPT says whether it took the
// recipient.
void SmtpTransport::Session::heard(const QByteArray& line)
{
    if (line.startsWith("250") && line.mid(4).startsWith("SIZE "))
        announcedSize = line.mid(9).trimmed().toLongLong();
    const bool lastLine = line.size() == 3 || (line.size() > 3 && line[3] == ' ');
    if (lastLine && !quitting)
        lastReply = QString::fromUtf8(line);
    if (pendingRecipient.isEmpty() || !lastLine)
        return;
    if (line.left(3).toInt() >= 400)
        refused.append({pendingRecipient, QString::fromUtf8(line)});
    pendingRecipient.clear();
}

CURLcode SmtpTransport::Session::perform(const QString& sender, const QStringList& recipients)
{
    curl_slist* envelope = nullptr;
    for (const QString& recipient : recipients)
        envelope = curl_slist_append(envelope, envelopeAddress(recipient).constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, envelopeAddress(sender).constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, envelope);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(parts[0]->size() + parts[1]->size()));
    part = 0;
    offset = 0;
    pendingRecipient.clear();
    recipientNamed = false;
    lastReply.clear();
    quitting = false;
    refused.clear();
    dataStarted = false;
    error[0] = '\0';
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(envelope);
    return code;
}

// Whether the failed exchange met the last word of a server that closed the connection kept from
// the last message ("421 ... timeout", Exim's limit of messages a connection), which leaves it
// looking open: on that connection, before any recipient was named, with a 421 or no answer.
bool SmtpTransport::Session::closedWithALastWord(CURLcode code) const
{
    long connects = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    return connects == 0 && !recipientNamed && code != CURLE_OPERATION_TIMEDOUT
        && (lastReply.isEmpty() || lastReply.startsWith(u"421"_s));
}

// Encryption that could not be set up before this transport's first message: nothing reached the
// server, so the message says what to change here rather than that the server refused the message.
// Later the settings have shown to work, and a server that refused in words is quoted as it is.
std::optional<QString> SmtpTransport::Session::encryptionProblem(CURLcode code) const
{
    if (sentBefore || refusedInWords())
        return std::nullopt;
    const QString server = isolated(serverName);
    if (code == CURLE_USE_SSL_FAILED && login)
        return u"שרת הדואר היוצא %1 אינו מציע הצפנה (STARTTLS), ולכן שם המשתמש והסיסמה לא נשלחו אליו ושום הודעה "
               "לא נשלחה. יש לבחור שרת או פורט שמציעים הצפנה, או להשאיר את שם המשתמש ריק אם השרת אינו דורש "
               "כניסה."_s.arg(server);
    if (code == CURLE_USE_SSL_FAILED)
        return u"שרת הדואר היוצא %1 אינו מציע הצפנה (STARTTLS), ושום הודעה לא נשלחה. יש לבחור שרת או פורט שמציעים "
               "הצפנה, או לבחור \"הצפנה (STARTTLS) כשהשרת מציע\" בהגדרות השרת בעמוד הגדרות למשלוח דוא\"ל."_s.arg(
                   server);
    if (code == CURLE_PEER_FAILED_VERIFICATION)
        return u"לא ניתן לוודא את אישור האבטחה (certificate) של שרת הדואר היוצא %1: %2. שום הודעה לא נשלחה. יש לבדוק "
               "את שם השרת; אם השרת נכון ואישורו חתום בידי רשות של החברה או בידיו עצמו, יש לכתוב את קובץ האישור "
               "(PEM) במשתנה הסביבה PELMAR_SMTP_CA_FILE."_s.arg(server, isolated(curlWords(code)));
    if (code == CURLE_SSL_CONNECT_ERROR && implicitTls)
        return u"לא ניתן לפתוח חיבור מוצפן לשרת הדואר היוצא %1: %2. שום הודעה לא נשלחה. ייתכן שהשרת אינו מצפין "
               "מההתחלה בפורט זה: לפורט 465 מתאימה \"הצפנה מלאה (TLS) מההתחלה\", ולפורטים 587 ו-25 הצפנה "
               "(STARTTLS), בשדה \"אבטחה\" בעמוד הגדרות למשלוח דוא\"ל."_s.arg(server, isolated(curlWords(code)));
    if (code == CURLE_SSL_CACERT_BADFILE && !caFile.isEmpty())
        return u"לא ניתן לקרוא את קובץ האישורים %1 שבמשתנה הסביבה PELMAR_SMTP_CA_FILE, ושום הודעה לא נשלחה. יש לתקן "
               "את שם הקובץ במשתנה או להסיר את המשתנה."_s.arg(isolated(caFile));
    return std::nullopt;
}

// A message larger than the server takes is refused by it for every recipient alike: the run
// stops, saying so in sizes a user can act on.
// libcurl's account of a failure: the details of this one, or else what its code means.
QString SmtpTransport::Session::curlWords(CURLcode code) const
{
    return QString::fromUtf8(error[0] ? error.data() : curl_easy_strerror(code));
}

void SmtpTransport::Session::refuseIfTooLarge(qint64 messageSize) const
{
    if (announcedSize <= 0 || messageSize <= announcedSize)
        return;
    const auto kilobytes = [](qint64 bytes) { return QString::number((bytes + 1023) / 1024); };
    throw Failure(u"ההודעה, בגודל %1 KB עם הקובץ המצורף והתמונות שבגוף ההודעה, גדולה ממה ששרת הדואר היוצא %2 מקבל "
                  "(%3 KB). יש להקטין את הקובץ המצורף או את התמונות."_s.arg(
                      kilobytes(messageSize), isolated(serverName), kilobytes(announcedSize)));
}

SmtpTransport::SmtpTransport(const SmtpServer& server) : session_(std::make_unique<Session>())
{
    initialiseCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        throw Failure(u"לא ניתן להפעיל את רכיב הדואר (libcurl)."_s);
    session_->curl = curl;
    session_->serverName = server.host + u':' + QString::number(server.port);
    curl_easy_setopt(curl, CURLOPT_URL, serverUrl(server).constData());
    // A login goes only inside TLS: "when offered" becomes "required" once there is a password.
    session_->login = !server.user.isEmpty();
    session_->implicitTls = server.security == SmtpServer::Security::Tls;
    session_->caFile = server.caFile;
    session_->emptyPassword = !server.user.isEmpty() && server.password.isEmpty();
    const bool tryTls = server.security == SmtpServer::Security::StartTlsWhenOffered && server.user.isEmpty();
    curl_easy_setopt(curl, CURLOPT_USE_SSL, tryTls ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    if (!server.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, server.caFile.toLocal8Bit().constData());
    if (!server.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.toUtf8().constData());
    }
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // A refused recipient must not cost the others their message (spelled so up to libcurl 8.1).
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Session::read);
    curl_easy_setopt(curl, CURLOPT_READDATA, session_.get());
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Session::trace);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, session_.get());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, session_->error.data());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A server that stops answering, from its greeting on, ends the run after a minute instead of
    // hanging it.
    session_->answerSeconds = server.answerSeconds;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, session_->answerSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, session_->answerSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, session_->answerSeconds);
}

SmtpTransport::~SmtpTransport()
{
    curl_easy_cleanup(session_->curl);
}

QList<RefusedRecipient> SmtpTransport::send(const QString& sender, const QStringList& recipients,
                                            const QByteArray& headers, const QByteArray& content)
{
    QList<RefusedRecipient> refused;
    QStringList toSend = recipients;
    for (bool anyTaken = false; !toSend.isEmpty(); anyTaken = true) {
        // A failure after some recipients had the message says which had not.
        const auto stop = [&](const Failure& failure) {
            if (anyTaken)
                throw PartlySent(failure, refused, toSend);
            throw failure;
        };
        QList<RefusedRecipient> answer;
        try {
            answer = sendOnce(sender, toSend, headers, content);
        } catch (const Failure& failure) {
            stop(failure);
        }
        const bool noneTaken = answer.size() == toSend.size();
        if (const std::optional<QString> pause = pauseOf(answer, noneTaken, !anyTaken))
            stop(Failure(u"שרת הדואר היוצא %1 אינו מקבל כרגע נמענים: %2. יש לנסות שוב מאוחר יותר."_s.arg(
                isolated(session_->serverName), isolated(*pause))));
        toSend.clear();
        for (const RefusedRecipient& refusal : answer) {
            if (isDeferral(refusal) && !noneTaken)
                toSend << refusal.address;
            else
                refused << refusal;
        }
    }
    return refused;
}

// The server's reply when it takes nobody for now for a cause of its own: a deferral coded as the
// server's; or, at a message's first try, every recipient of a message of several deferred, or the
// only recipients of several messages in a row. A recipient taken, or refused for good, shows it
// working; a retry holds only recipients deferred already, and says nothing of the server.
std::optional<QString> SmtpTransport::pauseOf(const QList<RefusedRecipient>& answer, bool noneTaken, bool firstTry)
{
    if (const auto coded = std::find_if(answer.begin(), answer.end(), isServerWide); noneTaken && coded != answer.end())
        return coded->reason;
    if (!noneTaken || answer.isEmpty() || !std::all_of(answer.begin(), answer.end(), isDeferral)) {
        session_->deferredInARow = 0;
        return std::nullopt;
    }
    if (firstTry && (answer.size() > 1 || ++session_->deferredInARow >= kDeferredInARow))
        return answer.front().reason;
    return std::nullopt;
}

QList<RefusedRecipient> SmtpTransport::sendOnce(const QString& sender, const QStringList& recipients,
                                                const QByteArray& headers, const QByteArray& content)
{
    Session& session = *session_;
    const qint64 size = headers.size() + content.size();
    session.refuseIfTooLarge(size);
    session.parts = {&headers, &content};
    CURLcode code = session.perform(sender, recipients);
    // Sent on a new connection, as after a close without a word: nobody had the message.
    if (code != CURLE_OK && session.closedWithALastWord(code)) {
        curl_easy_setopt(session.curl, CURLOPT_FRESH_CONNECT, 1L);
        code = session.perform(sender, recipients);
        curl_easy_setopt(session.curl, CURLOPT_FRESH_CONNECT, 0L);
    }
    // A server that is closing (421) refuses everything that follows: that is no recipient's fault.
    const bool closing = std::any_of(session.refused.begin(), session.refused.end(),
                                     [](const RefusedRecipient& r) { return r.reason.startsWith(u"421"_s); });
    const bool everyoneRefused = !session.dataStarted && session.refused.size() == recipients.size();
    session.sentBefore = session.sentBefore || code == CURLE_OK;
    if (!closing && (code == CURLE_OK || everyoneRefused))
        return session.refused;
    session.refuseIfTooLarge(size);
    if (const std::optional<QString> problem = session.encryptionProblem(code))
        throw Failure(*problem);
    // One wait, whose end libcurl words by whichever of its three clocks on the answer time it read
    // first: the user reads it once, in Hebrew.
    if (code == CURLE_OPERATION_TIMEDOUT)
        throw Failure(u"שרת הדואר היוצא %1 לא ענה בתוך %2 שניות, ולא אישר את קבלת ההודעה. יש לבדוק שהשרת פועל ואת "
                      "הגדרות השרת בעמוד הגדרות למשלוח דוא\"ל."_s.arg(isolated(session.serverName),
                                                                      QString::number(session.answerSeconds)));
    // The server's own words where it refused ("535 5.7.139 ... disabled for the Tenant"), which
    // libcurl's ("Login denied") drop; libcurl's where it said nothing.
    const QString detail = session.refusedInWords() ? session.lastReply : session.curlWords(code);
    throw Failure(
        u"שרת הדואר היוצא %1 לא קיבל את ההודעה: %2. יש לבדוק את הגדרות השרת בעמוד הגדרות למשלוח דוא\"ל."_s.arg(
            isolated(session.serverName), isolated(detail))
        + (code == CURLE_LOGIN_DENIED && session.emptyPassword ? emptyPasswordNote() : QString()));
}

}  // namespace pelmar
