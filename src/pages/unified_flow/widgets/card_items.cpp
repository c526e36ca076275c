// Item and card bookkeeping of the equipment steps.
#include "card_items.h"

#include "card_text_model.h"
#include "ingate_flow_state.h"

#include <QScopedValueRollback>

namespace CardItems {

// Keeps the visit's equipment list and the card model the same length, so that a row number means
// the same item in both. The ownChange flag is raised around the visit's notification and then
// returns to its earlier value, even on an early exit.
void append(IngateFlowState *visit, CardTextModel &cards, bool &ownChange)
{
    if (!visit)
        return;
    const qsizetype before = visit->equipmentList().size();
    {
        QScopedValueRollback<bool> own(ownChange, true);
        visit->addEquipment();
    }
    // addEquipment() does nothing unless the equipment type is container, so the size tells
    // whether a card is due.
    if (visit->equipmentList().size() == before + 1)
        cards.appendCard();
}

void remove(IngateFlowState *visit, CardTextModel &cards, int index, bool &ownChange)
{
    if (!visit)
        return;
    const qsizetype size = visit->equipmentList().size();
    if (size <= 1 || index < 0 || index >= size)
        return;
    QScopedValueRollback<bool> own(ownChange, true);
    // The card goes first, so both lengths already match when the visit notifies.
    cards.removeCard(index);
    visit->removeEquipment(index);
}

void forgetOnYard(IngateFlowState *visit, int index)
{
    if (!visit || index < 0 || index >= visit->equipmentList().size())
        return;
    const EquipmentData &item = visit->equipmentList().at(index);
    if (item.isOnYard)
        visit->updateEquipmentAtIndex(index, item.copyWith({.isOnYard = false}));
}

} // namespace CardItems
