#pragma once

#include "bench/LoopbackServer.h"

#include <atomic>
#include <chrono>

namespace pelmar::bench {

// An SMTP server on 127.0.0.1 that accepts every message and throws it away, fast enough not to
// be what a measurement measures. Each answer waits answerDelay first: a relay across a network,
// where a sender's round trips cost time rather than the machine's work.
class MailSink {
public:
    explicit MailSink(std::chrono::microseconds answerDelay = {});

    int port() const { return server_.port(); }
    // The messages accepted so far (a 250 after their data).
    long accepted() const { return accepted_; }

private:
    void serve(int connection);

    std::atomic<long> accepted_{0};
    std::chrono::microseconds answerDelay_;
    LoopbackServer server_;  // last: its threads stop before the counts go
};

}  // namespace pelmar::bench
