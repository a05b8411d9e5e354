#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace pelmar::test {

// One message of a single part as the fake SMS centre received it.
struct ReceivedSms {
    QString sender;
    QString receiver;
    QByteArray payload;  // the bytes of the text: UTF-8 as sent for 7-bit text, UTF-16BE for UCS-2
    bool ucs2 = false;

    // The text, read as UCS-2 when ucs2 and as 7-bit text otherwise.
    QString text() const;
};

// A Kannel SMS gateway of the test's own on loopback: bearerbox with a fake SMS centre from
// kannel-extras (fakesmsc) as the operator, and smsbox serving the sendsms HTTP interface. Its
// users: "pelmar" (password "secret", up to 10 parts a message, "Gateway" the sender of a
// message that names none), "refused" (same password; every number is refused by the gateway)
// and "nameless" (same password, no sender of its own). Each daemon runs in a process group of
// its own and is stopped with it when destroyed.
class SmsGateway {
public:
    // Down: no centre, and no queue to hold a message for one: the gateway answers each message
    // with 503 "Temporal failure, try again later.", as when its operator link is down.
    enum class Centre { Up, Down };
    explicit SmsGateway(Centre centre = Centre::Up);
    ~SmsGateway();
    SmsGateway(const SmsGateway&) = delete;
    SmsGateway& operator=(const SmsGateway&) = delete;

    // The sendsms address: "http://127.0.0.1:PORT/cgi-bin/sendsms".
    QString address() const;
    // The same path on bearerbox's admin port, a user's easy mistake: it answers 200 "Unknown
    // command".
    QString adminAddress() const;
    // The messages the centre received so far, after waiting up to timeoutMs for count of them.
    QList<ReceivedSms> received(int count, int timeoutMs = 10'000) const;
    // Stops bearerbox and smsbox: the gateway is down.
    void stop();

private:
    SmsGateway(Centre centre, const QList<int>& ports);
    void writeConfiguration(Centre centre) const;
    void start(QProcess& process, const QString& program, const QStringList& arguments, const QString& log);
    void waitForStatus(const QString& text) const;
    QList<ReceivedSms> readReceived() const;

    QTemporaryDir dir_;
    int adminPort_ = 0;
    int boxPort_ = 0;
    int centrePort_ = 0;
    int sendPort_ = 0;
    QProcess bearerbox_;
    QProcess centre_;
    QProcess smsbox_;
};

}  // namespace pelmar::test
