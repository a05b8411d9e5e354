#include "cli/Cli.h"
#include "common/NumberLocale.h"
#include "common/TempFolder.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Once Qt's application object exists.
void setUpTheApplication()
{
    pelmar::readNumbersWithAPoint();
    QCoreApplication::setApplicationName(u"Pelmar"_s);
    QCoreApplication::setOrganizationName(u"Pelmar"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMAR_VERSION));
}

// The window: the mailing control on a host window. Without a display Qt would abort, advising
// to reinstall the application.
int runWindow(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("pelmar: there is no display to open the window on (DISPLAY is not set). Run it in a desktop "
                   "session, or see \"pelmar --help\" for the commands that run without a window, such as "
                   "\"pelmar labels\".\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    setUpTheApplication();
    return pelmar::showMainWindow();
}

// A command that draws pages gets Qt's GUI on the offscreen platform: it needs fonts, not a display.
// The user's own platform is put back once Qt has read it, for the viewer --open starts.
int runDrawingCommand(int argc, char* argv[])
{
    const std::optional<QByteArray> usersPlatform
        = qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? std::optional(qgetenv("QT_QPA_PLATFORM")) : std::nullopt;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (usersPlatform)
        qputenv("QT_QPA_PLATFORM", *usersPlatform);
    else
        qunsetenv("QT_QPA_PLATFORM");
    setUpTheApplication();
    return pelmar::runCommandLine(QCoreApplication::arguments().mid(1));
}

}  // namespace

// Any argument makes a command, which runs without a window and, unless it draws, without Qt's
// GUI platform.
int main(int argc, char* argv[])
{
    // A file size limit (ulimit -f) makes a write fail with EFBIG, which the writer reports,
    // instead of killing the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    pelmar::provideRuntimeFolder();
    pelmar::makeTempVariablesAbsolute();
    if (argc <= 1)
        return runWindow(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (pelmar::commandDraws(arguments))
        return runDrawingCommand(argc, argv);
    QCoreApplication app(argc, argv);
    setUpTheApplication();
    return pelmar::runCommandLine(QCoreApplication::arguments().mid(1));
}
