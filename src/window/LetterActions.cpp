#include "common/FileDialogs.h"
#include "outputs/Output.h"
#include "window/MainCard.h"
#include "window/pages/PrinterBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace pelmar {

void MainCard::cmdLetterFolder_Click()
{
    const QString folder = services_.files.chooseFolder(c_.txtLetterFolder->text());
    if (!folder.isEmpty())
        c_.txtLetterFolder->setText(folder);
}

void MainCard::cmdLetterPreview_Click()
{
    runOutput(*outputNamed(u"letters"_s, u"--preview"_s), {});
}

// The printer counts when the letters are printed, the folder when they are kept as files.
void MainCard::cmbLetterTarget_Changed(int index)
{
    c_.printerBox->setEnabled(index <= 0);
    c_.txtLetterFolder->setEnabled(index > 0);
    c_.cmdLetterFolder->setEnabled(index > 0);
}

}  // namespace pelmar
