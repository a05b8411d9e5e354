#pragma once

#include "common/DesktopBrowser.h"
#include "db/DatabaseClient.h"
#include "outputs/Services.h"
#include "settings/SettingsStore.h"
#include "window/widgets/QtSeams.h"

namespace pelmar {

struct SessionState;

// The composition root of the window: the real outside systems, owned here. The database is
// waited for off the window's thread; the session's stop flag gives the wait up.
class RealServices {
public:
    explicit RealServices(const SessionState& state);
    Services services();

private:
    QtMessages messages_;
    DesktopBrowser browser_;
    QtFileDialogs files_;
    SettingsStore settings_;
    DatabaseClient database_;
};

}  // namespace pelmar
