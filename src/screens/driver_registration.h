// Driver registration on the service chooser: the driver taps his port-pass card (the
// reader types into a hidden field), the form fills from his record, he completes it and
// "Register Driver" updates the account the card found or registers a new one. View:
// DriverRegistration.qml.
//
// Card answers apply only for the newest read (and its port pass), never after "Back to
// Main" or once the screen is gone. A registration refused because a value is in use
// becomes an update of the account the refusal names only when a card read on this screen
// resolved to that same account: a typed number must never overwrite another driver's.
#pragma once

#include "app_state.h"
#include "clock.h"
#include "custom_alert.h"
#include "driver_fields.h"
#include "text_controller.h"
#include "transportation_company_field.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <qqmlintegration.h>

class DriverRegistrationState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The state observed (company list, language); the application's own unless a test
    // gives another.
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(TextController *portPassController READ portPassController CONSTANT)
    Q_PROPERTY(TextController *firstNameController READ firstNameController CONSTANT)
    Q_PROPERTY(TextController *lastNameController READ lastNameController CONSTANT)
    Q_PROPERTY(TextController *driverLicenseController READ driverLicenseController CONSTANT)
    Q_PROPERTY(TextController *phoneController READ phoneController CONSTANT)
    Q_PROPERTY(TextController *emailController READ emailController CONSTANT)
    Q_PROPERTY(TextController *transportationCompanyController READ transportationCompanyController CONSTANT)
    // The hidden card field's text.
    Q_PROPERTY(TextController *rfidController READ rfidController CONSTANT)
    Q_PROPERTY(TransportationCompanyFieldState *company READ company CONSTANT)
    Q_PROPERTY(QVariantMap driverData READ driverDataMap NOTIFY driverDataChanged)
    Q_PROPERTY(bool showErrors READ showErrors NOTIFY showErrorsChanged)
    Q_PROPERTY(QString lastScannedId READ lastScannedId NOTIFY cardChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY cardChanged)
    // The hidden card field holds the input focus; the view reports it.
    Q_PROPERTY(bool hasFocus READ hasFocus WRITE setHasFocus NOTIFY cardChanged)
    Q_PROPERTY(CardLook cardLook READ cardLook NOTIFY cardChanged)
    Q_PROPERTY(QString cardStatusText READ cardStatusText NOTIFY cardChanged)
    // "Resume Scanning" shows: the card field lost the focus and no lookup runs.
    Q_PROPERTY(bool canResumeScanning READ canResumeScanning NOTIFY cardChanged)
    // A submission runs; "Register Driver" looks the same but ignores taps meanwhile.
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    // The inline errors under the fields; empty: none.
    Q_PROPERTY(QString firstNameError READ firstNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString lastNameError READ lastNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString driverLicenseError READ driverLicenseError NOTIFY errorsChanged)
    // The licence field takes at most this many characters, each of this class (the
    // licence rule's).
    Q_PROPERTY(int licenceLength READ licenceLength CONSTANT)
    Q_PROPERTY(QString licenceCharacters READ licenceCharacters CONSTANT)

public:
    // How the card panel looks.
    enum class CardLook { Processing, Listening, Inactive };
    Q_ENUM(CardLook)

    static constexpr int debounceMs = 300;

    static inline const QString title = QStringLiteral("Driver Registration");
    static inline const QString processingStatus = QStringLiteral("Processing ID: ");
    static inline const QString fetchingText = QStringLiteral("Fetching driver details...");
    static inline const QString listeningText = QStringLiteral("Tap or scan Port Pass to auto-fill form");
    static inline const QString inactiveText = QStringLiteral("Port Pass scanning inactive");
    static inline const QString blockedText = QStringLiteral("Driver is blocked and cannot proceed.");
    static inline const QString loadedText = QStringLiteral("Driver details loaded successfully!");
    static inline const QString fetchErrorLine = QStringLiteral("Error fetching driver details: ");
    static inline const QString requiredText = QStringLiteral("This field is required");
    static inline const QString &licenceRequiredText = DriverFields::licenceRequiredText;
    static inline const QString &licenceDigitsText = DriverFields::onlyNumbersText;
    static inline const QString &licenceLengthText = DriverFields::eightDigitsText;
    static inline const QString requiredKey = QStringLiteral("please_fill_in_the_required_fields");
    static inline const QString updatingStatus = QStringLiteral("Updating driver...");
    static inline const QString registeringStatus = QStringLiteral("Registering driver...");
    static inline const QString updatedText = QStringLiteral("Driver information updated successfully!");
    static inline const QString registeredText = QStringLiteral("Driver registered successfully!");
    static inline const QString updateFailedText = QStringLiteral("Update failed. Please try again.");
    static inline const QString registrationFailedText = QStringLiteral("Registration failed. Please try again.");
    static inline const QString submissionErrorText =
        QStringLiteral("Error occurred during registration. Please try again.");

    // The eleven keys of the driver being registered, in order.
    static const QStringList &driverKeys();

    explicit DriverRegistrationState(QObject *parent = nullptr);
    ~DriverRegistrationState() override;

    // The clock of the card debounce (tests); nullptr restores the system clock.
    static void setClock(Clock *clock);

    AppState *appState() const { return _appState; }
    void setAppState(AppState *state);
    TextController *portPassController() { return &_portPass; }
    TextController *firstNameController() { return &_firstName; }
    TextController *lastNameController() { return &_lastName; }
    TextController *driverLicenseController() { return &_driverLicense; }
    TextController *phoneController() { return &_phone; }
    TextController *emailController() { return &_email; }
    TextController *transportationCompanyController() { return &_companyText; }
    TextController *rfidController() { return &_rfid; }
    TransportationCompanyFieldState *company() { return &_company; }
    const QJsonObject &driverData() const { return _driverData; }
    QVariantMap driverDataMap() const { return _driverData.toVariantMap(); }
    bool showErrors() const { return _showErrors; }
    QString lastScannedId() const { return _lastScannedId; }
    bool isProcessing() const { return _isProcessing; }
    bool hasFocus() const { return _hasFocus; }
    void setHasFocus(bool focus);
    CardLook cardLook() const;
    QString cardStatusText() const;
    bool canResumeScanning() const { return !_hasFocus && !_isProcessing; }
    bool submitting() const { return _submitting; }
    QString firstNameError() const;
    QString lastNameError() const;
    QString driverLicenseError() const;
    static int licenceLength() { return DriverFields::licenceLength; }
    static QString licenceCharacters() { return DriverFields::licenceCharacters; }

    // The screen is shown: after its first frame the hidden card field takes the focus.
    Q_INVOKABLE void start();

    // Card reading: every change of the hidden field (debounced), its Enter (at once),
    // and "Resume Scanning".
    Q_INVOKABLE void _handleRFIDChange(const QString &text);
    Q_INVOKABLE void _handleRFIDInput(const QString &text);
    Q_INVOKABLE void _refocusRFID();
    // The lookup of one card id; a blank id does nothing.
    QCoro::Task<> _processRFIDValue(QString id);

    // The value trimmed; seven characters gain a leading "0".
    static QString _normalizedDriverLicense(const QString &value);
    // The message for a licence (on its normalised text); empty when it is valid.
    static QString _validateDriverLicense(const QString &text);
    // The fields into the driver's keys, the licence written back normalised, and the
    // company matched against the list.
    void _syncDriverDataFromControllers();
    void _syncTransportationCompanyFromController();
    Q_INVOKABLE bool validateForm();

    // "Register Driver"; ignored while a submission runs.
    Q_INVOKABLE void _submitForm();
    // The same, for a caller that waits for its end.
    QCoro::Task<> submit();
    // "Back to Main": the form empties, nothing late applies, the chooser shows its tiles.
    Q_INVOKABLE void _clearAndGoBack();

Q_SIGNALS:
    void appStateChanged();
    void driverDataChanged();
    void showErrorsChanged();
    void cardChanged();
    void submittingChanged();
    void errorsChanged();
    // The view gives the hidden card field the focus.
    void focusRequested();
    // The screen ends: the chooser shows its tiles.
    void backRequested();
    // A card lookup ended (applied or dropped); for tests.
    void lookupEnded();

private:
    // What an answer of "Auth/TerminalAccess" says.
    struct CardAnswer
    {
        enum class Kind { Found, Blocked, Other, Malformed };
        Kind kind = Kind::Other;
        QJsonObject record; // the driver keys and `id` of a found driver
        QString problem;    // why a malformed answer could not be read
    };
    static CardAnswer readCardAnswer(const QJsonValue &answer);

    Clock *clock() const;
    void cancelDebounce();
    void setProcessing(bool processing);
    void setShowErrors(bool show);
    void setSubmitting(bool submitting);
    void setDriverValue(const QString &key, const QString &value);
    void setCompanyKeys(const CompanySelection &selection);
    void resetDriverData();
    void refreshCompanies();
    void updateCompanyError();
    void fillFromRecord(const QJsonObject &record, const QString &company, const QString &companyCode);
    // The update map of the driver with that account id.
    static QJsonObject updateMap(const QJsonObject &data, const QJsonValue &driverId);
    // Whether the screen may still act (shown and not left).
    bool isOpen() const { return !_closed; }
    void _showAlert(AlertType type, const QString &message);
    QCoro::Task<> submitAfterChecks(QJsonObject data);

    QPointer<AppState> _appState;
    QMetaObject::Connection _stateConnection;
    QJsonObject _driverData;
    TextController _portPass;
    TextController _firstName;
    TextController _lastName;
    TextController _driverLicense;
    TextController _phone;
    TextController _email;
    TextController _companyText;
    TextController _rfid;
    TransportationCompanyFieldState _company;
    bool _showErrors = false;
    QString _lastScannedId;
    bool _isProcessing = false;
    bool _hasFocus = true;
    bool _submitting = false;
    bool _closed = false;
    Clock::TimerId _debounceTimer = 0;
    // Each read's number; only the newest one's answer applies.
    quint64 _readSerial = 0;
    // Account ids that card reads on this screen resolved to.
    QSet<QString> _cardAccounts;
};
