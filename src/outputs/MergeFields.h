#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace pelmar {

// The merge fields of a message: "{{Name}}" in a subject or a body stands for the recipient
// row's value of the column Name (looked up without regard to case, as the row's columns are),
// or of "DisplayName". Blanks inside the braces are allowed; anything else between two braces
// is text as it stands.

// The fields a message of the output kind (kEmail, kMobiles) may name, as written in it:
// "{{CardCode}}", ..., "{{DisplayName}}".
QStringList mergeFieldNames(short outputKind);

// The fields a text names, each once, in the order they first appear, written as the text
// writes them.
QStringList mergeFieldsOf(const QString& text);

// The first field of text that is none of names (the "DisplayName" field aside), as "{{X}}";
// empty when every field is known.
QString unknownMergeField(const QString& text, const QStringList& names);

// How a value goes into the text it replaces a field in.
enum class MergeInto { Text, Html };

// The text with every field replaced by valueOf(its name); a value going into HTML is escaped
// ("&", "<", ">", '"' and "'"), so that a database value can neither open a tag nor an
// attribute. valueOf gives "" for a Null.
QString expandMergeFields(const QString& text, const std::function<QString(const QString&)>& valueOf,
                          MergeInto into = MergeInto::Text);

}  // namespace pelmar
