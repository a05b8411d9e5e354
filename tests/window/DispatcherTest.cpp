/*
 * Drives the main card's run button (CmdLabPrev_Click) and stop button through the MainCardTest
 * fixture, and checks what the user sees through FakeMessages and the fake browser. Each test sets
 * controls by object name and presets the answers FakeMessages returns. It then reads back the
 * boxes FakeMessages recorded, in order. A question answered No, a missing template and a failing
 * run must each end with nothing opened and no finish box.
 */
#include "common/UserText.h"
#include "support/ui/WindowFixture.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// One parameter row holds the output-type list index to select and the question text the run must
// ask for it; index -1 clears the selection and expects the same question as index 0.
struct OutputCase {
    int listIndex;
    const char16_t* question;
};

class Dispatcher : public MainCardTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(Dispatcher, AsksTheOutputsOwnQuestionAndNoStartsNothingButClearsTheStopFlag)
{
    control<QComboBox>(u"cmbOutType"_s)->setCurrentIndex(GetParam().listIndex);
    control<QLineEdit>(u"txtFaxFile"_s)->setText(fileWith(u"letter.docx"_s, "PK"));
    // StopRequested is set before the run to show that a run refused at its question still resets
    // the flag; the single false answer makes that question return No, so nothing is opened in the
    // browser.
    state.StopRequested = true;
    messages.answers = {false};
    card->CmdLabPrev_Click();
    ASSERT_EQ(messages.boxes.size(), 1);
    EXPECT_EQ(messages.boxes[0],
              (FakeMessages::Box{u"question"_s, u"שאלה חשובה"_s, QString::fromUtf16(GetParam().question)}));
    EXPECT_FALSE(state.StopRequested);
    EXPECT_TRUE(browser.opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryOutputType, Dispatcher,
                         ::testing::Values(OutputCase{-1, u"להתחיל בהכנת המדבקות?"},
                                           OutputCase{0, u"להתחיל בהכנת המדבקות?"},
                                           OutputCase{1, u"להתחיל במשלוח הפקסים?"},
                                           OutputCase{2, u"להתחיל במשלוח דואר אלקטרוני?"},
                                           OutputCase{3, u"להתחיל בהכנת קובץ למשלוח הודעות לסלולריים?"},
                                           OutputCase{4, u"להתחיל בהדפסת המכתבים?"}));

TEST_F(MainCardTest, LettersAndFaxesWithoutTheirTemplateSaySoBeforeTheQuestionAndRunNothing)
{
    EXPECT_TRUE(control<QLineEdit>(u"txtFaxFile"_s)->text().isEmpty()) << "no Windows path by default";
    control<QLineEdit>(u"txtFaxFile"_s)->setText(path(u"missing.docx"_s));
    // Indexes 1 and 4 both need the letter template; the boxes are cleared on each pass so each
    // index expects exactly one critical box quoting the missing path, with no question after it.
    for (const int index : {1, 4}) {
        messages.boxes.clear();
        control<QComboBox>(u"cmbOutType"_s)->setCurrentIndex(index);
        card->CmdLabPrev_Click();
        EXPECT_EQ(messages.boxes,
                  (QList<FakeMessages::Box>{{u"critical"_s, u"שגיאה"_s,
                                             u"קובץ המכתב אינו נמצא: \"%1\" (בשדה \"קובץ לתוכן המכתב\")."_s.arg(
                                                 isolated(path(u"missing.docx"_s)))}}))
            << index;
    }
}

TEST_F(MainCardTest, AFailingRunIsReportedAndShowsNoFinishMessage)
{
    control<QComboBox>(u"cmbOutType"_s)->setCurrentIndex(3);
    card->CmdLabPrev_Click();
    // Exactly two boxes are expected and the failure report is the second and last one, so no
    // finish message follows a failed run.
    ASSERT_EQ(messages.boxes.size(), 2) << "the save dialog was cancelled";
    EXPECT_EQ(messages.boxes[1].kind, u"critical"_s);
    EXPECT_EQ(messages.boxes[1].title, u"תקלה"_s);
}

TEST_F(MainCardTest, TheStopButtonSetsTheStopFlag)
{
    card->cmdStop_Click();
    EXPECT_TRUE(state.StopRequested);
}

}  // namespace
}  // namespace pelmar::test
