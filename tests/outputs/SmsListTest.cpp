#include "common/Failure.h"
#include "common/UserText.h"
#include "outputs/Runs.h"
#include "support/FailureOf.h"
#include "support/LabelCompany.h"

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class SmsListTest : public LabelCompanyTest {
protected:
    QByteArray numbers()
    {
        const QString path = tempPath(u"sms.txt"_s);
        RunContext run = context();
        CreateSMSFile(path, run);
        return readFile(path);
    }
};

TEST_F(SmsListTest, ContactMobileFirstNumbersAsStoredAndRecipientsWithoutOneLeftOut)
{
    EXPECT_EQ(numbers(), QByteArray("052-999\r\n050-222\r\n054 777\r\n"));
    options.selectAccount = true;
    state.WantedCrd = {u"C5"_s};
    EXPECT_EQ(numbers(), QByteArray("054 777\r\n"));
    options.selectAccount = false;
    options.codeRange = true;
    options.fromCard = u"C2"_s;
    options.toCard = u"C2"_s;
    EXPECT_EQ(numbers(), QByteArray("050-222\r\n")) << "the card's mobile stands when the contact's is empty";
    options.fromCard = u"Z"_s;
    options.toCard = u"Z"_s;
    EXPECT_EQ(numbers(), QByteArray()) << "no rows leave an empty file";

    // Digits the file's encoding lacks (Arabic-Indic, full-width) are written as ASCII digits, and
    // direction marks pasted with a number not at all.
    // A value of two lines is one recipient's numbers: a line of the list each, and both left out
    // when either is on the opt-out list.
    const auto mobile = [&](const QString& code, const QString& number) {
        return insertRow(u"OCRD"_s, {{u"CardCode"_s, code}, {u"CardType"_s, u"C"_s}, {u"Cellular"_s, number}});
    };
    connectTo(u"digits"_s,
              {mobile(u"D1"_s, u"\u200f٠٥٠-１２٣٤٥٦٧\u200e"_s), mobile(u"D2"_s, u"0501111111\r\n0522222222"_s),
               mobile(u"D3"_s, u"0531111111\n0532222222\r0533333333"_s), mobile(u"D4"_s, u"\r\n0541111111\r\n"_s),
               mobile(u"D5"_s, u"\r\n"_s), mobile(u"D6"_s, u"٠٥٠١١١١١١١, ٠٥٢٢٢٢٢٢٢٢"_s)});
    options.codeRange = false;
    options.optOutFile = fileWith(u"optout.txt"_s, "052-2222222\n");
    EXPECT_EQ(numbers(), QByteArray("050-1234567\r\n0531111111\r\n0532222222\r\n0533333333\r\n0541111111\r\n"));
}

TEST_F(SmsListTest, TheRunAsksForTheFileReplacesItAndSaysTheListIsReadyLeavingOutAndCountingTheOptedOutOrWritesNothing)
{
    const QString path = tempPath(u"mine.txt"_s);
    writeFile(path, "old content that is longer than the list\r\n");
    files.answers = {path};
    run(u"sms"_s);
    ASSERT_EQ(files.calls.size(), 1);
    EXPECT_EQ(files.calls[0].filter, u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*"_s);
    EXPECT_EQ(files.calls[0].filterIndex, 1);
    EXPECT_EQ(files.calls[0].defaultName, u"smslist"_s);
    EXPECT_EQ(readFile(path), QByteArray("052-999\r\n050-222\r\n054 777\r\n"));
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0],
              (FakeMessages::Box{u"information"_s, u"הודעה"_s, u"קובץ רשימת הטלפונים הניידים מוכן"_s}));

    options.optOutFile = fileWith(u"optout.txt"_s, "+972 50 222\n");
    files.answers = {path};
    messages.boxes.clear();
    run(u"sms"_s);
    EXPECT_EQ(readFile(path), QByteArray("052-999\r\n054 777\r\n"));
    EXPECT_EQ(messages.boxes.value(0).text, u"קובץ רשימת הטלפונים הניידים מוכן\n1 נמענים ביקשו שלא לפנות אליהם."_s);

    // A named list that is not there (a share not mounted) is not read as empty.
    options.optOutFile += u".moved"_s;
    files.answers = {path};
    EXPECT_EQ(failureOf([&] { run(u"sms"_s); }),
              u"רשימת ההסרה \"%1\" אינה נמצאת, ובלעדיה אין לדעת מי ביקשו שלא יפנו אליהם, ולכן לא נעשה דבר. יש "
              "לבדוק את הנתיב בשדה \"רשימת הסרה\" בעמוד הגדרות למשלוח דוא\"ל (לרשימה חדשה: ליצור שם קובץ ריק), או "
              "לרוקן אותו כדי להשתמש "
              "ברשימה של המשתמש."_s.arg(isolated(options.optOutFile)));

    // A company that cannot be opened, then a cancelled dialog: the list written before stays.
    state.ConnDataBase = u"missing"_s;
    files.answers = {path};
    messages.boxes.clear();
    EXPECT_TRUE(failureOf([&] { run(u"sms"_s); }).contains(u"\nCannot open database \"missing\""_s));
    EXPECT_EQ(failureOf([&] { run(u"sms"_s); }), u"בחירת הקובץ בוטלה; רשימת הטלפונים לא נכתבה."_s);
    EXPECT_EQ(readFile(path), QByteArray("052-999\r\n054 777\r\n"));
    EXPECT_TRUE(messages.boxes.isEmpty()) << "no 'ready'";
}

}  // namespace
}  // namespace pelmar::test
