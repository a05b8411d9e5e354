/*
 * Checks readAtMost: a read is returned whole up to the byte limit, and any larger input fails
 * with tooLarge's message, which names the label, the file and the limit.
 */
#include "common/BoundedRead.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class BoundedRead : public Isolated {};

TEST_F(BoundedRead, AFileUpToItsLimitIsReadWholeAndTakesOnlyItsOwnSize)
{
    // Three inputs: a few bytes, exactly the limit (3 MB), and an empty file.
    const qint64 limit = 3 * kMegabyte;
    const QByteArray small = "C001\r\n";
    const QByteArray full(limit, 'x');
    for (const QByteArray& bytes : {small, full, QByteArray()}) {
        QFile file(fileWith(u"cards.txt"_s, bytes));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray read = readAtMost(file, limit, u"קובץ הכרטיסים"_s);
        EXPECT_EQ(read, bytes);
        // Every reader of a user's file (card lists, templates, settings) reads through here.
        if (bytes.size() < kMegabyte) {
            // The buffer is sized to what was read, not reserved at the limit.
            EXPECT_LT(read.capacity(), kMegabyte) << "a small file does not take the whole limit";
        }
    }
}

TEST_F(BoundedRead, OneBytePastTheLimitIsRefusedAlsoFromADeviceOfNoKnownSize)
{
    QFile over(fileWith(u"big.txt"_s, QByteArray(kMegabyte + 1, 'x')));
    ASSERT_TRUE(over.open(QIODevice::ReadOnly));
    // kMegabyte + 1 bytes against a one-megabyte limit: one byte over is enough to fail.
    EXPECT_EQ(failureOf([&] { readAtMost(over, kMegabyte, u"קובץ"_s); }),
              tooLarge(u"קובץ"_s, over.fileName(), kMegabyte));
    // /dev/zero never ends and reports no size, so the read must stop once it passes the limit
    // rather than trust a size.
    QFile zeros(u"/dev/zero"_s);
    ASSERT_TRUE(zeros.open(QIODevice::ReadOnly));
    EXPECT_EQ(failureOf([&] { readAtMost(zeros, kMegabyte, u"קובץ"_s); }),
              tooLarge(u"קובץ"_s, u"/dev/zero"_s, kMegabyte));
}

}  // namespace
}  // namespace pelmar::test
