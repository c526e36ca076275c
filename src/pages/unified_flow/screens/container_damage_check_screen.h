// The container condition check (in-gate step 7 of a container visit): for each EMPTY
// container the driver says whether it is in good condition or damaged. The step keeps
// nothing of its own: the cards are read from the visit each time it changes, and a
// choice is a copy of the item stored at the item's own list index.
#pragma once

#include "flow_step.h"

#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>

namespace ContainerDamageCheckTexts {
inline const QString continueLabel = QStringLiteral("Continue to Review");
} // namespace ContainerDamageCheckTexts

class ContainerDamageCheckScreenState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    // One map per EMPTY container, in list order: index (the visit's list index),
    // position (1-based among the EMPTY containers), number (upper-cased), isDamaged.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)

public:
    explicit ContainerDamageCheckScreenState(const StepContext &context, QObject *parent = nullptr);

    QVariantList cards() const;
    // The visit's list indexes of its EMPTY containers, in list order.
    QList<int> emptyIndexes() const;

    // A tile of the card for list index `index`: true for damaged, false for good. The
    // selected tile writes its value again; nothing toggles.
    Q_INVOKABLE void setDamaged(int index, bool value);
    // forward() is FlowStep's: "Continue to Review" is always enabled and moves on at once.

Q_SIGNALS:
    void cardsChanged();
};
