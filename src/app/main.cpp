#include "cli/Cli.h"
#include "common/Failure.h"
#include "common/TempFolder.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void nameTheApplication()
{
    QCoreApplication::setApplicationName(u"Pelmar"_s);
    QCoreApplication::setOrganizationName(u"Pelmar"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMAR_VERSION));
}

// Qt warns on every start when the session has no runtime folder (a scheduled job, a container);
// give it the private folder it would pick itself, unless another user holds that name.
void ensureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    try {
        const QString folder = pelmar::privateFolder(QDir::tempPath() + u"/runtime-"_s + QString::number(::getuid()));
        qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
    } catch (const pelmar::Failure&) {
        // The files then go to the cache folder; Qt only warns.
    }
}

// The window: the mailing control on a host window.
int runWindow(int argc, char* argv[])
{
    QApplication app(argc, argv);
    nameTheApplication();
    return pelmar::showMainWindow();
}

// A command that draws pages gets Qt's GUI on the offscreen platform: it needs fonts, not a display.
int runDrawingCommand(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    nameTheApplication();
    return pelmar::runCommandLine(QCoreApplication::arguments().mid(1));
}

}  // namespace

// Any argument makes a command, which runs without a window and, unless it draws, without Qt's
// GUI platform.
int main(int argc, char* argv[])
{
    ensureRuntimeFolder();
    if (argc <= 1)
        return runWindow(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (pelmar::commandDraws(arguments))
        return runDrawingCommand(argc, argv);
    QCoreApplication app(argc, argv);
    nameTheApplication();
    return pelmar::runCommandLine(QCoreApplication::arguments().mid(1));
}
