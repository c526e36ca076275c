// The driver form step "Driver Details": the driver confirms or completes his profile
// before the truck and the equipment (in-gate and out-gate step 2, yard-move step 1).
// View: DriverFormScreen.qml.
//
// The model is the visit's driver map: every edit goes into it at once, as typed, and the
// checks and requests read the map. The six fields are filled from the map once, while the
// snapshot of the map is still empty; later changes of the map never overwrite typing.
//
// Continue (submitForm) checks the form, asks the backend whether the driver is blocked,
// updates a known driver whose details changed or registers a new one, starts the dispatch
// load, in a yard move looks for an open move, writes the driver holder and continues.
// One submission at a time: Continue while one runs is ignored. Back, a reset or the
// step's end during a submission ends it with no further write.
#pragma once

#include "driver_fields.h"
#include "flow_step.h"
#include "step_feedback.h"
#include "text_controller.h"
#include "transportation_company_field.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <qqmlintegration.h>

class DriverFormScreenState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")
    Q_PROPERTY(TextController *firstNameController READ firstNameController CONSTANT)
    Q_PROPERTY(TextController *lastNameController READ lastNameController CONSTANT)
    Q_PROPERTY(TextController *driverPhoneNumberController READ driverPhoneNumberController CONSTANT)
    Q_PROPERTY(TextController *portPassController READ portPassController CONSTANT)
    Q_PROPERTY(TextController *driverLicenseNumberController READ driverLicenseNumberController CONSTANT)
    Q_PROPERTY(TextController *transportationCompanyController READ transportationCompanyController CONSTANT)
    Q_PROPERTY(TransportationCompanyFieldState *company READ company CONSTANT)
    Q_PROPERTY(bool showErrors READ showErrors NOTIFY errorsChanged)
    // The inline errors, empty while none shows.
    Q_PROPERTY(QString firstNameError READ firstNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString lastNameError READ lastNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString driverLicenseError READ driverLicenseError NOTIFY errorsChanged)
    Q_PROPERTY(bool submitting READ isSubmitting NOTIFY submittingChanged)
    // The licence field takes at most this many characters, each of this class (the
    // licence rule's).
    Q_PROPERTY(int licenceLength READ licenceLength CONSTANT)
    Q_PROPERTY(QString licenceCharacters READ licenceCharacters CONSTANT)

public:
    static inline const QString requiredText = QStringLiteral("Required field");
    static inline const QString &onlyNumbersText = DriverFields::onlyNumbersText;
    static inline const QString &eightDigitsText = DriverFields::eightDigitsText;
    static inline const QString fillRequiredText = QStringLiteral("Please fill in the required fields");
    static inline const QString blockedText = QStringLiteral("Driver is blocked");
    static inline const QString noDriverIdText =
        QStringLiteral("Driver registration failed. Cannot proceed without driver ID.");
    static inline const QString updatingStatus = QStringLiteral("Updating driver...");
    static inline const QString registeringStatus = QStringLiteral("Registering driver...");
    static inline const QString updatingExistingStatus = QStringLiteral("Updating existing driver...");
    static inline const QString updatingDetailsStatus = QStringLiteral("Updating driver details...");
    static inline const QString updatedText = QStringLiteral("Driver information updated successfully!");
    static inline const QString registeredText = QStringLiteral("Driver registered successfully!");
    static inline const QString noUserIdText = QStringLiteral("Registration failed: No driver ID received.");
    static inline const QString registrationRefusedText = QStringLiteral("Registration failed. Please try again.");
    static inline const QString updateRefusedText = QStringLiteral("Update failed. Please try again.");
    static inline const QString registrationErrorText =
        QStringLiteral("Error occurred during registration. Please try again.");
    static inline const QString profileUpdateFailedText =
        QStringLiteral("Failed to update driver profile, but continuing...");
    static inline const QString openMoveCheckFailedText =
        QStringLiteral("Could not check for an open yard move. Please try again.");
    static inline const QString truckDriver = QStringLiteral("Truck Driver");

    explicit DriverFormScreenState(const StepContext &context, QObject *parent = nullptr);

    TextController *firstNameController() { return &_firstName; }
    TextController *lastNameController() { return &_lastName; }
    TextController *driverPhoneNumberController() { return &_phone; }
    TextController *portPassController() { return &_portPass; }
    TextController *driverLicenseNumberController() { return &_licence; }
    TextController *transportationCompanyController() { return &_companyText; }
    TransportationCompanyFieldState *company() const { return _company; }

    bool showErrors() const { return _showErrors; }
    QString firstNameError() const;
    QString lastNameError() const;
    QString driverLicenseError() const;
    bool isSubmitting() const { return _submitting; }
    static int licenceLength() { return DriverFields::licenceLength; }
    static QString licenceCharacters() { return DriverFields::licenceCharacters; }
    const QJsonObject &initialDriverDetails() const { return _initialDriverDetails; }

    // The licence rule on the text as it is: the message, or nullopt when valid.
    static std::optional<QString> _validateDriverLicense(const QString &text);
    // The four required keys are present with a text that is not empty, and the licence
    // passes its rule.
    bool validateForm() const;
    // Whether a profile key differs from the snapshot (false while there is none).
    bool hasDriverDetailsChanged() const;

    // The Continue action; the bar's forward button. Ignored while a submission runs.
    Q_INVOKABLE void submitForm();
    void forward() override { submitForm(); }

    // The request of the blocked check, at the clock's local time without a zone.
    QJsonObject terminalAccessRequest() const;

Q_SIGNALS:
    void errorsChanged();
    void submittingChanged();
    // A submission ended (continued, stopped or abandoned); for tests and the view.
    void submissionEnded();

private:
    // The driver fields as this form reads them: as typed, an empty licence "Required field".
    static const DriverFields &fields();
    QCoro::Task<> _submit();
    // Whether a submission begun with ticket and generation may still act.
    bool stillCurrent(const Ticket &ticket, quint64 generation) const;
    // The answers are nullopt when the step went or the visit changed meanwhile.
    QCoro::Task<std::optional<bool>> checkPortpassAndDriverLicense();
    QCoro::Task<std::optional<bool>> registerOrUpdateDriver();
    QCoro::Task<std::optional<bool>> updateDriverProfileIfChanged();
    QCoro::Task<std::optional<bool>> _updateAccount(QString accountId, QString status);
    QJsonObject registrationMap() const;
    void writeDriverHolder(const QString &lastYardMove);
    void _onFieldChanged(const QString &key, const QString &text);
    void _showAlert(const QString &message);
    void fill();
    void refresh();
    void setShowErrors(bool show);
    void setSubmitting(bool submitting);
    QString textOf(const char *key) const;
    bool isPresent(const char *key) const;
    QString requiredError(const char *key) const;
    void updateCompanyError();

    TextController _firstName;
    TextController _lastName;
    TextController _phone;
    TextController _portPass;
    TextController _licence;
    TextController _companyText;
    TransportationCompanyFieldState *_company;
    StepFeedback _feedback{this};
    QPointer<IngateFlowState> _visit;
    QJsonObject _initialDriverDetails;
    bool _showErrors = false;
    bool _filling = false;
    bool _submitting = false;
    bool _handedOver = false;
    // Ticket and visit generation of the running submission.
    Ticket _ticket;
    quint64 _generation = 0;
};
