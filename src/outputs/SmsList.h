#pragma once

#include "outputs/RecipientList.h"

namespace pelmar {

class OptOutList;

// Writes the mobile numbers of the recipients of query (kind 5, ordered) to path, one per line
// with CR LF, exactly as stored: the contact's mobile when it is neither Null nor empty, else the
// card's; recipients without a number, or with one on the opt-out list, are left out. No rows
// leave an empty file. The file is replaced. Returns how many numbers the opt-out list kept out.
// Throws Failure on a database or file failure.
int writeSmsList(const QString& path, const ListQuery& query, const OptOutList& optOut);

}  // namespace pelmar
