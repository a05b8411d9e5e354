#pragma once

// What the fuzz targets share: the input as bytes and text, a private folder for the readers that
// take a path, and the check that stops a run when an invariant fails. libFuzzer keeps the input
// of a stopped run as a crash, so a failed check is reported like a crash of the code under test.

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A text of the input: FuzzedDataProvider's string (a backslash followed by any other character
// ends it) read as UTF-8, so that every text is well-formed UTF-16, as Qt's own conversions of
// database values and typed text give.
inline QString textOf(FuzzedDataProvider& input, size_t longest = 4096)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(longest));
}

// Stops the run, naming the invariant that failed and the values that broke it.
[[noreturn]] inline void fail(const char* invariant, const QString& detail = {})
{
    std::fprintf(stderr, "INVARIANT FAILED: %s\n%s\n", invariant, detail.toUtf8().constData());
    std::abort();
}

inline void check(bool holds, const char* invariant, const QString& detail = {})
{
    if (!holds)
        fail(invariant, detail);
}

// A folder of this process's own in memory (/dev/shm when there is one), removed at exit.
inline const std::filesystem::path& scratch()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : P_tmpdir);
        pattern += "/pelmar-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            fail("a private folder for the inputs", QString::fromLocal8Bit(pattern));
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline QString scratchPath(const char* name)
{
    return QString::fromStdString((scratch() / name).string());
}

// Writes bytes as the whole file at path.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    const bool written
        = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
    check(written, "the input written to a file", path);
}

// The text less the halves of surrogate pairs and the other characters for which kept is false.
template <typename Kept>
QString keptCharacters(const QString& text, Kept kept)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            result += text.mid(i++, 2);
        else if (!QChar::isSurrogate(c) && kept(c))
            result += text[i];
    }
    return result;
}

// HTML text as a browser reads it: the numeric references and the named entities decoded.
inline QString unescapedHtml(const QString& html)
{
    using namespace Qt::StringLiterals;
    static const QRegularExpression reference(u"&#([0-9]+);"_s);
    QString text;
    qsizetype at = 0;
    for (auto found = reference.globalMatch(html); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        text += html.mid(at, match.capturedStart() - at);
        const char32_t code = match.captured(1).toUInt();
        text += code > 0xFFFF ? QString::fromUcs4(&code, 1) : QString(QChar(char16_t(code)));
        at = match.capturedEnd();
    }
    text += html.mid(at);
    return text.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

}  // namespace fuzz
