/*
 * Builds small Word .docx packages in memory for tests, and reads parts back out of .docx files,
 * using libzip. formField, a4Section and paragraph produce WordprocessingML fragments that callers
 * join into body text. docxWith wraps that text in a document part, adds fixed content types,
 * relationships and styles, and returns the zipped bytes. docxParts, documentXml and fieldResult
 * go the other way: they unzip every part, take the main document, and pull out the shown text of
 * a named form field of the shape formField writes.
 */
#include "support/Docx.h"

#include <QRegularExpression>

#include <cstdlib>
#include <cstring>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace pelmar::test {

namespace {

const QString kWordNamespace = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s;

const char* const kContentTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>)";

const char* const kPackageRelationships = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";

const char* const kDocumentRelationships = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

// The default run font is set here, with size 24 half-points (12 pt), English language, and Hebrew
// for right-to-left text.
const char* const kStyles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans" w:cs="Liberation Sans"/><w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="en-US" w:bidi="he-IL"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>)";

// The bytes are copied into a malloc buffer and passed to a source created with freep set, so
// libzip frees the copy itself and the QByteArray need not outlive the archive.
void add(zip_t* zip, const char* name, const QByteArray& bytes)
{
    auto* copy = static_cast<char*>(::malloc(static_cast<size_t>(bytes.size())));
    std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
    zip_source_t* source = zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
    zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8);
}

}  // namespace

QString formField(const QString& name, const QString& result, const QString& runFormat)
{
    const QString format = runFormat.isEmpty() ? QString() : u"<w:rPr>"_s + runFormat + u"</w:rPr>"_s;
    // QString::arg fills every %1 with the same run format, so all five runs look alike: a begin
    // marker with the name in ffData, the FORMTEXT instruction, a separate marker, the shown
    // result and an end marker, which is the shape fieldResult reads.
    return u"<w:r>%1<w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"%2\"/><w:enabled/>"
           "<w:calcOnExit w:val=\"0\"/><w:textInput/></w:ffData></w:fldChar></w:r>"
           "<w:r>%1<w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
           "<w:r>%1<w:fldChar w:fldCharType=\"separate\"/></w:r>"
           "<w:r>%1<w:t xml:space=\"preserve\">%3</w:t></w:r>"
           "<w:r>%1<w:fldChar w:fldCharType=\"end\"/></w:r>"_s.arg(format, name, result);
}

QString a4Section(const QString& type)
{
    const QString typed = type.isEmpty() ? QString() : u"<w:type w:val=\"%1\"/>"_s.arg(type);
    // 11906 by 16838 twentieths of a point is an A4 page; an empty type leaves out the section
    // type element.
    return u"<w:sectPr>%1<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>"_s.arg(typed);
}

QString paragraph(const QString& content, bool rtl)
{
    // Right to left adds bidi and right alignment to the paragraph properties; otherwise the
    // properties element stays empty.
    return u"<w:p><w:pPr>%1</w:pPr>%2</w:p>"_s.arg(rtl ? u"<w:bidi/><w:jc w:val=\"right\"/>"_s : QString(), content);
}

QByteArray docxWith(const QString& paragraphs, const QString& finalSection, const QMap<QByteArray, QByteArray>& parts)
{
    // An empty final section becomes a plain A4 one, so the body always ends with section
    // properties.
    const QString section = finalSection.isEmpty() ? a4Section() : finalSection;
    const QByteArray document
        = (u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document xmlns:w=\""_s + kWordNamespace
           + u"\"><w:body>"_s + paragraphs + section + u"</w:body></w:document>"_s)
              .toUtf8();
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    // The source is kept so that zip_close, which writes the archive into it, does not free it;
    // its bytes are read afterwards and it is freed at the end.
    zip_source_keep(target);
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
    QMap<QByteArray, QByteArray> more = parts;
    const std::pair<QByteArray, QByteArray> own[] = {{"[Content_Types].xml", kContentTypes},
                                                     {"_rels/.rels", kPackageRelationships},
                                                     {"word/_rels/document.xml.rels", kDocumentRelationships},
                                                     {"word/styles.xml", kStyles},
                                                     {"word/document.xml", document}};
    for (const auto& [name, bytes] : own) {
        // A part the caller passes under one of these five names replaces the built-in one;
        // removing it from more stops it being added a second time below.
        add(zip, name.constData(), parts.value(name, bytes));
        more.remove(name);
    }
    for (auto part = more.cbegin(); part != more.cend(); ++part)
        add(zip, part.key().constData(), part.value());
    zip_close(zip);
    QByteArray bytes;
    zip_source_open(target);
    // Seeking to the end gives the archive size for the buffer; seeking back to the start then
    // lets the whole archive be read.
    zip_source_seek(target, 0, SEEK_END);
    bytes.resize(static_cast<qsizetype>(zip_source_tell(target)));
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, bytes.data(), static_cast<zip_uint64_t>(bytes.size()));
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

QMap<QString, QByteArray> docxParts(const QString& path)
{
    QMap<QString, QByteArray> parts;
    // An archive that cannot be opened yields an empty map, so documentXml then returns an empty
    // string.
    zip_t* zip = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        parts.insert(QString::fromUtf8(stat.name), bytes);
    }
    zip_close(zip);
    return parts;
}

QString documentXml(const QString& path)
{
    return QString::fromUtf8(docxParts(path).value(u"word/document.xml"_s));
}

QString fieldResult(const QString& path, const QString& name)
{
    const QString xml = documentXml(path);
    // Without a field of that name the result is <no field>; otherwise it is the text between the
    // first separate and end markers after the name.
    const qsizetype named = xml.indexOf(u"<w:name w:val=\""_s + name + u"\"/>"_s);
    if (named < 0)
        return u"<no field>"_s;
    const qsizetype separate = xml.indexOf(u"w:fldCharType=\"separate\""_s, named);
    const qsizetype end = xml.indexOf(u"w:fldCharType=\"end\""_s, separate);
    QString result = xml.mid(separate, end - separate);
    static const QRegularExpression pieces(u"<w:br/>|<w:t[^>]*>([^<]*)</w:t>"_s);
    QString text = u""_s;
    for (auto match = pieces.globalMatch(result); match.hasNext();) {
        const auto piece = match.next();
        // A break becomes a newline and each text element adds its content, in document order.
        text += piece.captured(0) == u"<w:br/>"_s ? u"\n"_s : piece.captured(1);
    }
    // &amp; is undone last, so an escaped "&amp;lt;" ends as the literal "&lt;" and not as "<".
    return text.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

}  // namespace pelmar::test
