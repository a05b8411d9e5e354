#include "outputs/MailSending.h"

#include "outputs/Output.h"
#include "outputs/WorkAside.h"

#include <QThread>

#include <algorithm>

namespace pelmar {

namespace {

constexpr int kLookEveryMs = 20;

}  // namespace

MailSending::MailSending(const TransportFactory& transports, int connections, int perMinute, StopToken& stop,
                         std::function<void(const OutgoingMail&, const MailAnswer&)> accepted)
    : accepted_(std::move(accepted)), stop_(stop), msBetween_(perMinute > 0 ? 60000.0 / perMinute : 0.0)
{
    clock_.start();
    if (connections <= 1) {
        single_ = transports();
        return;
    }
    for (int i = 0; i < connections; ++i)
        transports_.push_back(transports());
    for (const auto& transport : transports_)
        threads_.emplace_back([this, connection = transport.get()] { work(*connection); });
}

MailSending::~MailSending()
{
    {
        const std::lock_guard lock(mutex_);
        waiting_.clear();  // not yet handed to the server: not sent
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

// One connection: takes the next waiting message, sends it, lets the caller journal it, and
// gives the answer back; a failure stops every connection after its message in hand.
void MailSending::work(MailTransport& transport)
{
    for (;;) {
        OutgoingMail mail;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || failure_ || !waiting_.empty(); });
            if (waiting_.empty() || failure_)
                return;
            mail = std::move(waiting_.front());
            waiting_.pop_front();
        }
        MailAnswer answer{mail.tag, {}, {}};
        bool answered = false;
        bool unrecorded = false;
        const std::exception_ptr failed = deliver(transport, mail, answer, answered, unrecorded);
        {
            const std::lock_guard lock(mutex_);
            if (answered)
                answers_.append(answer);
            // The journal's failure is the one to tell, also after another connection's: a run
            // going on from the journal sends again what it could not record.
            if (failed && (!failure_ || unrecorded)) {
                failure_ = failed;
                unrecorded_ = unrecorded;
                // Not yet handed to the server: not sent, and no answer is to come for them.
                inFlight_ -= static_cast<int>(waiting_.size());
                waiting_.clear();
            }
            --inFlight_;
        }
        changed_.notify_all();
    }
}

// Sends the message and lets the caller journal what the server took, also when it failed after
// taking some recipients; answered then tells that the answer is to be given back (it was sent,
// even when the journal then failed). Returns the failure that ends the sending, if any;
// unrecorded tells that it is the journal's.
std::exception_ptr MailSending::deliver(MailTransport& transport, const OutgoingMail& mail, MailAnswer& answer,
                                        bool& answered, bool& unrecorded)
{
    std::exception_ptr serverFailure;
    try {
        answer.refused = transport.send(mail.sender, mail.envelope, mail.headers, mail.content);
    } catch (const PartlySent& partly) {
        answer.refused = partly.refused;
        answer.unsent = partly.unsent;
        serverFailure = std::current_exception();
    } catch (...) {
        return std::current_exception();
    }
    answered = true;
    try {
        accepted_(mail, answer);
    } catch (...) {
        unrecorded = true;
        return std::current_exception();
    }
    return serverFailure;
}

void MailSending::rethrowFailure()
{
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        failure = failure_;
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Waits for the message's turn under the rate, the user interface going on; false when the user
// stopped the run meanwhile. Turns are evenly apart; a late message does not make the next early.
bool MailSending::waitForTurn()
{
    if (msBetween_ <= 0)
        return true;
    for (double left; (left = nextTurn_ - static_cast<double>(clock_.elapsed())) > 0;) {
        if (stop_.requested())
            return false;
        QThread::msleep(static_cast<unsigned long>(std::min<double>(left, kLookEveryMs)));
    }
    nextTurn_ = std::max<double>(nextTurn_, static_cast<double>(clock_.elapsed())) + msBetween_;
    return true;
}

bool MailSending::submit(OutgoingMail mail)
{
    rethrowFailure();
    if (!waitForTurn())
        return false;
    if (single_) {
        MailAnswer answer{mail.tag, {}, {}};
        bool answered = false;
        bool unrecorded = false;  // the one connection's failure is told whichever it is
        const std::exception_ptr failed = workAside([this, &mail, &answer, &answered, &unrecorded] {
            return deliver(*single_, mail, answer, answered, unrecorded);
        });
        if (answered)
            answers_.append(answer);
        if (failed)
            std::rethrow_exception(failed);
        return true;
    }
    std::unique_lock lock(mutex_);
    while (inFlight_ >= static_cast<int>(threads_.size()) && !failure_) {
        changed_.wait_for(lock, std::chrono::milliseconds(kLookEveryMs));
        lock.unlock();
        stop_.yieldToUser();
        lock.lock();
    }
    if (failure_)
        std::rethrow_exception(failure_);
    waiting_.push_back(std::move(mail));
    ++inFlight_;
    lock.unlock();
    changed_.notify_all();
    return true;
}

QList<MailAnswer> MailSending::take()
{
    QList<MailAnswer> answers;
    const std::lock_guard lock(mutex_);
    answers.swap(answers_);
    return answers;
}

void MailSending::finish()
{
    settle();
    rethrowFailure();
}

void MailSending::settle()
{
    std::unique_lock lock(mutex_);
    while (inFlight_ > 0) {
        changed_.wait_for(lock, std::chrono::milliseconds(kLookEveryMs));
        lock.unlock();
        stop_.yieldToUser();
        lock.lock();
    }
}

void MailSending::rethrowUnrecorded()
{
    const std::lock_guard lock(mutex_);
    if (unrecorded_)
        std::rethrow_exception(failure_);
}

}  // namespace pelmar
