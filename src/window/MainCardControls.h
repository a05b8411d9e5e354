#pragma once

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace pelmar {

class ClickableLabel;
class PrinterBox;

// The controls of the mailing control that its handlers work with, by the names their code
// uses. The controls that only show an option are reached through the binding table instead.
struct MainCardControls {
    // Below the tab strip.
    QTabWidget* SSTab1 = nullptr;
    QPushButton* CmdLabPrev = nullptr;
    QPushButton* CmdPreview = nullptr;
    QPushButton* CmdDef = nullptr;
    QPushButton* cmdStop = nullptr;
    QLabel* Message1 = nullptr;
    QFrame* ProgressFrame = nullptr;
    QFrame* ProgressFill = nullptr;

    // Label layout page.
    ClickableLabel* LblDept = nullptr;
    QPushButton* CmdLabDef = nullptr;
    QComboBox* cmbLabelStock = nullptr;
    QLineEdit* txtRows = nullptr;
    QLineEdit* txtCols = nullptr;
    QPushButton* CmdLabPdf = nullptr;

    // Letters and e-mail pages: the file pickers and the boxes they fill.
    std::array<QToolButton*, 4> CmdDir{};  // 1 HTML body, 2 attachment, 3 Word template
    QLineEdit* txtEmailHTMLBody = nullptr;
    QLineEdit* txtEmailAttachFile = nullptr;
    QLineEdit* txtFaxFile = nullptr;

    // Letters page: where the letters go, the folder's picker, the printers and the preview.
    QComboBox* cmbLetterTarget = nullptr;
    QLineEdit* txtLetterFolder = nullptr;
    QToolButton* cmdLetterFolder = nullptr;
    PrinterBox* printerBox = nullptr;
    QPushButton* cmdLetterPreview = nullptr;

    // E-mail page: the texts merge fields go into, the field list and its buttons, the opt-out
    // list's box and picker.
    QLineEdit* txtEmailSubject = nullptr;
    QPlainTextEdit* txtEmailContent = nullptr;
    QComboBox* cmbMergeField = nullptr;
    QPushButton* cmdInsertField = nullptr;
    QPushButton* cmdTestSend = nullptr;
    QLineEdit* txtOptOutFile = nullptr;
    QToolButton* cmdOptOutFile = nullptr;

    // SMS page: the message, its length, its field list and the two runs.
    QPlainTextEdit* txtSmsText = nullptr;
    QLabel* lblSmsLength = nullptr;
    QComboBox* cmbSmsMergeField = nullptr;
    QPushButton* cmdSmsInsertField = nullptr;
    QPushButton* cmdSmsList = nullptr;
    QPushButton* cmdSmsSend = nullptr;

    // Criteria page: the pickers and the criteria they switch on.
    QCheckBox* ChkCatCode = nullptr;
    QComboBox* cmbCS = nullptr;
    QPushButton* CmdSelectGroup = nullptr;
    QLabel* LblGroupsChosen = nullptr;  // how many card groups are chosen, beside their button
    QComboBox* CmbAgent = nullptr;
    QCheckBox* ChkItems = nullptr;
    QCheckBox* chkQryGroup = nullptr;
    QPushButton* cmdQryGroup = nullptr;
    QLabel* LblPropertiesChosen = nullptr;
    QCheckBox* ChkSelectAccount = nullptr;
    QPushButton* cmdSelectAccount = nullptr;
    QPushButton* cmdSelByFile = nullptr;

    // General page.
    QPushButton* CmdConnect = nullptr;
    ClickableLabel* Label56 = nullptr;
};

}  // namespace pelmar
