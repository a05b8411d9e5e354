#include "outputs/RunProgress.h"

#include "common/Progress.h"
#include "outputs/Output.h"

namespace pelmar {

RunProgress::RunProgress(ProgressSink& sink, StopToken& stop) : sink_(sink), stop_(stop)
{
    timer_.start();
}

RunProgress::~RunProgress()
{
    end();
}

void RunProgress::step(const QString& text, qint64 total)
{
    text_ = text;
    done_ = 0;
    total_ = total;
    ended_ = false;
    show();
}

void RunProgress::show()
{
    sink_.report(text_, done_, total_);
    stop_.yieldToUser();
    timer_.restart();
}

void RunProgress::end()
{
    if (ended_)
        return;
    ended_ = true;
    sink_.report({}, 0, 0);
}

}  // namespace pelmar
