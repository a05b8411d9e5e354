#include "support/FaxServer.h"

#include "support/PgCluster.h"
#include "support/PrintServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {

namespace {

void dieWithTheTests(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.setProcessChannelMode(QProcess::MergedChannels);
}

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

}  // namespace

FaxServer::FaxServer() : dir_(u"/tmp/pelmar-fax-XXXXXX"_s)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create the fax spool folder");
    // The servers work as the fax user, who must reach the spool.
    QFile::setPermissions(dir_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                              | QFileDevice::ExeGroup);
    makeSpool();
    port_ = freeLoopbackPort();
    dieWithTheTests(faxq_);
    faxq_.start(u"/usr/sbin/faxq"_s, {u"-D"_s, u"-q"_s, spool()});
    dieWithTheTests(hfaxd_);
    hfaxd_.start(u"/usr/sbin/hfaxd"_s,
                 {u"-d"_s, u"-q"_s, spool(), u"-l"_s, u"127.0.0.1"_s, u"-i"_s, QString::number(port_)});
    QElapsedTimer timer;
    timer.start();
    while (!accepts(port_)) {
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
        QFile file(queue.filePath(name));
        file.open(QIODevice::ReadOnly);
        FaxJob job;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(u':');
            job.values.insert(line.left(colon), line.mid(colon + 1));
        }
        jobs.append(job);
    }
    return jobs;
}

}  // namespace pelmar::test
