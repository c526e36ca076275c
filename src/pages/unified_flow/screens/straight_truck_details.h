// The straight-truck details steps (in-gate step 6 and out-gate step 6 of a straight
// truck): the truck is the visit's only item, item 0, and every field writes into it at
// each keystroke, so the entries survive Back and a return from review. One base holds the
// rules of both; the out-gate adds the seal field and the "ON YARD" pill.
// View: StraightTruckDetailsScreen.qml.
//
// The field texts live here, filled once from item 0 when the step is made (after the
// flow's restore): a seal hidden while the truck is empty keeps its text and is sent.
#pragma once

#include "equipment_data.h"
#include "flow_step.h"
#include "step_feedback.h"
#include "text_controller.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>

// The steps' fixed English texts.
namespace StraightTruckTexts {
inline const QString enterTruckNumber = QStringLiteral("Please enter a Truck Number.");
inline const QString enterPlate = QStringLiteral("Please enter a License Plate.");
inline const QString selectStatus = QStringLiteral("Please select an Equipment Status.");
inline const QString enterCustomer = QStringLiteral("Please enter a Customer Name.");
// The code of a customer typed by hand.
inline const QString typedCustomerCode = QStringLiteral("MISC");
} // namespace StraightTruckTexts

class StraightTruckDetailsState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    Q_PROPERTY(TextController *numberController READ numberController CONSTANT)
    Q_PROPERTY(TextController *plateController READ plateController CONSTANT)
    Q_PROPERTY(TextController *customerController READ customerController CONSTANT)
    Q_PROPERTY(TextController *referenceController READ referenceController CONSTANT)
    Q_PROPERTY(TextController *sealController READ sealController CONSTANT)
    Q_PROPERTY(bool isOutgate READ isOutgate CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int underlineWidth READ underlineWidth CONSTANT)
    // The visit holds item 0: the card shows.
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY itemChanged)
    // Item 0's status as stored.
    Q_PROPERTY(QString status READ status NOTIFY itemChanged)
    // Out-gate only: the "ON YARD" pill, and the seal field while the truck is loaded.
    Q_PROPERTY(bool showsOnYard READ showsOnYard NOTIFY itemChanged)
    Q_PROPERTY(bool showsSealField READ showsSealField NOTIFY itemChanged)
    // The customer field's clear button shows while item 0 names a customer.
    Q_PROPERTY(bool customerClearable READ customerClearable NOTIFY itemChanged)

public:
    TextController *numberController() { return &_number; }
    TextController *plateController() { return &_plate; }
    TextController *customerController() { return &_customer; }
    TextController *referenceController() { return &_reference; }
    TextController *sealController() { return &_seal; }
    bool isOutgate() const { return _outgate; }
    QString title() const;
    int underlineWidth() const { return _outgate ? 300 : 250; }

    bool hasItem() const;
    // Item 0, or a blank straight truck (not stored) when the list is empty.
    EquipmentData currentEquipment() const;
    QString status() const { return currentEquipment().equipmentStatus; }
    bool showsOnYard() const;
    bool showsSealField() const;
    bool customerClearable() const { return !currentEquipment().customerName.isEmpty(); }

    // The customer type-ahead: [{label: "CODE (Name)", value: the customer's position}].
    Q_INVOKABLE QVariantList customerSuggestions(const QString &text) const;
    // The driver typed or deleted in the customer field: a customer typed by hand, even
    // when it reads like a listed one.
    Q_INVOKABLE void customerEdited(const QString &text);
    // A suggestion was picked (value: its position in the customer list): the listed
    // customer's name and code. A position outside the list is ignored.
    Q_INVOKABLE void pickCustomer(const QString &value);
    // The clear button: no customer.
    Q_INVOKABLE void clearCustomer();
    // A status button ("LOADED" or "EMPTY"). On the out-gate "EMPTY" also drops the seal.
    Q_INVOKABLE void chooseStatus(const QString &status);

    // The forward button: trims into item 0, checks, then moves on or shows the first
    // failure in an alert.
    void forward() override;
    // The same, for a caller that waits for its end (tests).
    QCoro::Task<> validateAndContinue();

    // What stops the driver, in the order checked; empty when item passes.
    static QString firstFailure(const EquipmentData &item);

Q_SIGNALS:
    void itemChanged();

protected:
    StraightTruckDetailsState(const StepContext &context, bool outgate, QObject *parent);

private:
    void initializeFields();
    void writeItem0(const EquipmentChanges &changes);
    void onTextEdited(TextController *field);

    bool _outgate;
    TextController _number;
    TextController _plate;
    TextController _customer;
    TextController _reference;
    TextController _seal;
    StepFeedback _feedback{this};
    // Our own change of a field's text, which writes nothing by itself.
    bool _quiet = false;
};
