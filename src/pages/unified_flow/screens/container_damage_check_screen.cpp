// The container condition check.
#include "container_damage_check_screen.h"

#include <QVariantMap>

namespace {

// Turns the visit's EMPTY items into cards and writes the driver's choice back to the item. Each
// change of the visit emits cardsChanged, after which the view can read cards() again.
// setDamaged() filters the list afresh as well, so an index whose item has gone or is no longer
// EMPTY is refused.
bool isEmptyStatus(const EquipmentData &item)
{
    return item.equipmentStatus.trimmed().toUpper() == QLatin1String("EMPTY");
}

} // namespace

ContainerDamageCheckScreenState::ContainerDamageCheckScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent)
{
    setContinueLabel(ContainerDamageCheckTexts::continueLabel);
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, &ContainerDamageCheckScreenState::cardsChanged);
}

QList<int> ContainerDamageCheckScreenState::emptyIndexes() const
{
    QList<int> out;
    if (!visit())
        return out;
    const QList<EquipmentData> &items = visit()->equipmentList();
    for (int i = 0; i < items.size(); ++i)
        if (isEmptyStatus(items.at(i)))
            out.append(i);
    return out;
}

QVariantList ContainerDamageCheckScreenState::cards() const
{
    QVariantList out;
    const QList<int> indexes = emptyIndexes();
    // The two numbers of a card differ when other items stand between: for EMPTY, LOADED, EMPTY
    // the cards have index 0 and 2 but position 1 and 2. setDamaged() needs the index.
    for (int rank = 0; rank < indexes.size(); ++rank) {
        const EquipmentData &item = visit()->equipmentList().at(indexes.at(rank));
        out.append(QVariantMap{{QStringLiteral("index"), indexes.at(rank)},
                               {QStringLiteral("position"), rank + 1},
                               {QStringLiteral("number"), item.equipmentNumber.toUpper()},
                               {QStringLiteral("isDamaged"), item.isDamaged}});
    }
    return out;
}

void ContainerDamageCheckScreenState::setDamaged(int index, bool value)
{
    // Only an EMPTY container has a card, so only such an item is written.
    if (!visit() || !isShown() || !emptyIndexes().contains(index))
        return;
    visit()->updateEquipmentAtIndex(index, visit()->equipmentList().at(index).copyWith({.isDamaged = value}));
}
