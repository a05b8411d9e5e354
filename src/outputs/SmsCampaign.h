#pragma once

#include <QString>
#include <QStringList>

namespace pelmar {

struct MailingOptions;
struct RunContext;

// What keeps an SMS campaign from starting, one line a fault naming its field; empty when
// nothing does.
QStringList smsRefusals(const MailingOptions& options);

// The SMS campaign: the message of txtSmsText (merge fields filled per recipient) to each mobile
// number of the SMS query, through the gateway of the options. Each number is read in the
// region of txtSmsRegion and sent in E.164, once however often it stands in the selection; a
// number that is no valid mobile number goes to the list of those not reached with its reason,
// as does one the gateway refuses; the opt-out list is honoured. The run counts the numbers
// first and asks "לשלוח את ההודעה ל-N מספרים?"; No sends nothing. Every number the gateway
// accepted is in the campaign's journal (in journalFolder) before the next message goes; a
// campaign an earlier run left unfinished asks whether to go on, start over or send nothing. A
// gateway that cannot be reached or a database failure ends the run with a box titled "תקלה".
// The counts are left in the context's outcome and delivery.
void SendSmsCampaign(RunContext& context, const QString& journalFolder);

}  // namespace pelmar
