/*
 * Runs the SMS campaign end to end against a company of cards with mobile numbers in varied forms
 * and an embedded HTTP gateway that records what it receives. Each test sets options, calls send()
 * to build a RunContext and run SendSmsCampaign, then checks the outcome text, the Delivery
 * counts, the message boxes shown and the messages the gateway received. A journal folder persists
 * between runs, so a stopped or failed campaign can be resumed by a later send() without repeating
 * numbers already reached. Stop requests come through a StopToken whose callback fires once per
 * handled number.
 */
#include "common/UserText.h"
#include "outputs/DroppedRecipients.h"
#include "outputs/SmsCampaign.h"
#include "support/CompanyRows.h"
#include "support/Engines.h"
#include "support/OutputRun.h"
#include "support/PgCluster.h"
#include "support/SmsGateway.h"
#include "support/SmtpSink.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

using Box = FakeMessages::Box;

// Expected international form of card S-n's mobile; the number is padded to four digits, so n = 7
// gives "+972525550007".
QString sNumber(int n)
{
    return u"+97252555%1"_s.arg(n, 4, 10, QChar(u'0'));
}

// Cards S01..S12 with Israeli mobiles as offices store them ("052-5550001"); D1 with S01's
// number written in international form; K1 whose contact has a mobile of its own; U1 with a
// British mobile; N1 without a number; X1..X3 with a number that is too short, a fixed line
// and no number at all.
QStringList smsCards()
{
    // Cellular and CntctPrsn are added only when given, so N1's row has no mobile value at all.
    const auto card = [](const QString& code, const QString& name, const QString& mobile, const QString& contact = {}) {
        QVariantMap values{{u"CardCode"_s, code}, {u"CardName"_s, name}, {u"CardType"_s, u"C"_s}};
        if (!mobile.isEmpty())
            values.insert(u"Cellular"_s, mobile);
        if (!contact.isEmpty())
            values.insert(u"CntctPrsn"_s, contact);
        return insertRow(u"OCRD"_s, values);
    };
    QStringList rows;
    // Codes are padded to two digits (S01..S12) and mobiles to four (052-5550001..052-5550012).
    for (int n = 1; n <= 12; ++n)
        rows << card(u"S%1"_s.arg(n, 2, 10, QChar(u'0')), u"לקוח %1"_s.arg(n),
                     u"052-555%1"_s.arg(n, 4, 10, QChar(u'0')));
    // D1 repeats S01's number; K1's own mobile differs from the one on its contact row, which the
    // campaign is expected to use.
    rows << card(u"D1"_s, u"כפול"_s, u"+972 52-555-0001"_s) << card(u"K1"_s, u"קשר"_s, u"050-0000001"_s, u"רות"_s)
         << insertRow(u"OCPR"_s,
                      {{u"CntctCode"_s, 1},
                       {u"CardCode"_s, u"K1"_s},
                       {u"Name"_s, u"רות"_s},
                       {u"Cellolar"_s, u"054-5550099"_s}})
         << card(u"U1"_s, u"Bristol Ltd"_s, u"+44 7911 123456"_s) << card(u"N1"_s, u"בלי"_s, {})
         << card(u"X1"_s, u"קצר"_s, u"12345"_s) << card(u"X2"_s, u"קווי"_s, u"03-6123456"_s)
         << card(u"X3"_s, u"מילים"_s, u"אין"_s);
    // 19 cards in all. The valid distinct numbers are S01..S12, K1's contact and U1, 14 in total,
    // which the counts in the tests below build on.
    return rows;
}

// The SMS campaign against the cards above on the embedded engine and a Kannel gateway of the
// test's own.
class SmsCampaignTest : public OutputRunTest {
protected:
    // The gateway refuses some messages depending on the user name, as the tests with "refused"
    // and "nameless" show, so these defaults are the accepted ones.
    void SetUp() override
    {
        OutputRunTest::SetUp();
        connectTo(u"sms"_s, smsCards());
        options.smsGateway = gateway.address();
        options.smsUser = u"pelmar"_s;
        options.smsPassword = u"secret"_s;
        options.smsSender = u"Pelmar"_s;
        options.smsText = u"שלום {{CardName}}, מבצע חדש!"_s;
    }

    // Limits the run to the cards from `from` to `to` by code.
    void cards(const QString& from, const QString& to)
    {
        options.codeRange = true;
        options.fromCard = from;
        options.toCard = to;
    }

    // The delivery counts are copied out of the RunContext before it goes out of scope, so tests
    // can check them after the call.
    QString send(StopToken& stopping, const QString& journal = {})
    {
        RunContext run{options, state, services(), progress, stopping, {}};
        SendSmsCampaign(run, journal.isEmpty() ? journalFolder() : journal);
        delivery = run.delivery;
        return run.outcome;
    }
    QString send() { return send(stop); }
    // A stop asked once the run has handled that many numbers.
    StopToken stoppingAfter(int numbers)
    {
        // `handled` lives in the mutable lambda, so each token counts from zero; only the exact
        // match sets the flag.
        return StopToken(state.StopRequested, [this, numbers, handled = 0]() mutable {
            if (++handled == numbers)
                state.StopRequested = true;
        });
    }

    QString journalFolder() const { return path(u"journal"_s); }
    // A *.journal file remains while a campaign is unfinished; after a run that completes, none is
    // left.
    bool journalLeft() const { return !QDir(journalFolder()).entryList({u"*.journal"_s}).isEmpty(); }
    // Expected outcome for runs that drop recipients: the count line followed by the line naming
    // the dropped-recipients file.
    static QString withDroppedFile(const QString& counts)
    {
        return counts + u'\n' + droppedFileLine(DroppedRecipients::path());
    }
    static QByteArray dropped() { return readFile(DroppedRecipients::path()); }
    // Collects only the receiver numbers from the gateway's received messages, for membership
    // checks.
    QStringList receivers(int count)
    {
        QStringList numbers;
        for (const ReceivedSms& sms : gateway.received(count))
            numbers << sms.receiver;
        return numbers;
    }

    SmsGateway gateway;
    Delivery delivery;
};

// A refusal per message marks only that recipient as not reached, and the run still ends as
// Completed. The dropped file is UTF-8 with a BOM, CRLF line ends, and the international number.
TEST_F(SmsCampaignTest, AMessageTheGatewayRefusesIsThatRecipientsAndListedWithTheGatewaysWords)
{
    cards(u"S01"_s, u"S02"_s);
    options.smsUser = u"refused"_s;
    EXPECT_EQ(send(), withDroppedFile(u"נשלחו 0 הודעות; 2 מספרים לא הושגו."_s));
    EXPECT_EQ(delivery.ending, Delivery::Ending::Completed);
    EXPECT_EQ(dropped(),
              "\xEF\xBB\xBF"
              "CardCode,Contact,Address,Reason\r\n"
              "S01,,+972525550001,Number(s) has/have been denied by white- and/or black-lists.\r\n"
              "S02,,+972525550002,Number(s) has/have been denied by white- and/or black-lists.\r\n");
}

// A gateway that is down, refuses the login, has no such page, takes no message without a sender,
// or an address that answers but is no gateway, or one whose certificate nobody vouches for,
// would refuse everyone alike: the run stops at the first message, blames no recipient, and says
// what to check.
TEST_F(SmsCampaignTest, AGatewayThatTakesNoMessageAtAllStopsTheRunAtTheFirstSayingWhatToCheck)
{
    // `nowhere` differs from the real sendsms path by one letter, so the server answers 404;
    // `down` is a loopback port with nothing listening.
    const QString at = gateway.address(), nowhere = QString(at).replace(u"sendsms"_s, u"sendsmss"_s);
    const QString down = u"http://127.0.0.1:%1/cgi-bin/sendsms"_s.arg(freeLoopbackPort());
    // The SMTP sink serves only as a TLS endpoint whose certificate the client cannot verify.
    SmtpSink::Options tls;
    tls.implicitTls = true;  // a self-signed certificate from the first byte
    const SmtpSink untrusted(tls);
    const QString unverified = u"https://127.0.0.1:%1/cgi-bin/sendsms"_s.arg(untrusted.port());
    // Both credential cases share this head; they differ only in the closing advice.
    const QString login = u"שער ה-SMS בכתובת %1 לא קיבל את שם המשתמש והסיסמה (%2)."_s.arg(
        isolated(at), isolated(u"Authorization failed for sendsms"_s));
    // Defaults are the accepted credentials, so each case overrides just what it breaks.
    struct Case {
        QString address, head, tail, user = u"pelmar"_s, password = u"secret"_s, sender = u"Pelmar"_s;
    };
    const Case cases[] = {
        {at, login, u"\nיש לבדוק את המשתמש והסיסמה בעמוד הגדרות SMS."_s, u"pelmar"_s, u"wrong"_s},
        {at, login, emptyPasswordNote(), u"pelmar"_s, {}},  // as a password the keyring could not give reads
        {down, u"שער ה-SMS בכתובת \u2068"_s + down + u"\u2069 אינו עונה: "_s,
         u"\nיש לבדוק את כתובת השער בעמוד הגדרות SMS ושהשער פועל."_s},
        {nowhere,
         u"שער ה-SMS בכתובת %1 ענה HTTP 404 ולא קיבל את ההודעה (%2)."_s.arg(isolated(nowhere),
                                                                            isolated(u"Unknown request."_s)),
         u"\nיש לבדוק את כתובת השער בעמוד הגדרות SMS: כתובת ה-sendsms של השער, כמו http://host:13013/cgi-bin/sendsms."_s},
        {at,
         u"שער ה-SMS בכתובת %1 לא קיבל הודעה בלי שולח (%2)."_s.arg(
             isolated(at), isolated(u"Sender missing and no global set, rejected"_s)),
         u"\nיש לכתוב שולח בשדה \"שולח\" בעמוד הגדרות SMS."_s,
         u"nameless"_s,
         u"secret"_s,
         {}},
        {gateway.adminAddress(),
         u"הכתובת %1 ענתה, אבל אינה שער SMS (\u2068Unknown command"_s.arg(isolated(gateway.adminAddress())),
         {}},
        {unverified,
         u"לא ניתן לוודא את אישור האבטחה (certificate) של שער ה-SMS בכתובת %1: \u2068SSL certificate problem: "
         "self-signed certificate\u2069"_s.arg(isolated(unverified)),
         u"\nיש לבדוק את כתובת השער בעמוד הגדרות SMS; אם השער נכון, יש להוסיף את הרשות שחתמה על אישורו לאישורים "
         "המהימנים של המערכת."_s},
    };
    for (const auto& c : cases) {
        options.smsGateway = c.address;
        options.smsUser = c.user;
        options.smsPassword = c.password;
        options.smsSender = c.sender;
        // Boxes are cleared per case so that index 1 is this case's failure box.
        messages.boxes.clear();
        state.StopRequested = false;  // as the failure of the case before left it
        // Zero sent and zero not reached: the gateway failure is not charged to any recipient.
        EXPECT_TRUE(send().startsWith(u"נשלחו 0 הודעות; 0 מספרים לא הושגו."_s)) << c.address.toStdString();
        EXPECT_EQ(delivery.ending, Delivery::Ending::Failed);
        EXPECT_EQ(delivery.notReached, 0) << "no recipient is blamed for the gateway";
        EXPECT_EQ(progress.reports.last().text, QString()) << "the step it failed in is not left standing";
        // The box before the failure is the question before sending, as in the other tests.
        ASSERT_EQ(messages.boxes.size(), 2) << c.address.toStdString();
        EXPECT_EQ(messages.boxes[1].title, u"תקלה"_s);
        const QString& text = messages.boxes[1].text;
        // Only head and tail are fixed; the size check keeps them from overlapping, leaving room
        // for the varying detail between them, such as the connection error.
        EXPECT_TRUE(text.startsWith(c.head) && text.endsWith(c.tail) && text.size() >= c.head.size() + c.tail.size())
            << messages.boxes[1];
    }
}

// A gateway that takes no messages for now ends the run and keeps its journal: a later run
// still goes on without a second message to the five.
TEST_F(SmsCampaignTest, AStoppedCampaignGoesOnWithoutASecondMessageToAnyoneAfterAGatewayFailureForNow)
{
    // Five numbers reach the gateway before the stop, and the journal keeps them.
    StopToken stopAfterFive = stoppingAfter(5);
    send(stopAfterFive);
    EXPECT_EQ(delivery.ending, Delivery::Ending::Stopped);
    EXPECT_TRUE(journalLeft());
    state.StopRequested = false;
    // This gateway answers every message with a temporary failure.
    const SmsGateway withoutCentre(SmsGateway::Centre::Down);
    options.smsGateway = withoutCentre.address();
    // Yes to going on from the journal.
    messages.threeWayAnswers = {FakeMessages::Answer::Yes};
    messages.boxes.clear();
    // The 5 are from the stopped run, the 1 repeated number is D1 (S01's), and the 1 without a
    // mobile is N1.
    EXPECT_EQ(send(),
              u"נשלחו 0 הודעות; 0 מספרים לא הושגו. 5 מספרים קיבלו את ההודעה בהפצה הקודמת. 1 מספרים חזרו בחתך "
              "יותר מפעם אחת, והודעה נשלחה אליהם פעם אחת. ל-1 נמענים אין מספר נייד."_s)
        << "the numbers passed over before the failure are counted";
    EXPECT_EQ(delivery.ending, Delivery::Ending::Failed);
    EXPECT_EQ(delivery.notReached, 0) << "no recipient is blamed for the gateway";
    EXPECT_TRUE(journalLeft());
    // Three boxes: go on, send, and the failure.
    ASSERT_EQ(messages.boxes.size(), 3) << "to go on, to send, and the failure";
    EXPECT_EQ(messages.boxes[2].text,
              u"שער ה-SMS בכתובת %1 אינו מקבל הודעות כעת (%2).\nהדיוור נעצר; אפשר להפעיל אותו שוב מאוחר יותר, והוא "
              "ימשיך מהמקום שבו נעצר."_s.arg(isolated(withoutCentre.address()),
                                             isolated(u"Temporal failure, try again later."_s)));
    // No to going on starts over, and then No to the send question sends nothing, so the journal
    // from before stays.
    state.StopRequested = false;
    messages.threeWayAnswers = {FakeMessages::Answer::No};
    messages.answers = {false};
    EXPECT_EQ(send(), u"לא נשלח דבר."_s) << "starting over, then No to the count: the journal stays";
    messages.threeWayAnswers = {FakeMessages::Answer::Yes};
    // A different sort order is still the same campaign, so the journal applies.
    options.sortDir = 1;  // another order of the same numbers: the same campaign
    // The gateway's own parameters (its route to the operator) may stand in the address; a
    // fragment is never sent.
    options.smsGateway = gateway.address() + u"?smsc=fake#route"_s;
    messages.boxes.clear();
    // 14 valid numbers minus the 5 reached before leaves 9; X1..X3 are the 3 invalid ones.
    EXPECT_TRUE(send().startsWith(u"נשלחו 9 הודעות; 3 מספרים לא הושגו. 3 מהם אינם מספרי נייד תקינים. 5 מספרים "
                                  "קיבלו את ההודעה בהפצה הקודמת."_s));
    EXPECT_EQ(messages.boxes.value(1).text, u"לשלוח את ההודעה ל-9 מספרים?"_s) << "not to the five again";
    EXPECT_EQ(delivery.handled, delivery.total) << "the five are no work of this run";
    QStringList numbers;
    // Fourteen messages across both runs: the five before the stop and the nine now.
    for (const ReceivedSms& sms : gateway.received(14)) {
        numbers << sms.receiver;
        EXPECT_TRUE(sms.ucs2) << "Hebrew goes as UCS-2";
        if (sms.receiver == sNumber(7)) {
            EXPECT_EQ(sms.text(), u"שלום לקוח 7, מבצע חדש!"_s) << "each recipient's own name";
        }
    }
    EXPECT_EQ(numbers.size(), 14);
    // removeDuplicates returns how many it removed, so 0 means no receiver got two messages.
    EXPECT_EQ(numbers.removeDuplicates(), 0) << "nobody twice";
    // A completed campaign removes its journal.
    EXPECT_FALSE(journalLeft());
}

// The three entries match S02, S03 and U1 in three different forms, leaving 14 − 3 = 11 to send.
TEST_F(SmsCampaignTest, NumbersOnTheOptOutListInAnyFormAreLeftOutAndCounted)
{
    options.optOutFile = fileWith(u"optout.txt"_s, "+972 52 555 0002\n052-5550003\n+44 7911 123456\n");
    EXPECT_TRUE(send().startsWith(u"נשלחו 11 הודעות; 3 מספרים לא הושגו."_s));
    EXPECT_TRUE(messages.boxes.value(0).text.endsWith(u"ל-11 מספרים?"_s));
    for (const QString& number : receivers(11))
        EXPECT_FALSE(number == sNumber(2) || number == sNumber(3) || number == u"+447911123456"_s)
            << number.toStdString();
    // With region GB, the national form 07911 123456 is read as +447911123456, so U1 is left out.
    options.smsRegion = u"GB"_s;
    options.optOutFile = fileWith(u"gb.txt"_s, "07911 123456\n");
    cards(u"U1"_s, u"U1"_s);
    send();
    EXPECT_EQ(delivery.reached, 0) << "an entry in the region's own form is the international number";
}

// Four separate faults — unknown field, non-http scheme, a non-Latin sender and an unknown region
// — each get a line in a single critical box, and nothing reaches the gateway.
TEST_F(SmsCampaignTest, EveryFaultOfTheOptionsIsNamedInOneBoxBeforeAnythingIsAsked)
{
    options.smsText = u"שלום {{Nickname}}"_s;
    options.smsGateway = u"ftp://127.0.0.1/sendsms"_s;
    options.smsRegion = u"ZZ"_s;
    options.smsSender = u"פלמר בע\"מ"_s;
    send();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0],
              (Box{u"critical"_s, u"שגיאה"_s,
                   u"שדה לא מוכר בהודעה: {{Nickname}}\n"
                   "כתובת שער ה-SMS \"\u2068ftp://127.0.0.1/sendsms\u2069\" אינה כתובת http או https (בשדה \"כתובת "
                   "שער ה-SMS\").\n"
                   "השולח \"\u2068פלמר בע\"מ\u2069\" לא יגיע כך לנמענים: שולח של SMS הוא עד 11 אותיות לועזיות, ספרות "
                   "ורווחים, או מספר של עד 15 ספרות (בשדה \"שולח\").\n"
                   "אזור החיוג \"\u2068ZZ\u2069\" אינו מוכר; יש לכתוב קוד מדינה בן שתי אותיות, כמו IL (בשדה \"אזור "
                   "חיוג\")."_s}));
    // Text of only blanks counts as no text.
    options.smsText = u"  \n"_s;
    options.smsSender = u"PelmarTrade1"_s;  // one past the eleven
    messages.boxes.clear();
    send();
    EXPECT_TRUE(messages.boxes.value(0).text.startsWith(u"לא נכתבה הודעה (בשדה \"תוכן ההודעה\")."_s));
    EXPECT_TRUE(messages.boxes.value(0).text.contains(u"PelmarTrade1"_s));
    // Senders that pass: exactly eleven letters, a number of up to 15 digits, and a blank one.
    // Only refusals that name the sender are checked.
    for (const QString& sender : {u"PelmarTrade"_s, u"+972501234567"_s, u" "_s}) {
        options.smsSender = sender;
        EXPECT_EQ(smsRefusals(options).filter(u"השולח"_s), QStringList()) << sender.toStdString();
    }
    // None of the runs in this test sent anything.
    EXPECT_TRUE(gateway.received(0).isEmpty());
}

}  // namespace
}  // namespace pelmar::test
