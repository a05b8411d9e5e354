/*
 * Measures how fast the SMS campaign hands messages to a gateway. It runs first against a local
 * endpoint that answers at once, then against a Kannel gateway with a fake centre. sendCampaign
 * runs the real campaign through a fake window context and reads the count reached from the
 * context's delivery record. The sink counts one request for each header block it sees and answers
 * each with a fixed 202, keeping the connection open.
 */
#include "bench/Sms.h"

#include "bench/FakeRun.h"
#include "bench/LoopbackServer.h"
#include "bench/Rates.h"
#include "common/Failure.h"
#include "db/DatabaseClient.h"
#include "options/MailingOptions.h"
#include "outputs/SmsCampaign.h"
#include "settings/SettingsStore.h"
#include "support/SmsGateway.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::bench {

namespace {

// A sendsms endpoint that answers every request as Kannel does when it takes a message, on
// connections kept open.
class SendsmsSink {
public:
    SendsmsSink() : server_([this](int connection) { serve(connection); }) {}

    QString address() const { return u"http://127.0.0.1:%1/cgi-bin/sendsms"_s.arg(server_.port()); }
    long accepted() const { return accepted_; }

private:
    void serve(int connection)
    {
        // The declared length, 25, is the byte count of "0: Accepted for delivery\n", newline
        // included.
        static constexpr std::string_view kAccepted = "HTTP/1.1 202 Accepted\r\nContent-Type: text/plain\r\n"
                                                      "Content-Length: 25\r\n\r\n0: Accepted for delivery\n";
        std::string pending;
        char buffer[65536];
        for (ssize_t got; (got = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
            pending.append(buffer, static_cast<size_t>(got));
            // Each blank line that ends a header block counts as one request. Several requests in
            // one read each get their own answer.
            for (size_t end; (end = pending.find("\r\n\r\n")) != std::string::npos;) {
                pending.erase(0, end + 4);
                ++accepted_;
                sendText(connection, kAccepted);
            }
        }
        ::close(connection);
    }

    // Bumped on the connection threads, so it is atomic.
    std::atomic<long> accepted_{0};
    LoopbackServer server_;
};

Sent sendCampaign(SessionState& state, const QString& gateway, const QString& folder)
{
    MailingOptions options;
    options.smsGateway = gateway;
    options.smsUser = u"pelmar"_s;
    options.smsPassword = u"secret"_s;
    options.smsSender = u"Pelmar"_s;
    options.smsText = u"שלום {{CardName}}, המבצעים החדשים כבר כאן"_s;
    SettingsStore store(folder);
    const DatabaseClient client(u"PostgreSQL Unicode"_s);
    FakeRun fake(options, state, store, client);
    QElapsedTimer timer;
    timer.start();
    SendSmsCampaign(fake.context, folder + u"/journal"_s);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // Success is read from the delivery's ending rather than from the boxes.
    if (fake.context.delivery.ending != Delivery::Ending::Completed)
        throw Failure(u"the campaign did not go through: "_s + fake.messages.boxes.value(1).text);
    // The count comes from the campaign's delivery record, not from either gateway.
    return {fake.context.delivery.reached, seconds};
}

}  // namespace

int measureSms(int cards)
{
    QTemporaryDir dir;
    SessionState state = generatedCompany(dir.path(), u"sms"_s, cards);

    QTextStream out(stdout);
    out << u"gateway                       messages   seconds  messages/s"_s << Qt::endl;
    {
        SendsmsSink sink;
        printRate(out, u"sendsms endpoint, loopback"_s, 28, sendCampaign(state, sink.address(), dir.path()));
    }
    test::SmsGateway kannel;
    printRate(out, u"Kannel with a fake centre"_s, 28, sendCampaign(state, kannel.address(), dir.path()));
    return 0;
}

}  // namespace pelmar::bench
