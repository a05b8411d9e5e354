#pragma once

#include <QComboBox>

namespace pelmar {

// The printer box of the letters page: an editable list of the printers CUPS knows, read afresh
// each time the list opens, the default destination in bold and named in the empty box. A typed
// name stays as typed (a printer of another server); empty is the default destination. Its text
// is its line edit's, named txtPrinter, which the options binding reads and writes.
class PrinterBox : public QComboBox {
public:
    PrinterBox();
    // Lists the printers again (showPopup does it before it opens the list).
    void refresh();
    void showPopup() override;
};

}  // namespace pelmar
