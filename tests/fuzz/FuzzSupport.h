#pragma once

// What the fuzz targets share: the input as bytes and text, a private folder for the readers that
// take a path, and the check that stops a run when an invariant fails. libFuzzer keeps the input
// of a stopped run as a crash, so a failed check is reported like a crash of the code under test.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unistd.h>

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
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (fd >= 0)
        ::close(fd);
    check(written, "the input written to a file", path);
}

}  // namespace fuzz
