#pragma once

#include "support/Isolated.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <csignal>
#include <initializer_list>
#include <sys/prctl.h>
#include <unistd.h>

namespace pelmar::test {

// True while a process runs whose command line names something under folder (LibreOffice and
// the converter name their profile folder).
inline bool processUnder(const QString& folder)
{
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (readFile(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline")).contains(folder.toUtf8()))
            return true;
    }
    return false;
}

// Has the child killed when the test program dies, however it dies, so that no server outlives
// the tests; its output and errors go together.
inline void dieWithTheTests(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.setProcessChannelMode(QProcess::MergedChannels);
}

// Starts the child in a session of its own (killGroups ends it with what it starts), killed too
// when the test program dies.
inline void inASessionDyingWithTheTests(QProcess& process)
{
    process.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

// Kills each running process that was started in a session of its own (setsid), together with
// everything it started, and waits for it.
inline void killGroups(std::initializer_list<QProcess*> processes)
{
    for (QProcess* process : processes) {
        if (process->processId() > 0)
            ::kill(-static_cast<pid_t>(process->processId()), SIGKILL);
        process->waitForFinished(5'000);
    }
}

// Lets a server that runs as a user of its own (postgres, the fax user) read and enter folder.
inline void openToOtherUsers(const QString& folder)
{
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
}

}  // namespace pelmar::test
