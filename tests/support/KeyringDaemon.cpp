/*
 * Starts a private session bus and GNOME keyring for the test program. It writes a bus
 * configuration, starts dbus-daemon and reads the bus address from its first output line, then
 * starts gnome-keyring-daemon on that bus with the password fed on standard input. It then polls
 * until the Secret Service name is owned. Children reach the bus through environment(), which also
 * moves HOME and the XDG folders into the temporary folder. This process reaches the bus through
 * useKeyring and leaves it through forget.
 */
#include "support/KeyringDaemon.h"

#include "support/Processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {

namespace {

// The same limit applies to waiting for the bus address and to waiting for the Secret Service.
constexpr int kStartMs = 20'000;

// The bus listens on a new unix socket under /tmp, uses EXTERNAL authentication, and lets any
// client send to, eavesdrop on and own any name.
const char* const kBusConfiguration
    = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

KeyringDaemon& KeyringDaemon::instance()
{
    // Being a function-local static, the daemon is built on the first call and destroyed at
    // program exit. If the constructor throws, nothing is stored, and the next call tries again.
    static KeyringDaemon daemon;
    return daemon;
}

KeyringDaemon::KeyringDaemon()
{
    QFile configuration(dir_.filePath(u"bus.conf"_s));
    if (!configuration.open(QIODevice::WriteOnly) || configuration.write(kBusConfiguration) < 0)
        throw std::runtime_error("cannot write the bus configuration");
    configuration.close();
    start(bus_, u"dbus-daemon"_s,
          {u"--config-file="_s + configuration.fileName(), u"--nofork"_s, u"--print-address=1"_s});
    const QDeadlineTimer deadline(kStartMs);
    // The loop waits until a whole line has arrived, or until a wait fails or the deadline passes;
    // --print-address=1 writes the address to standard output.
    while (!bus_.canReadLine() && bus_.waitForReadyRead(deadline.remainingTime())) {}
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    // An empty address means no line arrived before the deadline.
    if (address_.isEmpty())
        throw std::runtime_error("dbus-daemon gave no address: install dbus");
    QDir(dir_.path()).mkpath(u"run"_s);
    // The runtime folder is limited to its owner, as the XDG base directory rules require for
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(dir_.filePath(u"run"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    keyring_.setProcessEnvironment(environment());
    start(keyring_, u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
    keyring_.write("keyring-of-the-tests");  // the login keyring's password, read to the end
    keyring_.waitForBytesWritten();
    // Closing the write channel ends the input, so the daemon's read of the password finishes.
    keyring_.closeWriteChannel();
    try {
        waitForSecretService();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the daemons that were already
        // started are stopped here before the error is passed on.
        stop();
        throw;
    }
}

KeyringDaemon::~KeyringDaemon()
{
    stop();
}

void KeyringDaemon::stop()
{
    killGroups({&keyring_, &bus_});
}

QProcessEnvironment KeyringDaemon::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address_);
    // Pointing HOME and the XDG folders into the temporary folder keeps the keyring's files out of
    // the real user's folders. Removing the display variables leaves children with no graphical
    // session.
    environment.insert(u"HOME"_s, dir_.path());
    environment.insert(u"XDG_DATA_HOME"_s, dir_.filePath(u"data"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, dir_.filePath(u"cache"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, dir_.filePath(u"run"_s));
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    return environment;
}

void KeyringDaemon::useKeyring() const
{
    // This changes only this process's environment. Since libsecret keeps its first bus
    // connection, this must be called before libsecret first connects.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

void KeyringDaemon::forget()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

QString KeyringDaemon::lookup(const QString& name) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    // The lookup matches the attributes user=<name> and server=Pelmar and prints the stored secret
    // on standard output.
    tool.start(u"secret-tool"_s, {u"lookup"_s, u"user"_s, name, u"server"_s, u"Pelmar"_s});
    if (!tool.waitForFinished(10'000))
        throw std::runtime_error("secret-tool did not answer: install libsecret-tools");
    return QString::fromUtf8(tool.readAllStandardOutput());
}

void KeyringDaemon::start(QProcess& process, const QString& program, const QStringList& arguments)
{
    inASessionDyingWithTheTests(process);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is discarded, so only standard output is read.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw std::runtime_error("cannot start " + program.toStdString() + ": install dbus and gnome-keyring");
}

void KeyringDaemon::waitForSecretService() const
{
    const QDeadlineTimer deadline(kStartMs);
    for (;;) {
        QProcess ask;
        ask.setProcessEnvironment(environment());
        // Asks the bus whether any client owns org.freedesktop.secrets; with literal printing, the
        // reply contains "true" once the keyring has registered.
        ask.start(u"dbus-send"_s,
                  {u"--session"_s, u"--print-reply=literal"_s, u"--dest=org.freedesktop.DBus"_s, u"/"_s,
                   u"org.freedesktop.DBus.NameHasOwner"_s, u"string:org.freedesktop.secrets"_s});
        // The wait's result is ignored; only the reply text decides the outcome. The deadline is
        // checked after each attempt, so a slow last attempt can run past 20 s by up to 5 s.
        ask.waitForFinished(5'000);
        if (ask.readAllStandardOutput().contains("true"))
            return;
        if (deadline.hasExpired())
            throw std::runtime_error("gnome-keyring-daemon did not offer the Secret Service");
        QThread::msleep(25);
    }
}

}  // namespace pelmar::test
