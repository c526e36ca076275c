// What the movement-arm failure host shows: the "Movement recorded" notice while an arm
// did not open after a recorded movement, until the driver dismisses it.
#pragma once

#include "gate_arm_on_movement_complete.h"
#include "gate_notice.h"

#include <QObject>
#include <qqmlintegration.h>

class MovementArmFailureHostState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(GateNotice notice READ notice NOTIFY changed)

public:
    static constexpr int messageFontSize = 26;

    explicit MovementArmFailureHostState(QObject *parent = nullptr);

    bool showing() const;
    // The notice of the latest failure (an empty notice while there is none).
    GateNotice notice() const;

    static GateNotice noticeFor(const MovementArmFailure &failure);

    // The driver's "OK": clears the failure, so every host hides the notice.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
};
