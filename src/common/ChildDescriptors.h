#pragma once

namespace pelmar {

// For a QProcess child process modifier, between fork and exec: marks every descriptor above
// standard error close-on-exec, so that the program started holds none of this one's files and
// connections. A database driver's socket (FreeTDS opens it without close-on-exec) left in a
// browser would keep the server's session open for as long as the browser runs. A system call
// only, as a modifier must be; on a kernel without it, nothing changes.
void keepDescriptorsFromChild();

}  // namespace pelmar
