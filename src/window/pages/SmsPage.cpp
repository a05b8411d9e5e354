#include "outputs/MergeFields.h"
#include "selection/SelectBuilder.h"
#include "window/MainCardControls.h"
#include "window/pages/Pages.h"
#include "window/widgets/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The message, its length as the phone counts it, and the fields that may go into it.
QGroupBox* buildSmsMessage(MainCardControls& c)
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"ההודעה"_s, grid);
    c.txtSmsText = messageBox(u"txtSmsText"_s);
    c.txtSmsText->setMinimumHeight(70);
    c.lblSmsLength = caption({}, u"lblSmsLength"_s);
    c.cmbSmsMergeField = listBox(u"cmbSmsMergeField"_s, mergeFieldNames(kMobiles));
    c.cmbSmsMergeField->setLayoutDirection(Qt::LeftToRight);
    c.cmdSmsInsertField = button(u"cmdSmsInsertField"_s, u"הוספת שדה"_s);
    c.cmdSmsInsertField->setToolTip(u"מוסיף את השדה שנבחר במקום הסמן בתוכן ההודעה"_s);
    auto* txtSmsSender = leftToRightBox(u"txtSmsSender"_s);
    txtSmsSender->setToolTip(u"השם או המספר שההודעה תגיע ממנו; ריק: ברירת המחדל של השער"_s);
    grid->addWidget(caption(u"שולח:"_s), 0, 0);
    grid->addWidget(txtSmsSender, 0, 1);
    grid->addWidget(caption(u"תוכן ההודעה:"_s), 1, 0, Qt::AlignTop);
    grid->addWidget(c.txtSmsText, 1, 1, 1, 3);
    grid->addWidget(c.lblSmsLength, 2, 1);
    auto* fields = new QHBoxLayout;
    fields->addWidget(caption(u"שדות למיזוג:"_s));
    fields->addWidget(c.cmbSmsMergeField);
    fields->addWidget(c.cmdSmsInsertField);
    fields->addStretch(1);
    grid->addLayout(fields, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    return group;
}

// The gateway the messages go through, the account on it, and the region of numbers stored
// without a country code. The password is masked, as the mail server's is.
QGroupBox* buildSmsGateway()
{
    QGridLayout* grid = nullptr;
    QGroupBox* group = groupBox(u"שער SMS"_s, grid);
    auto* txtSmsGateway = pathBox(u"txtSmsGateway"_s);
    auto* txtSmsUser = leftToRightBox(u"txtSmsUser"_s);
    auto* txtSmsPassword = leftToRightBox(u"txtSmsPassword"_s);
    txtSmsPassword->setEchoMode(QLineEdit::Password);
    auto* txtSmsRegion = numberBox(u"txtSmsRegion"_s);
    txtSmsRegion->setLayoutDirection(Qt::LeftToRight);
    txtSmsRegion->setToolTip(u"קוד המדינה של מספרים שנשמרו בלי קידומת בין-לאומית, כמו IL"_s);
    grid->addWidget(caption(u"כתובת שער ה-SMS:"_s), 0, 0);
    grid->addWidget(txtSmsGateway, 0, 1, 1, 3);
    grid->addWidget(caption(u"משתמש:"_s), 1, 0);
    grid->addWidget(txtSmsUser, 1, 1);
    grid->addWidget(caption(u"סיסמה:"_s), 1, 2);
    grid->addWidget(txtSmsPassword, 1, 3);
    grid->addWidget(caption(u"אזור חיוג:"_s), 2, 0);
    grid->addWidget(txtSmsRegion, 2, 1, Qt::AlignLeading);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QHBoxLayout* buildSmsRuns(MainCardControls& c)
{
    c.cmdSmsList = button(u"cmdSmsList"_s, u"שמירת רשימת המספרים"_s);
    c.cmdSmsList->setToolTip(u"כותב לקובץ את מספרי הנייד של הנמענים, מספר בכל שורה"_s);
    c.cmdSmsSend = button(u"cmdSmsSend"_s, u"שליחת SMS"_s);
    c.cmdSmsSend->setToolTip(u"שולח את ההודעה, פעם אחת לכל מספר נייד תקין, דרך שער ה-SMS"_s);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(c.cmdSmsList);
    row->addWidget(c.cmdSmsSend);
    return row;
}

}  // namespace

QWidget* buildSmsPage(MainCardControls& c)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buildSmsMessage(c));
    layout->addWidget(buildSmsGateway());
    layout->addLayout(buildSmsRuns(c));
    layout->addStretch(1);
    return page;
}

}  // namespace pelmar
