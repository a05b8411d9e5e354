#include "common/NumberLocale.h"
#include "support/SessionWithoutKeyring.h"

#include <QApplication>

#include <gtest/gtest.h>

// A window test program runs with a real QApplication on the offscreen platform, so widgets can
// be built and driven without a display.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    startWithoutKeyring();
    QApplication app(argc, argv);
    pelmar::readNumbersWithAPoint();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
