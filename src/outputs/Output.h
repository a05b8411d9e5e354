#pragma once

#include "outputs/Services.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pelmar {

class ProgressSink;
struct MailingOptions;
struct SessionState;

// The stop flag as a run sees it. A run that honours it asks between recipients: the user
// interface first gets to handle what is pending (the stop button among it), then the flag is
// read. The flag itself lives in the session, where the stop button sets it.
class StopToken {
public:
    explicit StopToken(bool& flag, std::function<void()> yield = {}) : flag_(flag), yield_(std::move(yield)) {}

    bool requested()
    {
        yieldToUser();
        return flag_;
    }
    // Lets the user interface handle what is pending (a repaint of the progress) without asking
    // for the flag, for a run that does not stop halfway.
    void yieldToUser()
    {
        if (yield_)
            yield_();
    }
    // A run's own error path stops it as the stop button would.
    void request() { flag_ = true; }

private:
    bool& flag_;
    std::function<void()> yield_;
};

// What a caller hands a run besides the options: a file to write instead of the output's own
// (empty: the output's fixed name in the temporary folder), the list kind of the recipient list,
// the card of the card page, the address of a test message.
struct RunRequest {
    QString outputPath;
    std::optional<short> kind;
    QString cardCode;
    // The e-mail campaign: send one test message to this address instead of the campaign; a
    // blank address is refused as such, never taken for the campaign.
    std::optional<QString> testAddress{};
};

// How a run that sends or prints went: whom it reached, how far it got and how it ended. A
// recipient the run could not reach (a refused address, a failed fax) is counted as not
// reached; one without any address or number is neither. handled and total count the
// recipients the run went through and those it had (total 0 until counted).
struct Delivery {
    enum class Ending {
        Unfinished,  // not started, or cancelled before anything was sent (the outcome says why)
        Completed,  // went through every recipient, also when there were none
        Stopped,  // the stop button, or the answer to stop
        Failed,  // a failure ended it, and was shown
    };

    qint64 reached = 0;
    qint64 notReached = 0;
    qint64 handled = 0;
    qint64 total = 0;
    Ending ending = Ending::Unfinished;
};

// Everything one run works with. The options are a copy taken when the run started; the session
// is the process-wide state the run reads (hand-picked cards, groups, properties, label styles)
// and writes (the schema level).
struct RunContext {
    const MailingOptions& options;
    SessionState& state;
    Services services;
    ProgressSink& progress;
    StopToken& stop;
    RunRequest request;
    // What the run adds to its finish message (how many it sent, how many it dropped); empty
    // for nothing.
    QString outcome{};
    Delivery delivery{};
};

// What the command line needs to know to run an output.
struct CommandLineUse {
    enum class Argument { None, CardCode, Kind };

    QString synopsis;  // "list [--kind 2..6] [-o FILE] [--open]"
    QString summary;  // one line for --help
    Argument argument = Argument::None;
    bool fileRequired = false;  // -o FILE must be given: the output asks for its file
    // An option of the command that chooses this output instead and names its file
    // ("labels --pdf FILE"); empty for the command's own output.
    QString fileOption{};
    // The output draws text into pages (PDF) and needs Qt's GUI, on the offscreen platform.
    bool draws = false;
    // The file option names a file (--pdf FILE); false for one that stands alone (--preview).
    bool fileOptionTakesFile = true;
};

// What the program shows of an output before it runs it.
struct OutputDescription {
    // The command that runs it on the command line; empty for one that has none.
    QString name{};
    // The output kind (2..6) by which cmbOutType chooses it (list position + 2); 0 for an output
    // that the list does not offer.
    short kind = 0;
    // The question the run button asks before starting it (empty: none, or the run asks its own
    // once it knows what to ask), and the message shown when its run returns (also after a
    // stop); empty for none.
    QString question{};
    QString finishMessage{};
    CommandLineUse commandLine{};
    // The output reaches people (sends or prints): its question must be answered Yes by a
    // person, also on the command line, and its run fills the context's delivery.
    bool sends = false;
};

// One output of the program: the label sheet (HTML and PDF), the recipient list, the SMS list, the
// card page, and (through the run button) letters, faxes and e-mail.
class Output {
public:
    explicit Output(OutputDescription description) : description_(std::move(description)) {}
    virtual ~Output() = default;

    const QString& name() const { return description_.name; }
    short kind() const { return description_.kind; }
    const QString& question() const { return description_.question; }
    const QString& finishMessage() const { return description_.finishMessage; }
    const CommandLineUse& commandLine() const { return description_.commandLine; }
    bool sends() const { return description_.sends; }

    // What keeps the run from starting with these options: one line a fault, naming its field
    // (and its file). The caller shows them in one box before it asks the output's question, so
    // that nobody confirms a run that cannot start; empty when nothing does.
    virtual QStringList refusals(const MailingOptions& options) const;

    // Runs the output. Throws Failure with the description the user is shown; a statement the
    // database refused while a free SQL condition is on names the box "חתך SQL" too, since the
    // condition is the user's part of the statement.
    void run(RunContext& context) const;

private:
    virtual void perform(RunContext& context) const = 0;

    OutputDescription description_;
};

// The message shown when the output's run returns: its finish message and the run's outcome on
// a line of its own; after a stop, how far the run got ("נעצר אחרי N מתוך M נמענים"); after a
// failure, that the run did not finish. Empty for an output that has no finish message.
QString finishText(const Output& output, const RunContext& context);

// Every output, those the run button offers first, in the order of cmbOutType.
const QList<const Output*>& outputTable();

// The output kind a position of cmbOutType chooses: the position + 2, where nothing chosen (-1)
// counts as the first entry.
short chosenOutputKind(int listIndex);

// The output the run button starts for a position of cmbOutType.
const Output& outputChosenAt(int listIndex);

// The output the run button starts for the options: that of cmbOutType, and for letters the one
// of the target cmbLetterTarget chooses.
const Output& outputChosenFor(const MailingOptions& options);
// The letters as the options' letter target has them: printed, a PDF file each, or one PDF file.
const Output& lettersChosenFor(const MailingOptions& options);

// The output a command names, or the one its file option chooses (labels --pdf); null when none
// does.
const Output* outputNamed(const QString& name, const QString& fileOption = {});

}  // namespace pelmar
