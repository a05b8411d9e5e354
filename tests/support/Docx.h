#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace pelmar::test {

// Word documents for the letter tests, written as Word writes them: a package with content
// types, relationships, styles and the main part.

// A legacy text form field named name, showing result in a run of its own (formatted by runFormat,
// the inside of a w:rPr; empty for none).
QString formField(const QString& name, const QString& result, const QString& runFormat = {});
// The properties of a section of A4 pages that starts as type says ("continuous", ...; empty: on
// a new page).
QString a4Section(const QString& type = {});
// A paragraph of body XML; right-to-left (w:bidi) when rtl.
QString paragraph(const QString& content, bool rtl = false);
// A whole .docx package whose body holds the paragraphs, then the body's section properties
// (by default an A4 page). parts are added to the package, or take the place of its own of that
// name (word/styles.xml).
QByteArray docxWith(const QString& paragraphs, const QString& finalSection = {},
                    const QMap<QByteArray, QByteArray>& parts = {});

// Every part of a package by its name; empty when it cannot be read.
QMap<QString, QByteArray> docxParts(const QString& path);
// The main part's XML.
QString documentXml(const QString& path);
// The result text of the form field named name: the text of the runs between its separator and
// its end, a line break as "\n"; "<no field>" when the document has no such field.
QString fieldResult(const QString& path, const QString& name);

}  // namespace pelmar::test
