#pragma once

#include <QElapsedTimer>
#include <QString>

namespace pelmar {

class ProgressSink;
class StopToken;

// The progress of a run that streams its recipients to a file (the label sheet, the lists): the
// run counts each recipient, and the sink hears of it at most ten times a second, each time after
// the user interface got to repaint. Reporting every row would cost more than writing it.
// Ending (or destroying) the meter clears the display.
class RunProgress {
public:
    RunProgress(ProgressSink& sink, StopToken& stop);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // A new step: its text, shown at once, and its total (0 when not known); the count starts at 0.
    void step(const QString& text, qint64 total = 0);
    // One more recipient done.
    void advance()
    {
        if ((++done_ & kRowsBetweenLooks) == 0 && timer_.hasExpired(kMillisecondsBetweenReports))
            show();
    }
    void end();

private:
    static constexpr qint64 kRowsBetweenLooks = 255;  // a power of two less one, a mask
    static constexpr qint64 kMillisecondsBetweenReports = 100;

    void show();

    ProgressSink& sink_;
    StopToken& stop_;
    QString text_;
    qint64 done_ = 0;
    qint64 total_ = 0;
    QElapsedTimer timer_;
    bool ended_ = false;
};

}  // namespace pelmar
