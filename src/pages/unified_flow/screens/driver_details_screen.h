// The driver-details step: for a passenger vehicle the form of who drives which vehicle for
// which company (in-gate step 1, out-gate step 2 after the plate lookup found nothing);
// for any other vehicle a truck number with a driver lookup, a branch no flow shows.
// View: DriverDetailsScreen.qml.
//
// The form's texts stay in the step's controllers until Continue; only the company's pick,
// free text and clearing write into the visit as they happen. Continue stores the six
// trimmed texts and hands over once, when the visit's driver part is complete.
#pragma once

#include "crm_modal.h"
#include "driver_lookup_section.h"
#include "flow_step.h"
#include "passenger_vehicle_section.h"
#include "text_controller.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <qqmlintegration.h>

class DriverDetailsScreenState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")
    Q_PROPERTY(bool isPassengerVehicle READ isPassengerVehicle NOTIFY vehicleChanged)
    Q_PROPERTY(QString title READ title NOTIFY vehicleChanged)
    Q_PROPERTY(int underlineWidth READ underlineWidth NOTIFY vehicleChanged)
    Q_PROPERTY(PassengerVehicleSectionState *passengerSection READ passengerSection CONSTANT)
    Q_PROPERTY(DriverLookupSectionState *lookupSection READ lookupSection CONSTANT)

public:
    static inline const QString incompletePassengerText = QStringLiteral("Please fill all required fields");
    static inline const QString incompleteTruckText = QStringLiteral("Please enter truck number and lookup driver");

    explicit DriverDetailsScreenState(const StepContext &context, QObject *parent = nullptr);

    bool isPassengerVehicle() const;
    QString title() const;
    int underlineWidth() const;
    PassengerVehicleSectionState *passengerSection() const { return _passenger; }
    DriverLookupSectionState *lookupSection() const { return _lookup; }

    TextController *licensePlateController() { return &_licensePlate; }
    TextController *driverLicenseController() { return &_driverLicense; }
    TextController *firstNameController() { return &_firstName; }
    TextController *lastNameController() { return &_lastName; }
    TextController *companyController() { return &_company; }
    TextController *noteController() { return &_note; }

    // The company a free-text entry is sent with: the first whose code is "MISC" in any
    // case, else the first of the list, else value 0 with the code "MISC".
    static CrmModal fallbackCompany(const QList<CrmModal> &companies);

    // Prefills the six fields from the visit (and the truck field of the other branch).
    void start() override;
    void forward() override;

Q_SIGNALS:
    void vehicleChanged();

private:
    void _validateAndContinue();
    void onCompanySelected(const CrmModal &company);
    void onCompanyTextChanged(const QString &text);
    void onCompanyCleared();
    void refresh();

    TextController _licensePlate;
    TextController _driverLicense;
    TextController _firstName;
    TextController _lastName;
    TextController _company;
    TextController _note;
    PassengerVehicleSectionState *_passenger;
    DriverLookupSectionState *_lookup;
    QPointer<IngateFlowState> _visit;
    bool _passengerShown = false;
    bool _handedOver = false;
};
