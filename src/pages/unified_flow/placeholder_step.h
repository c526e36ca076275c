// A stand-in for a flow step: the kind's name, one button per outcome, each with its
// writes and its move, and the flow's bar. The registry shows a bare one, with no
// outcome, for a kind that has no step of its own; tests give it outcomes that write what
// the real screens leave and show it in place of any kind (tests/support).
#pragma once

#include "flow_step.h"
#include "step_kind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class PlaceholderStep : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A placeholder is made by the step registry")
    Q_PROPERTY(QString title READ title CONSTANT)
    // [{ id, label }] in the order shown.
    Q_PROPERTY(QVariantList outcomes READ outcomeList CONSTANT)

public:
    PlaceholderStep(StepKind kind, const StepContext &context, QObject *parent = nullptr);

    StepKind kind() const { return _kind; }
    QString title() const;
    QStringList outcomeIds() const;
    QVariantList outcomeList() const;

    // Runs the outcome: its writes, then its move. False for an id the kind does not have.
    Q_INVOKABLE bool choose(const QString &outcome);
    // Runs the forward outcome, when there is one.
    void forward() override;

protected:
    enum class Move { Continue, Found, NotFound, Stay };

    // Outcomes are added while the step is made, before a view reads them.
    void addOutcome(const QString &id, const QString &label, Move move, std::function<void()> write = {},
                    const QJsonObject &record = {});
    // The outcome the bar's forward button runs; the first unless set.
    void setForwardOutcome(int index) { _forwardOutcome = index; }

private:
    struct Outcome
    {
        QString id;
        QString label;
        Move move;
        std::function<void()> write;
        QJsonObject record; // for Found
    };

    StepKind _kind;
    QList<Outcome> _outcomes;
    int _forwardOutcome = 0;
};
