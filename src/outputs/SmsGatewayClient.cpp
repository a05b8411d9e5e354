#include "outputs/SmsGatewayClient.h"

#include "common/Failure.h"
#include "common/UserText.h"
#include "outputs/SmsText.h"

#include <QUrl>

#include <array>
#include <curl/curl.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr long kConnectSeconds = 10;
constexpr long kAnswerSeconds = 30;

// A gateway answers in a line; the start of a longer page is enough to tell what it is, and the
// rest (an address that leads to a download) is not read.
constexpr qsizetype kAnswerKept = 64 * 1024;

size_t collect(char* data, size_t size, size_t count, void* into)
{
    auto* answer = static_cast<QByteArray*>(into);
    const auto bytes = static_cast<qsizetype>(size * count);
    const qsizetype kept = std::min(bytes, kAnswerKept - answer->size());
    answer->append(data, kept);
    return kept == bytes ? size * count : 0;  // 0 ends the transfer
}

QByteArray parameter(const char* name, const QString& value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

}  // namespace

struct SmsGatewayClient::Session {
    CURL* curl = curl_easy_init();
    QByteArray body;
    std::array<char, CURL_ERROR_SIZE> error{};

    ~Session() { curl_easy_cleanup(curl); }
};

SmsGatewayClient::SmsGatewayClient(SmsGatewayAccount account)
    : account_(std::move(account)), session_(std::make_unique<Session>())
{
    CURL* curl = session_->curl;
    if (!curl)
        throw Failure(u"לא ניתן להפעיל את רכיב הרשת (libcurl)."_s);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kAnswerSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &session_->body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, session_->error.data());
}

SmsGatewayClient::~SmsGatewayClient() = default;

SmsReply SmsGatewayClient::send(const QString& to, const QString& text)
{
    const SmsLength length = smsLength(text);
    QByteArrayList query = {parameter("username", account_.user), parameter("password", account_.password)};
    // Without a sender of its own the message goes from the gateway's default for the user.
    if (!account_.sender.isEmpty())
        query << parameter("from", account_.sender);
    query << parameter("to", to) << parameter("text", text) << "charset=UTF-8";
    if (!length.gsm)
        query << "coding=2";
    // The address may carry the gateway's own parameters (Kannel's smsc, to pick a route); a
    // fragment is no part of the request.
    const QByteArray address = account_.address.trimmed().toUtf8().split('#').front();
    const QByteArray url = address + (address.contains('?') ? '&' : '?') + query.join('&');
    session_->body.clear();
    session_->error[0] = '\0';
    curl_easy_setopt(session_->curl, CURLOPT_URL, url.constData());
    const CURLcode result = curl_easy_perform(session_->curl);
    const bool cutShort = result == CURLE_WRITE_ERROR && session_->body.size() == kAnswerKept;
    if (result != CURLE_OK && !cutShort) {
        const QString reason
            = QString::fromUtf8(session_->error[0] ? session_->error.data() : curl_easy_strerror(result));
        // The gateway may well be up: what fails is trusting it, which its address cannot mend.
        if (result == CURLE_PEER_FAILED_VERIFICATION)
            throw Failure(u"לא ניתן לוודא את אישור האבטחה (certificate) של שער ה-SMS בכתובת %1: %2\nיש לבדוק את "
                          "כתובת השער בעמוד הגדרות SMS; אם השער נכון, יש להוסיף את הרשות שחתמה על אישורו לאישורים "
                          "המהימנים של המערכת."_s.arg(isolated(account_.address.trimmed()), isolated(reason)));
        throw Failure(u"שער ה-SMS בכתובת %1 אינו עונה: %2\nיש לבדוק את כתובת השער בעמוד הגדרות SMS ושהשער פועל."_s.arg(
            isolated(account_.address.trimmed()), isolated(reason)));
    }
    long status = 0;
    curl_easy_getinfo(session_->curl, CURLINFO_RESPONSE_CODE, &status);
    const QString said = QString::fromUtf8(session_->body).simplified();
    const QString answer = said.isEmpty() ? u"HTTP %1"_s.arg(status) : said.left(200);
    const QString gateway = isolated(account_.address.trimmed());
    if (status >= 200 && status < 300) {
        // Only the gateway's own words take a message: another page (bearerbox's admin port
        // answers "Unknown command" with 200, so does many a web server) took nothing.
        if (said.startsWith(u"0:"_s) || said.startsWith(u"3:"_s) || said.startsWith(u"Sent."_s))
            return {true, {}};
        throw Failure(u"הכתובת %1 ענתה, אבל אינה שער SMS (%2).\nיש לבדוק את כתובת השער בעמוד הגדרות SMS: כתובת "
                      "ה-sendsms של השער, כמו http://host:13013/cgi-bin/sendsms."_s.arg(gateway, isolated(answer)));
    }
    // A login the gateway refuses (Kannel's 403 "Authorization failed for sendsms") would fail
    // every recipient alike: the run stops at the first.
    if (status == 403 && said.startsWith(u"Authorization failed"_s))
        throw Failure(u"שער ה-SMS בכתובת %1 לא קיבל את שם המשתמש והסיסמה (%2).\nיש לבדוק את המשתמש והסיסמה בעמוד "
                      "הגדרות SMS."_s.arg(gateway, isolated(answer))
                      + (!account_.user.isEmpty() && account_.password.isEmpty() ? emptyPasswordNote() : QString()));
    // Kannel's refusal of a message without a sender, where the user has no default one.
    if (status == 400 && said.startsWith(u"Sender missing"_s))
        throw Failure(u"שער ה-SMS בכתובת %1 לא קיבל הודעה בלי שולח (%2).\nיש לכתוב שולח בשדה \"שולח\" בעמוד הגדרות "
                      "SMS."_s.arg(gateway, isolated(answer)));
    // A gateway that cannot take messages now (its operator link is down, its queue full, too
    // many requests) fails every recipient alike: the run stops, its journal kept, rather than
    // list them all as not reached and end as if done.
    if (status >= 500 || status == 408 || status == 429)
        throw Failure(u"שער ה-SMS בכתובת %1 אינו מקבל הודעות כעת (%2).\nהדיוור נעצר; אפשר להפעיל אותו שוב מאוחר יותר, "
                      "והוא ימשיך מהמקום שבו נעצר."_s.arg(gateway, isolated(answer)));
    // Only a refusal of the message (Kannel's 400 for a number on its black list, 403 for one no
    // route takes) is the recipient's own; a redirect, no such page, or a proxy or server that
    // wants a login is about the address, and would refuse everyone alike.
    if (status != 400 && status != 403)
        throw Failure(
            u"שער ה-SMS בכתובת %1 ענה HTTP %2 ולא קיבל את ההודעה%3.\nיש לבדוק את כתובת השער בעמוד הגדרות "
            "SMS: כתובת ה-sendsms של השער, כמו http://host:13013/cgi-bin/sendsms."_s.arg(
                gateway, QString::number(status), said.isEmpty() ? QString() : u" (%1)"_s.arg(isolated(answer))));
    return {false, answer};
}

}  // namespace pelmar
