// The rules of the passenger-vehicle form: its six fields, and the company as a pick list
// of the drayage providers or as free text. View: PassengerVehicleSection.qml.
//
// The section tells its screen what the driver did with the company through three
// signals; what they store is the screen's business:
// - companySelected: a company was picked (the field then shows its display text),
// - companyTextChanged: the free-text company changed (every change),
// - companyCleared: the mode was switched, or the pick list's clear action was used.
// Typing in the pick list without picking tells nothing: the text goes along at Continue.
#pragma once

#include "crm_modal.h"
#include "input_styles.h"
#include "text_controller.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <qqmlintegration.h>

class PassengerVehicleSectionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The section's state is made by its screen's state")
    Q_PROPERTY(TextController *licensePlateController READ licensePlateController CONSTANT)
    Q_PROPERTY(TextController *driverLicenseController READ driverLicenseController CONSTANT)
    Q_PROPERTY(TextController *firstNameController READ firstNameController CONSTANT)
    Q_PROPERTY(TextController *lastNameController READ lastNameController CONSTANT)
    Q_PROPERTY(TextController *companyController READ companyController CONSTANT)
    Q_PROPERTY(TextController *noteController READ noteController CONSTANT)
    // [{ index, label (the display text, "CODE (Name)"), name }] in list order.
    Q_PROPERTY(QVariantList companyEntries READ companyEntries NOTIFY companiesChanged)
    // False: the company is a pick list; true: free text. A pick list whenever the section
    // opens.
    Q_PROPERTY(bool freeTextCompany READ isFreeTextCompany NOTIFY companyModeChanged)

public:
    // The six texts, owned by the screen's state.
    struct Controllers
    {
        TextController *licensePlate = nullptr;
        TextController *driverLicense = nullptr;
        TextController *firstName = nullptr;
        TextController *lastName = nullptr;
        TextController *company = nullptr;
        TextController *note = nullptr;
    };

    explicit PassengerVehicleSectionState(const Controllers &controllers, QObject *parent = nullptr);

    TextController *licensePlateController() const { return _c.licensePlate; }
    TextController *driverLicenseController() const { return _c.driverLicense; }
    TextController *firstNameController() const { return _c.firstName; }
    TextController *lastNameController() const { return _c.lastName; }
    TextController *companyController() const { return _c.company; }
    TextController *noteController() const { return _c.note; }

    const QList<CrmModal> &companies() const { return _companies; }
    void setCompanies(const QList<CrmModal> &companies);
    QVariantList companyEntries() const;
    bool isFreeTextCompany() const { return _isFreeTextCompany; }

    // A company of the list was picked, by its position: the field shows its display text.
    // A position outside the list is ignored.
    Q_INVOKABLE void chooseCompany(int index);
    // The pick list's clear action: the field empties and the company is cleared.
    Q_INVOKABLE void clearCompany();
    // The mode icon: pick list and free text swap, the field empties and the company is
    // cleared.
    Q_INVOKABLE void toggleCompanyMode();

    // The decoration of the section's fields: the shared one with the form's inner space,
    // tall enough for a finger.
    Q_INVOKABLE InputDecoration fieldDecoration(const QString &hint) const;

Q_SIGNALS:
    void companySelected(const CrmModal &company);
    void companyTextChanged(const QString &text);
    void companyCleared();
    void companiesChanged();
    void companyModeChanged();

private:
    void _handleFreeTextInput(const QString &text);
    // Sets the company field without it counting as the driver's free text.
    void setCompanyTextQuietly(const QString &text);

    Controllers _c;
    QList<CrmModal> _companies;
    bool _isFreeTextCompany = false;
    bool _quiet = false;
};
