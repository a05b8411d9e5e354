#pragma once

#include "outputs/Services.h"
#include "selection/CheckListModel.h"
#include "window/dialogs/BackgroundWork.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace pelmar {

struct SessionState;

// The card picker: the cards of the current criteria with a check box each. OK replaces the
// selected-card list by the checked codes in grid order and hides the picker; Cancel hides it.
// The picker keeps its rows and marks while hidden. A double click, or Enter, on a row opens that
// card's page through openCardPage. Handlers are public so the dialog can be driven without a
// modal loop.
class SelectCardDialog : public QDialog {
    Q_OBJECT
public:
    SelectCardDialog(Services services, SessionState& state, std::function<void(const QString&)> openCardPage,
                     QWidget* parent = nullptr);

    // Reads the list of statement on another thread, the rows appearing batch by batch; a failure
    // is shown and the rows read so far stay. The sorts run on another thread too. While either
    // runs, busy() is true and the buttons wait; a new fill, or closing the program, drops it.
    // After a failed read OK stays off: the list is not whole, and taking its ticks would drop
    // the cards in force that it lacks.
    void FillCardList(const QString& connString, const QString& statement);
    bool busy() const { return work_.running(); }
    bool readFailed() const { return readFailed_; }

    void cmdFindKey_Click();
    void cmdFindByDesc_Click();
    void CmdAllItems_Click() { model.setAllChecked(true); }
    void cmdNoneItems_Click() { model.setAllChecked(false); }
    void cmdShowMarked_Click();
    void cmdShowAll_Click();
    void cmdOK_Click();
    void cmdClose_Click() { hide(); }
    void openCurrentCard();

    CheckListModel model;
    QTableView* VSSelectItems = nullptr;
    QLineEdit* txtToItemkey = nullptr;
    QLineEdit* txtToItemName = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void findAndCheck(CheckListModel::Column column, const QString& prefix);
    void selectTopLeft();
    void openCard(const QModelIndex& cell);
    void sortInBackground(bool checkedFirst);

    Services services_;
    SessionState& state_;
    std::function<void(const QString&)> openCardPage_;
    QElapsedTimer signOpened_;  // since the sign's click last opened a page
    QList<QWidget*> buttons_;  // those that wait while the list is read or sorted
    QWidget* ok_ = nullptr;
    bool readFailed_ = false;
    BackgroundWork work_;  // last: it is stopped before the model goes
};

}  // namespace pelmar
