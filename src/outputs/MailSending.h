#pragma once

#include "outputs/MailTransport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pelmar {

class StopToken;

// Makes one connection's transport to the outgoing mail server.
using TransportFactory = std::function<std::unique_ptr<MailTransport>()>;

// A message ready to go: its envelope, headers and content, the tag its answer comes back
// under, and the journal's names of the recipient rows it serves with each one's address.
struct OutgoingMail {
    QString sender;
    QStringList envelope;
    QByteArray headers;
    QByteArray content;
    int tag = 0;
    QStringList rowKeys;
    QStringList rowAddresses;
};

// The server's answer to one message: the recipients it refused, and those it had not taken
// when it failed (neither reached nor refused: a later run sends to them).
struct MailAnswer {
    int tag = 0;
    QList<RefusedRecipient> refused;
    QStringList unsent;
};

// Sends a campaign's messages over one or several connections at once (each with a transport
// of its own, made by the factory), at most perMinute messages a minute (0: no limit), spread
// evenly. accepted runs on the connection's thread as soon as the server answered a message,
// before the message counts as sent: the caller writes its journal there (under a lock of its
// own), so that the journal holds every accepted message in the order of its connection. The
// answers come back to the calling thread through take(). A failure of a transport (the server
// gone) is thrown by the next submit(), take() or finish(); the messages of other connections
// still in flight end first. A message that went to some recipients before its transport
// failed is accepted and answered for those.
class MailSending {
public:
    MailSending(const TransportFactory& transports, int connections, int perMinute, StopToken& stop,
                std::function<void(const OutgoingMail&, const MailAnswer&)> accepted);
    ~MailSending();
    MailSending(const MailSending&) = delete;
    MailSending& operator=(const MailSending&) = delete;

    // Sends the message: with one connection on a thread of its own while the caller waits, else
    // handed to a free connection (waiting for one); the user interface goes on meanwhile. Waits
    // first for the message's turn under the rate; false when the user stopped the run meanwhile
    // (the message is then not sent).
    bool submit(OutgoingMail mail);
    // The answers that came back since the last call, in the order they came (also when a
    // connection has failed meanwhile: what was accepted before counts).
    QList<MailAnswer> take();
    // Waits until every message submitted has its answer, then throws a connection's failure.
    void finish();
    // Waits until every message handed to a connection has its answer; after a connection's
    // failure, those not yet handed over are not sent. Throws nothing.
    void settle();
    // After settle(): throws the failure of the caller's journal when it could not record a
    // message sent, to be told before a failure caught earlier (another connection's server).
    void rethrowUnrecorded();

private:
    struct Connection;
    void work(MailTransport& transport);
    std::exception_ptr deliver(MailTransport& transport, const OutgoingMail& mail, MailAnswer& answer, bool& answered,
                               bool& unrecorded);
    void rethrowFailure();
    bool waitForTurn();

    std::function<void(const OutgoingMail&, const MailAnswer&)> accepted_;
    StopToken& stop_;
    const qint64 msBetween_;
    qint64 nextTurn_ = 0;
    QElapsedTimer clock_;
    std::unique_ptr<MailTransport> single_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<OutgoingMail> waiting_;
    QList<MailAnswer> answers_;
    int inFlight_ = 0;
    bool closing_ = false;
    std::exception_ptr failure_;
    bool unrecorded_ = false;  // failure_ is the journal's
    std::vector<std::thread> threads_;
    std::vector<std::unique_ptr<MailTransport>> transports_;
};

}  // namespace pelmar
