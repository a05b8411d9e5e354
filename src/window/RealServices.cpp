#include "window/RealServices.h"

#include "common/SessionState.h"
#include "db/Connection.h"
#include "window/ServerWait.h"

namespace pelmar {

RealServices::RealServices(const SessionState& state)
    : settings_(SettingsStore::forCurrentUser()), database_(configuredDatabaseClient(settings_))
{
    database_.setWaiter(windowWaiter(state.StopRequested));
}

Services RealServices::services()
{
    return Services{messages_, browser_, files_, settings_, database_};
}

}  // namespace pelmar
