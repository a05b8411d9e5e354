/*
 * Builds the strip of run commands that sits under the pages: an output-type list with the start,
 * preview, save-settings and stop buttons on one row, and beneath them a message caption beside a
 * progress bar. The buttons, the caption and both progress frames are stored in MainCardControls
 * so other code can reach them; the output-type list is not. The progress bar is an outer box
 * frame plus an inner fill frame that starts zero wide and is sized by hand, not by a layout.
 */
#include "options/Lists.h"
#include "window/MainCardControls.h"
#include "window/pages/Pages.h"
#include "window/widgets/Widgets.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

QWidget* buildProgress(MainCardControls& c)
{
    c.ProgressFrame = new QFrame;
    c.ProgressFrame->setObjectName(u"ProgressFrame"_s);
    c.ProgressFrame->setFrameShape(QFrame::Box);
    // The fill below is also given height 14 at y 0, so the two heights must change together or
    // the fill will no longer line up with its frame.
    c.ProgressFrame->setFixedHeight(14);
    c.ProgressFrame->setMinimumWidth(200);
    // The fill is placed by hand: its width is the share of the frame's width a run has done.
    c.ProgressFill = new QFrame(c.ProgressFrame);
    c.ProgressFill->setObjectName(u"ProgressFill"_s);
    c.ProgressFill->setAutoFillBackground(true);
    c.ProgressFill->setStyleSheet(u"background-color: #3a6ea5;"_s);
    // Zero width at the start, so an idle strip shows an empty frame.
    c.ProgressFill->setGeometry(0, 0, 0, 14);
    return c.ProgressFrame;
}

}  // namespace

QWidget* buildCommandStrip(MainCardControls& c)
{
    auto* strip = new QWidget;
    auto* grid = new QGridLayout(strip);
    auto* cmbOutType = listBox(u"cmbOutType"_s, outputTypeEntries());
    c.CmdLabPrev = button(u"CmdLabPrev"_s, u"הפעל דיוור"_s);
    c.CmdPreview = button(u"CmdPreview"_s, u"הצג רשימת מעקב"_s);
    c.CmdDef = button(u"CmdDef"_s, u"שמור הגדרות"_s);
    c.CmdDef->setToolTip(
        u"שומר את הגדרות הדפים לפעם הבאה. אינם נשמרים: תוכן הודעת הדואר האלקטרוני, התחלה ממדבקה, מספרי "
        "המסמכים, הפריטים, קבוצות השתייכות, המאפיינים והכרטיסים שנבחרו."_s);
    c.cmdStop = button(u"cmdStop"_s, u"עצור"_s);
    // A run is started, confirmed (the question's own keys) and stopped from the keyboard alone.
    c.CmdLabPrev->setShortcut(Qt::Key_F5);
    c.CmdLabPrev->setToolTip(u"מפעיל את הדיוור שנבחר (F5)"_s);
    c.cmdStop->setShortcut(Qt::Key_Escape);
    c.cmdStop->setToolTip(u"עוצר את הדיוור אחרי הנמען שבטיפול (Esc)"_s);
    c.Message1 = caption({}, u"Message1"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(caption(u"סוג הדיוור:"_s));
    buttons->addWidget(cmbOutType);
    buttons->addWidget(c.CmdLabPrev);
    buttons->addWidget(c.CmdPreview);
    buttons->addWidget(c.CmdDef);
    buttons->addWidget(c.cmdStop);
    buttons->addStretch(1);
    // The button row spans both grid columns. Row 1 puts the message in column 0 and the progress
    // bar in column 1. Only column 0 stretches, so spare width goes to the message and the bar
    // keeps its own size.
    grid->addLayout(buttons, 0, 0, 1, 2);
    grid->addWidget(c.Message1, 1, 0);
    grid->addWidget(buildProgress(c), 1, 1);
    grid->setColumnStretch(0, 1);
    return strip;
}

}  // namespace pelmar
