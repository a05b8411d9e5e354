#pragma once

namespace pelmar {

// Shows the mailing control on a host window titled "Pelmar", right to left and in Hebrew, with
// the real outside systems, and runs the application's event loop until the window closes; the
// window asks the control before it closes. A QApplication must exist.
int showMainWindow();

}  // namespace pelmar
