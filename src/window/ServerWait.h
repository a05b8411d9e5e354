#pragma once

#include "db/DatabaseClient.h"

namespace pelmar {

// The window's way to wait on the database server (connecting, a run's first statement): on the
// window's thread the work runs on a thread of its own while the window goes on painting and
// taking clicks, under a wait cursor; once stop turns true (the stop button) during the wait, the
// wait is given up with a Failure that says so, and the work ends alone. Off the window's thread (a picker's
// background read) the work runs in place. stop must outlive the waiter.
DatabaseClient::Waiter windowWaiter(const bool& stop);

}  // namespace pelmar
