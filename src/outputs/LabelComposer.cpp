#include "outputs/LabelComposer.h"

#include "common/Fields.h"
#include "common/TextFileWriter.h"
#include "db/Recordset.h"
#include "options/MailingOptions.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr std::array<int, 13> kStandardOrder = {0, 11, 1, 12, 2, 3, 6, 4, 7, 5, 8, 9, 10};
constexpr std::array<int, 13> kContactFirstOrder = {0, 11, 3, 12, 1, 2, 6, 4, 7, 5, 8, 9, 10};
constexpr int kDepartmentLine = 6;
constexpr qsizetype kLineWidth = 30;

const char16_t* const kColumnNames[]
    = {u"CardCode",   u"CardName",   u"MailAddres", u"MailCity",   u"MailZipCod", u"Attn",
       u"Department", u"CntctAddrs", u"MailBlock",  u"MailCounty", u"MailState",  u"MailCountry"};

// The first width units of text, one fewer when the last would be half of a character written as
// a surrogate pair (an emoji, a rare ideograph): a half is no character and would be written as
// a broken reference.
QStringView leftWhole(QStringView text, qsizetype width)
{
    if (text.size() > width && width > 0 && text[width - 1].isHighSurrogate())
        --width;
    return text.left(width);
}

// One line of a label: up to four pieces of markup and values.
struct LabelLine {
    struct Piece {
        QStringView text;
        Html mode;
    };
    std::array<Piece, 4> pieces{};
    int count = 0;

    void add(QStringView text, Html mode) { pieces[count++] = {text, mode}; }
    bool empty() const
    {
        for (int i = 0; i < count; ++i) {
            if (!pieces[i].text.isEmpty())
                return false;
        }
        return true;
    }
};

// A piece as the reader sees it: a break for "<br>" and for the characters a mode turns into one,
// no-break spaces for "&nbsp;", a space for any other control character (as HTML shows it).
QString plainText(QStringView piece, Html mode)
{
    if (mode == Html::Markup) {
        if (piece == u"<br>")
            return u"\n"_s;
        QString text = piece.toString();
        return text.replace(u"&nbsp;"_s, u"\u00A0"_s);
    }
    QString text;
    text.reserve(piece.size());
    for (const QChar c : piece) {
        const bool breaks = (c == u'\r' && mode != Html::Text) || (c == u',' && mode == Html::TextCrCommaBr);
        text += breaks ? u'\n' : c.unicode() < 0x20 ? u' ' : c;
    }
    return text;
}

}  // namespace

bool IsHebrew(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x05D0 && c.unicode() <= 0x05EA; });
}

LabelComposer::LabelComposer(const MailingOptions& options, const LabelDefTable& styles, const Recordset& rows)
    : options_(options), rows_(rows), fixedAbove_(leftWhole(styles[11].FixedText, kLineWidth).toString()),
      fixedBelow_(leftWhole(styles[12].FixedText, kLineWidth).toString())
{
    for (int column = 0; column < ColumnCount; ++column)
        columns_[column] = rows.columnIndex(QString::fromUtf16(kColumnNames[column]));
    for (int line = 0; line < 13; ++line) {
        hebrewPrefix_[line] = "    <tr class=L" + QByteArray::number(line) + "><td>";
        otherPrefix_[line] = "    <tr class=LE" + QByteArray::number(line) + "><td>";
    }
}

std::optional<QStringView> LabelComposer::value(Column column) const
{
    const int index = columns_[column];
    return index < 0 ? std::nullopt : rows_.textAt(index);
}

template <typename Print>
void LabelComposer::compose(Print&& print) const
{
    std::array<QStringView, ColumnCount> v;
    bool hasAddress = false;
    for (int column = 0; column < ColumnCount; ++column) {
        const std::optional<QStringView> text = value(static_cast<Column>(column));
        v[column] = text.value_or(QStringView());
        hasAddress = hasAddress || (column == MailAddres && text);
    }
    const bool hebrew = IsHebrew(v[hasAddress ? MailAddres : MailCity]);

    std::array<LabelLine, 13> lines;
    lines[0].add(hebrew ? u"לכבוד" : u"To", Html::Markup);
    if (const QStringView code = trimmedBlanks(v[CardCode]); !code.isEmpty()) {
        lines[2].add(hebrew ? u"קוד: " : u"Code: ", Html::Markup);
        lines[2].add(code, Html::Text);
    }
    if (const QStringView attn = trimmedBlanks(v[Attn]); !attn.isEmpty()) {
        if (options_.showAttn)
            lines[3].add(hebrew ? u"לידי:" : u"Attn:", Html::Markup);
        lines[3].add(attn, Html::Text);
        const QStringView department = trimmedBlanks(v[Department]);
        if (options_.useTitle[kDepartmentLine] && !department.isEmpty()) {
            lines[3].add(options_.deptNewLine ? u"<br>" : u", ", Html::Markup);
            lines[3].add(department, Html::Text);
        }
    }
    lines[11].add(fixedAbove_, Html::Text);
    lines[1].add(leftWhole(v[CardName], kLineWidth), Html::Text);
    lines[12].add(fixedBelow_, Html::Text);
    if (options_.allContacts && options_.useContactAddress && v[CntctAddrs].size() > 5) {
        lines[4].add(v[CntctAddrs], Html::TextCrCommaBr);
    } else {
        lines[4].add(trimmedBlanks(v[MailAddres]), Html::TextCrBr);
        lines[7].add(trimmedBlanks(v[MailBlock]), Html::Text);
        lines[5].add(trimmedBlanks(v[MailCity]), Html::Text);
        lines[5].add(u"&nbsp;&nbsp;&nbsp;&nbsp;", Html::Markup);
        lines[5].add(trimmedBlanks(v[MailZipCod]), Html::Text);
    }
    lines[8].add(trimmedBlanks(v[MailCounty]), Html::Text);
    lines[9].add(trimmedBlanks(v[MailState]), Html::Text);
    lines[10].add(trimmedBlanks(v[MailCountry]), Html::Text);

    for (const int line : options_.labFormat == 1 ? kContactFirstOrder : kStandardOrder) {
        if (line != kDepartmentLine && options_.useTitle[line] && !lines[line].empty())
            print(hebrew, line, lines[line]);
    }
}

void LabelComposer::write(TextFileWriter& file) const
{
    compose([&](bool hebrew, int line, const LabelLine& pieces) {
        file.bytes((hebrew ? hebrewPrefix_ : otherPrefix_)[line]);
        for (int i = 0; i < pieces.count; ++i)
            file.put(pieces.pieces[i].text, pieces.pieces[i].mode);
        file.put(u"</td></tr>");
        file.endLine();
    });
}

bool LabelComposer::text(QList<LabelText>& lines) const
{
    lines.clear();
    bool rightToLeft = false;
    compose([&](bool hebrew, int line, const LabelLine& pieces) {
        rightToLeft = hebrew;
        QString text;
        for (int i = 0; i < pieces.count; ++i)
            text += plainText(pieces.pieces[i].text, pieces.pieces[i].mode);
        lines.append({line, text});
    });
    return rightToLeft;
}

}  // namespace pelmar
