#pragma once

#include <QString>

namespace pelmar {

// The plain text of an HTML body, for the text part beside it: the tags dropped and the entities
// decoded; paragraphs, headings, divisions, table rows and list items on lines of their own (a
// blank line after a paragraph or a heading), <br> a line break, a list item "- " first, cells of
// a row apart by a blank; a link as its text followed by its address in angle brackets ("מבצע
// <https://...>"; the address once when the text is the address); nothing of <head>, <script>,
// <style> or a comment. White space runs as a browser shows them: one blank. Lines end in "\n".
QString textOfHtml(const QString& html);

// The text of an HTML entity's name or number ("amp", "#1488", "#x5D0"); empty when unknown.
QString decodedEntity(QStringView entity);

}  // namespace pelmar
