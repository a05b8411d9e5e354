/*
 * Builds the general page: a connection-settings button at the top, a stretch, and a clickable
 * label centred at the bottom whose tool tip describes what a double click shows. Both widgets are
 * stored in MainCardControls so other code can reach them.
 */
#include "window/MainCardControls.h"
#include "window/pages/Pages.h"
#include "window/widgets/ClickableLabel.h"
#include "window/widgets/Widgets.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pelmar {

QWidget* buildGeneralPage(MainCardControls& c)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    c.CmdConnect = button(u"CmdConnect"_s, u"הגדרות התחברות ל-SAP Business One"_s);
    c.Label56 = new ClickableLabel(u"https://pelmar.co.il"_s);
    c.Label56->setObjectName(u"Label56"_s);
    c.Label56->setToolTip(u"לחיצה כפולה מציגה את יומן ההרצות"_s);
    layout->addWidget(c.CmdConnect, 0, Qt::AlignLeading);
    layout->addStretch(1);
    layout->addWidget(c.Label56, 0, Qt::AlignHCenter);
    return page;
}

}  // namespace pelmar
