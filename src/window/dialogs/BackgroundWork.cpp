#include "window/dialogs/BackgroundWork.h"

#include <QThread>

namespace pelmar {

BackgroundWork::~BackgroundWork()
{
    cancel();
}

void BackgroundWork::cancel()
{
    if (!thread_)
        return;
    cancelled_->store(true);
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    emit runningChanged(false);
}

void BackgroundWork::post(std::function<void()> show)
{
    QMetaObject::invokeMethod(
        this,
        [show = std::move(show), cancelled = cancelled_] {
            if (!cancelled->load())
                show();
        },
        Qt::QueuedConnection);
}

void BackgroundWork::start(std::function<void(const std::atomic_bool& cancelled)> work, std::function<void()> ended)
{
    cancel();
    cancelled_ = std::make_shared<std::atomic_bool>(false);
    thread_ = QThread::create([this, work = std::move(work), ended = std::move(ended), cancelled = cancelled_] {
        work(*cancelled);
        post([this, ended] {
            thread_->wait();
            delete thread_;
            thread_ = nullptr;
            emit runningChanged(false);
            ended();
        });
    });
    emit runningChanged(true);
    thread_->start();
}

}  // namespace pelmar
