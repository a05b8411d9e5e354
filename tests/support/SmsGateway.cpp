/*
 * Runs a private Kannel gateway, made of bearerbox, the optional fakesmsc test centre and smsbox,
 * on four loopback ports in a temporary folder. The constructor writes kannel.conf and starts each
 * process in its own session with its output in a log file, waiting after each on bearerbox's
 * admin status page for a marker text. Messages reaching the centre are read back by parsing
 * fakesmsc's output file. The destructor kills the process groups of smsbox and bearerbox, then
 * the centre's.
 */
#include "support/SmsGateway.h"

#include "support/Isolated.h"
#include "support/PgCluster.h"
#include "support/Processes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {

namespace {

// Time allowed for each component to show up on the status page.
constexpr int kStartMs = 20'000;

size_t collect(char* data, size_t size, size_t count, void* into)
{
    // Returning the full size * count tells libcurl every byte was taken; less would abort the
    // transfer.
    static_cast<QByteArray*>(into)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// The body of a GET, empty when the server does not answer.
QByteArray httpGet(const QString& url)
{
    CURL* curl = curl_easy_init();
    QByteArray body;
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // A 2 s timeout per request; on any error the partial body is cleared, so the caller sees "no
    // answer" and polls again.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 2L);
    if (curl_easy_perform(curl) != CURLE_OK)
        body.clear();
    curl_easy_cleanup(curl);
    return body;
}

// "%05%E9+a" as fakesmsc prints a field: URL-encoded, a space as "+".
QByteArray fieldBytes(const QByteArray& field)
{
    // '+' is turned into a space before percent decoding, so "%2B" still comes out as '+'. The
    // example decodes to the bytes 05, E9, 20, 61.
    return QByteArray::fromPercentEncoding(QByteArray(field).replace('+', ' '));
}

}  // namespace

QString ReceivedSms::text() const
{
    if (!ucs2)
        return QString::fromUtf8(payload);
    QString text;
    // UCS-2 payloads are big-endian byte pairs: bytes 00 E9 become U+00E9. An odd trailing byte is
    // dropped.
    for (qsizetype i = 0; i + 1 < payload.size(); i += 2)
        text
            += QChar(static_cast<char16_t>((static_cast<uchar>(payload[i]) << 8) | static_cast<uchar>(payload[i + 1])));
    return text;
}

SmsGateway::SmsGateway(Centre centre) : SmsGateway(centre, freeLoopbackPorts(4))
{}

// The four ports go in order to admin, smsbox, centre and sendsms; freeLoopbackPorts guarantees
// they differ.
SmsGateway::SmsGateway(Centre centre, const QList<int>& ports)
    : adminPort_(ports[0]), boxPort_(ports[1]), centrePort_(ports[2]), sendPort_(ports[3])
{
    writeConfiguration(centre);
    const QString conf = dir_.filePath(u"kannel.conf"_s);
    start(bearerbox_, u"bearerbox"_s, {u"-v"_s, u"1"_s, conf}, u"bearerbox.out"_s);
    waitForStatus(u"Status: running"_s);
    if (centre == Centre::Up) {
        // -m 0: it sends nothing and prints what it receives (at its default log level only).
        start(centre_, u"/usr/lib/kannel/test/fakesmsc"_s,
              {u"-H"_s, u"127.0.0.1"_s, u"-r"_s, QString::number(centrePort_), u"-i"_s, u"1"_s, u"-m"_s, u"0"_s,
               u"0 0 text unused"_s},
              u"fakesmsc.out"_s);
        // Waits for "(online" on the status page, which shows the centre has connected, before
        // smsbox starts.
        waitForStatus(u"(online"_s);
    }
    start(smsbox_, u"smsbox"_s, {u"-v"_s, u"1"_s, conf}, u"smsbox.out"_s);
    waitForStatus(u"smsbox:"_s);
}

SmsGateway::~SmsGateway()
{
    stop();
    // The centre is killed after the boxes, since stop leaves it running.
    killGroups({&centre_});
}

QString SmsGateway::address() const
{
    return u"http://127.0.0.1:%1/cgi-bin/sendsms"_s.arg(sendPort_);
}

QString SmsGateway::adminAddress() const
{
    return u"http://127.0.0.1:%1/cgi-bin/sendsms"_s.arg(adminPort_);
}

void SmsGateway::stop()
{
    // smsbox starts itself again some seconds after bearerbox is gone: both groups go.
    killGroups({&smsbox_, &bearerbox_});
}

void SmsGateway::writeConfiguration(Centre centre) const
{
    const QString folder = dir_.path();
    // Without a queue, a message no centre can take now is refused at once.
    const QString queue = centre == Centre::Down ? u"sms-outgoing-queue-limit = 0"_s : QString();
    // %2 appears twice so bearerbox and smsbox agree on the smsbox port. %6 is empty unless the
    // centre is down. The admin password must match the status URL in waitForStatus.
    const QString conf = uR"(group = core
admin-port = %1
admin-interface = 127.0.0.1
admin-password = admin
smsbox-port = %2
smsbox-interface = 127.0.0.1
log-file = "%5/bearerbox.log"
log-level = 0
dlr-storage = internal
%6

group = smsc
smsc = fake
smsc-id = fake
port = %3
our-host = 127.0.0.1
connect-allow-ip = 127.0.0.1

group = smsbox
bearerbox-host = 127.0.0.1
bearerbox-port = %2
sendsms-port = %4
sendsms-interface = 127.0.0.1
log-file = "%5/smsbox.log"
log-level = 0

group = sendsms-user
username = pelmar
password = secret
max-messages = 10
concatenation = true
default-sender = Gateway

group = sendsms-user
username = refused
password = secret
black-list-regex = ".*"

group = sendsms-user
username = nameless
password = secret
)"_s.arg(adminPort_)
                             .arg(boxPort_)
                             .arg(centrePort_)
                             .arg(sendPort_)
                             .arg(folder, queue);
    writeFile(dir_.filePath(u"kannel.conf"_s), conf.toUtf8());
}

void SmsGateway::start(QProcess& process, const QString& program, const QStringList& arguments, const QString& log)
{
    // A session of its own lets killGroups end the process with everything it starts. Output and
    // errors share one log file, and stdin is empty.
    inASessionDyingWithTheTests(process);
    process.setStandardOutputFile(dir_.filePath(log));
    process.setStandardErrorFile(dir_.filePath(log));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(dir_.path());
    process.start(program, arguments);
    // Fails when the program cannot be found, hence the hint about the packages.
    if (!process.waitForStarted())
        throw std::runtime_error("cannot start " + program.toStdString() + ": install kannel and kannel-extras");
}

void SmsGateway::waitForStatus(const QString& text) const
{
    const QString status = u"http://127.0.0.1:%1/status.txt?password=admin"_s.arg(adminPort_);
    const QDeadlineTimer deadline(kStartMs);
    // Polled every 50 ms; an unanswered request gives an empty body and simply counts as not yet
    // up.
    while (!QString::fromUtf8(httpGet(status)).contains(text)) {
        if (deadline.hasExpired())
            throw std::runtime_error("the Kannel gateway did not come up: " + text.toStdString());
        QThread::msleep(50);
    }
}

QList<ReceivedSms> SmsGateway::received(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The file is read once at the start and then every 50 ms until count messages appear or the
    // deadline passes; it may return fewer.
    QList<ReceivedSms> messages = readReceived();
    while (messages.size() < count && !deadline.hasExpired()) {
        QThread::msleep(50);
        messages = readReceived();
    }
    return messages;
}

// The centre's lines "Got message N: <SENDER RECEIVER text TEXT>" or "<... ucs-2 DATA>".
QList<ReceivedSms> SmsGateway::readReceived() const
{
    // MultilineOption makes "$" match at each line end; the last group is greedy up to the line's
    // final ">".
    static const QRegularExpression line(u"Got message \\d+: <(\\S+) (\\S+) (text|ucs-2) (.*)>$"_s,
                                         QRegularExpression::MultilineOption);
    QList<ReceivedSms> messages;
    for (auto match = line.globalMatch(QString::fromUtf8(readFile(dir_.filePath(u"fakesmsc.out"_s))));
         match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const bool ucs2 = m.captured(3) == u"ucs-2"_s;
        // A text payload is kept as UTF-8, while a UCS-2 payload is URL-decoded into its byte
        // pairs for text() to read.
        messages.append(
            {m.captured(1), m.captured(2), ucs2 ? fieldBytes(m.captured(4).toLatin1()) : m.captured(4).toUtf8(), ucs2});
    }
    return messages;
}

}  // namespace pelmar::test
