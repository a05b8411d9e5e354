#include "outputs/ExternalProgram.h"

#include "common/ChildDescriptors.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

void startOnItsOwn(QProcess& process)
{
    const pid_t program = ::getpid();
    process.setChildProcessModifier([program] {
        ::setsid();
        keepDescriptorsFromChild();
        ::umask(077);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != program)
            ::_exit(1);  // this program died before the signal was asked for
    });
}

QString ProgramResult::reason() const
{
    const QString text = (errors.trimmed().isEmpty() ? output.trimmed() : errors.trimmed()).split(u'\n').join(u' ');
    if (exitCode < 0)  // what it said before it was stopped may read as success ("request id is")
        return u"התוכנה לא הסתיימה בזמן, או נעצרה בתקלה"_s + (text.isEmpty() ? QString() : u": "_s + text);
    return text.isEmpty() ? u"התוכנה הסתיימה בקוד %1"_s.arg(exitCode) : text;
}

namespace {

constexpr int kSliceMs = 50;  // between two looks at the window

// Whether the process ended within timeoutMs, whileWaiting called between slices of the wait.
bool ended(QProcess& process, int timeoutMs, const std::function<void()>& whileWaiting)
{
    if (!whileWaiting)
        return process.waitForFinished(timeoutMs);
    const QDeadlineTimer deadline(timeoutMs);
    // The window's events may see the end first, after which waitForFinished says false.
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            return false;
        if (!process.waitForFinished(kSliceMs))
            whileWaiting();
    }
    return true;
}

}  // namespace

ProgramResult runProgram(const QString& name, const QStringList& arguments, int timeoutMs,
                         const std::function<void()>& whileWaiting)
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
    // Its session's group, taken while it surely runs: a process id read after it ended is 0, and
    // a signal to group 0 would reach this program's own group.
    const auto group = static_cast<pid_t>(process.processId());
    if (!ended(process, timeoutMs, whileWaiting)) {
        ::kill(-group, SIGKILL);  // and what it started (filters)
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
