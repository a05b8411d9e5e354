#include "common/TextFileWriter.h"

#include "common/Windows1255.h"

#include <cstring>

namespace pelmar {

namespace {

constexpr qsizetype kFlushAt = 1 << 16;
// The longest bytes one character can become: a numeric reference "&#1114111;".
constexpr qsizetype kWidest = 10;

const char* entityOf(char16_t c, Html mode)
{
    if (mode == Html::Markup)
        return nullptr;
    switch (c) {
    case u'&': return "&amp;";
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    case u'"': return "&quot;";
    case u'\r': return mode == Html::Text ? nullptr : "<br>";
    case u',': return mode == Html::TextCrCommaBr ? "<br>" : nullptr;
    default: return nullptr;
    }
}

// A control character of a value (NUL, BEL, ESC...): no format of ours can hold it. Tabs and line
// ends are text.
bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c == 0x7F;
}

}  // namespace

TextFileWriter::TextFileWriter(const QString& path, bool html)
    : file_(path), buffer_(std::make_unique_for_overwrite<char[]>(2 * kFlushAt)), capacity_(2 * kFlushAt), html_(html)
{}

void TextFileWriter::flush()
{
    file_.write(QByteArrayView(buffer_.get(), used_));
    used_ = 0;
}

char* TextFileWriter::room(qsizetype bytes)
{
    if (used_ + bytes > capacity_) {
        flush();
        if (bytes > capacity_) {
            buffer_ = std::make_unique_for_overwrite<char[]>(bytes);
            capacity_ = bytes;
        }
    }
    return buffer_.get() + used_;
}

void TextFileWriter::append(const char* bytes, qsizetype size)
{
    std::memcpy(room(size), bytes, static_cast<size_t>(size));
    used_ += size;
    if (used_ >= kFlushAt)
        flush();
}

void TextFileWriter::put(QStringView text, Html mode)
{
    char* const start = room(text.size() * kWidest);
    char* out = start;
    const bool value = mode != Html::Markup || !html_;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x7F && !entityOf(c, mode)) {
            *out++ = static_cast<char>(c);  // printable ASCII, most of every file
            continue;
        }
        if (value && isControl(c))
            continue;
        if (const char* entity = entityOf(c, mode)) {
            const size_t length = std::strlen(entity);
            std::memcpy(out, entity, length);
            out += length;
        } else if (const unsigned char byte = windows1255Byte(c); byte != 0 || c == 0) {
            *out++ = static_cast<char>(byte);
        } else {
            const qsizetype pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            if (pair == 1 && QChar::isSurrogate(c))
                continue;  // half a character: nothing any reader could show
            const QByteArray encoded = toWindows1255(text.mid(i, pair).toString(), html_);
            std::memcpy(out, encoded.constData(), encoded.size());
            out += encoded.size();
            i += pair - 1;
        }
    }
    used_ += out - start;
}

void TextFileWriter::endLine()
{
    append("\r\n", 2);
}

void TextFileWriter::line(QStringView text)
{
    put(text);
    endLine();
}

void TextFileWriter::bytes(const QByteArray& encoded)
{
    append(encoded.constData(), encoded.size());
}

void TextFileWriter::close()
{
    flush();
    file_.commit();
}

}  // namespace pelmar
