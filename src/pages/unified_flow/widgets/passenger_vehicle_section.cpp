// The rules of the passenger-vehicle form.
#include "passenger_vehicle_section.h"

#include "config_api_service.h"

#include <QVariantMap>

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
    QVariantList out;
    for (qsizetype i = 0; i < _companies.size(); ++i) {
        const CrmModal &c = _companies.at(i);
        out.append(QVariantMap{
            {"index", int(i)},
            {"label", ConfigApiService::convertObjectToString(c.companyCode, c.companyName)},
            {"name", c.companyName},
        });
    }
    return out;
}

void PassengerVehicleSectionState::chooseCompany(int index)
{
    if (index < 0 || index >= _companies.size())
        return;
    const CrmModal company = _companies.at(index);
    setCompanyTextQuietly(ConfigApiService::convertObjectToString(company.companyCode, company.companyName));
    Q_EMIT companySelected(company);
}

void PassengerVehicleSectionState::clearCompany()
{
    setCompanyTextQuietly(QString());
    Q_EMIT companyCleared();
}

void PassengerVehicleSectionState::toggleCompanyMode()
{
    _isFreeTextCompany = !_isFreeTextCompany;
    setCompanyTextQuietly(QString());
    Q_EMIT companyCleared();
    Q_EMIT companyModeChanged();
}

InputDecoration PassengerVehicleSectionState::fieldDecoration(const QString &hint) const
{
    InputDecoration d = InputStyles::inputField(hint);
    d.paddingLeft = 14;
    d.paddingRight = 14;
    // 16 above and below the text: 57 canvas pixels, 45 on a 1280 x 720 screen.
    d.paddingTop = 16;
    d.paddingBottom = 16;
    return d;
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
