#pragma once

#include "selection/CheckRows.h"

#include <QString>

#include <functional>

namespace pelmar {

class DatabaseClient;

// Appends to rows the card groups of a card type (cmbCS index; leads list the customer groups,
// -1 all groups), ordered by type and code; key = GroupCode, text = GroupName ("-" when empty).
// Throws Failure; the rows appended before stay.
void readCardGroups(const DatabaseClient& client, const QString& connString, short cardType, CheckRows& rows);

// The 64 card properties, row N for property N, each named "-".
CheckRows unnamedProperties();
// Names the properties OCQG names (a property it does not list stays "-"). Throws Failure; the
// names given before stay.
void nameProperties(const DatabaseClient& client, const QString& connString, CheckRows& properties);

// The cards the statement lists, handed over in batches as they are read: key the code without
// blanks around it (rows with an empty code are left out), text the name ("-" when empty). Throws
// Failure; the batches handed over before stay.
void readCardList(const DatabaseClient& client, const QString& connString, const QString& statement,
                  const std::function<void(const CheckRows&)>& batch);

// The card codes of a tab-separated file, one per line from the column-th field (counted from 1):
// the text up to the next tab, or to the line's end when the field is the last. The first line
// is skipped when asked. A line ends at CR LF, LF or a lone CR. Codes are taken unchanged, empty
// ones and duplicates included. The text is decoded by decodeUserText (UTF-16 and UTF-8 by their
// byte-order marks). Throws Failure when the file cannot be read or yields no code at all.
QStringList readCardFile(const QString& path, int column, bool skipFirstLine);

// The column number typed by the user; throws Failure unless it is a whole number 1..32767.
int cardFileColumn(const QString& text);

}  // namespace pelmar
