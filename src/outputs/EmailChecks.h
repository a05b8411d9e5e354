#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pelmar {

struct MailingOptions;

// What keeps an e-mail run from starting: one line a fault, each naming its field (and file):
// the files, the sender, subject and main recipient, the numbers, the server, the merge fields
// the message names (one the query lacks; any in a group message), the HTML's images, the
// advertisement's way out and the pace. Empty when the options are complete. Reads the HTML
// body file for its fields and images.
QStringList emailRefusals(const MailingOptions& options);

// The advertisement's way out as its header carries it, a URI (RFC 2369): what a URI cannot hold
// (blanks, quotes, angle and curly brackets, line breaks, Hebrew) is percent-encoded in UTF-8,
// and an escape already written ("%20") stays as it is.
QByteArray unsubscribeUri(const QString& address);

// Recipients per message: the group size of method 2 when it is a number, else one. Throws
// Failure naming the box for a number outside 1..32767.
int groupSizeOf(const MailingOptions& options);

// The merge fields the subject and the body (htmlBody when the options name an HTML file, else
// the plain text) name, each once.
QStringList messageMergeFields(const MailingOptions& options, const QString& htmlBody);

}  // namespace pelmar
