#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace pelmar {

// What a fax run hands the transport for one recipient.
struct FaxDetails {
    QString LocalAreaPrefix;
    QString DocFile;  // the PDF to send
    QString Subject;
    QString AreaCode;
    QString FaxNumber;  // digits only
    QString RecipientName;
    int Delay = 0;  // minutes from now
    QString CoverFile;  // where the desktop fax writes its cover page
};

// The characters of text that are ASCII digits, in order.
QString GetDigitsOnly(const QString& text);

// "לקוח נכבד" for a Null name, else the name's text.
QString GetRecipientName(const QVariant& value);

// The dial string of the fax service: the area code (left out when it is the local prefix) and
// the number, without the local prefix at its start.
QString faxServiceDialString(const FaxDetails& details);

// The HylaFAX client sendfax (found on PATH), submitting to the fax server host ("host" or
// "host:port"; empty: the one sendfax finds itself).
class FaxServerClient {
public:
    explicit FaxServerClient(QString host) : host_(std::move(host)) {}

    // Submits one job: the job's options (which go before the destination), the destination and
    // the documents, sent in their order. Returns "" when the server queued it, else
    // "Error number: " + sendfax's exit status + ", " + its message.
    QString submit(const QStringList& jobOptions, const QString& destination, const QStringList& documents) const;

private:
    QString host_;
};

// The two transports. Each submits one job and returns "" when the server queued it, else the
// failure ("Error number: ..."); the caller decides what the user hears of it.
// The fax service: an empty number is skipped ("" returned, nothing queued); no cover page; the
// local prefix stripped from the dial string; the subject as the regarding line and the job's
// name.
QString SendFaxByFaxService(const FaxDetails& details, const FaxServerClient& server);
// The desktop fax: a cover page of its own (CoverFile) naming the recipient, with the subject,
// before the document; the area code and the number as given. A cover page that cannot be
// written is that fax's failure.
QString SendFaxByWinFax(const FaxDetails& details, const FaxServerClient& server);

}  // namespace pelmar
