#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <thread>

namespace pelmar::test {

// A CUPS scheduler of the test's own on 127.0.0.1 and a free port, in a temporary folder, with
// one raw printer "sink" (also the default destination) whose device is a socket on loopback:
// every job's bytes arrive there as the printer would get them. While it lives, CUPS_SERVER
// points lp and lpadmin at it. Stopped by its process id when destroyed; it dies with the
// test program.
class PrintServer {
public:
    static constexpr const char* kPrinter = "sink";

    // maxJobs: the jobs the scheduler holds at once (its MaxJobs; 0 for CUPS's own default).
    explicit PrintServer(int maxJobs = 0);
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The documents the printer received so far, in the order received, after waiting up to
    // timeoutMs for at least count of them.
    QList<QByteArray> received(int count, int timeoutMs = 60'000) const;
    // The jobs the scheduler holds or held ("lpstat -W all -o" lines).
    QStringList jobs() const;

private:
    void writeConfiguration(int maxJobs) const;
    void waitUntilReady();
    void listen();

    QTemporaryDir dir_;
    QProcess cupsd_;
    int port_ = 0;
    int sinkSocket_ = -1;
    int sinkPort_ = 0;
    std::thread sink_;
    mutable std::mutex mutex_;
    QList<QByteArray> received_;
    QByteArray savedServer_;
};

// Runs a program and returns its standard output; throws std::runtime_error with its error
// output when it fails.
QString runOrThrow(const QString& program, const QStringList& arguments);

}  // namespace pelmar::test
