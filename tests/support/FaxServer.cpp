#include "support/FaxServer.h"

#include "support/Isolated.h"
#include "support/PgCluster.h"
#include "support/PrintServer.h"
#include "support/Processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {

FaxServer::FaxServer() : dir_(u"/tmp/pelmar-fax-XXXXXX"_s)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create the fax spool folder");
    // The servers work as the fax user, who must reach the spool.
    openToOtherUsers(dir_.path());
    makeSpool();
    reservePorts();
    dieWithTheTests(faxq_);
    faxq_.start(u"/usr/sbin/faxq"_s, {u"-D"_s, u"-q"_s, spool()});
    dieWithTheTests(hfaxd_);
    hfaxd_.start(u"/usr/sbin/hfaxd"_s,
                 {u"-d"_s, u"-q"_s, spool(), u"-l"_s, u"127.0.0.1"_s, u"-i"_s, QString::number(port_)});
    QElapsedTimer timer;
    timer.start();
    while (!loopbackAccepts(port_)) {
        if (timer.elapsed() > 60'000)
            throw std::runtime_error("hfaxd did not start: " + hfaxd_.readAll().toStdString());
        QThread::msleep(100);
    }
}

FaxServer::~FaxServer()
{
    for (QProcess* process : {&hfaxd_, &faxq_}) {
        process->kill();
        process->waitForFinished();
    }
    ::close(dataPortHold_);
}

// hfaxd opens each data connection from the port below its own, as FTP servers do, and when
// another socket holds that port it retries for most of a minute before it gives up. So the
// server keeps it bound from the start, shared only with whoever asks to reuse it (hfaxd
// does): no outgoing connection of another test is given it, nor any server's plain bind.
void FaxServer::reservePorts()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        port_ = freeLoopbackPort();
        dataPortHold_ = sharedLoopbackBinding(port_ - 1);
        if (dataPortHold_ >= 0)
            return;
    }
    throw std::runtime_error("no free pair of loopback ports for the fax server");
}

// The installed spool and configuration, with only this machine's loopback let in.
void FaxServer::makeSpool() const
{
    runOrThrow(u"cp"_s, {u"-a"_s, u"/var/spool/hylafax"_s, spool()});
    runOrThrow(u"cp"_s, {u"-a"_s, u"/etc/hylafax/."_s, spool() + u"/etc"_s});
    QFile hosts(spool() + u"/etc/hosts.hfaxd"_s);
    if (!hosts.open(QIODevice::WriteOnly | QIODevice::Truncate) || hosts.write("127.0.0.1\n") < 0)
        throw std::runtime_error("cannot write hosts.hfaxd");
    hosts.close();
    runOrThrow(u"chown"_s, {u"-R"_s, u"uucp:uucp"_s, spool()});
    hosts.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QList<FaxJob> FaxServer::jobs() const
{
    QDir queue(spool() + u"/sendq"_s);
    QStringList names = queue.entryList({u"q*"_s}, QDir::Files);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.mid(1).toInt() < b.mid(1).toInt(); });
    QList<FaxJob> jobs;
    for (const QString& name : names) {
        FaxJob job;
        for (const QString& line : QString::fromUtf8(readFile(queue.filePath(name))).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(u':');
            job.values.insert(line.left(colon), line.mid(colon + 1));
        }
        jobs.append(job);
    }
    return jobs;
}

}  // namespace pelmar::test
