// The card-list file of "select by file": readCardFile over any bytes, in every encoding it takes
// (UTF-8 with and without its mark, UTF-16 either way round, windows-1255) and every line end.
//
// Invariant: a file without quotes yields one code a line (the first line left out when asked),
// each a whole tab-separated field of its own line, never holding a tab or a line end; with quotes,
// a quoted cell may hold line ends, so lines may join but never part: no more codes than lines, no
// code holding a tab, and a line end only in a code that opens with a quote. The reader refuses a
// file without quotes only when every code it would give is blank, or when the column is past the
// first and no line holds a tab (a sheet saved with commas). The first input byte chooses the column
// (1..8) and, in its high bit, whether the first line is skipped; the rest is the file.

#include "common/Failure.h"
#include "common/UserText.h"
#include "fuzz/FuzzSupport.h"
#include "selection/PickerData.h"

#include <QStringList>

#include <algorithm>

using namespace pelmar;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int column = data[0] % 8 + 1;
    const bool skipFirstLine = data[0] & 0x80;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const QString path = fuzz::scratchPath("cards.txt");
    fuzz::writeFile(path, bytes);

    const QString text = decodeUserText(bytes).remove(QChar(0xFEFF));  // a mark within is no part of a code
    // The lines, cut at CR LF, LF and a lone CR; a line end at the very end starts no line.
    QStringList lines = QString(text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    if (skipFirstLine && !lines.isEmpty())
        lines.removeFirst();
    // A line whose every field holds text gives a code, whichever field the column takes.
    const bool someLineWhole = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        const QStringList fields = line.split(u'\t');
        const auto blank = [](const QString& field) { return field.trimmed().isEmpty(); };
        return column == 1 ? !blank(fields.first()) : std::none_of(fields.begin(), fields.end(), blank);
    });

    const bool tabbed
        = std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(u'\t'); });

    QStringList codes;
    try {
        codes = readCardFile(path, column, skipFirstLine);
    } catch (const Failure&) {
        // Quoted cells that join lines may leave nothing past a skipped first line.
        fuzz::check(text.contains(u'"') || !someLineWhole || (column > 1 && !tabbed),
                    "a file is refused only when it yields no code or has no column past its first");
        return 0;
    }
    fuzz::check(column == 1 || tabbed, "a file with no tab has no column past its first");
    fuzz::check(!std::all_of(codes.begin(), codes.end(), [](const QString& c) { return c.trimmed().isEmpty(); }),
                "a list of blank codes is refused, since it would select every card");
    if (text.contains(u'"')) {
        fuzz::check(codes.size() <= lines.size(), "quoted cells join lines, never part them",
                    QStringLiteral("%1 codes, %2 lines").arg(codes.size()).arg(lines.size()));
        for (const QString& code : codes) {
            fuzz::check(!code.contains(u'\t'), "a code holds no tab", code);
            fuzz::check(code.startsWith(u'"') || (!code.contains(u'\r') && !code.contains(u'\n')),
                        "a line end only within a quoted cell", code);
        }
        return 0;
    }
    fuzz::check(codes.size() == lines.size(), "one code a line",
                QStringLiteral("%1 codes, %2 lines").arg(codes.size()).arg(lines.size()));
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString& code = codes[i];
        fuzz::check(!code.contains(u'\t') && !code.contains(u'\r') && !code.contains(u'\n'),
                    "a code holds no tab and no line end", code);
        fuzz::check(lines[i].split(u'\t').contains(code), "a code is a whole field of its line",
                    code + u" / "_s + lines[i]);
    }
    return 0;
}
