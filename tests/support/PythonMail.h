#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace pelmar::test {

// Parses a message with Python's standard e-mail package, a reader independent of the program's
// writer, and returns what it decoded: "headers" (names in order), "values" (each header's
// decoded value by name), "subject", "from" and "to" ([display name, address] pairs), "bodyType"
// and "body" (the HTML part, else the plain one, base64), "text" and "html" (the plain and the
// HTML part as text, "" when absent), "related" ([content id, type, base64] of each inline part),
// "attachments" ([file name, type, "name" parameter, base64]) and every defect it noticed. Empty
// (and a test failure added) when Python cannot parse it.
QJsonObject parsedByPython(const QByteArray& message);

}  // namespace pelmar::test
