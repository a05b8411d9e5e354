/*
 * Checks a message with an independent parser: the message is written to a temporary file, and
 * python3 runs an inline script that parses it and prints one JSON object.
 */
#include "support/PythonMail.h"

#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {

QJsonObject parsedByPython(const QByteArray& message)
{
    // The script collects defects found on each MIME part and on each parsed header value. Only
    // the two listed defects are ignored, and only on Content-Type.
    static const char* const script = R"(
import base64, json, sys
from email import policy
from email.parser import BytesParser
with open(sys.argv[1], 'rb') as f:
    msg = BytesParser(policy=policy.default).parse(f)
# An attachment's "name" holds encoded words in a quoted string on purpose, for the older readers
# that look only there; the standard form is in "filename".
excused = ('encoded word inside quoted string', 'missing trailing whitespace after encoded-word')
defects = [str(d) for part in msg.walk() for d in part.defects]
for part in msg.walk():
    for name, value in part.items():
        defects += [name + ': ' + str(d) for d in getattr(value, 'defects', ())
                    if not (name == 'Content-Type' and str(d) in excused)]
people = lambda field: [[a.display_name, a.addr_spec] for a in msg[field].addresses] if msg[field] else []
print(json.dumps({
    'headers': list(msg.keys()),
    'subject': str(msg['subject']),
    'from': people('from'),
    'to': people('to'),
    'bodyType': msg.get_body(('html', 'plain')).get_content_type(),
    'body': base64.b64encode(msg.get_body(('html', 'plain')).get_payload(decode=True)).decode(),
    'values': {name: str(value) for name, value in msg.items()},
    'text': (lambda b: b.get_content() if b else '')(msg.get_body(('plain',))),
    'html': (lambda b: b.get_content() if b else '')(msg.get_body(('html',))),
    'related': [[p['content-id'], p.get_content_type(), base64.b64encode(p.get_payload(decode=True)).decode()]
                for p in msg.walk() if p['content-id']],
    'attachments': [[p.get_filename(), p.get_content_type(), str(p['content-type'].params.get('name')),
                     base64.b64encode(p.get_payload(decode=True)).decode()] for p in msg.iter_attachments()],
    'defects': defects,
}))
)";
    QTemporaryFile file;
    // A failed write returns an empty object without adding a test failure; the file is removed
    // when it goes out of scope.
    if (!file.open() || file.write(message) != message.size() || !file.flush())
        return {};
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(script), file.fileName()});
    // A timeout, or a nonzero exit from any exception in the script, adds a failure that shows
    // Python's error output.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().constData();
        return {};
    }
    // Output that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

}  // namespace pelmar::test
