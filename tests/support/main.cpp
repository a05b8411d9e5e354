#include "common/NumberLocale.h"
#include "support/SessionWithoutKeyring.h"

#ifdef PELMAR_TEST_DRAWS
#include <QGuiApplication>
#else
#include <QCoreApplication>
#endif

#include <gtest/gtest.h>

// A core test program: Qt without a window or a GUI platform, as the command line runs; one
// built with PELMAR_TEST_DRAWS has Qt's GUI on the offscreen platform, as a command that draws
// pages runs.
int main(int argc, char* argv[])
{
    startWithoutKeyring();
#ifdef PELMAR_TEST_DRAWS
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    pelmar::readNumbersWithAPoint();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
