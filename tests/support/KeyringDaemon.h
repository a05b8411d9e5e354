#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace pelmar::test {

// A session bus and a GNOME keyring of the test program's own: dbus-daemon with no service
// folder (nothing is started on demand) and gnome-keyring-daemon's Secret Service, unlocked with
// a password the test feeds it. One for the whole program: libsecret keeps its first bus
// connection for the process's life. Stopped by process group when the program ends.
class KeyringDaemon {
public:
    // Starts the two daemons on first use.
    static KeyringDaemon& instance();
    ~KeyringDaemon();

    // The bus address, for this process (useKeyring) or a child's environment (environment).
    QString address() const { return address_; }
    QProcessEnvironment environment() const;
    // Points this process at the keyring; forget() returns to a session without a bus.
    void useKeyring() const;
    static void forget();

    // What the keyring holds under the name for the service "Pelmar", as secret-tool reads it;
    // empty when nothing.
    QString lookup(const QString& name) const;

private:
    KeyringDaemon();
    void start(QProcess& process, const QString& program, const QStringList& arguments);
    void waitForSecretService() const;
    void stop();

    QTemporaryDir dir_;
    QString address_;
    QProcess bus_;
    QProcess keyring_;
};

}  // namespace pelmar::test
