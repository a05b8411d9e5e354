#include "window/RealServices.h"

#include "db/Connection.h"

namespace pelmar {

RealServices::RealServices()
    : settings_(SettingsStore::forCurrentUser()),
      database_(configuredDatabaseClient(settings_))
{}

Services RealServices::services()
{
    return Services{messages_, browser_, files_, settings_, database_};
}

}  // namespace pelmar
