/*
 * Runs a private CUPS scheduler whose only printer passes each job's raw bytes to a loopback
 * socket, read by a thread this object owns. The constructor follows a set order: sink socket and
 * thread first, so the device URI has a port, then the configuration, cupsd, CUPS_SERVER, a
 * readiness poll, and finally lpadmin. The destructor kills cupsd, shuts the socket down so the
 * thread's accept fails, joins the thread and restores CUPS_SERVER. received_ is shared between
 * that thread and callers under mutex_.
 */
#include "support/PrintServer.h"

#include "support/PgCluster.h"
#include "support/Processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {

QString runOrThrow(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Output channels are kept apart, so the result holds only standard output and the exception
    // only the error output; 60 s timeout.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            (program + u' ' + arguments.join(u' ') + u": "_s + QString::fromLocal8Bit(process.readAllStandardError()))
                .toStdString());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// savedServer_ is a null byte array when CUPS_SERVER was unset, which the destructor tells apart
// from a set value.
PrintServer::PrintServer(int maxJobs) : dir_(u"/tmp/pelmar-cups-XXXXXX"_s), savedServer_(qgetenv("CUPS_SERVER"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create the CUPS folder");
    sinkSocket_ = listeningLoopbackSocket(sinkPort_);
    sink_ = std::thread([this] { listen(); });

    port_ = freeLoopbackPort();
    writeConfiguration(maxJobs);
    dieWithTheTests(cupsd_);
    // -f keeps cupsd in the foreground, so the QProcess is the scheduler itself and dies with the
    // tests.
    cupsd_.start(u"/usr/sbin/cupsd"_s,
                 {u"-f"_s, u"-c"_s, dir_.filePath(u"cupsd.conf"_s), u"-s"_s, dir_.filePath(u"cups-files.conf"_s)});
    qputenv("CUPS_SERVER", address().toLatin1());
    waitUntilReady();
    // -E enables the printer and accepts jobs; the raw model passes the bytes through unchanged.
    runOrThrow(u"lpadmin"_s,
               {u"-p"_s, QString::fromLatin1(kPrinter), u"-v"_s, u"socket://127.0.0.1:%1"_s.arg(sinkPort_), u"-E"_s,
                u"-m"_s, u"raw"_s});
    runOrThrow(u"lpadmin"_s, {u"-d"_s, QString::fromLatin1(kPrinter)});
}

PrintServer::~PrintServer()
{
    cupsd_.kill();
    cupsd_.waitForFinished();
    ::shutdown(sinkSocket_, SHUT_RDWR);
    ::close(sinkSocket_);
    // Only returns once listen has left its loop, which the shutdown above brings about.
    sink_.join();
    if (savedServer_.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", savedServer_);
}

void PrintServer::writeConfiguration(int maxJobs) const
{
    // cups-files.conf points at these subfolders, so they must exist before cupsd starts.
    for (const char16_t* folder : {u"spool", u"cache", u"state", u"log", u"tmp"})
        QDir(dir_.path()).mkpath(QString::fromUtf16(folder));
    QFile conf(dir_.filePath(u"cupsd.conf"_s));
    conf.open(QIODevice::WriteOnly);
    conf.write(
        u"Listen 127.0.0.1:%1\nLogLevel warn\nBrowsing No\nDefaultAuthType None\nWebInterface No\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n"_s.arg(port_)
            .toUtf8());
    // The MaxJobs line is added only for a positive limit; 0 leaves the CUPS default.
    if (maxJobs > 0)
        conf.write(QByteArray("MaxJobs ") + QByteArray::number(maxJobs) + '\n');
    QFile files(dir_.filePath(u"cups-files.conf"_s));
    files.open(QIODevice::WriteOnly);
    const QString root = dir_.path();
    files.write(u"ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
                "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"_s.arg(root)
                    .toUtf8());
}

void PrintServer::waitUntilReady()
{
    QElapsedTimer timer;
    timer.start();
    // "lpstat -r" reports whether the scheduler runs, polled every 100 ms for up to 60 s; on
    // timeout the error includes cupsd's merged output.
    while (timer.elapsed() < 60'000) {
        QProcess lpstat;
        lpstat.start(u"lpstat"_s, {u"-r"_s});
        lpstat.waitForFinished();
        if (lpstat.readAllStandardOutput().contains("is running"))
            return;
        QThread::msleep(100);
    }
    throw std::runtime_error("cupsd did not start: " + cupsd_.readAll().toStdString());
}

// The printer's device: each connection is one job, whole when the scheduler closes it.
void PrintServer::listen()
{
    for (;;) {
        // accept fails once the destructor shuts the socket down, which ends the thread.
        const int connection = ::accept(sinkSocket_, nullptr, nullptr);
        if (connection < 0)
            return;
        QByteArray job;
        char buffer[65536];
        // Reads until the scheduler closes the connection; a read error also ends the job with
        // what arrived so far.
        for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;)
            job.append(buffer, n);
        ::close(connection);
        const std::lock_guard lock(mutex_);
        received_.append(job);
    }
}

QList<QByteArray> PrintServer::received(int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            // Returns everything so far, which may be fewer than count after the timeout; the lock
            // is released while sleeping so the thread can append.
            if (received_.size() >= count || timer.elapsed() > timeoutMs)
                return received_;
        }
        QThread::msleep(50);
    }
}

QStringList PrintServer::jobs() const
{
    // "-W all" also lists completed jobs; one line per job.
    return runOrThrow(u"lpstat"_s, {u"-W"_s, u"all"_s, u"-o"_s}).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace pelmar::test
