#pragma once

#include <QString>

#include <memory>

namespace pelmar {

// The sendsms interface of an SMS gateway (Kannel's smsbox) and the account the run sends as.
struct SmsGatewayAccount {
    QString address;  // "http://host:13013/cgi-bin/sendsms"
    QString user;
    QString password;
    QString sender;  // the name or number the messages come from
};

// What the gateway answered for one message.
struct SmsReply {
    bool accepted = false;
    QString reason;  // the gateway's own words when it refused the message
};

// Sends messages through the gateway, one GET each on one connection kept for the client's life
// (libcurl): username, password, from, to, text (UTF-8) and charset=UTF-8; a text outside the
// GSM alphabet with coding=2 (UCS-2). How many parts a message may have is the gateway's
// setting for the user (Kannel's max-messages), which no request changes.
class SmsGatewayClient {
public:
    explicit SmsGatewayClient(SmsGatewayAccount account);
    ~SmsGatewayClient();
    SmsGatewayClient(const SmsGatewayClient&) = delete;
    SmsGatewayClient& operator=(const SmsGatewayClient&) = delete;

    // The gateway's acceptance (2xx with "0: Accepted for delivery", "3: Queued for later
    // delivery" or "Sent.") is accepted; another answer is the message's refusal, with the
    // gateway's text. An address that is no gateway (a 2xx of other words), a gateway that cannot
    // be reached, refuses the login, cannot take messages now or does not answer in time throws
    // Failure: the run stops.
    SmsReply send(const QString& to, const QString& text);

private:
    struct Session;
    SmsGatewayAccount account_;
    std::unique_ptr<Session> session_;
};

}  // namespace pelmar
