#include "common/Failure.h"
#include "common/Messages.h"
#include "log/RunLog.h"
#include "outputs/Initialisation.h"
#include "window/MainCard.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

constexpr int kCriteriaPage = 4;

}  // namespace

void MainCard::UserControl_Initialize()
{
    const auto loaded = busyWith(Activity::Loading);
    QString problem;
    guarded([&] { problem = initialiseSession(services_.settings, services_.database, state_, options_); });
    showOptions();
    stored_ = options_;
    showDeptCaption();
    showChoices();
    c_.SSTab1->setCurrentIndex(kCriteriaPage);
    // Said now, not at the first run: the user can mend the settings before choosing anything.
    if (!problem.isEmpty())
        services_.messages.critical(u"תקלה"_s, problem);
}

void MainCard::Label56_DblClick()
{
    guarded([this] {
        if (!ShowLog(services_.browser))
            services_.messages.critical(u"הודעה"_s, QString::fromUtf16(kNoRunLog));
    });
}

}  // namespace pelmar
