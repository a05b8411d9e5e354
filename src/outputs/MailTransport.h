#pragma once

#include "common/Failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pelmar {

// A recipient of the envelope that the server would not take, and the server's own words.
struct RefusedRecipient {
    QString address;
    QString reason;
    bool operator==(const RefusedRecipient&) const = default;
};

// Thrown by a transport whose server failed after the message went to some recipients of its
// envelope: the failure, the recipients it refused for good, and those it had not taken yet.
// The message went to all the others.
class PartlySent : public Failure {
public:
    PartlySent(const Failure& failure, QList<RefusedRecipient> refusedForGood, QStringList notTaken)
        : Failure(failure), refused(std::move(refusedForGood)), unsent(std::move(notTaken))
    {}

    QList<RefusedRecipient> refused;
    QStringList unsent;
};

// Where a campaign's messages go: one message at a time, to the recipients of its envelope.
class MailTransport {
public:
    virtual ~MailTransport() = default;

    // Hands one message to the server: the sender and the recipients of the envelope (the blind
    // copies among them), and the message as headers followed by content. Returns the recipients
    // the server refused: the message went to all the others, and to nobody when every one was
    // refused. Throws Failure when the server cannot be reached, goes away, or refuses the
    // message itself: the message may then not have been sent, and the run cannot go on;
    // PartlySent when that happened after some recipients had it.
    virtual QList<RefusedRecipient> send(const QString& sender, const QStringList& recipients,
                                         const QByteArray& headers, const QByteArray& content)
        = 0;
};

}  // namespace pelmar
