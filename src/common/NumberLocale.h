#pragma once

namespace pelmar {

// Qt's application object sets the C library's locale to the user's, and under a decimal-comma
// locale (ru_RU, de_DE) every C conversion of a number would stop at a point: an ODBC driver's
// among them (FreeTDS reads a decimal column's "1234.56" with atof, and a balance merged into a
// letter lost its agorot). Sets the numbers back to the C locale's; call once the application
// object exists, before the program's own threads start. Qt's own number reading and writing do
// not change.
void readNumbersWithAPoint();

}  // namespace pelmar
