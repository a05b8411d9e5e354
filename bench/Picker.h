#pragma once

#include <QString>

namespace pelmar::bench {

// Fills the card picker's model from an embedded company (its folder and database), sorts it
// both ways and searches it to the end, printing the time of each.
int measurePicker(const QString& folder, const QString& database);

}  // namespace pelmar::bench
