#pragma once

#include "outputs/MailMessage.h"
#include "outputs/MailTransport.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace pelmar {

class DroppedRecipients;
class MailJournal;
class Recordset;
struct RunContext;

// One row of the e-mail query as the campaign serves it: its card, its contact (empty for
// none), and the address (trimmed) and display name it is sent to.
struct MailRow {
    QString cardCode;
    QString contact;
    MailRecipient recipient;

    // The row's name in the journal: the card and its contact, or the card alone.
    QString key() const;
};

// The sending half of an e-mail run over its recipient rows: each accepted row gets its
// message, alone (a group size of 1) or in blind copy with the rows of its group (the envelope
// naming each address once). A row an earlier, unfinished run served is skipped. A row whose
// address is not a mailbox, or whom the server refuses, is dropped alone: the exclamation
// "Cannot resolve address '...'" names each such address once, and the row goes to the list of
// those not reached. Each accepted message's rows are in the journal before the next message.
class MailCampaign {
public:
    MailCampaign(RunContext& context, MailTransport& transport, MailMessage message, int groupSize,
                 MailJournal& journal, DroppedRecipients& dropped);

    // Counts the recipients the filter lets through.
    void count(Recordset& rows, const std::function<bool(const QString&)>& wanted);
    // Walks the rows again and sends; false when the user stopped the run (a partly filled
    // group is then not sent).
    bool send(Recordset& rows, const std::function<bool(const QString&)>& wanted);
    // "נשלחו N הודעות; M נמענים לא קיבלו את ההודעה." and, after a resumed run, how many an
    // earlier run served.
    QString outcome() const;

private:
    void show(const QString& text);
    void advance();
    void sendGroup();
    QList<MailRow> deliverable();
    QStringList envelope(const QList<MailRow>& rows);
    void serve(const QList<MailRow>& rows, const QList<RefusedRecipient>& refused);
    void drop(const MailRow& row, const QString& reason);
    void nameOnce(const MailRecipient& recipient);

    RunContext& context_;
    MailTransport& transport_;
    MailMessage message_;
    const int groupSize_;
    const QByteArray content_;
    MailJournal& journal_;
    DroppedRecipients& dropped_;
    QList<MailRow> group_;
    QSet<QString> named_;  // the addresses the exclamation has named, folded
    QString step_;
    int messagesSent_ = 0;
    int sentBefore_ = 0;
};

}  // namespace pelmar
