#include "window/ServerWait.h"

#include "common/Failure.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kLookEveryMs = 20;

}  // namespace

DatabaseClient::Waiter windowWaiter(const bool& stop)
{
    return [&stop](const std::function<void()>& work) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return work();
        auto done = std::make_shared<std::atomic_bool>(false);
        std::thread([work, done] {
            work();
            *done = true;
        }).detach();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A stop left over from an earlier run is no request to give this wait up.
        const bool stoppedBefore = stop;
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (*done || (stop && !stoppedBefore))
                loop.quit();
        });
        look.start(kLookEveryMs);
        loop.exec();
        QApplication::restoreOverrideCursor();
        if (!*done)
            throw Failure(u"ההמתנה לשרת מסד הנתונים הופסקה לבקשתך, והריצה נעצרה."_s);
    };
}

}  // namespace pelmar
