// The driver-details step.
#include "driver_details_screen.h"

#include "ingate_flow_state.h"
#include "loading_overlay.h"
#include "transportation_company_field.h"

// Lets the driver part of a visit be entered in one of two sections, chosen by the visit's vehicle
// type. start() copies the visit's texts into the controllers, and refresh(), run on a change of
// the visit, the app or the shown state, passes companies, found driver and language down to the
// sections. Company and lookup signals write to the visit at once, whereas the passenger texts
// wait for forward(). That stores them trimmed, asks the visit whether the part is complete and
// then emits continueRequested once. refresh() runs last here because none of its signals has
// fired yet.
DriverDetailsScreenState::DriverDetailsScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent),
      _passenger(new PassengerVehicleSectionState(
          {&_licensePlate, &_driverLicense, &_firstName, &_lastName, &_company, &_note}, this)),
      _lookup(new DriverLookupSectionState(this)), _visit(context.visit)
{
    connect(_passenger, &PassengerVehicleSectionState::companySelected, this,
            &DriverDetailsScreenState::onCompanySelected);
    connect(_passenger, &PassengerVehicleSectionState::companyTextChanged, this,
            &DriverDetailsScreenState::onCompanyTextChanged);
    connect(_passenger, &PassengerVehicleSectionState::companyCleared, this,
            &DriverDetailsScreenState::onCompanyCleared);

    connect(_lookup, &DriverLookupSectionState::driverFound, this,
            [this](const DriverDetails &driver) { visit()->updateFoundDriver(driver); });
    connect(_lookup, &DriverLookupSectionState::driverCleared, this,
            [this] { visit()->updateFoundDriver(std::nullopt); });
    connect(_lookup, &DriverLookupSectionState::truckNumberEdited, this,
            [this](const QString &text) { visit()->updateTruckNumber(text); });

    connect(visit(), &IngateFlowState::changed, this, &DriverDetailsScreenState::refresh);
    connect(app(), &AppState::changed, this, &DriverDetailsScreenState::refresh);
    connect(this, &FlowStep::shownChanged, this, &DriverDetailsScreenState::refresh);
    refresh();
}

// Reads the guarded _visit, so the title and width can still be asked for after the visit is gone;
// the answer is then false.
bool DriverDetailsScreenState::isPassengerVehicle() const
{
    return _visit && _visit->vehicleType() == VehicleType::passengerVehicle;
}

QString DriverDetailsScreenState::title() const
{
    return isPassengerVehicle() ? QStringLiteral("Passenger Vehicle Details") : QStringLiteral("Driver Details");
}

int DriverDetailsScreenState::underlineWidth() const
{
    return isPassengerVehicle() ? 280 : 200;
}

CrmModal DriverDetailsScreenState::fallbackCompany(const QList<CrmModal> &companies)
{
    // The shared rule, with this form's value 0 for an empty list.
    if (const std::optional<CrmModal> misc = TransportationCompany::miscCompany(companies))
        return *misc;
    return CrmModal{.value = 0, .companyName = QString(), .companyCode = TransportationCompany::miscCode};
}

void DriverDetailsScreenState::refresh()
{
    // A step waiting for its deletion may outlive its flow's visit.
    if (!_visit)
        return;
    _passenger->setCompanies(app()->drayageProviders());
    _lookup->setFoundDriver(visit()->foundDriver());
    _lookup->setLanguage(app()->language());
    // The lookup section counts as shown only when the step is shown and the vehicle is not a
    // passenger one, so it is told to be inactive behind the passenger form.
    _lookup->setShown(isShown() && !isPassengerVehicle());
    const bool passenger = isPassengerVehicle();
    // refresh() runs for many unrelated changes, so vehicleChanged is sent only when the kind
    // really flips. _passengerShown starts false, so a passenger visit gives one signal on the
    // first run.
    if (passenger != _passengerShown) {
        _passengerShown = passenger;
        Q_EMIT vehicleChanged();
    }
}

// The controllers are filled here and not in refresh(), which would overwrite what the driver is
// typing at every change of the visit.
void DriverDetailsScreenState::start()
{
    IngateFlowState *v = visit();
    _licensePlate.setText(v->licensePlate());
    _driverLicense.setText(v->driverLicense());
    _firstName.setText(v->firstName());
    _lastName.setText(v->lastName());
    _company.setText(v->company());
    _note.setText(v->note());
    _lookup->open(v->truckNumber());
}

void DriverDetailsScreenState::forward()
{
    _validateAndContinue();
}

void DriverDetailsScreenState::_validateAndContinue()
{
    // One hand-over per step: a second tap before the flow moves on does nothing.
    if (_handedOver || !isShown() || !canProceed() || isLoading())
        return;
    const bool passenger = isPassengerVehicle();
    // Stored before the completeness test below, which reads the visit and not the controllers.
    // The company's code and id are not set here, as the company handlers write them. After a
    // refusal the trimmed texts stay in the visit.
    if (passenger)
        visit()->updatePassengerDetails(PassengerDetails{
            .licensePlate = _licensePlate.text().trimmed(),
            .driverLicense = _driverLicense.text().trimmed(),
            .firstName = _firstName.text().trimmed(),
            .lastName = _lastName.text().trimmed(),
            .company = _company.text().trimmed(),
            .note = _note.text().trimmed(),
        });
    if (!visit()->isStep2Complete()) {
        LoadingOverlay::instance()->toast(passenger ? incompletePassengerText : incompleteTruckText);
        return;
    }
    // Set before the signal, so a call that comes back in while the flow reacts is already
    // refused. Nothing in this class sets it back.
    _handedOver = true;
    Q_EMIT continueRequested();
}

void DriverDetailsScreenState::onCompanySelected(const CrmModal &company)
{
    visit()->updatePassengerDetails(PassengerDetails{
        .company = company.companyName,
        .companyCode = company.companyCode,
        .companyId = QString::number(company.value),
    });
}

// Free text keeps its own name but takes the code and id of the fallback company. "Acme" with an
// empty company list is stored as company "Acme" with id "0" and the MISC code.
void DriverDetailsScreenState::onCompanyTextChanged(const QString &text)
{
    const CrmModal fallback = fallbackCompany(app()->drayageProviders());
    visit()->updatePassengerDetails(PassengerDetails{
        .company = text,
        .companyCode = fallback.companyCode,
        .companyId = QString::number(fallback.value),
    });
}

// Code and id are emptied together with the name, so those of an earlier pick do not stay behind
// in the visit.
void DriverDetailsScreenState::onCompanyCleared()
{
    visit()->updatePassengerDetails(PassengerDetails{
        .company = QString(),
        .companyCode = QString(),
        .companyId = QString(),
    });
}
