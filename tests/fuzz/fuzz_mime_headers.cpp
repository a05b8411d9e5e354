// The MIME writer's header encoding: mimeHeaders and mimeContent over any subject, display names
// and addresses of sender and receivers, and attachment name, as the e-mail campaign writes them.
//
// Invariant: the message reads back, with a small reader of its own here (lines unfolded, encoded
// words and RFC 2231 parameters decoded), with the values given: the subject and every name (a
// line break read as a blank), the addresses, the attachment's name (its file's suffix added
// when it has none); and it has exactly the headers it should, once each, and the To recipients
// given, no more: no value can add a header, a recipient or a line, and the blind copy is never
// written. An address that is no mailbox is refused (Failure) and only then. Every line ends in
// CR LF and keeps under 998 characters. The input: names, addresses, the subject and the
// attachment's name, then the number of receivers and whether a file is attached.

#include "common/Failure.h"
#include "fuzz/FuzzSupport.h"
#include "outputs/MimeWriter.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

using namespace pelmar;
using namespace Qt::StringLiterals;

namespace {

// The header lines of the message and its parts, unfolded (a line starting with a blank goes
// on the line before), with every line checked for its CR LF and its length.
QList<QByteArray> unfoldedLines(const QByteArray& message)
{
    fuzz::check(message.endsWith("\r\n"), "the message ends in CR LF");
    QList<QByteArray> lines;
    for (const QByteArray& line : message.chopped(1).split('\n')) {
        fuzz::check(line.endsWith('\r') && line.count('\r') == 1, "every line ends in CR LF, no CR elsewhere",
                    QString::fromUtf8(line));
        fuzz::check(line.size() <= 999, "a line under 998 characters", QString::fromUtf8(line));
        const QByteArray text = line.chopped(1);
        if (!lines.isEmpty() && (text.startsWith(' ') || text.startsWith('\t')))
            lines.last() += text;
        else
            lines << text;
    }
    return lines;
}

// Encoded words ("=?UTF-8?B?...?=" apart by single blanks) as the text they stand for.
QString decodedWords(const QByteArray& words)
{
    QByteArray utf8;
    for (const QByteArray& word : words.split(' ')) {
        fuzz::check(word.startsWith("=?UTF-8?B?") && word.endsWith("?=") && word.size() <= 75, "an encoded word",
                    QString::fromLatin1(word));
        utf8 += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    }
    return QString::fromUtf8(utf8);
}

QString headerText(const QByteArray& value)
{
    return value.startsWith("=?") ? decodedWords(value) : QString::fromLatin1(value);
}

// The mailboxes of a From or To value: "name <address>" (the name atoms, a quoted string or
// encoded words) or a bare address, apart by ", ".
QList<MailRecipient> mailboxes(const QByteArray& value)
{
    QList<MailRecipient> found;
    for (qsizetype at = 0; at < value.size();) {
        if (!found.isEmpty()) {
            fuzz::check(value.mid(at, 2) == ", ", "mailboxes apart by \", \"", QString::fromLatin1(value));
            at += 2;
        }
        MailRecipient box;
        if (value[at] == '"') {
            QByteArray name;
            for (++at; at < value.size() && value[at] != '"'; ++at)
                name += value[at] == '\\' ? value[++at] : value[at];
            fuzz::check(value.mid(at, 3) == "\" <", "a quoted name before its address", QString::fromLatin1(value));
            box.name = QString::fromLatin1(name);
            at += 2;
        } else {
            const qsizetype end = value.indexOf('<', at);
            const qsizetype comma = value.indexOf(',', at);
            if (end >= 0 && (comma < 0 || end < comma)) {
                fuzz::check(value[end - 1] == ' ', "a blank before the address", QString::fromLatin1(value));
                box.name = headerText(value.mid(at, end - 1 - at));
                at = end;
            } else {
                box.address = QString::fromLatin1(value.mid(at, comma < 0 ? -1 : comma - at));
                at = comma < 0 ? value.size() : comma;
            }
        }
        if (box.address.isEmpty()) {
            const qsizetype close = value.indexOf('>', at);
            fuzz::check(close > at, "an address in angle brackets", QString::fromLatin1(value));
            box.address = QString::fromLatin1(value.mid(at + 1, close - at - 1));
            at = close + 1;
        }
        found << box;
    }
    return found;
}

// The attachment's name in the "filename" parameter: quoted, or RFC 2231 in one piece or many.
QString filenameOf(const QByteArray& disposition)
{
    const qsizetype plain = disposition.indexOf("; filename=\"");
    if (plain >= 0) {
        QByteArray name;
        for (qsizetype at = plain + 12; at < disposition.size() && disposition[at] != '"'; ++at)
            name += disposition[at] == '\\' ? disposition[++at] : disposition[at];
        return QString::fromLatin1(name);
    }
    QByteArray encoded;
    for (const QByteArray& parameter : disposition.split(';').mid(1)) {
        const QByteArray value = parameter.mid(parameter.indexOf('=') + 1);
        fuzz::check(parameter.trimmed().startsWith("filename*"), "only filename parameters",
                    QString::fromLatin1(parameter));
        encoded += value.startsWith("UTF-8''") ? value.mid(7) : value;
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

QString flat(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

void expectName(const MailRecipient& read, const MailRecipient& given, const char* what)
{
    const QString name = flat(given.name).trimmed().isEmpty() ? QString() : flat(given.name);
    fuzz::check(read.address == given.address && read.name == name, what, read.name + u" <"_s + read.address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString attached = [] {
        const QString path = fuzz::scratchPath("report.txt");
        fuzz::writeFile(path, "attached");
        return path;
    }();
    FuzzedDataProvider input(data, size);
    MailMessage message;
    message.from = {fuzz::textOf(input, 300), fuzz::textOf(input, 300)};
    message.subject = fuzz::textOf(input, 2000);
    const QString shownAs = fuzz::textOf(input, 1000);
    const int receivers = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < receivers; ++i)
        message.toList << MailRecipient{fuzz::textOf(input, 300), fuzz::textOf(input, 300)};
    message.bccList << MailRecipient{u"hidden@bcc.example"_s, u"Hidden"_s};
    message.body = u"body"_s;
    const bool attach = input.ConsumeBool();
    if (attach)
        message.attachments << MailAttachment{attached, shownAs};

    bool allMailboxes = isMailbox(message.from.address);
    for (const MailRecipient& to : message.toList)
        allMailboxes = allMailboxes && isMailbox(to.address);
    QByteArray text;
    try {
        text = mimeHeaders(message, QDateTime::fromSecsSinceEpoch(1700000000), newMessageId(message.from.address))
            + mimeContent(message);
    } catch (const Failure&) {
        fuzz::check(!allMailboxes, "only an address that is no mailbox is refused");
        return 0;
    }
    fuzz::check(allMailboxes, "an address that is no mailbox is refused");
    const bool bccGiven = QString::fromUtf8(QByteArrayView(data, size)).contains(u"hidden@bcc.example"_s);
    fuzz::check(bccGiven || !text.contains("hidden@bcc.example"), "the blind copy is never written");

    QList<QByteArray> names;
    QByteArray disposition, attachmentType;
    for (const QByteArray& line : unfoldedLines(text)) {
        const qsizetype colon = line.indexOf(": ");
        if (colon <= 0 || line.startsWith("--"))
            continue;
        const QByteArray name = line.left(colon), value = line.mid(colon + 2);
        names << name;
        if (name == "From") {
            const QList<MailRecipient> read = mailboxes(value);
            fuzz::check(read.size() == 1, "one sender");
            expectName(read[0], message.from, "the sender as given");
        }
        if (name == "To") {
            const QList<MailRecipient> read = mailboxes(value);
            fuzz::check(read.size() == message.toList.size(), "the receivers given, no more");
            for (qsizetype i = 0; i < read.size(); ++i)
                expectName(read[i], message.toList[i], "a receiver as given");
        }
        if (name == "Subject")
            fuzz::check(headerText(value) == flat(message.subject), "the subject as given", headerText(value));
        if (name == "Content-Disposition")
            disposition = value;
        if (name == "Content-Type" && value.contains("; name="))
            attachmentType = value;
    }
    for (const char* once : {"From", "Subject", "Date", "Message-ID", "MIME-Version", "Importance", "X-Priority"})
        fuzz::check(names.count(once) == 1, "each header once", QString::fromLatin1(once));
    fuzz::check(names.count("To") == (message.toList.isEmpty() ? 0 : 1), "a To header when there are receivers");
    fuzz::check(names.count("Content-Disposition") == (attach ? 1 : 0), "one attachment header when attached");
    fuzz::check(names.count("Content-Type") == (attach ? 3 : 1)
                    && names.count("Content-Transfer-Encoding") == (attach ? 2 : 1),
                "the content headers of the parts, no more");
    if (!attach)
        return 0;
    const QString shown = filenameOf(disposition);
    const QString given = flat(shownAs);
    if (given.trimmed().isEmpty())
        fuzz::check(shown == u"report.txt"_s, "a file without a name shown under its own", shown);
    else
        fuzz::check(shown == given || shown == given + u".txt"_s, "the attachment's name as given", shown);
    const qsizetype nameAt = attachmentType.indexOf("; name=\"");
    const QByteArray nameParameter = attachmentType.mid(nameAt + 8).chopped(1);
    const QString older = nameParameter.startsWith("=?") ? decodedWords(nameParameter)
                                                         : filenameOf("; filename=\"" + nameParameter + '"');
    fuzz::check(older == shown, "the older \"name\" parameter says the same", older);
    return 0;
}
