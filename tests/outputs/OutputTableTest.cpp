#include "options/Lists.h"
#include "outputs/Output.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// Each position of the output type list starts its own output (the questions they ask are the
// window's to show); no position and one past the list start the first.
TEST(OutputTable, EachPositionOfTheOutputTypeListStartsItsOwnOutput)
{
    ASSERT_EQ(outputTypeEntries().size(), 5);
    for (int index = -1; index <= 5; ++index)
        EXPECT_EQ(outputChosenAt(index).kind(), index < 0 || index == 5 ? 2 : index + 2) << index;
    EXPECT_EQ(outputNamed(u"email"_s), &outputChosenAt(2));
    EXPECT_EQ(outputNamed(QString()), nullptr) << "the outputs without a command are not found by an empty name";
}

}  // namespace
}  // namespace pelmar::test
