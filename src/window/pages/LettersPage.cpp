#include "common/UserText.h"
#include "options/Lists.h"
#include "window/MainCardControls.h"
#include "window/pages/Pages.h"
#include "window/pages/PrinterBox.h"
#include "window/widgets/Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

QGroupBox* buildMergeRows()
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"נתונים לשילוב במכתב (Word בלבד):"_s, grid);
    grid->addWidget(caption(u"לשלב?"_s), 0, 0);
    grid->addWidget(caption(u"שם השדה במסמך"_s), 0, 1);
    grid->addWidget(caption(u"נתון לשילוב"_s), 0, 2);
    // A fixed row shows the data it merges; a free row a box for its SQL expression.
    for (int i = 0; i < mergeRows().size(); ++i) {
        const MergeRow& row = mergeRows().at(i);
        auto* formField = caption(row.formField, arrayName("LblFaxFormField", i));
        formField->setLayoutDirection(Qt::LeftToRight);
        QWidget* data = row.free ? static_cast<QWidget*>(leftToRightBox(arrayName("txtFaxExpr", i)))
                                 : caption(row.caption, arrayName("LblFaxField", i));
        grid->addWidget(checkBox(arrayName("chkFaxField", i)), i + 1, 0);
        grid->addWidget(formField, i + 1, 1);
        grid->addWidget(data, i + 1, 2);
    }
    grid->setColumnStretch(2, 1);
    return group;
}

QGroupBox* buildFaxSettings()
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"הגדרות לפקס:"_s, grid);
    QGridLayout* serverGrid = nullptr;
    auto* FaxServerType = groupBox(u"שרת פקסים:"_s, serverGrid);
    FaxServerType->setObjectName(u"FaxServerType"_s);
    auto* transports = new QButtonGroup(FaxServerType);
    QRadioButton* OptOLE[] = {nullptr, new QRadioButton(u"WinFax Pro 10"_s),
                              // An English name read in its own direction, its parentheses where they stand.
                              new QRadioButton(isolated(u"MS Fax Service (Win 2000 sp3 or Win XP)"_s))};
    for (int i = 1; i <= 2; ++i) {
        OptOLE[i]->setObjectName(arrayName("OptOLE", i));
        transports->addButton(OptOLE[i], i);
        serverGrid->addWidget(OptOLE[i], i - 1, 0);
    }
    auto* txtFaxSubject = textBox(u"txtFaxSubject"_s);
    auto* txtFaxDelay = textBox(u"txtFaxDelay"_s);
    auto* TxtLocalAreaPrefix = textBox(u"TxtLocalAreaPrefix"_s);
    auto* txtFaxHost = leftToRightBox(u"txtFaxHost"_s);
    txtFaxHost->setToolTip(u"שרת HylaFAX שאליו נשלחים הפקסים (שם או כתובת, ואפשר גם :פורט)"_s);
    grid->addWidget(FaxServerType, 0, 0, 1, 2);
    grid->addWidget(caption(u"נושא הפקס:"_s), 1, 0);
    grid->addWidget(txtFaxSubject, 1, 1);
    grid->addWidget(caption(u"דחיית המשלוח בדקות:"_s), 2, 0);
    grid->addWidget(txtFaxDelay, 2, 1);
    grid->addWidget(caption(u"אזור חיוג מקומי:"_s), 3, 0);
    grid->addWidget(TxtLocalAreaPrefix, 3, 1);
    grid->addWidget(caption(u"כתובת שרת הפקס:"_s), 4, 0);
    grid->addWidget(txtFaxHost, 4, 1);
    return group;
}

// Where the letters go: the printer, or the folder of their PDF files; and the preview.
QGridLayout* buildTargetRows(MainCardControls& c)
{
    auto* grid = new QGridLayout;
    c.cmbLetterTarget = listBox(u"cmbLetterTarget"_s, letterTargetEntries());
    c.cmdLetterPreview = button(u"cmdLetterPreview"_s, u"תצוגה מקדימה"_s);
    c.cmdLetterPreview->setToolTip(u"המכתב של הנמען הראשון כקובץ PDF, בלי להדפיס או לשלוח דבר"_s);
    c.printerBox = new PrinterBox;
    c.txtLetterFolder = pathBox(u"txtLetterFolder"_s);
    c.cmdLetterFolder = folderButton(u"cmdLetterFolder"_s, u"בחירת תיקייה"_s);
    grid->addWidget(caption(u"יעד המכתבים:"_s), 0, 0);
    grid->addWidget(c.cmbLetterTarget, 0, 1, Qt::AlignLeading);
    grid->addWidget(c.cmdLetterPreview, 0, 2, Qt::AlignLeading);
    grid->addWidget(caption(u"מדפסת:"_s), 1, 0);
    grid->addWidget(c.printerBox, 1, 1, 1, 3);
    grid->addWidget(caption(u"תיקייה לקובצי PDF:"_s), 2, 0);
    grid->addWidget(c.txtLetterFolder, 2, 1, 1, 2);
    grid->addWidget(c.cmdLetterFolder, 2, 3);
    grid->setColumnStretch(2, 1);
    return grid;
}

}  // namespace

QWidget* buildLettersPage(MainCardControls& c)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* templateRow = new QHBoxLayout;
    c.txtFaxFile = pathBox(u"txtFaxFile"_s);
    c.CmdDir[3] = folderButton(arrayName("CmdDir", 3), u"בחירת מסמך"_s);
    templateRow->addWidget(caption(u"קובץ לתוכן המכתב:"_s));
    templateRow->addWidget(c.txtFaxFile, 1);
    templateRow->addWidget(c.CmdDir[3]);
    layout->addLayout(templateRow);
    layout->addLayout(buildTargetRows(c));
    auto* columns = new QHBoxLayout;
    columns->addWidget(buildMergeRows(), 3);
    columns->addWidget(buildFaxSettings(), 2);
    layout->addLayout(columns);
    layout->addStretch(1);
    return page;
}

}  // namespace pelmar
