#include "outputs/SmsText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar {
namespace {

void expectLength(const QString& text, bool gsm, int units, int parts)
{
    const SmsLength length = smsLength(text);
    EXPECT_EQ(length.gsm, gsm) << text.left(20).toStdString();
    EXPECT_EQ(length.units, units) << text.left(20).toStdString();
    EXPECT_EQ(length.parts, parts) << text.left(20).toStdString();
}

// Parts change one step past each limit of either coding; an extension character takes two
// units, and one character outside the alphabet turns the whole text to Unicode.
TEST(SmsTextTest, TheLengthInUnitsAndPartsOfEitherCoding)
{
    expectLength({}, true, 0, 0);
    expectLength(QString(160, u'a'), true, 160, 1);
    expectLength(QString(161, u'a'), true, 161, 2);
    expectLength(QString(306, u'a'), true, 306, 2);
    expectLength(QString(307, u'a'), true, 307, 3);
    expectLength(QString(70, u'ש'), false, 70, 1);
    expectLength(QString(71, u'ש'), false, 71, 2);
    expectLength(QString(134, u'ש'), false, 134, 2);
    expectLength(QString(135, u'ש'), false, 135, 3);
    expectLength(QString(79, u'a') + u"€{"_s, true, 83, 1);
    expectLength(QString(159, u'a') + u"€"_s, true, 161, 2);
    expectLength(u"@£$ÄÖÑÜ§¿\n"_s, true, 10, 1);
    expectLength(QString(100, u'a') + u"ש"_s, false, 101, 2);
    expectLength(u"a`"_s, false, 2, 1);  // a grave accent is not in the GSM alphabet
    EXPECT_EQ(smsLengthCaption(smsLength(QString(10, u'a'))), u"10 תווים, הודעה אחת"_s);
    EXPECT_EQ(smsLengthCaption(smsLength({})), u"0 תווים"_s);
    EXPECT_EQ(smsLengthCaption(smsLength(QString(71, u'ש'))), u"71 תווים, 2 הודעות (בקידוד יוניקוד)"_s);
}

}  // namespace
}  // namespace pelmar
