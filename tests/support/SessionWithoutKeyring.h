#pragma once

#include <QDir>
#include <QFile>

#include <unistd.h>

// Every test program starts in a session without a bus: the program's passwords then stay in the
// test's settings file, and no test ever reaches the keyring of the desktop it runs on. The
// keyring tests start a bus and a keyring of their own. Runtime files go to a private folder.
inline void startWithoutKeyring()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-pelmar-tests-%1").arg(getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}
