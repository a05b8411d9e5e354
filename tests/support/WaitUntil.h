#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace pelmar::test {

// Handles the events of this thread until done() holds or the time is up; true when it holds.
// For work on another thread that ends through an event (a picker's fill, a sort): a test waits
// for the end itself, never for a fixed time, and a busy machine only makes the wait longer.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 60'000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.hasExpired(milliseconds))
            return false;
        // processEvents returns at once when nothing is pending: the pause leaves the core to
        // the work waited for (a server, a child process) instead of spinning on done().
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace pelmar::test
