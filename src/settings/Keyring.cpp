#include "settings/Keyring.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace pelmar::keyring {

namespace {

const QString kService = u"Pelmar"_s;

// Long enough for a user to type the keyring's password when the desktop asks for it.
constexpr int kAnswerMs = 60'000;

bool unreachable = false;

// A session bus to ask: the address the session gives, or the user's bus socket. Without one
// nothing is started to find one (no autolaunch of a bus or a keyring).
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(u"bus"_s));
}

bool reachable()
{
    return !unreachable && QCoreApplication::instance() && sessionBusKnown();
}

struct Answer {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString reason;
    QString text;
};

// Runs the job to its end. A job that does not finish in time is left to delete itself: the
// keyring may still call back into it.
Answer run(QKeychain::Job* job, const QString& name)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(name);
    QEventLoop loop;
    Answer answer;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        answer.finished = true;
        loop.quit();
    });
    QTimer::singleShot(kAnswerMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    if (!answer.finished) {
        job->setAutoDelete(true);
        unreachable = true;
        return {false, QKeychain::OtherError, u"the keyring did not answer"_s, {}};
    }
    answer.error = job->error();
    answer.reason = job->errorString();
    if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(job))
        answer.text = reader->textData();
    delete job;
    if (answer.error == QKeychain::NoBackendAvailable || answer.error == QKeychain::OtherError)
        unreachable = true;
    return answer;
}

}  // namespace

std::optional<QString> read(const QString& name)
{
    if (!reachable())
        return std::nullopt;
    const Answer answer = run(new QKeychain::ReadPasswordJob(kService), name);
    if (answer.error != QKeychain::NoError)
        return std::nullopt;
    return answer.text;
}

QString write(const QString& name, const QString& secret)
{
    if (!reachable())
        return u"no keyring in this session"_s;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setTextData(secret);
    const Answer answer = run(job, name);
    return answer.error == QKeychain::NoError ? QString() : answer.reason;
}

void remove(const QString& name)
{
    if (reachable())
        run(new QKeychain::DeletePasswordJob(kService), name);
}

}  // namespace pelmar::keyring
