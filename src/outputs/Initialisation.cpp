#include "outputs/Initialisation.h"

#include "common/SessionState.h"
#include "db/Connection.h"
#include "log/RunLog.h"
#include "options/OptionBindings.h"
#include "outputs/LabelStyles.h"
#include "selection/SalesEmployees.h"
#include "settings/SettingsStore.h"

namespace pelmar {

namespace {

// Runs one start-up step; a step that fails is passed over and the next one runs.
template <typename Step>
void ignoringFailure(Step step)
{
    try {
        step();
    } catch (const std::exception&) {}
}

}  // namespace

QString initialiseSession(SettingsStore& store, const DatabaseClient& client, SessionState& state,
                          MailingOptions& options)
{
    // Settings that cannot be read would log in to the default server as the default user.
    state.ConnDataBase = QString::fromUtf16(kUnconfiguredDatabase);
    store.checkReadable(kPelmarApp);
    ignoringFailure([&] { LoadConnSettings(store, state); });
    ignoringFailure([&] { InitLog(); });
    // The employees are the company's: a company that cannot be reached has none, and a stored
    // choice counts only when the refilled list can show it.
    options.agents.clear();
    options.agentIndex = -1;
    QString problem;
    ignoringFailure([&] {
        if (state.ConnDataBase == QString::fromUtf16(kUnconfiguredDatabase))
            return;
        problem = connectionProblem(client, state, state.ConnDataBase);
        if (problem.isEmpty())
            FillCmbAgent(client, companyConnString(state), options);
    });
    ignoringFailure([&] { SetGetRegParams(2, store, options); });
    ignoringFailure([&] { SetGetLabelDefs(2, store, state.LabelDefs); });
    state.CardListSQL.clear();
    state.clearCardGroups();
    return problem;
}

}  // namespace pelmar
