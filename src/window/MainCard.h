#pragma once

#include "common/Progress.h"
#include "options/MailingOptions.h"
#include "outputs/Services.h"
#include "window/MainCardControls.h"

#include <QScopeGuard>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace pelmar {

class OptionsBinder;
class Output;
class SelectByFileDialog;
class SelectCardDialog;
struct RunRequest;
struct SessionState;

// The mailing control: five pages that show the options, the output chosen in cmbOutType, and
// the buttons that run it, preview its recipients and save the options. The pages and the
// options model are kept in step both ways; a run gets a copy of the options and the outputs of
// the table do the work. Everything runs on the user interface thread: a run that yields between
// recipients lets the stop button set the stop flag.
class MainCard : public QWidget, public ProgressSink {
    Q_OBJECT
public:
    MainCard(Services services, SessionState& state, QWidget* parent = nullptr);
    ~MainCard() override;

    // Start-up (see initialiseSession), then the pages show the options, the department caption
    // follows its tag and the criteria page comes to the front. Runs again after the logon dialog.
    void UserControl_Initialize();

    // Button and label handlers.
    void CmdLabPrev_Click();
    void CmdPreview_Click();
    void CmdDef_Click();
    // Asked before the window closes: when the pages hold options that differ from the stored
    // ones, whether to save them (Yes saves as "שמור הגדרות" does, No closes without saving,
    // Cancel keeps the window open). True when the window may close.
    bool mayClose();
    void cmdStop_Click();
    void CmdLabDef_Click();
    // The label sheet as PDF: asks, runs, shows the finish like the run button.
    void CmdLabPdf_Click();
    // A label product chosen by the user fills the rows and columns of the page layout.
    void cmbLabelStock_Activated(int index);
    void CmdConnect_Click();
    void CmdDir_Click(int index);
    // The e-mail page: inserts the chosen merge field where the user was writing; sends one test
    // message to the sender's address; picks the opt-out list.
    void cmdInsertField_Click();
    void cmdTestSend_Click();
    void cmdOptOutFile_Click();
    // The letters page: picks the folder of the PDF files; makes the first recipient's letter and
    // opens it; the rows of the chosen target are the ones that can be changed.
    void cmdLetterFolder_Click();
    void cmdLetterPreview_Click();
    void cmbLetterTarget_Changed(int index);
    // The SMS page: inserts the chosen merge field at the cursor; writes the list of numbers;
    // sends the message through the gateway; shows the message's length as it is typed.
    void cmdSmsInsertField_Click();
    void cmdSmsList_Click();
    void cmdSmsSend_Click();
    void txtSmsText_Changed();
    void LblDept_Click();
    void Label56_DblClick();
    void cmbCS_Validate();

    // The pickers: hand-picked cards (the picker keeps its rows and marks until the list is
    // rebuilt), card groups, properties, and the card list from a file (kept with what it read
    // until OK).
    void cmdSelectAccount_Click();
    void CmdSelectGroup_Click();
    void cmdQryGroup_Click();
    void cmdSelByFile_Click();
    SelectCardDialog* cardPicker() const { return cardPicker_.get(); }
    SelectByFileDialog* fileDialog() const { return fileDialog_.get(); }

    // The progress display: Message1 shows the text, the fill takes its share of the frame.
    void report(const QString& text, qint64 done, qint64 total) override;

    const MainCardControls& controls() const { return c_; }
    const MailingOptions& options() const { return options_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void connectHandlers();
    void showOptions();
    void showDeptCaption();
    // Beside the group and property buttons: how many of each are chosen.
    void showChoices();
    // Runs an output on a copy of the options; its finish text when it returned, nothing when
    // a failure ended it (the failure was shown) or another run is still going: a run lets the
    // window repaint, and a button pressed meanwhile must not start a second run on top of it.
    std::optional<QString> runOutput(const Output& output, const RunRequest& request);
    // Asks the output's question; on Yes runs it and shows its finish message.
    void askAndRun(const Output& output);
    bool guarded(const std::function<void()>& handler);
    // What the card is doing. A run and the session's loading wait for the server with the window
    // taking clicks; meanwhile the run buttons and the controls that change what a run reads from
    // the session (the company, the card type and its groups, the properties, the chosen cards,
    // the label styles) are disabled, and a run started otherwise (a card page from the picker)
    // does not start. A save may wait for the keyring: meanwhile nothing else starts, and no
    // second save. Returns a guard that gives back the activity before it.
    enum class Activity { Idle, Running, Loading, Saving };
    [[nodiscard]] QScopeGuard<std::function<void()>> busyWith(Activity activity);
    // Stores the options as "שמור הגדרות" does; false (the failure shown) when they were not.
    bool saveOptions();
    QString PickOpenFile(int index);
    void rememberMergeTarget(QObject* watched, QEvent* event);
    void openCardPage(const QString& code);

    Services services_;
    SessionState& state_;
    MailingOptions options_;
    MailingOptions stored_;  // the options as this window last loaded or saved them
    MainCardControls c_;
    std::unique_ptr<OptionsBinder> binder_;
    std::unique_ptr<SelectCardDialog> cardPicker_;
    Activity activity_ = Activity::Idle;
    QWidget* mergeTarget_ = nullptr;  // the text box a merge field goes into
    std::unique_ptr<SelectByFileDialog> fileDialog_;
};

}  // namespace pelmar
