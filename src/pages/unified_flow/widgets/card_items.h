// The add, remove and edit bookkeeping that equipment steps with one card per item share:
// the visit's item and its card change together.
#pragma once

class CardTextModel;
class IngateFlowState;

namespace CardItems {

// Adds a blank item to the visit and, when it was added, its card. ownChange is set while
// the visit changes, so the step's own list handler knows the change is its own.
void append(IngateFlowState *visit, CardTextModel &cards, bool &ownChange);

// Removes the item at index and its card, keeping at least one item; the cards below
// move up with their texts. Out of range, or the last item: nothing.
void remove(IngateFlowState *visit, CardTextModel &cards, int index, bool &ownChange);

// A number edited after its yard lookup is no longer the one found on the yard.
void forgetOnYard(IngateFlowState *visit, int index);

} // namespace CardItems
