#pragma once

#include "outputs/LabelSheet.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace pelmar {

class Recordset;
class TextFileWriter;
struct MailingOptions;

// One printed line of a label as text: the number of the label line whose style it takes, and its
// text, with a line feed where the sheet breaks the line and no-break spaces where it keeps them.
struct LabelText {
    int line;
    QString text;
};

// Composes the labels of a run from the rows of one recordset, whose columns it looks up once.
class LabelComposer {
public:
    LabelComposer(const MailingOptions& options, const LabelDefTable& styles, const Recordset& rows);

    // Writes the current row's label: a line "    <tr class=L<i>><td>text</td></tr>" for each
    // enabled line whose text is not empty, in the template's order (line 6, the department,
    // only inside line 3). A column the statement does not select reads as Null.
    void write(TextFileWriter& file) const;
    // The same label as text: its lines in the order write() gives them; true when the label is
    // Hebrew (right to left).
    bool text(QList<LabelText>& lines) const;

private:
    enum Column {
        CardCode,
        CardName,
        MailAddres,
        MailCity,
        MailZipCod,
        Attn,
        Department,
        CntctAddrs,
        MailBlock,
        MailCounty,
        MailState,
        MailCountry,
        ColumnCount
    };

    // The column's text on the current row, none for Null and for a column the statement does
    // not select; valid until the row changes.
    std::optional<QStringView> value(Column column) const;
    // Composes the current row's label and calls print(hebrew, line, pieces) for each line to
    // print, in order.
    template <typename Print>
    void compose(Print&& print) const;

    const MailingOptions& options_;
    const Recordset& rows_;
    QString fixedAbove_;
    QString fixedBelow_;
    std::array<int, ColumnCount> columns_{};
    std::array<QByteArray, 13> hebrewPrefix_;
    std::array<QByteArray, 13> otherPrefix_;
};

// True when the text holds a Hebrew letter (alef to tav).
bool IsHebrew(QStringView text);

}  // namespace pelmar
