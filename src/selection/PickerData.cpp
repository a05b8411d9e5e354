#include "selection/PickerData.h"

#include "common/BoundedRead.h"
#include "common/Failure.h"
#include "common/Fields.h"
#include "common/UserText.h"
#include "db/DatabaseClient.h"
#include "selection/DocTypes.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kBatch = 5000;

// A name as a picker shows it: without the blanks at its ends, "-" when nothing is left.
QStringView nameOrDash(QStringView name)
{
    const QStringView trimmed = trimmedBlanks(name);
    return trimmed.isEmpty() ? QStringView(u"-") : trimmed;
}

// The field of a line: the start moves past one tab per column after the first, falling back to
// the line's start when the tabs run out, so the fields are counted round and round; the field
// ends at the next tab or at the line's end. Taken by its place in the round, not walked to: a
// column number typed as 30000 would walk every line 30000 times.
QString fieldOf(const QString& line, int column)
{
    const QList<QStringView> fields = QStringView(line).split(u'\t');
    return fields[(column - 1) % fields.size()].toString();
}

// Where the quoted cell whose opening quote stands at `at` ends: at a quote followed by a tab, a
// line end or the text's end, every quote before it doubled and no tab among them. -1 when the
// quote opens no cell, as the quote of a name (כהן בע"מ) typed at a cell's start does not.
qsizetype quotedCellEnd(const QString& text, qsizetype at)
{
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text[i] == u'\t')
            return -1;
        if (text[i] != u'"')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'"') {
            ++i;
            continue;
        }
        return i + 1 == text.size() || QStringView(u"\t\r\n").contains(text[i + 1]) ? i : -1;
    }
    return -1;
}

// Lines end in CR LF, LF or a lone CR, but not within a quoted cell: a spreadsheet writes a cell
// that holds a line break between quotes, and cutting there split its row and lost its card.
// Walked character by character, not matched by a regular expression: on a text with a lone
// surrogate (a broken UTF-16 file) that matches nothing, and the whole file became one line.
QStringList linesOf(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'"' && (at == start || text[at - 1] == u'\t')) {
            at = std::max(at, quotedCellEnd(text, at));
        } else if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, at - start);
            if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
                ++at;
            start = at + 1;
        }
    }
    return lines << text.mid(start);
}

}  // namespace

void readCardGroups(const DatabaseClient& client, const QString& connString, short cardType, CheckRows& rows)
{
    QString statement = u"SELECT * FROM OCRG"_s;
    if (cardType >= 0)
        statement += u" WHERE GroupType='"_s + CardTypeCode(cardType, true) + u"'"_s;
    statement += u" ORDER BY GroupType, GroupCode"_s;
    for (auto groups = client.open(statement, connString); !groups->eof(); groups->moveNext())
        rows.append(QString::number(groups->value(u"GroupCode"_s).toInt()),
                    nameOrDash(FieldText(groups->value(u"GroupName"_s))));
}

CheckRows unnamedProperties()
{
    CheckRows rows;
    for (int n = 1; n <= 64; ++n)
        rows.append(QString::number(n), u"-");
    return rows;
}

void nameProperties(const DatabaseClient& client, const QString& connString, CheckRows& properties)
{
    for (auto names = client.open(u"SELECT * FROM OCQG Order By GroupCode"_s, connString); !names->eof();
         names->moveNext()) {
        const int n = names->value(u"GroupCode"_s).toInt();
        if (n >= 1 && n <= 64)
            properties.setText(n - 1, nameOrDash(FieldText(names->value(u"GroupName"_s))));
    }
}

void readCardList(const DatabaseClient& client, const QString& connString, const QString& statement,
                  const std::function<void(const CheckRows&)>& batch)
{
    CheckRows rows;
    auto cards = client.open(statement, connString);
    const int code = cards->requiredColumn(u"CardCode"_s);
    const int name = cards->requiredColumn(u"CardName"_s);
    try {
        for (; !cards->eof(); cards->moveNext()) {
            const QStringView key = trimmedBlanks(cards->textAt(code).value_or(QStringView()));
            if (key.isEmpty())
                continue;
            rows.append(key, nameOrDash(cards->textAt(name).value_or(QStringView())));
            if (rows.size() == kBatch) {
                batch(rows);
                rows = {};
            }
        }
    } catch (const Failure&) {
        batch(rows);  // a reading that fails still shows the rows read so far
        throw;
    }
    batch(rows);
}

int cardFileColumn(const QString& text)
{
    bool ok = false;
    const int column = text.trimmed().toInt(&ok);
    if (!ok || column < 1 || column > 32767)
        throw Failure(u"מספר העמודה \"%1\" אינו תקין: יש לכתוב מספר שלם מ-1 ומעלה."_s.arg(isolated(text)), 13);
    return column;
}

QStringList readCardFile(const QString& path, int column, bool skipFirstLine)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(u"לא ניתן לקרוא את הקובץ %1: %2"_s.arg(isolated(path), file.errorString()), 53);
    // Files with their marks joined into one (copy a.txt+b.txt) hold a mark within: it is no part of a code.
    QStringList lines
        = linesOf(decodeUserText(readAtMost(file, kCardFileLimit, u"קובץ הכרטיסים"_s)).remove(QChar(0xFEFF)));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        throw Failure(u"הקובץ %1 ריק. יש לבחור קובץ אחר."_s.arg(isolated(path)));
    if (skipFirstLine)
        lines.removeFirst();
    if (lines.isEmpty())
        throw Failure(u"בקובץ %1 אין שורות מלבד השורה הראשונה. יש לבחור קובץ אחר, או לבטל את הסימון \"להתעלם מהשורה "
                      "הראשונה בקובץ\"."_s.arg(isolated(path)));
    // A sheet saved with commas or semicolons has no column past the first: every line would be
    // taken whole as a code that matches no card.
    if (column > 1
        && std::none_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(u'\t'); }))
        throw Failure(u"בקובץ %1 אין תווי טאב, ולכן אין בו עמודה %2. יש לשמור אותו כטקסט מופרד בטאבים, או לבחור את "
                      "עמודה 1."_s.arg(isolated(path), QString::number(column)));
    QStringList codes;
    for (const QString& line : lines)
        codes << fieldOf(line, column);
    // A list with no code would turn the filter off and select every card.
    if (std::all_of(codes.begin(), codes.end(), [](const QString& code) { return code.trimmed().isEmpty(); }))
        throw Failure(u"בקובץ %1 אין אף קוד כרטיס בעמודה %2. יש לבחור קובץ אחר או עמודה אחרת."_s.arg(
            isolated(path), QString::number(column)));
    return codes;
}

}  // namespace pelmar
