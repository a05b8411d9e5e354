#include "window/MainWindow.h"

#include "common/SessionState.h"
#include "window/MainCard.h"
#include "window/RealServices.h"
#include "window/widgets/HebrewLook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The host window: it asks the mailing control before it closes.
class HostWindow : public QMainWindow {
public:
    MainCard* card = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (card && !card->mayClose())
            event->ignore();
    }
};

}  // namespace

int showMainWindow()
{
    // The desktop entry's name and icon, so that the window is shown as the menu shows it.
    QGuiApplication::setDesktopFileName(u"il.co.pelmar.Pelmar"_s);
    QApplication::setWindowIcon(QIcon(u":/pelmar/il.co.pelmar.Pelmar.svg"_s));
    QTranslator translator;
    setHebrewLook(translator);
    SessionState state;
    RealServices real(state);
    HostWindow window;
    window.setWindowTitle(u"Pelmar"_s);
    auto* card = new MainCard(real.services(), state, &window);
    window.card = card;
    window.setCentralWidget(card);
    card->UserControl_Initialize();
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}

}  // namespace pelmar
