#include "labelstock/LabelStock.h"
#include "options/Lists.h"
#include "window/MainCardControls.h"
#include "window/pages/Pages.h"
#include "window/widgets/ClickableLabel.h"
#include "window/widgets/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The label lines in the order they stand on a standard label, with the text of each line's box.
struct LineRow {
    // The line's number, used in its check box's name; it differs from the row's position in the
    // list.
    int line;
    QString box;
    QString caption;
};

const QList<LineRow>& lineRows()
{
    // Built once, on the first call, and shared by every later call.
    static const QList<LineRow> rows = {
        {0, u" לכבוד"_s, {}},
        {11, u"להציג טקסט קבוע מעל שם כרטיס?"_s, {}},
        {1, u"להציג שם כרטיס?"_s, u" שם כרטיס"_s},
        {12, u"להציג טקסט קבוע מתחת לשם כרטיס?"_s, {}},
        {2, u" קוד כרטיס:"_s, {}},
        {3, u" לידי: איש קשר"_s, {}},
        {6, u"להציג מחלקה/תפקיד?"_s, {}},
        {4, u" כתובת"_s, {}},
        {7, u" גוש"_s, {}},
        {5, u" עיר"_s, u"מיקוד "_s},
        {8, u" מחוז"_s, {}},
        {9, u" מדינה"_s, {}},
        {10, u" ארץ"_s, {}},
    };
    return rows;
}

QGroupBox* buildLines(MainCardControls& c)
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"תוכן המדבקה: (סמן את השורות הרצויות)"_s, grid);
    int row = 0;
    for (const LineRow& line : lineRows()) {
        // A line's caption stands right after its box's text, not in a column of its own.
        auto* entry = new QHBoxLayout;
        entry->addWidget(checkBox(arrayName("ChkTitle", line.line), line.box));
        if (line.line == 6) {
            c.LblDept = new ClickableLabel(u"מחלקה"_s);
            c.LblDept->setObjectName(u"LblDept"_s);
            c.LblDept->setToolTip(u"תקתק להחלפת שדה"_s);
            c.LblDept->setCursor(Qt::PointingHandCursor);
            // It looks like what it is, a link that switches the field, not a plain caption.
            QFont link = c.LblDept->font();
            link.setUnderline(true);
            c.LblDept->setFont(link);
            c.LblDept->setForegroundRole(QPalette::Link);
            entry->addWidget(c.LblDept);
        } else if (!line.caption.isEmpty()) {
            entry->addWidget(caption(line.caption));
        }
        // The stretch pushes the box and its caption to the start of the cell.
        entry->addStretch(1);
        grid->addLayout(entry, row++, 0);
    }
    auto* chkShowAttn = checkBox(u"chkShowAttn"_s, u"להציג כותרת לידי"_s);
    auto* chkDeptNewLine = checkBox(u"chkDeptNewLine"_s, u"להציג בשורה חדשה?"_s);
    grid->addWidget(chkShowAttn, row++, 0);
    grid->addWidget(chkDeptNewLine, row++, 0);
    // A stretch row after the last check box keeps all rows packed at the top of the group.
    grid->setRowStretch(row, 1);
    return group;
}

// The label products of the installed templates, searched by any part of an entry: an entry
// shows the product's name, size and count and holds its name; the first entry is none.
QComboBox* labelStockBox()
{
    auto* box = new QComboBox;
    box->setObjectName(u"cmbLabelStock"_s);
    // The first entry's data is an empty name, so choosing it means no product.
    box->addItem(u"(ללא)"_s, QString());
    for (const LabelProduct& product : installedLabelProducts())
        box->addItem(product.caption(), product.name());
    box->setEditable(true);
    // NoInsert stops typed text from being added as a new entry.
    box->setInsertPolicy(QComboBox::NoInsert);
    // MatchContains lets a typed fragment match anywhere in an entry's text, and the matches are
    // shown in a popup.
    box->completer()->setFilterMode(Qt::MatchContains);
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    box->setMinimumContentsLength(28);
    box->setLayoutDirection(Qt::LeftToRight);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // What the box shows is what a run uses: a text left empty chooses none, and one that is no
    // entry's gives way to the entry chosen.
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        const QString typed = box->currentText();
        // Blank text picks entry 0, the empty one. Any other text must equal an entry's whole
        // text, ignoring case under MatchFixedString. A fragment that is not a whole entry gives
        // -1.
        const int index = typed.trimmed().isEmpty() ? 0 : box->findText(typed, Qt::MatchFixedString);
        if (index < 0 || index == box->currentIndex())
            return box->setEditText(box->itemText(box->currentIndex()));
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so it is emitted here to let listeners for the
        // user's choice learn of a typed one.
        emit box->activated(index);
    });
    return box;
}

QGroupBox* buildPageLayout(MainCardControls& c)
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"מבנה הדף:"_s, grid);
    // Rows start at 8 and columns at 3, and both are stored in the controls; the copies and
    // start-label boxes are not.
    auto* txtRows = c.txtRows = numberBox(u"txtRows"_s, u"8"_s);
    auto* txtCols = c.txtCols = numberBox(u"txtCols"_s, u"3"_s);
    auto* txtCopies = numberBox(u"txtCopies"_s, u"1"_s);
    auto* txtStartFrom = numberBox(u"txtStartFrom"_s, u"1"_s);
    auto* cmbLabFormat = listBox(u"cmbLabFormat"_s, labelTemplateEntries());
    auto* cmbAddressFrom = listBox(u"cmbAddressFrom"_s, addressSourceEntries());
    grid->addWidget(caption(u"שורות"_s), 0, 0);
    grid->addWidget(txtRows, 0, 1);
    grid->addWidget(caption(u"עמודות"_s), 1, 0);
    grid->addWidget(txtCols, 1, 1);
    grid->addWidget(caption(u"עותקים:"_s), 2, 0);
    grid->addWidget(txtCopies, 2, 1);
    grid->addWidget(caption(u"התחל ממדבקה:"_s), 3, 0);
    grid->addWidget(txtStartFrom, 3, 1);
    grid->addWidget(caption(u"תבנית המדבקה:"_s), 4, 0);
    grid->addWidget(cmbLabFormat, 4, 1);
    grid->addWidget(caption(u"כתובות:"_s), 5, 0);
    grid->addWidget(cmbAddressFrom, 5, 1);
    c.cmbLabelStock = labelStockBox();
    grid->addWidget(caption(u"מוצר מדבקות:"_s), 6, 0);
    // The stock box spans two columns, and column 2 takes all the spare width.
    grid->addWidget(c.cmbLabelStock, 6, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    return group;
}

QGroupBox* buildAddressOptions()
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"אנשי קשר וכתובת"_s, grid);
    auto* ChkAllContact = checkBox(u"ChkAllContact"_s, u"דיוור נפרד לכל איש קשר?"_s);
    auto* chkUseCntctAddrss = checkBox(u"chkUseCntctAddrss"_s, u"אם כן, עדיפות ראשונה לכתובתו?"_s);
    auto* ChkAddressBySQL = checkBox(u"ChkAddressBySQL"_s, u"כתובת לפי ביטוי SQL:"_s);
    auto* txtSQLAddress = leftToRightBox(u"txtSQLAddress"_s);
    grid->addWidget(ChkAllContact, 0, 0, 1, 2);
    grid->addWidget(chkUseCntctAddrss, 1, 0, 1, 2);
    grid->addWidget(ChkAddressBySQL, 2, 0);
    grid->addWidget(txtSQLAddress, 2, 1);
    return group;
}

}  // namespace

QWidget* buildLabelPage(MainCardControls& c)
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    columns->addWidget(buildLines(c));
    auto* side = new QVBoxLayout;
    side->addWidget(buildPageLayout(c));
    side->addWidget(buildAddressOptions());
    // Both buttons are stored in the controls and placed on their own row under the two groups.
    c.CmdLabDef = button(u"CmdLabDef"_s, u"הגדרות מדבקה"_s);
    c.CmdLabPdf = button(u"CmdLabPdf"_s, u"גיליון מדבקות PDF"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c.CmdLabDef);
    buttons->addWidget(c.CmdLabPdf);
    buttons->addStretch(1);
    side->addLayout(buttons);
    side->addStretch(1);
    columns->addLayout(side);
    return page;
}

}  // namespace pelmar
