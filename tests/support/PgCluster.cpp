#include "support/PgCluster.h"

#include "support/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmar::test {

namespace {

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

QString postgresBin()
{
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    if (versions.isEmpty())
        throw std::runtime_error("PostgreSQL is not installed (no /usr/lib/postgresql/<version>)");
    return QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.first());
}

// The command line that runs program as the server's owner.
QStringList asOwner(const QString& program, const QStringList& arguments)
{
    const QStringList owner = runningAsRoot() ? QStringLiteral("runuser -u postgres --").split(u' ') : QStringList();
    return owner + QStringList{program} + arguments;
}

void run(const QStringList& command, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("command failed: " + command.join(QLatin1Char(' ')).toStdString() + "\n"
                                 + process.readAll().toStdString());
}

void giveToOwner(const QString& path)
{
    if (!runningAsRoot())
        return;
    const passwd* owner = ::getpwnam("postgres");
    if (!owner || ::chown(path.toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid) != 0)
        throw std::runtime_error("cannot give the cluster folder to the postgres user");
}

bool processAlive(qint64 pid)
{
    return QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// Binds s to 127.0.0.1:port (0: a free port) and says which port it got, or 0 when the bind failed.
int bindToLoopback(int s, int port)
{
    sockaddr_in address = loopbackAddress(port);
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 0;
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

}  // namespace

int freeLoopbackPort()
{
    return freeLoopbackPorts(1).front();
}

QList<int> freeLoopbackPorts(int count)
{
    QList<int> sockets;
    QList<int> ports;
    for (int i = 0; i < count; ++i) {
        sockets << ::socket(AF_INET, SOCK_STREAM, 0);
        ports << bindToLoopback(sockets.back(), 0);
    }
    for (const int s : sockets)
        ::close(s);
    return ports;
}

int listeningLoopbackSocket(int& port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    port = bindToLoopback(s, 0);
    ::listen(s, 16);
    return s;
}

int sharedLoopbackBinding(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bindToLoopback(s, port) != 0)
        return s;
    ::close(s);
    return -1;
}

bool loopbackAccepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopbackAddress(port);
    const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

SilentServer::SilentServer() : socket_(listeningLoopbackSocket(port_))
{}

SilentServer::~SilentServer()
{
    ::close(socket_);
}

PgCluster& PgCluster::shared()
{
    static PgCluster cluster;
    return cluster;
}

PgCluster::PgCluster() : dir_(QDir::tempPath() + QStringLiteral("/pelmar-pg-XXXXXX")), bin_(postgresBin())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create the cluster folder");
    openToOtherUsers(dir_.path());
    initialise();
    port_ = freeLoopbackPort();  // drawn after initdb's seconds, for no other program to take it meanwhile
    start();
    waitUntilReady();
    runAsSuperuser(QStringLiteral("postgres"),
                   QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD '%2'")
                       .arg(QLatin1String(kUser), QString::fromUtf8(kPassword).replace(u'\'', QStringLiteral("''"))));
}

PgCluster::~PgCluster()
{
    stop();
}

QString PgCluster::server() const
{
    return QStringLiteral("127.0.0.1,%1").arg(port_);
}

void PgCluster::initialise()
{
    const QString data = dir_.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    giveToOwner(data);
    run(asOwner(
        bin_ + QStringLiteral("/initdb"),
        QStringList{QStringLiteral("-D"), data}
            + QStringLiteral("-U postgres -A trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync")
                  .split(u' ')));
}

// The server runs under a small shell that watches this program: when the program is gone,
// the shell stops the server, so a killed test run leaves nothing behind.
void PgCluster::start()
{
    const QString data = dir_.filePath(QStringLiteral("data"));
    const QString script
        = QStringLiteral(
              "\"%1/postgres\" -D \"%2\" -p %3 -k \"%2\" -c listen_addresses=127.0.0.1 -c fsync=off "
              "-c synchronous_commit=off -c full_page_writes=off -c max_connections=60 >\"%2/server.log\" 2>&1 &\n"
              "pg=$!\n"
              "while [ -d /proc/%4 ] && kill -0 $pg 2>/dev/null; do sleep 1; done\n"
              "kill -INT $pg 2>/dev/null\n")
              .arg(bin_, data)
              .arg(port_)
              .arg(QCoreApplication::applicationPid());
    const QStringList command = asOwner(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    if (!QProcess::startDetached(command.first(), command.mid(1)))
        throw std::runtime_error("cannot start the PostgreSQL server");
}

void PgCluster::waitUntilReady()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        QProcess ready;
        ready.start(bin_ + QStringLiteral("/pg_isready"),
                    {QStringLiteral("-q"), QStringLiteral("-h"), dir_.filePath(QStringLiteral("data")),
                     QStringLiteral("-p"), QString::number(port_)});
        ready.waitForFinished();
        if (ready.exitCode() == 0)
            return;
        QThread::msleep(100);
    }
    throw std::runtime_error("the PostgreSQL server did not start; see its server.log");
}

void PgCluster::stop()
{
    QFile pidFile(dir_.filePath(QStringLiteral("data/postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return;
    const qint64 pid = pidFile.readLine().trimmed().toLongLong();
    if (pid <= 0)
        return;
    ::kill(static_cast<pid_t>(pid), SIGINT);
    QElapsedTimer timer;
    timer.start();
    while (processAlive(pid) && timer.elapsed() < 15000)
        QThread::msleep(50);
    if (processAlive(pid))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

void PgCluster::psql(const QString& database, const QStringList& arguments)
{
    run(QStringList{bin_ + QStringLiteral("/psql")} + QStringLiteral("-X -q -v ON_ERROR_STOP=1 -U postgres").split(u' ')
        + QStringList{QStringLiteral("-h"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-p"),
                      QString::number(port_), QStringLiteral("-d"), database}
        + arguments);
}

void PgCluster::runAsSuperuser(const QString& database, const QString& sql)
{
    psql(database, {QStringLiteral("-c"), sql});
}

void PgCluster::createDatabase(const QString& name, const QStringList& sqlScripts)
{
    runAsSuperuser(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
    runAsSuperuser(QStringLiteral("postgres"),
                   QStringLiteral("CREATE DATABASE \"%1\" OWNER %2").arg(name, QLatin1String(kUser)));
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("SET ROLE %1").arg(QLatin1String(kUser))};
    for (const QString& script : sqlScripts)
        arguments << QStringLiteral("-c") << script;
    psql(name, arguments);
}

}  // namespace pelmar::test
