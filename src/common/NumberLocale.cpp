#include "common/NumberLocale.h"

#include <clocale>

namespace pelmar {

void readNumbersWithAPoint()
{
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace pelmar
