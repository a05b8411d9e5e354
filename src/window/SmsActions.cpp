#include "outputs/Output.h"
#include "outputs/SmsText.h"
#include "window/MainCard.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace pelmar {

void MainCard::cmdSmsInsertField_Click()
{
    c_.txtSmsText->insertPlainText(c_.cmbSmsMergeField->currentText());
    c_.txtSmsText->setFocus();
}

void MainCard::cmdSmsList_Click()
{
    askAndRun(*outputNamed(u"sms"_s));
}

void MainCard::cmdSmsSend_Click()
{
    askAndRun(*outputNamed(u"sms"_s, u"--send"_s));
}

// The count as typed: merge fields are counted as written, so a message that fills in long
// names may need a part more.
void MainCard::txtSmsText_Changed()
{
    c_.lblSmsLength->setText(smsLengthCaption(smsLength(c_.txtSmsText->toPlainText())));
}

}  // namespace pelmar
