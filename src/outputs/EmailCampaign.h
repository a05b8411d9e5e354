#pragma once

#include "outputs/EmailChecks.h"
#include "outputs/MailSending.h"
#include "outputs/SmtpTransport.h"

#include <QString>
#include <QStringList>

namespace pelmar {

class MailTransport;
class Messages;
struct MailingOptions;
struct RunContext;

// The e-mail run: checks the e-mail options (the faults are one critical box titled "שגיאה" and
// nothing is sent), walks the recipients of the e-mail query and sends the message to each
// recipient, or to groups of them in blind copy, over the connections the transports make (one
// per connection the options ask for). Merge fields in the subject and bodies are filled per
// recipient; an HTML body goes with its text and its local images; an advertisement says so. A
// recipient on the opt-out list gets nothing. A message that names a recipient who is not a
// valid address, or whom the server refuses, drops that recipient (the exclamation "Cannot
// resolve address '...'" names it once, pelmar-dropped.csv lists it) and the run goes on. A
// failure of the database or the server ends the run with a critical box titled "תקלה" and sets
// the stop flag; it does not reach the caller. Every accepted message is written to the
// campaign's journal in journalFolder first, and a run of a campaign whose journal is unfinished
// asks whether to go on where it stopped, start over, or send nothing. The run's counts are left
// in the context's outcome and delivery.
void SendEmailCampaign(RunContext& context, const TransportFactory& transports, const QString& journalFolder);

// A test of the campaign's message: exactly one message, to address, built for the first
// recipient of the selection (its merge fields, its display name), "[בדיקה] " before its subject.
// The journal is not touched. Failures are shown as the campaign shows them.
void SendTestMessage(RunContext& context, const TransportFactory& transports, const QString& address);

// The outgoing mail server of the options. The caller checks the options first: a port that
// is not a number gives 0 here.
SmtpServer smtpServerOf(const MailingOptions& options);

// The text of a file a user brings as a message body (UTF-8 when it carries a byte-order mark
// or is valid UTF-8, else windows-1255). On a read failure it shows "Error N reading file", a
// line break and the cause in a box, and returns what it read (so far) with ok false.
QString ReadTextFile(const QString& path, Messages& messages, bool& ok);

}  // namespace pelmar
