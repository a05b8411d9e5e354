#include "window/MainCard.h"

#include "common/FileDialogs.h"
#include "common/Messages.h"
#include "common/SessionState.h"
#include "common/UserText.h"
#include "labelstock/LabelStock.h"
#include "options/OptionBindings.h"
#include "settings/SettingsStore.h"
#include "window/OptionsBinder.h"
#include "window/dialogs/LabelStyleDialog.h"
#include "window/dialogs/LogonDialog.h"
#include "window/dialogs/SelectByFileDialog.h"
#include "window/dialogs/SelectCardDialog.h"
#include "window/pages/Pages.h"
#include "window/widgets/Captions.h"
#include "window/widgets/ClickableLabel.h"
#include "window/widgets/Tag.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pelmar {

MainCard::MainCard(Services services, SessionState& state, QWidget* parent)
    : QWidget(parent), services_(services), state_(state)
{
    setObjectName(u"MainCard"_s);
    buildPages();
    binder_ = std::make_unique<OptionsBinder>(*this, options_);
    showOptions();
    connectHandlers();
}

MainCard::~MainCard() = default;

void MainCard::buildPages()
{
    auto* layout = new QVBoxLayout(this);
    c_.SSTab1 = new QTabWidget;
    c_.SSTab1->setObjectName(u"SSTab1"_s);
    c_.SSTab1->addTab(buildLabelPage(c_), u"הגדרות מדבקת כתובת"_s);
    c_.SSTab1->addTab(buildLettersPage(c_), u"הגדרות למשלוח מכתב"_s);
    c_.SSTab1->addTab(buildEmailPage(c_), u"הגדרות למשלוח דוא\"ל"_s);
    c_.SSTab1->addTab(buildSmsPage(c_), u"הגדרות SMS"_s);
    c_.SSTab1->addTab(buildCriteriaPage(c_), u"טווח הכרטיסים"_s);
    c_.SSTab1->addTab(buildGeneralPage(c_), u"הגדרות כלליות"_s);
    layout->addWidget(c_.SSTab1, 1);
    layout->addWidget(buildCommandStrip(c_));
    nameControlsByCaptions(*this);
}

void MainCard::connectHandlers()
{
    connect(c_.CmdLabPrev, &QPushButton::clicked, this, &MainCard::CmdLabPrev_Click);
    connect(c_.CmdPreview, &QPushButton::clicked, this, &MainCard::CmdPreview_Click);
    connect(c_.CmdDef, &QPushButton::clicked, this, &MainCard::CmdDef_Click);
    connect(c_.cmdStop, &QPushButton::clicked, this, &MainCard::cmdStop_Click);
    connect(c_.CmdConnect, &QPushButton::clicked, this, &MainCard::CmdConnect_Click);
    connect(c_.CmdLabDef, &QPushButton::clicked, this, &MainCard::CmdLabDef_Click);
    connect(c_.CmdLabPdf, &QPushButton::clicked, this, &MainCard::CmdLabPdf_Click);
    connect(c_.cmbLabelStock, &QComboBox::activated, this, &MainCard::cmbLabelStock_Activated);
    connect(c_.LblDept, &ClickableLabel::clicked, this, &MainCard::LblDept_Click);
    connect(c_.Label56, &ClickableLabel::doubleClicked, this, &MainCard::Label56_DblClick);
    for (int i = 1; i <= 3; ++i)
        connect(c_.CmdDir[i], &QToolButton::clicked, this, [this, i] { CmdDir_Click(i); });
    c_.cmbCS->installEventFilter(this);
    connect(c_.cmdInsertField, &QPushButton::clicked, this, &MainCard::cmdInsertField_Click);
    connect(c_.cmdTestSend, &QPushButton::clicked, this, &MainCard::cmdTestSend_Click);
    connect(c_.cmdOptOutFile, &QToolButton::clicked, this, &MainCard::cmdOptOutFile_Click);
    connect(c_.cmdLetterFolder, &QToolButton::clicked, this, &MainCard::cmdLetterFolder_Click);
    connect(c_.cmdLetterPreview, &QPushButton::clicked, this, &MainCard::cmdLetterPreview_Click);
    connect(c_.cmbLetterTarget, &QComboBox::currentIndexChanged, this, &MainCard::cmbLetterTarget_Changed);
    connect(c_.cmdSmsInsertField, &QPushButton::clicked, this, &MainCard::cmdSmsInsertField_Click);
    connect(c_.cmdSmsList, &QPushButton::clicked, this, &MainCard::cmdSmsList_Click);
    connect(c_.cmdSmsSend, &QPushButton::clicked, this, &MainCard::cmdSmsSend_Click);
    connect(c_.txtSmsText, &QPlainTextEdit::textChanged, this, &MainCard::txtSmsText_Changed);
    txtSmsText_Changed();
    mergeTarget_ = c_.txtEmailContent;
    c_.txtEmailSubject->installEventFilter(this);
    c_.txtEmailContent->installEventFilter(this);
    connect(c_.cmbCS, &QComboBox::activated, this, &MainCard::cmbCS_Validate);
    connect(c_.cmdSelectAccount, &QPushButton::clicked, this, &MainCard::cmdSelectAccount_Click);
    connect(c_.CmdSelectGroup, &QPushButton::clicked, this, &MainCard::CmdSelectGroup_Click);
    connect(c_.cmdQryGroup, &QPushButton::clicked, this, &MainCard::cmdQryGroup_Click);
    connect(c_.cmdSelByFile, &QPushButton::clicked, this, &MainCard::cmdSelByFile_Click);
}

// The sales employee list takes its entries from the options before the options are shown.
void MainCard::showOptions()
{
    {
        const QSignalBlocker quiet(c_.CmbAgent);
        c_.CmbAgent->clear();
        for (const SalesEmployee& employee : options_.agents)
            c_.CmbAgent->addItem(isolated(employee.name), employee.code);
    }
    binder_->show();
    cmbLetterTarget_Changed(c_.cmbLetterTarget->currentIndex());
}

bool MainCard::eventFilter(QObject* watched, QEvent* event)
{
    rememberMergeTarget(watched, event);
    // The card type's groups belong to one type: moving on from the list to another control
    // forgets the chosen groups. Opening its popup or switching to another window is not moving on.
    if (watched == c_.cmbCS && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            cmbCS_Validate();
    }
    return QWidget::eventFilter(watched, event);
}

void MainCard::cmbCS_Validate()
{
    // The list is disabled while the card is busy, and taking its focus away is no moving on.
    if (activity_ != Activity::Idle)
        return;
    state_.clearCardGroups();
    showChoices();
}

bool MainCard::mayClose()
{
    if (activity_ == Activity::Saving)
        return false;  // closed now, the save waiting for the keyring would be cut off
    // Closed under a run, the window would leave it going on with no stop button.
    if (activity_ == Activity::Running) {
        services_.messages.information(
            u"הודעה"_s, u"הדיוור עדיין רץ. יש לעצור אותו בכפתור \"עצור\" ולסגור את החלון אחרי שייעצר."_s);
        return false;
    }
    // Against what this window loaded or saved, not the store as it is now: another window or a
    // command may have saved since, and a Yes here would put this window's older options back.
    if (sameStoredOptions(options_, stored_))
        return true;
    QMessageBox box(QMessageBox::Question, window()->windowTitle(), u"ההגדרות שבדפים שונו ולא נשמרו. לשמור אותן?"_s,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setLayoutDirection(Qt::RightToLeft);
    switch (box.exec()) {
    case QMessageBox::Yes: return saveOptions();
    case QMessageBox::No: return true;
    default: return false;
    }
}

void MainCard::CmdDef_Click()
{
    saveOptions();
}

bool MainCard::saveOptions()
{
    // The keyring may keep a save waiting (its password asked for) with the window taking clicks:
    // what is stored, and remembered as stored, is the page as the save began, and an edit
    // meanwhile stays unsaved. Till it ends, "שמור הגדרות" is disabled and closing is refused: a
    // second save inside this one would store its newer options, and this one then write them over.
    const auto saving = busyWith(Activity::Saving);
    MailingOptions saved = options_;
    return guarded([&] {
        SetGetRegParams(1, services_.settings, saved);
        stored_ = saved;
        services_.settings.showPasswordNotice(services_.messages);
    });
}

void MainCard::CmdConnect_Click()
{
    showLogonDialog(services_, state_, this);
    UserControl_Initialize();
}

void MainCard::CmdLabDef_Click()
{
    LabelStyleDialog dialog(services_.settings, services_.messages, state_.LabelDefs, this);
    dialog.exec();
}

void MainCard::cmbLabelStock_Activated(int index)
{
    const auto product = installedLabelProduct(c_.cmbLabelStock->itemData(index).toString());
    if (!product)
        return;
    c_.txtRows->setText(QString::number(product->down));
    c_.txtCols->setText(QString::number(product->across));
}

void MainCard::cmdStop_Click()
{
    state_.StopRequested = true;
    QCoreApplication::processEvents();
}

void MainCard::LblDept_Click()
{
    if (options_.deptTag.isEmpty() || options_.deptTag == u"0"_s)
        options_.deptTag = u"1"_s;
    else if (options_.deptTag == u"1"_s)
        options_.deptTag = u"0"_s;
    setTag(c_.LblDept, options_.deptTag);
    showDeptCaption();
}

void MainCard::showDeptCaption()
{
    if (options_.deptTag.isEmpty() || options_.deptTag == u"0"_s)
        c_.LblDept->setText(u"מחלקה"_s);
    else if (options_.deptTag == u"1"_s)
        c_.LblDept->setText(u"תפקיד"_s);
}

QString MainCard::PickOpenFile(int index)
{
    static const QString filters[] = {
        {},
        u"All Files (*.*)|*.*|HTML Files (*.htm,*.html)|*.htm;*.html"_s,
        u"All Files (*.*)|*.*"_s,
        u"All Files (*.*)|*.*|Word Files (*.docx;*.doc;*.odt)|*.docx;*.doc;*.odt"_s,
    };
    return services_.files.openFile(filters[index], 2);
}

void MainCard::cmdOptOutFile_Click()
{
    const QString path = services_.files.openFile(u"All Files (*.*)|*.*|Text Files (*.txt)|*.txt"_s, 2);
    if (!path.isEmpty())
        c_.txtOptOutFile->setText(path);
}

void MainCard::CmdDir_Click(int index)
{
    QLineEdit* targets[] = {nullptr, c_.txtEmailHTMLBody, c_.txtEmailAttachFile, c_.txtFaxFile};
    if (index < 1 || index > 3)
        return;
    const QString path = PickOpenFile(index);
    if (!path.isEmpty())
        targets[index]->setText(path);
}

// A run that does not know its total (the lists) shows its count beside the text, the bar empty.
void MainCard::report(const QString& text, qint64 done, qint64 total)
{
    c_.Message1->setText(total == 0 && done > 0 ? u"%1 (%L2)"_s.arg(text).arg(done) : text);
    const int full = c_.ProgressFrame->width();
    const int width = qRound(progressFraction(done, total) * full);
    const int x = layoutDirection() == Qt::RightToLeft ? full - width : 0;
    c_.ProgressFill->setGeometry(x, 0, width, c_.ProgressFrame->height());
}

}  // namespace pelmar
