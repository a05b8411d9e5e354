#include "bench/Mail.h"

#include "bench/FakeRun.h"
#include "bench/MailSink.h"
#include "bench/Rates.h"
#include "common/Failure.h"
#include "common/SessionState.h"
#include "db/DatabaseClient.h"
#include "options/MailingOptions.h"
#include "outputs/EmailCampaign.h"
#include "outputs/MailSending.h"
#include "outputs/MimeWriter.h"
#include "outputs/Output.h"
#include "settings/SettingsStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace pelmar::bench {

namespace {

// One connection, one sendmail a message: how a script would send a campaign.
constexpr const char* kSmtplibLoop = R"(
import smtplib, sys
port, message_file, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
message = open(message_file, 'rb').read()
with smtplib.SMTP('127.0.0.1', port) as server:
    for n in range(count):
        server.sendmail('shivuk@pelmar.test', ['r%d@example.test' % n], message)
)";

MailingOptions campaign(int port, int groupSize)
{
    MailingOptions options;
    options.emailHtmlBody.clear();
    options.emailAttachFile.clear();
    options.emailFrom = u"shivuk@pelmar.test"_s;
    options.emailToMain = u"lakohot@pelmar.test"_s;
    options.emailMethod = groupSize > 1 ? 2 : 1;
    options.emailGroupSize = QString::number(groupSize);
    options.smtpServer = u"127.0.0.1"_s;
    options.smtpPort = QString::number(port);
    return options;
}

// A relay a millisecond away.
constexpr std::chrono::microseconds kRoundTrip{1000};

Sent sendCampaign(SessionState& state, int groupSize, const QString& folder, int connections = 1,
                  std::chrono::microseconds answerDelay = {})
{
    MailSink sink(answerDelay);
    MailingOptions options = campaign(sink.port(), groupSize);
    options.smtpConnections = QString::number(connections);
    SettingsStore store(folder);
    const DatabaseClient client(u"PostgreSQL Unicode"_s);
    FakeRun fake(options, state, store, client);
    const SmtpServer server = smtpServerOf(options);
    QElapsedTimer timer;
    timer.start();
    SendEmailCampaign(
        fake.context, [server] { return std::make_unique<SmtpTransport>(server); }, folder + u"/journal"_s);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (!fake.messages.boxes.isEmpty())
        throw Failure(u"the campaign did not go through: "_s + fake.messages.boxes.front().text);
    return {sink.accepted(), seconds};
}

// A message as the campaign writes it, to one recipient.
QByteArray sampleMessage(QByteArray* headers = nullptr)
{
    MailMessage message;
    message.from = {u"shivuk@pelmar.test"_s, u"טרבל - מחלקת שיווק"_s};
    message.toList = {{u"r1@example.test"_s, u"לקוח"_s}};
    message.subject = MailingOptions().emailSubject;
    message.body = MailingOptions().emailContent;
    const QByteArray head = mimeHeaders(message, QDateTime::currentDateTime(), newMessageId(message.from.address));
    if (headers)
        *headers = head;
    return head + mimeContent(message);
}

// The transport alone sending the same message again and again: what the campaign adds to it.
Sent transportAlone(long count)
{
    MailSink sink;
    SmtpTransport transport({u"127.0.0.1"_s, sink.port(), SmtpServer::Security::StartTlsWhenOffered, {}, {}, {}});
    QByteArray headers;
    const QByteArray content = sampleMessage(&headers).mid(headers.size());
    QElapsedTimer timer;
    timer.start();
    for (long n = 0; n < count; ++n)
        transport.send(u"shivuk@pelmar.test"_s, {u"r1@example.test"_s}, headers, content);
    return {sink.accepted(), static_cast<double>(timer.nsecsElapsed()) / 1e9};
}

// A hundred messages through a campaign's sending at 600 a minute: ten seconds when the pace holds.
Sent pacedHundred()
{
    MailSink sink;
    const SmtpServer server{u"127.0.0.1"_s, sink.port(), SmtpServer::Security::StartTlsWhenOffered, {}, {}, {}};
    bool stop = false;
    StopToken token(stop);
    QByteArray headers;
    const QByteArray content = sampleMessage(&headers).mid(headers.size());
    QElapsedTimer timer;
    timer.start();
    MailSending sending([server] { return std::make_unique<SmtpTransport>(server); }, 1, 600, token,
                        [](const OutgoingMail&, const MailAnswer&) {});
    for (int n = 0; n < 100; ++n)
        sending.submit({u"shivuk@pelmar.test"_s, {u"r1@example.test"_s}, headers, content, n, {}, {}});
    sending.finish();
    return {sink.accepted(), static_cast<double>(timer.nsecsElapsed()) / 1e9};
}

Sent sendWithSmtplib(long count, const QString& folder, std::chrono::microseconds answerDelay = {})
{
    MailSink sink(answerDelay);
    QFile file(folder + u"/message.eml"_s);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(u"cannot write "_s + file.fileName());
    file.write(sampleMessage());
    file.close();
    QElapsedTimer timer;
    timer.start();
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedChannels);
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s, QString::fromLatin1(kSmtplibLoop), QString::number(sink.port()), file.fileName(),
                  QString::number(count)});
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        throw Failure(u"the smtplib loop failed"_s);
    return {sink.accepted(), static_cast<double>(timer.nsecsElapsed()) / 1e9};
}

}  // namespace

int measureMail(int cards)
{
    QTemporaryDir dir;
    SessionState state = generatedCompany(dir.path(), u"mail"_s, cards);

    QTextStream out(stdout);
    out << u"sender                    messages   seconds  messages/s"_s << Qt::endl;
    const Sent each = sendCampaign(state, 1, dir.path());
    printRate(out, u"pelmar, one a recipient"_s, 24, each);
    printRate(out, u"pelmar, groups of 20"_s, 24, sendCampaign(state, 20, dir.path()));
    printRate(out, u"pelmar, 4 connections"_s, 24, sendCampaign(state, 1, dir.path(), 4));
    printRate(out, u"pelmar, 600 a minute"_s, 24, pacedHundred());
    printRate(out, u"libcurl transport alone"_s, 24, transportAlone(each.messages));
    printRate(out, u"smtplib loop"_s, 24, sendWithSmtplib(each.messages, dir.path()));
    out << u"A relay 1 ms away (each answer waits 1 ms):"_s << Qt::endl;
    printRate(out, u"pelmar, one a recipient"_s, 24, sendCampaign(state, 1, dir.path(), 1, kRoundTrip));
    printRate(out, u"pelmar, 4 connections"_s, 24, sendCampaign(state, 1, dir.path(), 4, kRoundTrip));
    printRate(out, u"smtplib loop"_s, 24, sendWithSmtplib(each.messages, dir.path(), kRoundTrip));
    return 0;
}

}  // namespace pelmar::bench
