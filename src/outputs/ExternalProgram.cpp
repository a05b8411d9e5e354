#include "outputs/ExternalProgram.h"

#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

void startOnItsOwn(QProcess& process)
{
    const pid_t program = ::getpid();
    process.setChildProcessModifier([program] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != program)
            ::_exit(1);  // this program died before the signal was asked for
    });
}

QString ProgramResult::reason() const
{
    const QString text = errors.trimmed().isEmpty() ? output.trimmed() : errors.trimmed();
    if (!text.isEmpty())
        return text.split(u'\n').join(u' ');
    return exitCode < 0 ? u"it did not finish in time, or ended abnormally"_s : u"exit status %1"_s.arg(exitCode);
}

ProgramResult runProgram(const QString& name, const QStringList& arguments, int timeoutMs)
{
    ProgramResult result;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return result;
    QProcess process;
    startOnItsOwn(process);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    result.found = true;
    if (!process.waitForFinished(timeoutMs)) {
        ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);  // and what it started (filters)
        process.kill();
        process.waitForFinished();
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

}  // namespace pelmar
