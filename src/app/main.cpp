#include "cli/Cli.h"
#include "common/Failure.h"
#include "common/SessionState.h"
#include "common/TempFolder.h"
#include "control/MainCard.h"
#include "control/RealServices.h"
#include "widgets/QtTranslation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QTranslator>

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

// The host window: it asks the mailing control before it closes.
class HostWindow : public QMainWindow {
public:
    pelmar::MainCard* card = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (card && !card->mayClose())
            event->ignore();
    }
};

// The window: the mailing control on a host window titled "Pelmar".
int runWindow(int argc, char* argv[])
{
    QApplication app(argc, argv);
    nameTheApplication();
    // The desktop entry's name and icon, so that the window is shown as the menu shows it.
    QGuiApplication::setDesktopFileName(u"il.co.pelmar.Pelmar"_s);
    QApplication::setWindowIcon(QIcon(u":/pelmar/il.co.pelmar.Pelmar.svg"_s));
    QTranslator translator;
    pelmar::installQtHebrew(translator);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    pelmar::RealServices real;
    pelmar::SessionState state;
    HostWindow window;
    window.setWindowTitle(u"Pelmar"_s);
    auto* card = new pelmar::MainCard(real.services(), state, &window);
    window.card = card;
    window.setCentralWidget(card);
    card->UserControl_Initialize();
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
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
