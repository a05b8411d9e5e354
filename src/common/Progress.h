#pragma once

#include <QString>

#include <algorithm>

namespace pelmar {

// Where a run reports how far it has come: the text of its current step, and how many of its
// recipients are done out of how many (total 0 while the run does not know). A run reports an
// empty text with 0 of 0 when it ends, which clears the display.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void report(const QString& text, qint64 done, qint64 total) = 0;
};

// The share of a run done, 0 to 1, as a bar shows it; 0 while the total is not known.
inline double progressFraction(qint64 done, qint64 total)
{
    return total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 0.0;
}

}  // namespace pelmar
