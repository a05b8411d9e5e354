#include "common/Messages.h"
#include "common/SessionState.h"
#include "db/Connection.h"
#include "selection/SelectBuilder.h"
#include "window/MainCard.h"
#include "window/dialogs/GroupPickers.h"
#include "window/dialogs/SelectByFileDialog.h"
#include "window/dialogs/SelectCardDialog.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

void MainCard::cmdSelectAccount_Click()
{
    c_.ChkSelectAccount->setChecked(true);
    c_.ChkItems->setChecked(false);
    if (cardPicker_ && cardPicker_->readFailed())
        state_.CardListSQL.clear();  // read again, unasked
    const bool rebuild
        = state_.CardListSQL.isEmpty() || services_.messages.question(u"שימו לב"_s, u"לסרוק מחדש את רשימת הכרטיסים?"_s);
    if (rebuild) {
        const bool built
            = guarded([&] { state_.CardListSQL = recipientStatement(options_, state_, kCardList, false, true); });
        if (!built)
            return;
        cardPicker_.reset();
    }
    if (!cardPicker_) {
        cardPicker_ = std::make_unique<SelectCardDialog>(services_, state_,
                                                         [this](const QString& code) { openCardPage(code); });
        cardPicker_->FillCardList(companyConnString(state_), state_.CardListSQL);
    }
    cardPicker_->exec();
}

void MainCard::CmdSelectGroup_Click()
{
    state_.GroupCardType = static_cast<short>(options_.cardType);
    if (state_.GroupCardType < 0)
        return;
    c_.ChkCatCode->setChecked(true);
    // The dialog reads the groups with the window taking clicks; the company must not change
    // under it.
    const auto picking = busyWith(Activity::Loading);
    CardGroupDialog dialog(services_, state_, companyConnString(state_), this);
    dialog.exec();
    showChoices();
}

void MainCard::cmdQryGroup_Click()
{
    c_.chkQryGroup->setChecked(true);
    const auto picking = busyWith(Activity::Loading);
    QryGroupDialog dialog(services_, state_, companyConnString(state_), this);
    dialog.exec();
    showChoices();
}

void MainCard::showChoices()
{
    const auto groups = std::count_if(state_.SelCardGroups.begin(), state_.SelCardGroups.end(),
                                      [](const CardGroupSel& group) { return group.Selected; });
    const auto properties = std::count(state_.QryGroupSel.begin(), state_.QryGroupSel.end(), true);
    c_.LblGroupsChosen->setText(groups == 0       ? QString()
                                    : groups == 1 ? u"קבוצה אחת נבחרה"_s
                                                  : u"%1 קבוצות נבחרו"_s.arg(groups));
    c_.LblPropertiesChosen->setText(properties == 0       ? QString()
                                        : properties == 1 ? u"מאפיין אחד נבחר"_s
                                                          : u"%1 מאפיינים נבחרו"_s.arg(properties));
}

void MainCard::cmdSelByFile_Click()
{
    c_.ChkSelectAccount->setChecked(true);
    if (!fileDialog_)
        fileDialog_ = std::make_unique<SelectByFileDialog>(services_, state_);
    if (fileDialog_->exec() == QDialog::Accepted)
        fileDialog_.reset();
}

}  // namespace pelmar
