#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace pelmar::test {

// One job a fax server holds: the lines of its queue file ("key:value").
struct FaxJob {
    QMultiMap<QString, QString> values;
    QString value(const QString& key) const { return values.value(key); }
};

// A HylaFAX server of the test's own: a private spool made from the installed one, its queuer
// faxq and its protocol server hfaxd on 127.0.0.1 and a free port, no modem (jobs stay queued).
// Stopped by their process ids when destroyed; they die with the test program.
class FaxServer {
public:
    FaxServer();
    ~FaxServer();
    FaxServer(const FaxServer&) = delete;
    FaxServer& operator=(const FaxServer&) = delete;

    // "127.0.0.1:PORT", the setting that reaches it.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The queued jobs, by job number.
    QList<FaxJob> jobs() const;

private:
    void makeSpool() const;
    void reservePorts();
    QString spool() const { return dir_.filePath(QStringLiteral("spool")); }

    QTemporaryDir dir_;
    QProcess faxq_;
    QProcess hfaxd_;
    int port_ = 0;
    int dataPortHold_ = -1;
};

}  // namespace pelmar::test
