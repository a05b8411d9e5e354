#include "selection/SelectedCards.h"

#include "common/SessionState.h"

#include <QSet>

namespace pelmar {

bool IsSelectedCard(const SessionState& state, const QString& pCardCode)
{
    return state.WantedCrd.contains(pCardCode, Qt::CaseSensitive);
}

std::function<bool(const QString&)> selectedCardTest(const SessionState& state)
{
    return [wanted = QSet<QString>(state.WantedCrd.begin(), state.WantedCrd.end())](const QString& code) {
        return wanted.contains(code);
    };
}

void replaceSelectedCards(SessionState& state, const QStringList& codes)
{
    state.WantedCrd = codes;
}

bool selectionFilterOn(const SessionState& state, bool selectAccountChecked)
{
    return selectAccountChecked && state.WantedCrdCount() != 0;
}

}  // namespace pelmar
