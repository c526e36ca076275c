// The shared rules of the two choice steps (vehicle type, equipment type): a tap on a
// card stores its choice in the visit at once and continues 300 ms later; the bar's
// forward button continues without storing once the visit holds a choice.
//
// One continue per step: a later tap restarts the delay and its choice wins, the forward
// button ends a pending delay, and the delay is a timer with the step as its context, so
// it dies with the step.
#pragma once

#include "clock.h"
#include "flow_step.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>
#include <qqmlintegration.h>

class TypeChoiceStep : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A choice step is made by the step registry")
    // [{ choice, label, subtitle, image, fallbackIcon, fallbackOutlined }], left to right.
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    // The visit's choice for this step; -1 while there is none.
    Q_PROPERTY(int selectedChoice READ selectedChoice NOTIFY selectionChanged)
    Q_PROPERTY(bool pending READ isPending NOTIFY pendingChanged)

public:
    static constexpr int continueDelayMs = 300;

    struct Card
    {
        int choice;
        QString label;
        QString subtitle;
        // Below the resources' root: "assets/icons/semi-truck.png".
        QString image;
        // A Material icon glyph drawn when the picture cannot be loaded.
        QString fallbackIcon;
        bool fallbackOutlined = false;
    };

    QVariantList cards() const;
    const QList<Card> &cardList() const { return _cards; }
    int selectedChoice() const;
    bool isPending() const { return _timer != 0; }

    // A tap on a card; a choice that has no card is ignored.
    Q_INVOKABLE void choose(int choice);
    void forward() override;

Q_SIGNALS:
    void selectionChanged();
    void pendingChanged();

protected:
    TypeChoiceStep(const StepContext &context, QList<Card> cards, QObject *parent = nullptr);
    virtual std::optional<int> storedChoice() const = 0;
    virtual void store(int choice) = 0;
    // Subclasses call this once they are built, to take the visit's current choice.
    void refresh();

private:
    void stopDelay();

    QList<Card> _cards;
    Clock::TimerId _timer = 0;
    int _shownChoice = -2;
};
