#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace pelmar {

class DroppedRecipients;
class Failure;
class MailJournal;
struct MailingOptions;
struct RunContext;

// The connection string of the saved settings, after the company's schema level has been read
// into the session. Throws Failure (the level then stands at -1) when it cannot be read.
QString openCompany(RunContext& context);

// The selection filter of the run: null when it is off (the switch is off or no card was picked),
// else true for the codes the selected-card list holds.
std::function<bool(const QString&)> selectedCardsFilter(const RunContext& context);

// The part of its campaign's recipients a run that sends is for: the selected-card list when it
// filters the rows (each code once, in no order), which the statement does not include; empty
// for all of them.
QByteArray campaignPart(const RunContext& context);

// Who a campaign's recipients of the output kind are, for its journal's key: the company (its
// server and database) and the statement without the sort, which orders the recipients and
// does not change them.
QString campaignRecipients(const RunContext& context, short kind);

// A failure as the user is shown it: a statement the database refused is led by a sentence that
// says so and what to check (the free SQL condition when it is on, since it is the user's part
// of the statement), the database's own words below it; any other failure as it is.
Failure explained(const Failure& failure, const MailingOptions& options);

// The failure path of a run that sends: the failure ends the run as the stop button would, is
// shown in a box titled "תקלה", the delivery is marked failed and the progress line cleared.
void failRun(RunContext& context, const Failure& failure);

// Ends the delivery of a run that sends: puts the file of those not reached in place (or
// removes an earlier run's), names it on a line of the outcome, and writes to the run log under
// title how many recipients were reached and how many not. A run that reached and dropped nobody
// (Cancel to a question, a server that fails the first message) leaves an earlier run's file as
// it is: it may be the only record of whom that run did not reach. A file that cannot be put in
// place is shown in a box titled "תקלה".
void closeDelivery(RunContext& context, DroppedRecipients& dropped, const QString& title);

// The file a run writes: the requested one, else the output's own name in the temporary folder.
QString runFile(const RunContext& context, const QString& ownName);

// Asks how to go on with a campaign an earlier run left unfinished (its journal): Yes goes on
// where it stopped, No starts over, Cancel sends nothing and keeps the journal (the outcome then
// says so). False for Cancel.
bool resumeOrStartOver(RunContext& context, MailJournal& journal);

}  // namespace pelmar
