#include "window/widgets/HebrewLook.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The desktop's style, but the standard buttons of message boxes and dialogs carry no icon, and
// a combo box's text is laid out in the box's own direction: Qt lays it out in the
// application's, so a left-to-right box of paths showed "/home/dana" as "home/dana/".
class HebrewStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element != CE_ComboBoxLabel)
            return QProxyStyle::drawControl(element, option, painter, widget);
        painter->save();
        painter->setLayoutDirection(option->direction);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }
};

}  // namespace

bool installQtHebrew(QTranslator& translator)
{
    const bool loaded = translator.load(QLocale(QLocale::Hebrew), u"qtbase"_s, u"_"_s,
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return loaded && QCoreApplication::installTranslator(&translator);
}

void setHebrewLook(QTranslator& translator)
{
    installQtHebrew(translator);
    QLocale::setDefault(QLocale(QLocale::Hebrew, QLocale::Israel));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setStyle(new HebrewStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace pelmar
