#include "common/Failure.h"
#include "common/Messages.h"
#include "common/SessionState.h"
#include "outputs/Output.h"
#include "window/MainCard.h"
#include "window/widgets/Widgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace pelmar {

void MainCard::CmdLabPrev_Click()
{
    askAndRun(outputChosenFor(options_));
}

void MainCard::CmdLabPdf_Click()
{
    askAndRun(*outputNamed(u"labels"_s, u"--pdf"_s));
}

void MainCard::askAndRun(const Output& output)
{
    if (activity_ != Activity::Idle)
        return;
    state_.StopRequested = false;
    if (const QStringList refusals = output.refusals(options_); !refusals.isEmpty())
        return services_.messages.critical(u"שגיאה"_s, refusals.join(u'\n'));
    if (!output.question().isEmpty() && !services_.messages.question(u"שאלה חשובה"_s, output.question()))
        return;
    const std::optional<QString> finish = runOutput(output, {});
    if (finish && !finish->isEmpty())
        services_.messages.information(u"הודעה"_s, *finish);
}

void MainCard::CmdPreview_Click()
{
    runOutput(*outputNamed(u"list"_s), {});
}

void MainCard::openCardPage(const QString& code)
{
    runOutput(*outputNamed(u"card"_s), RunRequest{{}, {}, code});
}

std::optional<QString> MainCard::runOutput(const Output& output, const RunRequest& request)
{
    if (activity_ != Activity::Idle)
        return std::nullopt;
    const auto ended = busyWith(Activity::Running);
    const MailingOptions snapshot = options_;
    StopToken stop(state_.StopRequested, [] { QCoreApplication::processEvents(); });
    RunContext context{snapshot, state_, services_, *this, stop, request};
    report({}, 0, 0);
    if (!guarded([&] { output.run(context); }))
        return std::nullopt;
    return finishText(output, context);
}

QScopeGuard<std::function<void()>> MainCard::busyWith(Activity activity)
{
    const auto set = [this](Activity now) {
        activity_ = now;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 c_.CmdLabPrev, c_.CmdPreview, c_.CmdLabPdf, c_.cmdTestSend, c_.cmdLetterPreview, c_.cmdSmsList,
                 c_.cmdSmsSend, c_.CmdConnect, c_.CmdLabDef, c_.cmbCS, c_.CmdSelectGroup, c_.cmdQryGroup,
                 c_.cmdSelectAccount, c_.cmdSelByFile})
            control->setEnabled(now == Activity::Idle);
        // A save while the session loads would store the sales employee it has emptied; during a
        // run it stores the page, which the run has already copied.
        c_.CmdDef->setEnabled(now == Activity::Idle || now == Activity::Running);
    };
    const Activity before = activity_;
    // A stop pressed before the card got busy is no request to stop what it now waits for.
    if (before == Activity::Idle)
        state_.StopRequested = false;
    // A run started from the keyboard leaves the focus on its button, not on "שמור הגדרות".
    const std::function<void()> focusBack = disablingKeepsFocus(*this, [set, activity] { set(activity); });
    return QScopeGuard<std::function<void()>>([set, before, focusBack] {
        set(before);
        focusBack();
    });
}

bool MainCard::guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const Failure& failure) {
        services_.messages.critical(u"תקלה"_s, failure.description());
    } catch (const std::exception& error) {
        services_.messages.critical(u"תקלה"_s, QString::fromLocal8Bit(error.what()));
    }
    return false;
}

}  // namespace pelmar
