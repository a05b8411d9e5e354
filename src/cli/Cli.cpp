#include "cli/Cli.h"

#include "cli/CommandLine.h"
#include "common/Console.h"
#include "common/DesktopBrowser.h"
#include "common/Failure.h"
#include "common/PrivateFiles.h"
#include "common/SessionState.h"
#include "common/UserText.h"
#include "db/Connection.h"
#include "db/DatabaseClient.h"
#include "demo/DemoCompany.h"
#include "options/OptionBindings.h"
#include "outputs/Initialisation.h"
#include "outputs/OptOutList.h"
#include "outputs/Output.h"
#include "selection/PickerData.h"
#include "selection/SelectBuilder.h"
#include "selection/SelectedCards.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <new>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

volatile std::sig_atomic_t stopSignalled = 0;

extern "C" void askToStop(int)
{
    stopSignalled = 1;
}

// SIGTERM and Ctrl-C stop a run as the stop button does: a sending run ends after its current
// message, its journal closed and its finish said. A second one ends the program at once.
void stopOnSignals()
{
    struct sigaction action {};
    action.sa_handler = askToStop;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Ends what a command prints. Output that could not be written (a full disk under "> file") is
// the command's failure: a script keeping a backup of the opt-out list must not read 0.
void endOut()
{
    out().flush();
    if (out().status() != QTextStream::Ok)
        throw Failure(u"לא ניתן לכתוב את הפלט (stdout): %1"_s.arg(systemReason()));
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

void setOption(MailingOptions& options, const QString& name, const QString& value)
{
    const OptionBinding* binding = optionNamed(name);
    if (!binding)
        throw UsageError(u"--set: there is no control \"%1\" to set"_s.arg(name));
    try {
        setOptionText(*binding, options, value);
    } catch (const Failure&) {
        throw UsageError(u"--set: %1 cannot take \"%2\""_s.arg(name, value));
    }
}

// One code a line (the first column of a tab-separated file, every line counted), read by the
// reader of the window's "select by file" but not with the column and header line it stores.
QStringList cardsFromFile(const QString& path)
{
    try {
        return readCardFile(path, 1, false);
    } catch (const Failure& failure) {
        throw UsageError(u"--cards: "_s + withoutIsolates(failure.description()));
    }
}

// The options of the command line over the loaded ones, as --save stores them: the --set values,
// and the letters' files where the command names them.
void applyOptions(const CommandLine& line, MailingOptions& options)
{
    for (const auto& [name, value] : line.sets)
        setOption(options, name, value);
    if (line.command == u"letters"_s && line.fileOption == u"--pdf-dir"_s)
        options.letterFolder = line.output;
    if (line.command == u"letters"_s && line.fileOption == u"--pdf"_s)
        options.letterFolder = QFileInfo(line.output).absolutePath();
    if (line.command == u"letters"_s && !line.fileOption.isEmpty() && line.fileOption != u"--preview"_s)
        options.letterTarget = line.fileOption == u"--pdf-dir"_s ? 1 : 2;
}

// The text of a plain message is not stored (the window keeps it while it is open): an e-mail run
// from here without it would send the box's first text, not the one the user wrote. Text given
// beside an HTML body file would not be sent at all.
void requireEmailText(const CommandLine& line, const MailingOptions& options)
{
    if (line.command != u"email"_s)
        return;
    const bool textGiven = std::any_of(line.sets.begin(), line.sets.end(),
                                       [](const auto& set) { return set.first == u"txtEmailContent"_s; });
    const bool htmlBody = !options.emailHtmlBody.trimmed().isEmpty();
    const bool blank = options.emailContent.trimmed().isEmpty();
    if (htmlBody && textGiven && !blank)
        throw UsageError(u"email: the text of txtEmailContent is not sent while an HTML file is the body "
                         "(txtEmailHTMLBody); to send the text, clear it with --set txtEmailHTMLBody="_s);
    if (!htmlBody && (!textGiven || blank))
        throw UsageError(u"email: the message's text is not stored; give it with --set txtEmailContent=TEXT (not a "
                         "blank one), or name an HTML file for the body with --set txtEmailHTMLBody=FILE"_s);
}

// The cards, groups and properties picked for this run alone: each switches its criterion on, as
// the pickers of the window do, after --save has stored the options. The picks are the run's
// and not stored, and a criterion stored on without them would take every card of the type.
void applyPicks(const CommandLine& line, const QStringList& cards, MailingOptions& options, SessionState& state)
{
    if (!cards.isEmpty()) {
        replaceSelectedCards(state, cards);
        options.selectAccount = true;
    }
    if (line.groups) {
        state.clearCardGroups();
        for (const int code : *line.groups)
            state.SelCardGroups.append({static_cast<short>(code), true});
        options.catCode = true;
    }
    if (line.properties) {
        state.QryGroupSel.fill(false);
        for (const int n : *line.properties)
            state.QryGroupSel[n] = true;
        options.properties = true;
    }
    if (!line.relation.isEmpty())
        state.QryGroupRelation = line.relation;
}

// The output the command names. "letters" alone makes them as the settings' letter target has
// them, as the window's run does: a cron job's letters are not printed when the window keeps PDF.
const Output& outputOf(const CommandLine& line, const MailingOptions& options)
{
    if (line.command == u"letters"_s && line.fileOption.isEmpty())
        return lettersChosenFor(options);
    return *outputNamed(line.command, line.fileOption);
}

// "sql": the recipient statement of the chosen (or the requested) kind.
void printStatement(const CommandLine& line, const MailingOptions& options, SessionState& state,
                    const DatabaseClient& database)
{
    state.SboVersionLevel = -1;
    state.SboVersionLevel = GetSboVersionLevel(database, companyConnString(state));
    const short kind = line.kind ? static_cast<short>(*line.kind) : chosenOutputKind(options.outType);
    // The statement is the user's to copy: shown as it is, unless a terminal would obey it.
    const QString statement = recipientStatement(options, state, kind, line.allDetails, !line.noOrder);
    out() << (::isatty(STDOUT_FILENO) ? forConsole(statement) : statement) << u'\n';
    endOut();
}

// 0 when the run did all it had to; for an output that sends: 1 when nobody was reached and
// somebody should have been, 3 when some recipients were not reached.
int exitStatus(const Output& output, const RunContext& context, const ConsoleMessages& messages)
{
    const Delivery& delivery = context.delivery;
    if (!output.sends())
        return messages.failed() ? 1 : 0;
    if (delivery.ending == Delivery::Ending::Completed && delivery.notReached == 0 && !messages.failed())
        return 0;
    return delivery.reached > 0 ? 3 : 1;
}

// Runs an output; an output that sends or prints runs only once its question was answered Yes.
int runOutput(const Output& output, const CommandLine& line, const MailingOptions& options, SessionState& state,
              const Services& services, ConsoleMessages& messages)
{
    if (const QStringList refusals = output.refusals(options); !refusals.isEmpty()) {
        messages.critical(u"שגיאה"_s, refusals.join(u'\n'));
        return 1;
    }
    // A test message goes to the address given, not to the recipients: nothing to confirm.
    if (output.sends() && !line.testAddress && !output.question().isEmpty()
        && !messages.question(u"שאלה חשובה"_s, output.question())) {
        messages.plain(u"לא נשלח דבר."_s);
        return 1;
    }
    ConsoleProgress progress;
    stopOnSignals();
    StopToken stop(state.StopRequested, [&state] {
        if (stopSignalled)
            state.StopRequested = true;
    });
    RunRequest request{line.output, {}, line.cardCode.trimmed(), line.testAddress};
    if (line.kind)
        request.kind = static_cast<short>(*line.kind);
    RunContext context{options, state, services, progress, stop, request};
    output.run(context);
    const QString finish = finishText(output, context);
    if (!finish.isEmpty())
        messages.information(u"הודעה"_s, finish);
    return exitStatus(output, context, messages);
}

// "optout": keeps the opt-out list the options name (txtOptOutFile, --set too), no database needed.
int runOptOut(const CommandLine& line)
{
    SettingsStore store = SettingsStore::forCurrentUser();
    // Unread settings would read as the user's own list, not the one the options name.
    store.checkReadable(kPelmarApp);
    MailingOptions options;
    SetGetRegParams(2, store, options);
    for (const auto& [name, value] : line.sets)
        setOption(options, name, value);
    // A list the options name that is not there (a share not mounted) is neither shown as empty
    // nor made here: a file made on the bare mount point would then be taken for the list.
    const bool adding = line.optOutAction == u"add"_s;
    const QString path = OptOutList::existingFileOf(options);
    if (line.optOutAction == u"list"_s) {
        // A list written elsewhere may hold a terminal's control sequences: shown, not obeyed.
        for (const QString& entry : OptOutList::entries(path))
            out() << forConsole(entry) << u'\n';
        endOut();
        return 0;
    }
    const int changed = adding ? OptOutList::add(path, line.optOutValues) : OptOutList::remove(path, line.optOutValues);
    err() << forConsole(
        (adding ? u"נוספו %1 ערכים לרשימת ההסרה %2"_s : u"הוסרו %1 ערכים מרשימת ההסרה %2"_s).arg(changed).arg(path))
          << Qt::endl;
    return 0;
}

int runDemo(const CommandLine& line)
{
    SettingsStore store = SettingsStore::forCurrentUser();
    const auto result = createDemoCompany(store, embeddedCompaniesFolder(), line.force);
    out() << result.message << u'\n';
    endOut();
    return 0;
}

// Every other command: the start-up of the window, the command line's options, then the run.
int runCommand(const CommandLine& line)
{
    SettingsStore store = SettingsStore::forCurrentUser();
    const DatabaseClient database = configuredDatabaseClient(store);
    ConsoleMessages messages({.yes = line.yes, .restart = line.restart});
    DesktopBrowser desktop;
    ConsoleBrowser browser(desktop, line.open);
    ConsoleFileDialogs files(line.output);
    SessionState state;
    MailingOptions options;
    initialiseSession(store, database, state, options);
    applyOptions(line, options);
    requireEmailText(line, options);
    // Read before the save: a usage error leaves everything as it was.
    const QStringList cards = line.cards + (line.cardsFile.isEmpty() ? QStringList() : cardsFromFile(line.cardsFile));
    if (line.save) {
        SetGetRegParams(1, store, options);
        store.showPasswordNotice(messages);
    }
    applyPicks(line, cards, options, state);
    try {
        if (line.command != u"sql"_s)
            return runOutput(outputOf(line, options), line, options, state, {messages, browser, files, store, database},
                             messages);
        printStatement(line, options, state, database);
    } catch (const Failure& failure) {
        messages.critical(u"תקלה"_s, failure.description());
    }
    return messages.failed() ? 1 : 0;
}

}  // namespace

bool commandDraws(const QStringList& arguments)
{
    try {
        const CommandLine line = CommandLine::parse(arguments);
        const Output* output = outputNamed(line.command, line.fileOption);
        return output && output->commandLine().draws;
    } catch (const UsageError&) {
        return false;  // runCommandLine says what is wrong
    }
}

int runCommandLine(const QStringList& arguments)
{
    try {
        const CommandLine line = CommandLine::parse(arguments);
        if (line.help) {
            out() << usageText();
            endOut();
            return 0;
        }
        if (line.version) {
            out() << u"pelmar "_s << QCoreApplication::applicationVersion() << u'\n';
            endOut();
            return 0;
        }
        if (line.controls) {
            for (const OptionBinding& binding : optionBindings())
                out() << binding.control << u'\n';
            endOut();
            return 0;
        }
        if (line.command == u"optout"_s)
            return runOptOut(line);
        return line.command == u"demo"_s ? runDemo(line) : runCommand(line);
    } catch (const UsageError& usage) {
        err() << u"pelmar: "_s << forConsole(usage.message()) << Qt::endl
              << u"Run \"pelmar --help\" for the commands."_s << Qt::endl;
        return 2;
    } catch (const Failure& failure) {
        err() << u"תקלה: "_s << forConsole(failure.description()) << Qt::endl;
        return 1;
    } catch (const std::bad_alloc&) {
        err() << u"תקלה: אין די זיכרון להשלמת הפעולה; דבר לא נכתב במקום הקבצים הקודמים. יש לסגור תוכניות אחרות או "
                 "לבחור קובץ קטן יותר ולנסות שוב."_s
              << Qt::endl;
        return 1;
    }
}

}  // namespace pelmar
