#include "common/DesktopBrowser.h"

#include "common/ChildDescriptors.h"
#include "common/Failure.h"
#include "common/UserText.h"

#include <QProcess>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// How long an opener has to give up before it is taken to have opened the file. xdg-open that
// finds no program for a file ends at once; one that runs the browser in the foreground goes on.
constexpr int kGivingUpMs = 2000;
constexpr int kNotStarted = -1;
constexpr int kCrashed = -2;

// How an opener that gave up ended, for a message.
QString howItEnded(int code)
{
    return code == kCrashed ? u"נעצר בתקלה"_s : u"הסתיים בקוד %1"_s.arg(code);
}

// Starts the opener and returns its exit code when it ended within kGivingUpMs, else 0;
// kNotStarted or kCrashed. Its output goes nowhere: a browser left running must not write into a
// pipe of a program that has ended.
int openerExit(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    // A session of its own, as a detached program has: a Ctrl-C at the terminal that started this
    // program does not close the browser.
    process->setChildProcessModifier([] {
        ::setsid();
        keepDescriptorsFromChild();
    });
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (!process->waitForStarted())
        return kNotStarted;
    if (process->waitForFinished(kGivingUpMs))
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : kCrashed;
    // Still running: the browser itself, left open. A QProcess destroyed while its program runs
    // ends it, so this one is kept, and held here, until its program ends.
    static auto* const leftRunning = new QList<QProcess*>;  // never freed: the program may outlive this one
    QProcess* running = process.release();
    *leftRunning << running;
    QObject::connect(running, &QProcess::finished, running, [running] {
        leftRunning->removeOne(running);
        running->deleteLater();
    });
    return 0;
}

}  // namespace

void DesktopBrowser::open(const QString& path)
{
    // A value of blanks names no command: the desktop's own opener then.
    QStringList arguments = QProcess::splitCommand(qEnvironmentVariable("PELMAR_BROWSER"));
    if (!arguments.isEmpty()) {
        const QString program = arguments.takeFirst();
        const int code = openerExit(program, arguments << path);
        if (code == kNotStarted)
            throw Failure(u"לא ניתן להפעיל את הדפדפן \"%1\" (PELMAR_BROWSER)."_s.arg(isolated(program)));
        if (code != 0)
            throw Failure(u"הדפדפן \"%1\" (PELMAR_BROWSER) %2 ולא פתח את הקובץ %3."_s.arg(
                isolated(program), howItEnded(code), isolated(path)));
        return;
    }
    const int code = openerExit(u"xdg-open"_s, {path});
    if (code == kNotStarted)
        throw Failure(u"לא ניתן לפתוח את הקובץ %1 בדפדפן: הפקודה xdg-open אינה מותקנת. יש להתקין את xdg-utils "
                      "או להגדיר את המשתנה PELMAR_BROWSER."_s.arg(isolated(path)));
    if (code != 0)
        throw Failure(u"לא ניתן לפתוח את הקובץ %1: xdg-open %2. יש לבדוק שמותקנת תוכנה שפותחת קבצים מסוג זה, או להגדיר "
                      "את המשתנה PELMAR_BROWSER."_s.arg(isolated(path), howItEnded(code)));
}

}  // namespace pelmar
