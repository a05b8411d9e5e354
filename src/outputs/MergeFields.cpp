#include "outputs/MergeFields.h"

#include "selection/SelectBuilder.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

const QRegularExpression& fieldPattern()
{
    static const QRegularExpression pattern(u"\\{\\{\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\}\\}"_s);
    return pattern;
}

QString escapedHtml(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += u"&gt;"_s; break;
        case u'"': out += u"&quot;"_s; break;
        case u'\'': out += u"&#39;"_s; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

QStringList mergeFieldNames(short outputKind)
{
    QStringList fields;
    for (const QString& column : fixedColumnNames(outputKind) + QStringList{u"DisplayName"_s})
        fields << u"{{"_s + column + u"}}"_s;
    return fields;
}

QStringList mergeFieldsOf(const QString& text)
{
    QStringList fields;
    for (auto found = fieldPattern().globalMatch(text); found.hasNext();) {
        const QString name = found.next().captured(1);
        if (!fields.contains(name, Qt::CaseInsensitive))
            fields << name;
    }
    return fields;
}

QString unknownMergeField(const QString& text, const QStringList& names)
{
    for (const QString& field : mergeFieldsOf(text)) {
        if (field.compare(u"DisplayName"_s, Qt::CaseInsensitive) != 0 && !names.contains(field, Qt::CaseInsensitive))
            return u"{{"_s + field + u"}}"_s;
    }
    return {};
}

QString expandMergeFields(const QString& text, const std::function<QString(const QString&)>& valueOf, MergeInto into)
{
    QString out;
    qsizetype at = 0;
    for (auto found = fieldPattern().globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch field = found.next();
        const QString value = valueOf(field.captured(1));
        out += QStringView(text).mid(at, field.capturedStart() - at);
        out += into == MergeInto::Html ? escapedHtml(value) : value;
        at = field.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

}  // namespace pelmar
