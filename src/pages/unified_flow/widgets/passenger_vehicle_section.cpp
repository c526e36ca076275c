// The rules of the passenger-vehicle form.
#include "passenger_vehicle_section.h"

#include "transportation_company_field.h"

// Turns what happens to the company field into signals, keeping text set by the code apart from
// text typed by the driver. Picking, clearing and switching modes write the field through
// setCompanyTextQuietly(), whose flag mutes the textChanged handler, and then send their own
// signals. The company controller must be non-null and outlive the section.
PassengerVehicleSectionState::PassengerVehicleSectionState(const Controllers &controllers, QObject *parent)
    : QObject(parent), _c(controllers)
{
    connect(_c.company, &TextController::textChanged, this, [this] {
        if (_isFreeTextCompany && !_quiet)
            _handleFreeTextInput(_c.company->text());
    });
}

void PassengerVehicleSectionState::setCompanies(const QList<CrmModal> &companies)
{
    if (companies == _companies)
        return;
    _companies = companies;
    Q_EMIT companiesChanged();
}

QVariantList PassengerVehicleSectionState::companyEntries() const
{
    return TransportationCompany::entries(_companies);
}

void PassengerVehicleSectionState::chooseCompany(int index)
{
    if (index < 0 || index >= _companies.size())
        return;
    // A copy, so a slot that calls setCompanies() cannot pull the entry from under the signal's
    // reference.
    const CrmModal company = _companies.at(index);
    setCompanyTextQuietly(TransportationCompany::label(company));
    Q_EMIT companySelected(company);
}

void PassengerVehicleSectionState::clearCompany()
{
    setCompanyTextQuietly(QString());
    Q_EMIT companyCleared();
}

void PassengerVehicleSectionState::toggleCompanyMode()
{
    // Flipped first, so slots of companyCleared already read the new mode, although
    // companyModeChanged comes last.
    _isFreeTextCompany = !_isFreeTextCompany;
    setCompanyTextQuietly(QString());
    Q_EMIT companyCleared();
    Q_EMIT companyModeChanged();
}

InputDecoration PassengerVehicleSectionState::fieldDecoration(const QString &hint) const
{
    return TransportationCompany::fieldDecoration(hint);
}

void PassengerVehicleSectionState::_handleFreeTextInput(const QString &text)
{
    Q_EMIT companyTextChanged(text);
}

void PassengerVehicleSectionState::setCompanyTextQuietly(const QString &text)
{
    _quiet = true;
    _c.company->setText(text);
    _quiet = false;
}
