#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace pelmar {

// Runs one piece of work at a time on a thread of its own, and its ending on the user interface
// thread, so that reading or sorting a long list never freezes the window. The work must not
// touch widgets or models: it hands over what it made through post(), which runs a function on
// the user interface thread, in the order posted and before the ending. Starting new work, or
// destroying the runner, cancels the running work and waits for it: its posts and ending are
// then dropped.
class BackgroundWork : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWork(QObject* parent = nullptr) : QObject(parent) {}
    ~BackgroundWork() override;

    // work receives a flag that turns true when the work is no longer wanted.
    void start(std::function<void(const std::atomic_bool& cancelled)> work, std::function<void()> ended);
    // Runs show on the user interface thread, unless the work that posts it was cancelled.
    void post(std::function<void()> show);
    bool running() const { return thread_ != nullptr; }
    void cancel();

signals:
    void runningChanged(bool running);

private:
    QThread* thread_ = nullptr;
    std::shared_ptr<std::atomic_bool> cancelled_;
};

}  // namespace pelmar
