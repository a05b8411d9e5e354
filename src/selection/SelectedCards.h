#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace pelmar {

struct SessionState;

// True when the code stands in the selected-card list, compared exactly (case-sensitive).
bool IsSelectedCard(const SessionState& state, const QString& pCardCode);

// IsSelectedCard for a run that asks for every card: a hash of the list as it is now, so that a
// long list costs one lookup a card.
std::function<bool(const QString&)> selectedCardTest(const SessionState& state);

// Replaces the selected-card list by the codes, in their order; duplicates are kept.
void replaceSelectedCards(SessionState& state, const QStringList& codes);

// The outputs' selection filter: the switch is on and the list is not empty.
bool selectionFilterOn(const SessionState& state, bool selectAccountChecked);

}  // namespace pelmar
