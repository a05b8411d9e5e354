#pragma once

#include <QString>

#include <optional>

namespace pelmar {

// The desktop's keyring: the Secret Service (GNOME Keyring, KWallet) through QtKeychain, under
// the service "Pelmar". Each call waits for its answer in an event loop of its own, so the
// process needs a QCoreApplication. A session without a bus (a cron job, a console login) has no
// keyring; one that cannot be reached is not asked again in this process.
namespace keyring {

// The secret stored under the name; none when the keyring holds none, is locked or cannot be
// reached (a locked keyring answers as if it held nothing).
std::optional<QString> read(const QString& name);

// Stores the secret under the name. Returns why it could not be kept there; empty when it was.
// Only this answer is sure: a locked keyring that the user does not open refuses the write.
QString write(const QString& name, const QString& secret);

// Removes what is stored under the name, when the keyring can be reached.
void remove(const QString& name);

}  // namespace keyring

}  // namespace pelmar
