#include "outputs/InlineImages.h"

#include "common/Failure.h"
#include "common/UserText.h"
#include "outputs/HtmlText.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <functional>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// The src attribute of an <img> tag: its value in the second, third or fourth group.
const QRegularExpression& imageSource()
{
    // "src" after a blank: "data-src", a lazy loader's, is another attribute.
    static const QRegularExpression source(u"(<img\\b[^>]*?\\ssrc\\s*=\\s*)(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return source;
}

// The html without the pictures Word's "Save as Web Page" writes for Outlook alone: a VML copy of
// each picture in a comment Outlook reads, naming a local file (often a metafile, no image to
// anyone else), and the marks that hide the <img> from Outlook. Outlook then shows the <img>,
// which goes with the message, as every other reader does. Word's other marks stay.
QString withoutWordsVml(const QString& html)
{
    static const QRegularExpression vml(
        u"<!--\\[if gte vml 1\\]>.*?<!\\[endif\\]-->|<!\\[if !vml\\]>(.*?)<!\\[endif\\]>"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return QString(html).replace(vml, u"\\1"_s);
}

bool isRemote(const QString& source)
{
    static const QRegularExpression scheme(u"^([a-z][a-z0-9+.-]*:|//)"_s, QRegularExpression::CaseInsensitiveOption);
    return scheme.match(source).hasMatch() && !source.startsWith(u"file:"_s, Qt::CaseInsensitive);
}

// An attribute's value as a browser reads it, its character references decoded: Word writes the
// picture folder of "Q&A.htm" as src="Q&amp;A_files/...".
QString attributeValue(const QString& raw)
{
    static const QRegularExpression reference(u"&(#?[A-Za-z0-9]{1,8});"_s);
    QString value;
    qsizetype at = 0;
    for (auto found = reference.globalMatch(raw); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        const QString text = decodedEntity(match.capturedView(1));
        value += QStringView(raw).mid(at, match.capturedStart() - at);
        value += text.isEmpty() ? match.captured() : text;
        at = match.capturedEnd();
    }
    value += QStringView(raw).mid(at);
    return value;
}

// The file a local source names.
QString localPath(const QString& source, const QString& folder)
{
    const QString path = source.startsWith(u"file:"_s, Qt::CaseInsensitive)
        ? QUrl(source).toLocalFile()
        : QUrl::fromPercentEncoding(source.toUtf8());
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

// Calls each local source of html with its path; the returned text stands for the source.
QString eachLocalImage(const QString& html, const QString& folder, const std::function<QString(const QString&)>& visit)
{
    QString out;
    qsizetype at = 0;
    for (auto found = imageSource().globalMatch(html); found.hasNext();) {
        const QRegularExpressionMatch tag = found.next();
        const QString source = attributeValue((tag.captured(2) + tag.captured(3) + tag.captured(4)).trimmed());
        if (source.isEmpty() || isRemote(source))
            continue;
        out += QStringView(html).mid(at, tag.capturedStart() - at);
        out += tag.captured(1);
        out += u'"' + visit(localPath(source, folder)) + u'"';
        at = tag.capturedEnd();
    }
    out += QStringView(html).mid(at);
    return out;
}

// Why the file a local source names cannot go with the message, or nothing.
QString imageFault(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return u"התמונה \"%1\" שבגוף ההודעה אינה נמצאת."_s.arg(isolated(path));
    if (!QMimeDatabase().mimeTypeForFile(path).name().startsWith(u"image/"_s))
        return u"הקובץ \"%1\" שבגוף ההודעה (בתג <img>) אינו תמונה, ולכן לא נשלח דבר. יש לתקן את גוף "
               "ההודעה."_s.arg(isolated(path));
    return {};
}

}  // namespace

HtmlWithImages withInlineImages(const QString& html, const QString& folder)
{
    HtmlWithImages result;
    const QByteArray unique = QUuid::createUuid().toByteArray(QUuid::Id128);
    result.html = eachLocalImage(withoutWordsVml(html), folder, [&](const QString& path) {
        if (const QString fault = imageFault(path); !fault.isEmpty())
            throw Failure(fault);
        for (const InlineImage& image : std::as_const(result.images)) {
            if (image.path == path)
                return u"cid:"_s + QString::fromLatin1(image.contentId);
        }
        const QByteArray id = "image" + QByteArray::number(result.images.size() + 1) + '.' + unique + "@pelmar";
        result.images.append({path, id});
        return u"cid:"_s + QString::fromLatin1(id);
    });
    return result;
}

QStringList inlineImageFaults(const QString& html, const QString& folder)
{
    QStringList faults;
    eachLocalImage(withoutWordsVml(html), folder, [&](const QString& path) {
        if (const QString fault = imageFault(path); !fault.isEmpty() && !faults.contains(fault))
            faults << fault;
        return path;
    });
    return faults;
}

}  // namespace pelmar
