#include "outputs/MobileNumbers.h"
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

TEST(SmsTextTest, NumbersAreReadInTheRegionGivenAndOnlyMobilesAreSent)
{
    EXPECT_EQ(readMobileNumber(u"052-123 4567"_s, u"IL"_s).e164, u"+972521234567"_s);
    EXPECT_EQ(readMobileNumber(u" +972 (52) 1234567 "_s, u"il"_s).e164, u"+972521234567"_s);
    EXPECT_EQ(readMobileNumber(u"00972521234567"_s, u"IL"_s).e164, u"+972521234567"_s);
    EXPECT_EQ(readMobileNumber(u"07911 123456"_s, u"GB"_s).e164, u"+447911123456"_s);
    EXPECT_EQ(readMobileNumber(u"07911 123456"_s, u"IL"_s).problem, u"המספר אינו תקין"_s);
    EXPECT_EQ(readMobileNumber(u"03-6123456"_s, u"IL"_s).problem, u"המספר אינו מספר של טלפון נייד"_s);
    EXPECT_EQ(readMobileNumber(u"052-123456"_s, u"IL"_s).problem, u"המספר אינו תקין"_s) << "one digit short";
    EXPECT_EQ(readMobileNumber(u"טלפון"_s, u"IL"_s).problem, u"זה אינו מספר טלפון"_s);
    EXPECT_TRUE(knownDiallingRegion(u" il "_s));
    EXPECT_FALSE(knownDiallingRegion(u"ZZ"_s));
    EXPECT_FALSE(knownDiallingRegion({}));
}

}  // namespace
}  // namespace pelmar
