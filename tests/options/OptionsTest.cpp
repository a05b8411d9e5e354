#include "common/Failure.h"
#include "options/Lists.h"
#include "options/OptionBindings.h"
#include "settings/SettingsStore.h"
#include "support/FailureOf.h"
#include "support/Isolated.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

class Options : public Isolated {
protected:
    QString key(const QString& name) const { return store.value(u"Pelmar"_s, u"Params"_s, name, u"<none>"_s); }
    void setKey(const QString& name, const QString& value) { store.setValue(u"Pelmar"_s, u"Params"_s, name, value); }

    SettingsStore store{configFolder()};
};

// Options whose every field differs from a fresh one; the sales employee list has three entries.
MailingOptions changedEverything()
{
    MailingOptions options;
    options.agents = {{u"א"_s, 1}, {u"ב"_s, 2}, {u"ג"_s, 3}};
    for (const OptionBinding& binding : optionBindings()) {
        switch (binding.kind) {
        case OptionKind::Text:
        case OptionKind::Tag: binding.text(options) = u"ערך '%1'"_s.arg(binding.control); break;
        case OptionKind::ListIndex: binding.number(options) = binding.entries(options) - 1; break;
        case OptionKind::Check: binding.flag(options) = !binding.flag(options); break;
        case OptionKind::Choice: binding.number(options) = 2; break;
        }
    }
    return options;
}

TEST_F(Options, SavingThenLoadingGivesBackEveryStoredOptionAndOtherActionsTouchNothing)
{
    const MailingOptions changed = changedEverything();
    MailingOptions saved = changed;
    SetGetRegParams(1, store, saved);
    MailingOptions loaded;
    loaded.agents = changed.agents;
    SetGetRegParams(2, store, loaded);
    for (const OptionBinding& binding : optionBindings()) {
        const QString expected = optionText(binding, binding.key.isEmpty() ? MailingOptions{} : changed);
        EXPECT_EQ(optionText(binding, loaded), expected) << binding.control.toStdString();
    }

    setKey(u"Rows"_s, u"4"_s);
    for (unsigned char action : {0, 3}) {
        SetGetRegParams(action, store, saved);
        EXPECT_EQ(saved, changed) << int(action);
    }
    EXPECT_EQ(key(u"Rows"_s), u"4"_s);
}

TEST_F(Options, AnEmptyStoreLoadsTheDefaultsAndSavingWritesEachKeyAsItsText)
{
    MailingOptions options;
    options.cols = u"7"_s;
    options.faxTransport = 2;
    SetGetRegParams(2, store, options);
    EXPECT_EQ(options, MailingOptions{}) << "every field back at its default";
    SetGetRegParams(1, store, options);
    struct stat info {};
    ASSERT_EQ(::stat(store.filePath(u"Pelmar"_s).toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // WinFax and a message per recipient; no sales employee while the list is empty; an expression
    // key only for a free merge row; the connection keys belong to the logon dialog; the start
    // position is not kept.
    const QString keys = u"Rows=8|Copies=1|ShowAttn=1|AddressFrom=2|FaxDelay=5|LocalAreaPrefix=04|EmailGroupSize=20|"
                         u"FromDate=01/01/1980|ToDate=01/01/2025|FaxSubject=מבצע השבוע|EmailSubject=מבצעי השבוע|"
                         u"OutType=0|UseTitle12=0|DeptField=0|OptOLE1=True|OptOLE2=False|OptEmailMethod1=True|"
                         u"Agent=-1|UseFaxField7=0|ConnPWD=<none>|StartFrom=<none>|FaxExpr0=<none>|FaxExpr1=<none>|"
                         u"FaxExpr2=<none>|FaxExpr3=<none>|FaxExpr4=|FaxExpr5=|FaxExpr6=|FaxExpr7="_s;
    for (const QString& pair : keys.split(u'|'))
        EXPECT_EQ(key(pair.section(u'=', 0, 0)), pair.section(u'=', 1)) << pair.toStdString();
}

// The sales employee list is filled from the company, so a stored index is read against the list's
// own length; one past it is refused and the option left as it was, and kept in the store.
TEST_F(Options, AStoredSalesEmployeeIsReadAgainstTheListOfItsOwnLengthAndKeptWithoutOne)
{
    MailingOptions options;
    options.agents = {{u"א"_s, 1}, {u"ב"_s, 2}};
    for (const auto& [stored, index] : {std::pair{u"1"_s, 1}, {u"2"_s, 1}}) {
        setKey(u"Agent"_s, stored);
        SetGetRegParams(2, store, options);
        EXPECT_EQ(options.agentIndex, index) << "the last entry, then one past it";
    }
    options.agents.clear();
    options.agentIndex = -1;
    SetGetRegParams(1, store, options);
    EXPECT_EQ(key(u"Agent"_s), u"2"_s) << "a list that could not be read offered no choice: the stored one stays";
    MailingOptions chosen;
    chosen.agents = {{u"א"_s, 1}, {u"ב"_s, 2}};
    chosen.agentIndex = 1;
    EXPECT_TRUE(sameStoredOptions(options, chosen)) << "so saving it is no change";
    EXPECT_FALSE(sameStoredOptions(chosen, options));
}

TEST_F(Options, OptionButtonsOfAGroupTurnEachOtherOff)
{
    const struct {
        QString first, second;
        int transport;
        const char* why;
    } steps[] = {{u"False"_s, u"True"_s, 2, ""},
                 {u"true"_s, u"False"_s, 1, "turning the fax service off leaves WinFax on"},
                 {u"False"_s, u"False"_s, 0, "both stored false leave no transport chosen"},
                 {u"-1"_s, u"0"_s, 1, "a number is a truth value, nonzero true"}};
    MailingOptions options;
    for (const auto& step : steps) {
        setKey(u"OptOLE1"_s, step.first);
        setKey(u"OptOLE2"_s, step.second);
        SetGetRegParams(2, store, options);
        EXPECT_EQ(options.faxTransport, step.transport) << step.why;
    }
}

TEST_F(Options, EachKindOfOptionTakesItsTextOrRefusesItByName)
{
    MailingOptions options;
    const auto set = [&](const char16_t* control, const QString& text) {
        setOptionText(*optionNamed(QString::fromUtf16(control)), options, text);
    };
    set(u"txtRows", u" 12 "_s);
    EXPECT_EQ(options.rows, u" 12 "_s) << "a text box keeps the text as typed";
    set(u"CmbSortBy", u" 5 "_s);
    EXPECT_EQ(options.sortBy, 5);
    set(u"CmbSortBy", u"-1"_s);
    EXPECT_EQ(options.sortBy, -1) << "nothing chosen";
    set(u"ChkTitle_12", u"1"_s);
    EXPECT_TRUE(options.useTitle[12]);
    set(u"LblDept", u"1"_s);
    EXPECT_EQ(options.deptTag, u"1"_s);

    const std::pair<const char16_t*, QString> refused[]
        = {{u"CmbSortBy", u"6"_s},  {u"CmbSortBy", u"-2"_s},    {u"CmbSortBy", u"x"_s},
           {u"ChkTitle_0", u"2"_s}, {u"ChkTitle_0", u"true"_s}, {u"OptOLE_2", u"maybe"_s}};
    for (const auto& [control, text] : refused) {
        const MailingOptions before = options;
        EXPECT_EQ(failureOf([&, control = control, text = text] { set(control, text); }),
                  u"Invalid property value \"%1\" for %2."_s.arg(text, QString::fromUtf16(control)));
        EXPECT_EQ(options, before) << "a refused text changes nothing";
    }
    EXPECT_EQ(optionNamed(u"chkfaxfield_1"_s), nullptr) << "names are matched exactly";
    EXPECT_EQ(optionNamed(u"Label56"_s), nullptr);
}

}  // namespace
}  // namespace pelmar::test
