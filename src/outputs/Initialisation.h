#pragma once

#include <QString>

namespace pelmar {

class DatabaseClient;
class SettingsStore;
struct MailingOptions;
struct SessionState;

// The start-up that the window and the command line share, step by step, each step's failure
// passed over: the connection settings; the run log of an earlier use deleted; unless the company
// database is still the unconfigured one, a connection test and, when it succeeds, the sales
// employee list; every option of the pages; the label line styles; the card picker's statement
// and the chosen card groups cleared. A settings file that cannot be read is the one failure
// that stops it: the Failure names the file, and the session is left unconfigured, so that
// nothing logs in with the default server and user. Returns why the configured company database
// could not be reached, for the caller to say at start-up; empty when it was, or when none is
// configured.
QString initialiseSession(SettingsStore& store, const DatabaseClient& client, SessionState& state,
                          MailingOptions& options);

}  // namespace pelmar
