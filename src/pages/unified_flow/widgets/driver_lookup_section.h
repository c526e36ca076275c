// The rules of the driver-lookup section: a truck number field that keeps only ASCII
// letters and digits, and a lookup of the driver by port pass or licence with the card of
// the driver found. View: DriverLookupSection.qml.
//
// The section tells its screen what to store through signals (driverFound, driverCleared,
// truckNumberEdited). An answer is applied only while the step that owns the section is
// still the one to act (its ticket), the section is shown, and the lookup field still
// holds the text the lookup started with; so a late answer fills no other driver.
#pragma once

#include "driver_details.h"
#include "flow_step.h"
#include "text_controller.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <qqmlintegration.h>

class DriverLookupSectionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The section's state is made by its screen's state")
    Q_PROPERTY(TextController *truckController READ truckController CONSTANT)
    Q_PROPERTY(TextController *lookupController READ lookupController CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // A driver is found: the "Driver Verification" heading is active and the card shows.
    Q_PROPERTY(bool hasFoundDriver READ hasFoundDriver NOTIFY foundDriverChanged)
    // The card's rows: [{ icon, label, value }], "-" for an empty value; "Phone" only
    // when there is a phone number.
    Q_PROPERTY(QVariantList driverRows READ driverRows NOTIFY foundDriverChanged)

public:
    static inline const QString statusText = QStringLiteral("Looking up driver...");
    static inline const QString blockedText = QStringLiteral("Driver is blocked. Please contact admin.");
    static inline const QString foundText = QStringLiteral("Driver found!");
    static inline const QString notFoundText = QStringLiteral("Driver not found in system");
    static inline const QString errorText = QStringLiteral("Error looking up driver");
    static inline const QString blankKey = QStringLiteral("enter_port_pass_driver_license");

    // step: the step that shows the section; its tickets decide whether an answer applies.
    explicit DriverLookupSectionState(FlowStep *step);

    TextController *truckController() { return &_truckController; }
    TextController *lookupController() { return &_lookupController; }
    bool isLoading() const { return _isLoading; }
    bool hasFoundDriver() const { return _foundDriver.has_value(); }
    std::optional<DriverDetails> foundDriver() const { return _foundDriver; }
    QVariantList driverRows() const;

    // The screen's: the visit's found driver, the language of the blank-text toast, and
    // whether the section is on screen.
    void setFoundDriver(const std::optional<DriverDetails> &driver);
    void setLanguage(const QString &language) { _language = language; }
    void setShown(bool shown) { _shown = shown; }
    bool isShown() const { return _shown; }
    // The section opens: the truck field takes the visit's truck number.
    void open(const QString &truckNumber);

    // Only ASCII letters and digits, upper-cased.
    static QString truckText(const QString &typed);
    // The driver of a successful lookup answer's "data": its "userData" when that is an
    // object, else the data itself. A failure for data that holds no driver record.
    static Result<DriverDetails> driverOf(const QJsonValue &data);

    // The lookup field's Enter and the "Lookup" button.
    Q_INVOKABLE void lookupDriver();
    // The same, for a caller that waits for its end.
    QCoro::Task<> _lookupDriver();

Q_SIGNALS:
    void driverFound(const DriverDetails &driver);
    void driverCleared();
    void truckNumberEdited(const QString &truckNumber);
    void loadingChanged();
    void foundDriverChanged();

private:
    void setLoading(bool loading);
    void onTruckTextChanged();

    FlowStep *_step;
    TextController _truckController;
    TextController _lookupController;
    bool _isLoading = false;
    bool _shown = false;
    bool _opening = false;
    std::optional<DriverDetails> _foundDriver;
    QString _language;
};
