#include "common/NumberLocale.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// An office whose session is Russian or German: a decimal column read by the C library (as FreeTDS
// reads it) keeps its fraction.
TEST(NumberLocale, UnderADecimalCommaLocaleNumbersAreReadWithAPoint)
{
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    QTemporaryDir locales;
    QProcess::execute(u"localedef"_s, {u"-i"_s, u"de_DE"_s, u"-f"_s, u"UTF-8"_s, locales.filePath(u"de_DE.UTF-8"_s)});
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    qunsetenv("LOCPATH");
    if (!comma)
        GTEST_SKIP() << "no decimal-comma locale can be made here (localedef and Debian's locales package)";
    EXPECT_EQ(std::atof("1234.56"), 1234.0) << "the C library stops at the point";
    readNumbersWithAPoint();
    EXPECT_EQ(std::atof("1234.56"), 1234.56);
    std::setlocale(LC_ALL, before.constData());
}

}  // namespace
}  // namespace pelmar::test
