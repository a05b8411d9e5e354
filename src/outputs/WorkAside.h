#pragma once

#include <QCoreApplication>

#include <chrono>
#include <future>
#include <utility>

namespace pelmar {

// Runs work on a thread of its own and waits for its end, handling this thread's events
// meanwhile: a server slow to answer does not freeze the window, which repaints and takes a
// press of the stop button for the run's next look at it. Returns what work returns and throws
// what it throws. What the server has in hand is not cut off halfway; the work's own timeouts
// bound the wait.
template <typename Work>
auto workAside(Work&& work)
{
    auto done = std::async(std::launch::async, std::forward<Work>(work));
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return done.get();
}

}  // namespace pelmar
