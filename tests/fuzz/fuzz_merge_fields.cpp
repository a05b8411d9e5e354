// The merge-field expander of personal messages: expandMergeFields over any subject or body and
// any database value, into text and into HTML.
//
// Invariants: the fields asked for are exactly those mergeFieldsOf finds (so a message checked
// with unknownMergeField asks for no column the row lacks); a value goes only where a field
// stood and is never read again as a field (the text outside the fields is kept as it was); in
// HTML a value holds no "<", ">", quote or apostrophe and reads back as it was, so it can open
// neither a tag nor an attribute. The input: the message text, then the value.

#include "fuzz/FuzzSupport.h"
#include "outputs/MergeFields.h"

#include <QStringList>

using namespace pelmar;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString text = fuzz::textOf(input);
    const QString value = fuzz::textOf(input, 256);

    const QStringList named = mergeFieldsOf(text);
    fuzz::check(unknownMergeField(text, named).isEmpty(), "a text naming only known fields has no unknown one");
    QStringList asked;
    const auto valueOf = [&](const QString& name) {
        fuzz::check(named.contains(name, Qt::CaseInsensitive), "only a field of the text is asked for", name);
        asked << name;
        return value;
    };
    const QString plain = expandMergeFields(text, valueOf);
    for (const QString& name : named)
        fuzz::check(asked.contains(name, Qt::CaseInsensitive), "every field of the text is filled", name);

    // A marker no text holds shows where the values went.
    const QChar marker(0xE000);
    if (text.contains(marker) || value.contains(marker))
        return 0;
    const QString empty = expandMergeFields(text, [](const QString&) { return QString(); });
    const QString marked = expandMergeFields(text, [&](const QString&) { return QString(marker); });
    fuzz::check(QString(marked).remove(marker) == empty, "the text outside the fields is kept");
    fuzz::check(plain.size() == empty.size() + marked.count(marker) * value.size(),
                "each field gives the value once, as it is", plain);

    const QString html = expandMergeFields(
        text, [&](const QString&) { return marker + value + marker; }, MergeInto::Html);
    const QStringList pieces = html.split(marker);
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
        const QString& escaped = pieces[i];
        fuzz::check(!escaped.contains(u'<') && !escaped.contains(u'>') && !escaped.contains(u'"')
                        && !escaped.contains(u'\''),
                    "a value in HTML holds no tag, quote or apostrophe", escaped);
        fuzz::check(fuzz::unescapedHtml(escaped) == value, "a value in HTML reads back as it was", escaped);
    }
    return 0;
}
