#pragma once

#include "outputs/Services.h"

#include <QDialog>
#include <QScopeGuard>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pelmar {

struct SessionState;

// The modal dialog in which the user edits the four connection settings, lists the company
// databases of the server and checks the connection. OK stores the boxes as they are (state and
// settings); Cancel stores nothing. The handlers are public so the dialog can be driven without
// a modal loop.
class LogonDialog : public QDialog {
    Q_OBJECT
public:
    LogonDialog(Services services, SessionState& state, QWidget* parent = nullptr);

    void cmdRefresh_Click();
    void cmbDataBase_Click(int index);
    void CmdCheck_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Cancel, Esc and the title bar's close: nothing while the dialog waits for the server, whose
    // answer comes to the dialog (its box, its list), so that the window is not used under it.
    void reject() override;

    QLineEdit* txtConnServer = nullptr;
    QLineEdit* txtConnUID = nullptr;
    QLineEdit* txtConnPWD = nullptr;
    QLineEdit* txtConnDatabase = nullptr;
    QComboBox* cmbDataBase = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* CmdCheck = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* LblMsg = nullptr;

private:
    void buildControls();
    void FillDBCombo();
    QScopeGuard<std::function<void()>> waitingForServer();
    QString server() const;
    QString user() const;
    void SetGetRegConnParams(unsigned char action);

    Services services_;
    SessionState& state_;
    bool waiting_ = false;
};

// Shows the dialog modally and returns when it closes, whichever button closed it.
void showLogonDialog(Services services, SessionState& state, QWidget* parent);

}  // namespace pelmar
