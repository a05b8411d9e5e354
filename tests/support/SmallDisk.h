#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

namespace pelmar::test {

// A file system of a few kilobytes ("size=4k") mounted on a folder of its own, for a disk that
// fills; unmounted when destroyed. Mounting needs root: where it fails, whyNot() says why, for
// the test to skip.
class SmallDisk {
public:
    explicit SmallDisk(const char* size)
        : mountPoint_(QFile::encodeName(folder_.path())),
          mounted_(::mount("tmpfs", mountPoint_.constData(), "tmpfs", 0, size) == 0),
          whyNot_(mounted_ ? std::string()
                           : "no small file system can be mounted here: " + std::string(std::strerror(errno)))
    {}
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(mountPoint_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QByteArray mountPoint_;
    bool mounted_;
    std::string whyNot_;
};

}  // namespace pelmar::test
