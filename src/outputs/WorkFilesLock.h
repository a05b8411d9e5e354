#pragma once

namespace pelmar {

// Held while a letters or fax run lives. Its work documents have fixed names in the temporary
// folder, so a second run beside it (another window, the command line) would remove and
// overwrite them, and a letter or fax could go out with another recipient's data. The lock dies
// with the process. Throws Failure when another run holds it, or when it cannot be taken.
class WorkFilesLock {
public:
    WorkFilesLock();
    ~WorkFilesLock();
    WorkFilesLock(const WorkFilesLock&) = delete;
    WorkFilesLock& operator=(const WorkFilesLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace pelmar
