#include "cli/CommandLine.h"

#include "outputs/Output.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

using Argument = CommandLineUse::Argument;

// The commands that are not outputs.
const QString kDemo = u"demo"_s;
const QString kSql = u"sql"_s;
const QString kOptOut = u"optout"_s;

bool isCommand(const QString& word)
{
    return word == kDemo || word == kSql || word == kOptOut || outputNamed(word);
}

// The output commands that take the argument, joined for a message.
QString commandsTaking(Argument argument)
{
    QStringList names;
    for (const Output* output : outputTable()) {
        if (!output->name().isEmpty() && output->commandLine().argument == argument)
            names << output->name();
    }
    return names.join(u" and "_s);
}

// The numbers of a list such as "100,102", each from low to high.
QList<int> numbers(const QString& option, const QString& text, int low, int high)
{
    QList<int> list;
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = piece.trimmed().toInt(&ok);
        if (!ok)
            throw UsageError(u"%1 takes whole numbers separated by commas, not \"%2\""_s.arg(option, text));
        if (number < low || number > high)
            throw UsageError(u"%1 takes numbers from %2 to %3, not %4"_s.arg(option).arg(low).arg(high).arg(number));
        list << number;
    }
    if (list.isEmpty())
        throw UsageError(u"%1 takes whole numbers separated by commas, not \"%2\""_s.arg(option, text));
    return list;
}

// The output that takes the word as its file option (--pdf, --preview); null when none does.
const Output* fileOptionOutput(const QString& word)
{
    const auto found = std::find_if(outputTable().begin(), outputTable().end(),
                                    [&word](const Output* output) { return output->commandLine().fileOption == word; });
    return found == outputTable().end() ? nullptr : *found;
}

int kindIn(const QString& text, int low, int high)
{
    bool ok = false;
    const int kind = text.toInt(&ok);
    if (!ok || kind < low || kind > high)
        throw UsageError(u"--kind takes a number from %1 to %2, not \"%3\""_s.arg(low).arg(high).arg(text));
    return kind;
}

class Parser {
public:
    explicit Parser(const QStringList& arguments) : arguments_(arguments) {}

    CommandLine parse()
    {
        CommandLine line;
        while (position_ < arguments_.size()) {
            const QString word = arguments_[position_++];
            if (!word.startsWith(u'-'))
                positional(line, word);
            else
                option(line, word);
        }
        // Asked after a command ("pelmar sms --help"), they answer without its arguments.
        if (line.help || line.version || line.controls)
            return line;
        if (line.command.isEmpty())
            throw UsageError(u"no command given"_s);
        checkOutputArguments(line);
        checkOptOut(line);
        checkOwnFiles(line);
        return line;
    }

private:
    static void checkOptOut(const CommandLine& line)
    {
        if (line.command != kOptOut)
            return;
        if (line.optOutAction != u"add"_s && line.optOutAction != u"remove"_s && line.optOutAction != u"list"_s)
            throw UsageError(u"optout takes add VALUE..., remove VALUE... or list"_s);
        if (line.optOutAction != u"list"_s && line.optOutValues.isEmpty())
            throw UsageError(u"optout %1 needs the addresses or numbers"_s.arg(line.optOutAction));
        if (line.optOutAction == u"list"_s && !line.optOutValues.isEmpty())
            throw UsageError(u"optout list takes no values"_s);
    }

    // demo and optout keep their own files and leave the options as stored: a --save, or a
    // --set demo never reads, would be lost without a word.
    static void checkOwnFiles(const CommandLine& line)
    {
        if (line.save && (line.command == kDemo || line.command == kOptOut))
            throw UsageError(u"--save does not belong to %1"_s.arg(line.command));
        if (!line.sets.isEmpty() && line.command == kDemo)
            throw UsageError(u"--set does not belong to demo"_s);
    }

    static void checkOutputArguments(const CommandLine& line)
    {
        if (!line.command.isEmpty() && !line.fileOption.isEmpty() && !outputNamed(line.command, line.fileOption))
            throw UsageError(u"%1 does not belong to %2"_s.arg(line.fileOption, line.command));
        const Output* output = outputNamed(line.command, line.fileOption);
        const CommandLineUse use = output ? output->commandLine() : CommandLineUse{};
        // sql prints, demo and optout keep their own files, and an output that sends writes none
        // but the one its option names (letters --pdf FILE): a file named to them would be ignored.
        const bool namedByOption = !line.fileOption.isEmpty() && use.fileOptionTakesFile;
        if (!line.output.isEmpty() && !line.command.isEmpty() && (!output || (output->sends() && !namedByOption)))
            throw UsageError(
                u"-o does not belong to %1"_s.arg(QStringList{line.command, line.fileOption}.join(u' ').trimmed()));
        if (use.argument == Argument::CardCode && line.cardCode.isEmpty())
            throw UsageError(u"%1 needs the code of the card"_s.arg(line.command));
        if (use.fileRequired && line.output.isEmpty())
            throw UsageError(u"%1 needs the file to write: -o FILE"_s.arg(line.command));
        if (line.testAddress && line.command != u"email"_s)
            throw UsageError(u"--test belongs to email"_s);
        if (line.kind) {
            if (line.command != kSql && use.argument != Argument::Kind)
                throw UsageError(u"--kind belongs to %1 and sql"_s.arg(commandsTaking(Argument::Kind)));
            kindIn(QString::number(*line.kind), line.command == kSql ? 1 : 2, 6);
        }
    }

    // A second --cards, --groups or --properties would replace the first, and the run would leave
    // out what the first named.
    static void namedOnce(const QString& option, bool first)
    {
        if (!first)
            throw UsageError(u"%1 is named twice: give all of it in one"_s.arg(option));
    }

    // A blank value (a script's unset variable) is refused: read as the option left out, a
    // --test, --cards or --groups that was to narrow a run would let it go to everyone.
    QString value(const QString& option)
    {
        if (position_ >= arguments_.size())
            throw UsageError(u"%1 needs a value"_s.arg(option));
        const QString& given = arguments_[position_++];
        if (given.trimmed().isEmpty())
            throw UsageError(u"%1 needs a value, not a blank one"_s.arg(option));
        return given;
    }

    static bool takes(const QString& command, Argument argument)
    {
        const Output* output = outputNamed(command);
        return output && output->commandLine().argument == argument;
    }

    void positional(CommandLine& line, const QString& word)
    {
        if (line.command.isEmpty()) {
            if (!isCommand(word))
                throw UsageError(u"unknown command \"%1\""_s.arg(word));
            line.command = word;
        } else if (takes(line.command, Argument::CardCode) && line.cardCode.isEmpty()) {
            line.cardCode = word;
        } else if (line.command == kOptOut && line.optOutAction.isEmpty()) {
            line.optOutAction = word;
        } else if (line.command == kOptOut) {
            line.optOutValues << word;
        } else {
            throw UsageError(u"unexpected \"%1\""_s.arg(word));
        }
    }

    void option(CommandLine& line, const QString& word)
    {
        const Output* chosen = fileOptionOutput(word);
        if (chosen && !chosen->commandLine().fileOptionTakesFile) {
            if (!line.fileOption.isEmpty())
                throw UsageError(u"%1 and %2 cannot go together"_s.arg(line.fileOption, word));
            line.fileOption = word;
        } else if (const bool fileOption = chosen != nullptr; fileOption || word == u"-o"_s || word == u"--output"_s) {
            if (fileOption && !line.fileOption.isEmpty() && line.output.isEmpty())
                throw UsageError(u"%1 and %2 cannot go together"_s.arg(line.fileOption, word));
            if (!line.output.isEmpty() || (fileOption && !line.fileOption.isEmpty()))
                throw UsageError(u"the file to write is named twice (%1)"_s.arg(word));
            // Whole from here on: the run names it in its messages and saves it with --save,
            // and a name that starts with "-" must not read as an option to the viewer.
            line.output = QFileInfo(value(word)).absoluteFilePath();
            if (fileOption)
                line.fileOption = word;
        } else if (word == u"--open"_s) {
            line.open = true;
        } else if (word == u"--force"_s) {
            line.force = true;
        } else if (word == u"--kind"_s) {
            line.kind = kindIn(value(word), 1, 6);
        } else if (word == u"--all-details"_s) {
            line.allDetails = true;
        } else if (word == u"--no-order"_s) {
            line.noOrder = true;
        } else if (word == u"--set"_s) {
            const QString assignment = value(word);
            const qsizetype equals = assignment.indexOf(u'=');
            if (equals <= 0)
                throw UsageError(u"--set takes NAME=VALUE, not \"%1\""_s.arg(assignment));
            line.sets.append({assignment.left(equals), assignment.mid(equals + 1)});
        } else if (word == u"--save"_s) {
            line.save = true;
        } else if (word == u"--card"_s) {
            line.cards << value(word);
        } else if (word == u"--cards"_s) {
            namedOnce(word, line.cardsFile.isEmpty());
            line.cardsFile = value(word);
        } else if (word == u"--groups"_s) {
            namedOnce(word, !line.groups);
            line.groups = numbers(word, value(word), 1, std::numeric_limits<qint16>::max());
        } else if (word == u"--properties"_s) {
            namedOnce(word, !line.properties);
            line.properties = numbers(word, value(word), 1, 64);
        } else if (word == u"--relation"_s) {
            line.relation = value(word).toUpper();
            if (line.relation != u"AND"_s && line.relation != u"OR"_s)
                throw UsageError(u"--relation takes AND or OR"_s);
        } else if (word == u"--yes"_s) {
            line.yes = true;
        } else if (word == u"--restart"_s) {
            line.restart = true;
        } else if (word == u"--test"_s) {
            line.testAddress = value(word);
        } else if (word == u"--help"_s || word == u"-h"_s) {
            line.help = true;
        } else if (word == u"--version"_s) {
            line.version = true;
        } else if (word == u"--controls"_s) {
            line.controls = true;
        } else {
            throw UsageError(u"unknown option \"%1\""_s.arg(word));
        }
    }

    const QStringList& arguments_;
    qsizetype position_ = 0;
};

}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    return Parser(arguments).parse();
}

namespace {

// "  SYNOPSIS   summary", the summary on a line of its own under a synopsis too long to share one.
QString commandLine(const QString& synopsis, const QString& summary)
{
    constexpr int kSummaryColumn = 42;
    QString line = u"  "_s + synopsis;
    if (line.size() + 1 > kSummaryColumn)
        line += u'\n' + QString(kSummaryColumn, u' ');
    else
        line = line.leftJustified(kSummaryColumn);
    return line + summary + u'\n';
}

}  // namespace

QString usageText()
{
    QString commands = commandLine(u"demo [--force]"_s, u"create the demo company and point the settings at it"_s);
    for (const Output* output : outputTable()) {
        if (!output->name().isEmpty())
            commands += commandLine(output->commandLine().synopsis, output->commandLine().summary);
    }
    commands += commandLine(u"sql [--kind 1..6] [--all-details] [--no-order]"_s, u"print the recipient statement"_s);
    commands += commandLine(u"optout add|remove VALUE... | list"_s,
                            u"keep the opt-out list: addresses and numbers never written to"_s);
    return uR"(Usage: pelmar                       open the window
       pelmar COMMAND [options]     run headless from the saved settings

Commands:
)"_s + commands
        + uR"(
Options for every command:
  -o, --output FILE     the file to write instead of the output's own (labels, list, card, sms,
                        letters --preview)
  --set NAME=VALUE      set a control after the settings are loaded (text, list index, 0/1,
                        true/false, or LblDept's tag); repeatable; not with demo
  --save                store the options afterwards, as the save button does (not the cards,
                        groups and properties picked for the run; not with demo and optout)
  --card CODE           hand-pick a card (repeatable); --cards FILE reads one code per line
  --groups CODE,...     card groups (turns the card type criterion on)
  --properties N,...    card properties 1..64 (turns the properties criterion on)
  --relation AND|OR     how the properties combine
  --yes                 answer Yes to the questions a run asks: confirm a run that sends or
                        prints, and go on with a campaign where it stopped
  --restart             start a campaign that stopped half-way over (everyone again)
  --test ADDRESS        with email: send one test message to ADDRESS, built for the first
                        recipient, instead of the campaign (asks nothing, journals nothing)
  --kind N              with list and sql: 2 labels, 3 faxes, 4 e-mail, 5 SMS, 6 printed
                        letters; with sql also 1, the card picker's list
  -h, --help, --version
  --controls            print the control names --set takes, one a line

A command that sends or prints (letters, fax, email, sms --send) asks its question on the terminal
(default No); without a terminal it sends nothing unless --yes is given. A campaign that stopped
half-way is continued with --yes, started over with --restart; on a terminal the question's
default is to send nothing.

Exit status: 0 done (every recipient reached), 1 the run failed, was refused or sent nothing,
2 a usage error, 3 the run ended with some recipients not reached (those an e-mail, fax or
SMS run tried are listed in pelmar-dropped.csv in the temporary folder; a run that stopped
says how far it got).
)"_s;
}

}  // namespace pelmar
