#include "common/Messages.h"
#include "outputs/Output.h"
#include "window/MainCard.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace pelmar {

// The subject or the content box, whichever the user was last in (the content at first): the
// insert button takes the focus, so the box is remembered as it loses it.
void MainCard::cmdInsertField_Click()
{
    const QString field = c_.cmbMergeField->currentText();
    if (mergeTarget_ == c_.txtEmailSubject)
        c_.txtEmailSubject->insert(field);
    else
        c_.txtEmailContent->insertPlainText(field);
    mergeTarget_->setFocus();
}

void MainCard::cmdTestSend_Click()
{
    const std::optional<QString> finish
        = runOutput(*outputNamed(u"email"_s), RunRequest{{}, {}, {}, options_.emailFrom.trimmed()});
    if (finish && !finish->isEmpty())
        services_.messages.information(u"הודעה"_s, *finish);
}

void MainCard::rememberMergeTarget(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == c_.txtEmailSubject || watched == c_.txtEmailContent))
        mergeTarget_ = static_cast<QWidget*>(watched);
}

}  // namespace pelmar
