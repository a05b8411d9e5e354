#pragma once

#include "outputs/MailTransport.h"

#include <QString>

#include <memory>
#include <optional>

namespace pelmar {

// How to reach the outgoing mail server.
struct SmtpServer {
    enum class Security { StartTlsWhenOffered = 0, StartTlsRequired = 1, Tls = 2 };

    QString host;
    int port = 25;
    Security security = Security::StartTlsWhenOffered;
    QString user;  // empty: no authentication
    QString password;
    // A file of certificates to trust besides the system's (a company's own authority); empty
    // for the system's alone.
    QString caFile;
    // How long the server has for its greeting and for each answer, the message's included,
    // before the run gives up on it.
    int answerSeconds = 60;
};

// The mail transport over SMTP (libcurl). One connection serves the whole run: it is opened
// with the first message and kept; when the server has closed it between two messages (with a
// last word or without), the next goes on a new one. A server's certificate is always verified. A
// recipient the server refuses for good (5xx) costs that recipient only: the message goes to the
// others. Recipients it defers (4xx: a limit on recipients a message, a busy mailbox) are sent
// the message again in a message of their own, until one takes nobody; then they count as
// refused. A server that takes nobody for now for a cause of its own throws Failure, so that the
// run stops and can go on later: every recipient of a message deferred, a deferral whose code
// names the server (4.3.x to 4.6.x), or the only recipients of three messages in a row deferred.
class SmtpTransport : public MailTransport {
public:
    explicit SmtpTransport(const SmtpServer& server);
    ~SmtpTransport() override;
    SmtpTransport(const SmtpTransport&) = delete;
    SmtpTransport& operator=(const SmtpTransport&) = delete;

    QList<RefusedRecipient> send(const QString& sender, const QStringList& recipients, const QByteArray& headers,
                                 const QByteArray& content) override;

private:
    QList<RefusedRecipient> sendOnce(const QString& sender, const QStringList& recipients, const QByteArray& headers,
                                     const QByteArray& content);
    std::optional<QString> pauseOf(const QList<RefusedRecipient>& answer, bool noneTaken, bool firstTry);

    struct Session;
    std::unique_ptr<Session> session_;
};

}  // namespace pelmar
