#include "window/pages/PrinterBox.h"

#include "outputs/LetterPrinter.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pelmar {

PrinterBox::PrinterBox()
{
    setObjectName(u"cmbPrinterList"_s);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setObjectName(u"txtPrinter"_s);
    lineEdit()->setPlaceholderText(u"מדפסת ברירת המחדל"_s);
    setLayoutDirection(Qt::LeftToRight);
    setToolTip(u"שם המדפסת ב-CUPS שבה יודפסו המכתבים; ריק: מדפסת ברירת המחדל"_s);
}

void PrinterBox::refresh()
{
    const QString typed = currentText();
    clear();
    QString defaultName;
    for (const PrinterDestination& destination : LetterPrinter::destinations()) {
        addItem(destination.name);
        if (!destination.isDefault)
            continue;
        defaultName = destination.name;
        QFont bold = font();
        bold.setBold(true);
        setItemData(count() - 1, bold, Qt::FontRole);
        setItemData(count() - 1, u"מדפסת ברירת המחדל"_s, Qt::ToolTipRole);
    }
    lineEdit()->setPlaceholderText(defaultName.isEmpty() ? u"מדפסת ברירת המחדל"_s
                                                         : u"מדפסת ברירת המחדל (%1)"_s.arg(defaultName));
    setEditText(typed);
}

void PrinterBox::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

}  // namespace pelmar
