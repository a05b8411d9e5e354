#pragma once

#include "common/SessionState.h"

#include <QString>

class QTextStream;

namespace pelmar::bench {

// How many messages a sending run handed over, and in how long.
struct Sent {
    long messages = 0;
    double seconds = 0;
};

// One row of a rate table: the label left-aligned in width, the messages, the seconds and the
// messages a second.
void printRate(QTextStream& out, const QString& label, int width, const Sent& sent);

// A generated embedded company of that many cards, "<name>.sqlite" in folder, and the session
// that opens it.
SessionState generatedCompany(const QString& folder, const QString& name, int cards);

}  // namespace pelmar::bench
