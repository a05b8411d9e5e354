/*
 * Checks that RunProgress throttles progress reports by time and clears the display when it goes
 * out of scope. The test drives it row by row and sleeps past a tenth of a second in between. The
 * expected report counts show two rules: the clock is consulted only on every 256th row, and a
 * report goes out only if a tenth of a second has passed since the last one. The StopToken
 * callback counts yields; the test expects two by row 768.
 */
#include "outputs/Output.h"
#include "outputs/RunProgress.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

TEST(RunProgress, TheSinkHearsOfTheCountOnlyEveryTenthOfASecondAndTheWindowRepaintsEachTime)
{
    bool stopFlag = false;
    int yields = 0;
    // The callback only counts calls and never sets the flag, so the run is never asked to stop.
    StopToken stop(stopFlag, [&] { ++yields; });
    FakeProgress sink;
    {
        QElapsedTimer paused;
        paused.start();
        // Scoped inside the block so that its destructor runs before the checks at the end of the
        // test.
        RunProgress progress(sink, stop);
        progress.step(u"כותב"_s, 1000);
        for (int i = 0; i < 512; ++i)
            progress.advance();
        // If 512 fast rows took a tenth of a second, row 256 or 512 may already have reported, and
        // the count of one below would no longer hold.
        if (paused.elapsed() >= 100)
            GTEST_SKIP() << "the machine held the test up for a tenth of a second: the first report is not known";
        ASSERT_EQ(sink.reports.size(), 1) << "no tenth of a second has passed";
        // After this sleep, the next clock read is due to report.
        std::this_thread::sleep_for(std::chrono::milliseconds(110));
        // 512 + 255 = 767 rows, not a multiple of 256, so the clock is not read and no report goes
        // out despite the elapsed time.
        for (int i = 0; i < 255; ++i)
            progress.advance();
        ASSERT_EQ(sink.reports.size(), 1) << "the clock is read every 256 rows only";
        // Row 768 = 3 × 256 reads the clock, finds more than a tenth of a second passed and
        // reports.
        progress.advance();
        ASSERT_EQ(sink.reports.size(), 2);
        EXPECT_EQ(sink.reports[1].done, 768);
        EXPECT_EQ(sink.reports[1].total, 1000);
        EXPECT_EQ(yields, 2);
    }
    // Destroying the RunProgress sends one last report with empty text and zero total.
    ASSERT_EQ(sink.reports.size(), 3) << "leaving the run clears the display";
    EXPECT_EQ(sink.reports[2].text, QString());
    EXPECT_EQ(sink.reports[2].total, 0);
    EXPECT_FALSE(stopFlag);
}

}  // namespace
}  // namespace pelmar::test
