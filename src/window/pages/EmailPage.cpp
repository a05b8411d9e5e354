/*
 * Builds the email page as four group boxes stacked from top to bottom. The first is the message:
 * sender, subject, body, HTML body file, attachment and merge fields. Then come the recipients and
 * how they are batched, the advertising flag with the opt-out list, and last the outgoing mail
 * server. Controls other code must reach, such as the subject, content, HTML body, attachment,
 * file buttons, merge-field list and opt-out path, are stored in MainCardControls; the rest are
 * created here and not kept. Each builder gets its grid through groupBox and places its widgets by
 * row and column.
 */
#include "options/Lists.h"
#include "outputs/MergeFields.h"
#include "selection/SelectBuilder.h"
#include "window/MainCardControls.h"
#include "window/pages/Pages.h"
#include "window/widgets/Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// A text box with a tool tip naming what it holds; it is used for the display names that stand
// beside an address or a file.
QLineEdit* describedBox(const QString& name, const QString& toolTip)
{
    QLineEdit* box = textBox(name);
    box->setToolTip(toolTip);
    return box;
}

// The merge fields a message may name, and the buttons that insert one and try the message.
QHBoxLayout* buildMergeRow(MainCardControls& c)
{
    // The list holds the merge field names for kEmail and is shown left to right whatever the page
    // direction.
    c.cmbMergeField = listBox(u"cmbMergeField"_s, mergeFieldNames(kEmail));
    c.cmbMergeField->setLayoutDirection(Qt::LeftToRight);
    c.cmdInsertField = button(u"cmdInsertField"_s, u"הוספת שדה"_s);
    c.cmdInsertField->setToolTip(u"מוסיף את השדה שנבחר במקום הסמן בנושא או בתוכן ההודעה"_s);
    c.cmdTestSend = button(u"cmdTestSend"_s, u"שליחת הודעת בדיקה"_s);
    c.cmdTestSend->setToolTip(u"שולח הודעה אחת, בנויה לנמען הראשון בחתך, לכתובת השולח"_s);
    auto* row = new QHBoxLayout;
    row->addWidget(caption(u"שדות למיזוג:"_s));
    row->addWidget(c.cmbMergeField);
    row->addWidget(c.cmdInsertField);
    row->addStretch(1);
    row->addWidget(c.cmdTestSend);
    return row;
}

QGroupBox* buildMessage(MainCardControls& c)
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"ההודעה"_s, grid);
    auto* txtEmailFrom = leftToRightBox(u"txtEmailFrom"_s);
    auto* txtEmailFromDesc = describedBox(u"txtEmailFromDesc"_s, u"תאור השולח"_s);
    // The chained assignment stores the box in the controls and also keeps a local name for
    // placing it in the grid.
    auto* txtEmailSubject = c.txtEmailSubject = textBox(u"txtEmailSubject"_s);
    auto* txtEmailContent = c.txtEmailContent
        = messageBox(u"txtEmailContent"_s, u"שלום רב. מצורף מידע על המבצעים החדשים"_s);
    txtEmailContent->setMinimumHeight(60);
    c.txtEmailHTMLBody = leftToRightBox(u"txtEmailHTMLBody"_s);
    // Only CmdDir slots 1 and 2 are filled here, one for the HTML body row and one for the
    // attachment row.
    c.CmdDir[1] = folderButton(arrayName("CmdDir", 1), u"בחירת קובץ לגוף ההודעה"_s);
    c.txtEmailAttachFile = leftToRightBox(u"txtEmailAttachFile"_s);
    c.CmdDir[2] = folderButton(arrayName("CmdDir", 2), u"בחירת קובץ מצורף"_s);
    auto* txtEmailAttachFileDesc = describedBox(u"txtEmailAttachFileDesc"_s, u"תאור הקובץ"_s);

    grid->addWidget(caption(u"הודעה מאת:"_s), 0, 0);
    // Column 1 holds addresses and paths, column 2 the file buttons and column 3 the descriptions.
    // The sender box spans columns 1 and 2, so it is as wide as a path together with its button.
    grid->addWidget(txtEmailFrom, 0, 1, 1, 2);
    grid->addWidget(txtEmailFromDesc, 0, 3);
    grid->addWidget(caption(u"נושא ההודעה:"_s), 1, 0);
    grid->addWidget(txtEmailSubject, 1, 1, 1, 3);
    grid->addWidget(caption(u"תוכן ההודעה:"_s), 2, 0, Qt::AlignTop);
    grid->addWidget(txtEmailContent, 2, 1, 1, 3);
    grid->addWidget(caption(u"קובץ לגוף ההודעה: (html)"_s), 3, 0);
    grid->addWidget(c.txtEmailHTMLBody, 3, 1);
    grid->addWidget(c.CmdDir[1], 3, 2);
    grid->addWidget(caption(u"קובץ מצורף:"_s), 4, 0);
    grid->addWidget(c.txtEmailAttachFile, 4, 1);
    grid->addWidget(c.CmdDir[2], 4, 2);
    grid->addWidget(txtEmailAttachFileDesc, 4, 3);
    grid->addLayout(buildMergeRow(c), 5, 0, 1, 4);
    // Paths get twice the spare width that descriptions get.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    return group;
}

QGroupBox* buildRecipients()
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"נמענים"_s, grid);
    auto* methods = new QButtonGroup(group);
    // Slot 0 is null so the two choices are indexed 1 and 2, and each button's id in the group is
    // that same number. Neither is checked here, so the group's checkedId is -1 until one is
    // chosen or set elsewhere.
    QRadioButton* OptEmailMethod[]
        = {nullptr, new QRadioButton(u"דיוור נפרד לכל נמען"_s), new QRadioButton(u"דיוור בקבוצות של "_s)};
    for (int i = 1; i <= 2; ++i) {
        OptEmailMethod[i]->setObjectName(arrayName("OptEmailMethod", i));
        methods->addButton(OptEmailMethod[i], i);
    }
    // The group size starts at 20 and sits beside the second choice, the option that sends in
    // batches.
    auto* txtEmailGroupSize = numberBox(u"txtEmailGroupSize"_s, u"20"_s);
    auto* txtEmailToMain = leftToRightBox(u"txtEmailToMain"_s);
    auto* txtEmailToMainDesc = describedBox(u"txtEmailToMainDesc"_s, u"תאור הנמען הראשי"_s);
    grid->addWidget(OptEmailMethod[1], 0, 0, 1, 2);
    grid->addWidget(OptEmailMethod[2], 1, 0);
    // AlignLeading keeps the narrow number box at the start of its cell instead of stretching it.
    grid->addWidget(txtEmailGroupSize, 1, 1, Qt::AlignLeading);
    grid->addWidget(caption(u"נמען ראשי:"_s), 2, 0);
    grid->addWidget(txtEmailToMain, 2, 1, 1, 2);
    grid->addWidget(txtEmailToMainDesc, 2, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 1);
    return group;
}

// Where the messages go out: the server, its port and security, and the account when the server
// asks for one. The password is masked; it is kept in the settings store, which only its owner
// can read.
QGroupBox* buildServer()
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"שרת דואר יוצא"_s, grid);
    auto* txtSmtpServer = leftToRightBox(u"txtSmtpServer"_s);
    auto* txtSmtpPort = numberBox(u"txtSmtpPort"_s);
    txtSmtpPort->setLayoutDirection(Qt::LeftToRight);
    auto* txtSmtpUser = leftToRightBox(u"txtSmtpUser"_s);
    auto* txtSmtpPassword = leftToRightBox(u"txtSmtpPassword"_s);
    // Password echo mode hides the characters only on screen; the box's text is unchanged.
    txtSmtpPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(caption(u"שרת:"_s), 0, 0);
    grid->addWidget(txtSmtpServer, 0, 1);
    grid->addWidget(caption(u"פורט:"_s), 0, 2);
    grid->addWidget(txtSmtpPort, 0, 3);
    grid->addWidget(caption(u"אבטחה:"_s), 0, 4);
    // The security list goes straight into the grid and is not kept.
    grid->addWidget(listBox(u"cmbSmtpSecurity"_s, smtpSecurityEntries()), 0, 5);
    grid->addWidget(caption(u"משתמש:"_s), 1, 0);
    grid->addWidget(txtSmtpUser, 1, 1);
    grid->addWidget(caption(u"סיסמה:"_s), 1, 2);
    // The password spans columns 3 to 5, so it ends where the security list ends on the row above.
    grid->addWidget(txtSmtpPassword, 1, 3, 1, 3);
    auto* txtSmtpRate = numberBox(u"txtSmtpRate"_s);
    txtSmtpRate->setToolTip(u"כמה הודעות לכל היותר בדקה, במרווחים שווים; 0 ללא הגבלה"_s);
    auto* txtSmtpConnections = numberBox(u"txtSmtpConnections"_s);
    txtSmtpConnections->setToolTip(u"כמה חיבורים לשרת שולחים הודעות בו-זמנית (1 עד 10)"_s);
    grid->addWidget(caption(u"הודעות בדקה:"_s), 2, 0);
    grid->addWidget(txtSmtpRate, 2, 1, Qt::AlignLeading);
    grid->addWidget(caption(u"חיבורים בו-זמנית:"_s), 2, 2);
    grid->addWidget(txtSmtpConnections, 2, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 1);
    return group;
}

// A commercial message and those who asked to be left alone: the flag and the way out it needs,
// and the opt-out list every channel honours.
QGroupBox* buildAdvertising(MainCardControls& c)
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"פרסומת והסרה"_s, grid);
    auto* chkAdvertisement = checkBox(u"chkAdvertisement"_s, u"הודעה פרסומית"_s);
    chkAdvertisement->setToolTip(u"הנושא יתחיל במילה \"פרסומת\", ובכל הודעה תופיע דרך להסרה מרשימת התפוצה"_s);
    auto* txtUnsubscribe = leftToRightBox(u"txtUnsubscribe"_s);
    txtUnsubscribe->setPlaceholderText(u"mailto:remove@example.com / https://..."_s);
    // Only the opt-out path and its file button are stored in the controls; the flag and the
    // unsubscribe address are not.
    c.txtOptOutFile = pathBox(u"txtOptOutFile"_s);
    c.txtOptOutFile->setPlaceholderText(u"רשימת ההסרה של המשתמש"_s);
    c.cmdOptOutFile = folderButton(u"cmdOptOutFile"_s, u"בחירת קובץ רשימת ההסרה"_s);
    grid->addWidget(chkAdvertisement, 0, 0);
    grid->addWidget(caption(u"כתובת להסרה:"_s), 0, 1);
    grid->addWidget(txtUnsubscribe, 0, 2, 1, 2);
    grid->addWidget(caption(u"רשימת הסרה:"_s), 1, 1);
    grid->addWidget(c.txtOptOutFile, 1, 2);
    grid->addWidget(c.cmdOptOutFile, 1, 3);
    grid->setColumnStretch(2, 1);
    return group;
}

}  // namespace

QWidget* buildEmailPage(MainCardControls& c)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buildMessage(c));
    layout->addWidget(buildRecipients());
    layout->addWidget(buildAdvertising(c));
    layout->addWidget(buildServer());
    // The closing stretch keeps the groups at their natural height at the top of the page.
    layout->addStretch(1);
    return page;
}

}  // namespace pelmar
