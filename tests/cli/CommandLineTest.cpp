/*
 * Checks that CommandLine::parse refuses each malformed command line with a UsageError whose
 * message names the mistake. refusalOf turns a parse into a string that is empty when no
 * UsageError is thrown, so each case compares a single string. The cases cover a missing or
 * unknown command, unknown options, missing or blank values, numbers out of range, options given
 * to a command they do not belong to, and options given twice.
 */
#include "cli/CommandLine.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {
namespace {

// The usage error a command line gives; empty when it is understood.
QString refusalOf(const QStringList& arguments)
{
    // Only UsageError is caught. Any other exception escapes and fails the test instead of passing
    // as a refusal.
    try {
        CommandLine::parse(arguments);
    } catch (const UsageError& usage) {
        return usage.message();
    }
    // Reached only when parse returns normally, so a line that parses compares as empty against
    // the expected refusal.
    return {};
}

TEST(CommandLine, EachMistakeIsRefusedWithAMessageThatNamesIt)
{
    // Each pair holds an argument list and the exact message expected. --output is reported as -o.
    // A repeated --cards, --groups or --properties asks for everything to be given at once, while
    // a second output name reports its own spelling, as in "-o a --pdf b" giving "(--pdf)".
    const std::pair<QStringList, QString> cases[] = {
        {{}, u"no command given"_s},
        {{u"launch"_s}, u"unknown command \"launch\""_s},
        {{u"faxes"_s}, u"unknown command \"faxes\""_s},
        {{u"labels"_s, u"--bogus"_s}, u"unknown option \"--bogus\""_s},
        {{u"labels"_s, u"-o"_s}, u"-o needs a value"_s},
        {{u"email"_s, u"--test"_s, QString()}, u"--test needs a value, not a blank one"_s},
        {{u"labels"_s, u"--cards"_s, u" "_s}, u"--cards needs a value, not a blank one"_s},
        {{u"labels"_s, u"--groups"_s, u","_s}, u"--groups takes whole numbers separated by commas, not \",\""_s},
        {{u"card"_s}, u"card needs the code of the card"_s},
        {{u"card"_s, u"C1"_s, u"C2"_s}, u"unexpected \"C2\""_s},
        {{u"sms"_s}, u"sms needs the file to write: -o FILE"_s},
        {{u"labels"_s, u"--test"_s, u"me@x.test"_s}, u"--test belongs to email"_s},
        {{u"labels"_s, u"--kind"_s, u"3"_s}, u"--kind belongs to list and sql"_s},
        {{u"list"_s, u"--kind"_s, u"1"_s}, u"--kind takes a number from 2 to 6, not \"1\""_s},
        {{u"list"_s, u"--kind"_s, u"7"_s}, u"--kind takes a number from 1 to 6, not \"7\""_s},
        {{u"sql"_s, u"--kind"_s, u"0"_s}, u"--kind takes a number from 1 to 6, not \"0\""_s},
        {{u"labels"_s, u"--set"_s, u"=1"_s}, u"--set takes NAME=VALUE, not \"=1\""_s},
        {{u"labels"_s, u"--set"_s, u"txtRows"_s}, u"--set takes NAME=VALUE, not \"txtRows\""_s},
        {{u"labels"_s, u"--properties"_s, u"0"_s}, u"--properties takes numbers from 1 to 64, not 0"_s},
        {{u"labels"_s, u"--properties"_s, u"64,65"_s}, u"--properties takes numbers from 1 to 64, not 65"_s},
        {{u"labels"_s, u"--groups"_s, u"100,65636"_s}, u"--groups takes numbers from 1 to 32767, not 65636"_s},
        {{u"labels"_s, u"--groups"_s, u"32768"_s}, u"--groups takes numbers from 1 to 32767, not 32768"_s},
        {{u"labels"_s, u"--groups"_s, u"0"_s}, u"--groups takes numbers from 1 to 32767, not 0"_s},
        {{u"labels"_s, u"--groups"_s, u"1,x"_s}, u"--groups takes whole numbers separated by commas, not \"1,x\""_s},
        {{u"labels"_s, u"--relation"_s, u"XOR"_s}, u"--relation takes AND or OR"_s},
        {{u"list"_s, u"--pdf"_s, u"a.pdf"_s}, u"--pdf does not belong to list"_s},
        {{u"sql"_s, u"-o"_s, u"a.sql"_s}, u"-o does not belong to sql"_s},
        {{u"email"_s, u"-o"_s, u"a"_s}, u"-o does not belong to email"_s},
        {{u"sms"_s, u"--send"_s, u"-o"_s, u"a"_s}, u"-o does not belong to sms --send"_s},
        {{u"optout"_s, u"list"_s, u"--output"_s, u"a"_s}, u"-o does not belong to optout"_s},
        {{u"optout"_s, u"add"_s, u"a@b.co"_s, u"--set"_s, u"txtOptOutFile=x"_s, u"--save"_s},
         u"--save does not belong to optout"_s},
        {{u"demo"_s, u"--save"_s}, u"--save does not belong to demo"_s},
        {{u"demo"_s, u"--set"_s, u"txtRows=2"_s}, u"--set does not belong to demo"_s},
        {{u"labels"_s, u"--pdf"_s}, u"--pdf needs a value"_s},
        {{u"labels"_s, u"-o"_s, u"a"_s, u"--pdf"_s, u"b"_s}, u"the file to write is named twice (--pdf)"_s},
        {{u"labels"_s, u"-o"_s, u"a"_s, u"-o"_s, u"b"_s}, u"the file to write is named twice (-o)"_s},
        {{u"letters"_s, u"--preview"_s, u"--pdf"_s, u"b"_s}, u"--preview and --pdf cannot go together"_s},
        {{u"sms"_s, u"--cards"_s, u"a"_s, u"--cards"_s, u"b"_s}, u"--cards is named twice: give all of it in one"_s},
        {{u"list"_s, u"--groups"_s, u"1"_s, u"--groups"_s, u"2"_s},
         u"--groups is named twice: give all of it in one"_s},
        {{u"list"_s, u"--properties"_s, u"1"_s, u"--properties"_s, u"2"_s},
         u"--properties is named twice: give all of it in one"_s},
    };
    // The joined arguments are printed on failure so the failing case can be found.
    for (const auto& [arguments, refusal] : cases)
        EXPECT_EQ(refusalOf(arguments), refusal) << arguments.join(u' ').toStdString();
}

}  // namespace
}  // namespace pelmar::test
