// The driver form step.
#include "driver_form_screen.h"

#include "api_service.h"
#include "clock.h"
#include "config_api_service.h"
#include "custom_alert.h"
#include "detached_task.h"
#include "dispatch_loading.h"
#include "driver_account.h"
#include "ingate_flow_state.h"
#include "json_text_form.h"
#include "json_util.h"
#include "log.h"
#include "log_mask.h"
#include "visit_codes.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// The profile keys whose change makes a known driver's profile update.
constexpr const char *changeKeys[] = {
    "portPass", "portPassNumber", "driverLicenseNumber", "transportationCompanyId", "driverPhoneNumber", "firstName",
    "lastName", "email"};

// Compared with the movement type in terminalAccessRequest(), where a turnaround counts as going
// in.
const QString kTurnAround = QStringLiteral("TURN AROUND");

// A value without a text form reads as empty, so a missing key and an empty text look the same
// here; isPresent() tells them apart.
QString textForm(const QJsonValue &v)
{
    return Json::textForm(v).value_or(QString());
}

// A truth value of a backend map, nullopt when it is none.
std::optional<bool> truth(const QJsonObject &map, const char *key)
{
    // Strict on type: the text "true" or the number 1 gives nullopt, so a comparison with true
    // accepts a real JSON true and nothing else.
    const QJsonValue v = map.value(QLatin1String(key));
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

} // namespace

// Wires the fields to the visit in both directions: edits are written into the driver map, and
// changes of the visit or of AppState come back through refresh(). The closing refresh() does the
// first fill, after the field connections exist, which is why _filling has to silence them.
DriverFormScreenState::DriverFormScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent), _company(new TransportationCompanyFieldState(this, &_companyText)),
      _visit(context.visit)
{
    const std::pair<TextController *, const char *> fields[] = {
        {&_firstName, "firstName"},     {&_lastName, "lastName"},       {&_licence, "driverLicenseNumber"},
        {&_phone, "driverPhoneNumber"}, {&_portPass, "portPassNumber"},
    };
    for (const auto &field : fields) {
        // Not a structured binding: clang 14 cannot capture one in a lambda.
        TextController *controller = field.first;
        const QString name = QLatin1String(field.second);
        connect(controller, &TextController::textChanged, this,
                [this, controller, name] { _onFieldChanged(name, controller->text()); });
    }
    connect(_company, &TransportationCompanyFieldState::selectionChanged, this,
            [this](const CompanySelection &selection) {
                // A selection caused by fill() came from the visit and is not written back.
                if (_visit && !_filling)
                    _visit->updateDriverDetailsMap(selection.toDriverKeys());
            });
    connect(_company, &TransportationCompanyFieldState::modeChanged, this, &DriverFormScreenState::updateCompanyError);

    connect(visit(), &IngateFlowState::changed, this, &DriverFormScreenState::refresh);
    connect(app(), &AppState::changed, this, &DriverFormScreenState::refresh);
    refresh();
}

// --- the form ---------------------------------------------------------------------

void DriverFormScreenState::refresh()
{
    // A step waiting for its deletion may outlive its flow's visit.
    if (!_visit)
        return;
    // Set before fill(), so the company field has its providers when it is handed a name.
    _company->setCompanies(app()->drayageProviders());
    // The snapshot doubles as the "already filled" mark. While the driver map is empty each
    // refresh tries again; once it held something, later changes leave the text fields alone and
    // cannot overwrite what is being typed.
    if (_initialDriverDetails.isEmpty())
        fill();
    updateCompanyError();
    Q_EMIT errorsChanged();
}

void DriverFormScreenState::fill()
{
    // Kept as the state to compare with in hasDriverDetailsChanged(), so it must be taken before
    // the driver's edits.
    _initialDriverDetails = _visit->driverDetails();
    // Setting the texts fires the same signals as typing. Without this flag each one would write
    // into the visit, whose change signal leads back into refresh() in the middle of the fill.
    _filling = true;
    _firstName.setText(textOf("firstName"));
    _lastName.setText(textOf("lastName"));
    _phone.setText(textOf("driverPhoneNumber"));
    _portPass.setText(textOf("portPassNumber"));
    _licence.setText(textOf("driverLicenseNumber"));
    const QString company = textOf("transportationCompanyName");
    if (!company.isEmpty())
        _company->fill(company);
    _filling = false;
}

void DriverFormScreenState::_onFieldChanged(const QString &key, const QString &text)
{
    if (_filling || !_visit)
        return;
    _visit->updateDriverDetailsField(key, text);
}

QString DriverFormScreenState::textOf(const char *key) const
{
    return _visit ? textForm(_visit->driverDetails().value(QLatin1String(key))) : QString();
}

bool DriverFormScreenState::isPresent(const char *key) const
{
    if (!_visit)
        return false;
    // An empty text counts as present: that is a field the driver has cleared, which
    // requiredError() reports.
    const QJsonValue v = _visit->driverDetails().value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

QString DriverFormScreenState::requiredError(const char *key) const
{
    // A key the driver never touched (absent or null) shows nothing.
    return _showErrors && isPresent(key) && textOf(key).isEmpty() ? requiredText : QString();
}

QString DriverFormScreenState::firstNameError() const
{
    return requiredError("firstName");
}

QString DriverFormScreenState::lastNameError() const
{
    return requiredError("lastName");
}

QString DriverFormScreenState::driverLicenseError() const
{
    // Unlike the names, an absent licence is checked too, as empty text, by the same rule that
    // _submit() applies.
    return _showErrors ? _validateDriverLicense(textOf("driverLicenseNumber")).value_or(QString()) : QString();
}

void DriverFormScreenState::updateCompanyError()
{
    // The required message applies to free text only; in the other mode any earlier message is
    // cleared. This is why a mode change calls it as well.
    _company->setErrorText(_company->isFreeTextMode() ? requiredError("transportationCompanyName") : QString());
}

void DriverFormScreenState::setShowErrors(bool show)
{
    if (_showErrors == show)
        return;
    _showErrors = show;
    updateCompanyError();
    Q_EMIT errorsChanged();
}

void DriverFormScreenState::setSubmitting(bool submitting)
{
    if (_submitting == submitting)
        return;
    _submitting = submitting;
    Q_EMIT submittingChanged();
}

// One shared rule set for the licence message and the completeness check, so the two read the
// fields in the same way.
const DriverFields &DriverFormScreenState::fields()
{
    static const DriverFields f{DriverFields::Reading::asTyped, requiredText};
    return f;
}

std::optional<QString> DriverFormScreenState::_validateDriverLicense(const QString &text)
{
    return fields().licenceMessage(text);
}

bool DriverFormScreenState::validateForm() const
{
    return _visit && fields().complete(_visit->driverDetails());
}

// Compares the snapshot with the visit over changeKeys only. Absent and null count as equal, but
// null and empty text do not: a phone number that was null and is now "" has the same text form,
// yet the differing isNull() makes it a change. Without a snapshot there is nothing to compare and
// the answer is no.
bool DriverFormScreenState::hasDriverDetailsChanged() const
{
    if (_initialDriverDetails.isEmpty() || !_visit)
        return false;
    const QJsonObject now = _visit->driverDetails();
    for (const char *key : changeKeys) {
        const QJsonValue before = Json::nullWhenAbsent(_initialDriverDetails, QLatin1String(key));
        const QJsonValue after = Json::nullWhenAbsent(now, QLatin1String(key));
        if (before.isNull() != after.isNull() || textForm(before) != textForm(after))
            return true;
    }
    return false;
}

// --- the submission -----------------------------------------------------------------

void DriverFormScreenState::submitForm()
{
    // A double tap would register the driver twice and move the flow on twice.
    if (_submitting || _handedOver || !isShown() || !_visit)
        return;
    runDetached("Driver form submission", _submit(), lcFlow());
}

// True while the step's ticket holds, the visit exists and AppState is still in the generation the
// submission began in. The awaiting methods ask it before acting on an answer, so a late one
// cannot write into another visit.
bool DriverFormScreenState::stillCurrent(const Ticket &ticket, quint64 generation) const
{
    return ticket.valid() && _visit && app()->visitGeneration() == generation;
}

// Runs the submission in a fixed order: validate the fields, check for a block, update or register
// the driver, start the dispatch load, look for an open yard move, write the driver holder, hand
// over. Each stage can stop the rest, and the step may be gone after each await.
QCoro::Task<> DriverFormScreenState::_submit()
{
    QPointer guard(this);
    // A QCoro task runs at once up to its first suspension, so this is set before submitForm()
    // returns and a second tap is already refused.
    setSubmitting(true);
    // Ticket and generation are members so that the methods awaited below measure themselves
    // against the start of this submission, not against their own start.
    _ticket = ticket();
    _generation = app()->visitGeneration();
    // Each exit with the step still alive must pass through here; otherwise _submitting stays true
    // and submitForm() refuses every later try. It uses this, so it may run only after the guard
    // was tested.
    const auto end = [this] {
        setSubmitting(false);
        Q_EMIT submissionEnded();
    };

    setShowErrors(false);
    const std::optional<QString> licenceMessage = _validateDriverLicense(textOf("driverLicenseNumber"));
    if (!validateForm() || licenceMessage) {
        setShowErrors(true);
        // A licence message is more specific and wins over the general text when both checks fail.
        _feedback.toast(licenceMessage.value_or(fillRequiredText));
        end();
        co_return;
    }

    // Three answers: nullopt when the submission is out of date, true when the driver is blocked,
    // false when he may go on.
    const std::optional<bool> blocked = co_await checkPortpassAndDriverLicense();
    if (!guard)
        co_return;
    if (!blocked) {
        end();
        co_return;
    }
    if (*blocked) {
        _showAlert(blockedText);
        end();
        co_return;
    }

    // Here nullopt means out of date and false means refused. In the second case the method called
    // has already shown its toast, so this one only ends.
    std::optional<bool> mayGoOn;
    if (!textOf("driverId").isEmpty())
        mayGoOn = co_await updateDriverProfileIfChanged();
    else
        mayGoOn = co_await registerOrUpdateDriver();
    if (!guard)
        co_return;
    if (!mayGoOn || !*mayGoOn) {
        end();
        co_return;
    }

    // Read only now because a registration or account update has just written the id into the
    // visit.
    const QString driverId = textOf("driverId");
    if (driverId.isEmpty()) {
        _feedback.toast(noDriverIdText);
        end();
        co_return;
    }

    // Not awaited, and started before the open move is known. If one is found,
    // equipmentDataFormatter() advances the generation and a dispatch answer still on its way is
    // dropped; rows merged earlier are replaced when the move has containers.
    DispatchLoading::startUpdateEquipmentDetailsFromDispatch(app(), driverId);

    const QString movement = app()->movementType();
    if (isYardMove(movement)) {
        const QJsonValue id{driverId};
        const QJsonValue answer = co_await ConfigApiService::findEquipmentOnYardMove(id);
        if (!guard)
            co_return;
        // Ends without a message, since the answer belongs to a visit or a showing that is over.
        if (!stillCurrent(_ticket, _generation)) {
            end();
            co_return;
        }
        // The data decides: absent or empty is the backend saying there is no open move,
        // also with success false. Only a failed call, or data of another kind, leaves it
        // unknown: without knowing of an open move the driver could start a second one.
        const QJsonObject o = answer.toObject();
        const QJsonValue data = o.value(QLatin1String("data"));
        // Whether the body is an empty list has to be asked separately, because toObject() turns a
        // list into an empty map and its kind is lost.
        const bool emptyBody = answer.isArray() && answer.toArray().isEmpty(); // an empty map or list
        // Provided isApiFailure() does not claim the answer, {"success": false, "data": null}
        // counts as answered and leads to "NO" below, while {"data": "x"} does not and keeps the
        // driver on the form.
        const bool answered =
            !isApiFailure(answer) &&
            (emptyBody || (answer.isObject() && (data.isUndefined() || data.isNull() || data.isArray())));
        if (!answered) {
            qCWarning(lcFlow) << "Open yard move check failed; the driver stays on the form";
            _feedback.toast(openMoveCheckFailedText);
            end();
            co_return;
        }
        const QJsonArray records = data.toArray();
        if (records.isEmpty()) {
            writeDriverHolder(QStringLiteral("NO"));
        } else {
            writeDriverHolder(QStringLiteral("YES"));
            // Advances the visit generation, so stillCurrent() is false for this submission from
            // here on. No check or await may follow that relies on it.
            DispatchLoading::equipmentDataFormatter(app(), _visit, records);
            // The holder holds a copy of the driver map: write it again so that it shows
            // the truck, origin and destination the open move put there.
            writeDriverHolder(QStringLiteral("YES"));
        }
    } else {
        // The empty text leaves isLastYardMove out of the holder altogether: outside a yard move
        // the question was not asked.
        writeDriverHolder(QString());
    }
    // Set before end(), which clears _submitting and signals listeners. A tap arriving then is
    // still refused, so the flow cannot move on twice.
    _handedOver = true;
    end();
    Q_EMIT continueRequested();
}

// Describes the driver's movement for the access check. A portPass value wins over portPassNumber,
// which is used when the former is empty.
QJsonObject DriverFormScreenState::terminalAccessRequest() const
{
    const QString portPass = textOf("portPass");
    const QString movement = app()->movementType();
    return QJsonObject{
        {"portPass", portPass.isEmpty() ? textOf("portPassNumber") : portPass},
        {"isInGate", movement == movementTypeCode(MovementType::inGate) || movement == kTurnAround},
        {"siteLocation", app()->terminal()},
        // The one time the backend takes as the kiosk's local time, without a zone.
        {"dateTime", clock()->now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
    };
}

// Asks up to twice. The first call goes by port pass; when it finds an unblocked user whose
// licence differs from the typed one, a second call goes by the typed licence, so a block on that
// licence is found as well.
QCoro::Task<std::optional<bool>> DriverFormScreenState::checkPortpassAndDriverLicense()
{
    QPointer guard(this);
    const QJsonObject request = terminalAccessRequest();
    const QJsonValue first = co_await ConfigApiService::getTerminalAccess(request);
    if (!guard || !stillCurrent(_ticket, _generation))
        co_return std::nullopt;

    // Any answer that cannot be read counts as not blocked: the backend checks the
    // movement again when it is submitted.
    const QJsonObject answer = first.toObject();
    const std::optional<bool> success = truth(answer, "success");
    if (!success || !*success)
        co_return false;
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();
    const std::optional<bool> blocked = truth(data, "isDriverBlocked");
    if (!blocked)
        co_return false;
    if (*blocked)
        co_return true;
    const QJsonValue userData = data.value(QLatin1String("userData"));
    if (!userData.isObject())
        co_return false;
    const QString licence = textOf("driverLicenseNumber");
    // The licence typed is that of the user just checked, so a second call would bring nothing
    // new.
    if (licence == textForm(userData.toObject().value(QLatin1String("driverLicenseNumber"))))
        co_return false;

    QJsonObject byLicence = request;
    // The licence travels in the portPass key; direction, site and time stay those of the first
    // request.
    byLicence.insert("portPass", licence);
    const QJsonValue second = co_await ConfigApiService::getTerminalAccess(byLicence);
    if (!guard || !stillCurrent(_ticket, _generation))
        co_return std::nullopt;
    const QJsonObject again = second.toObject();
    // An optional without a value never equals true, so an unreadable second answer also counts as
    // not blocked.
    co_return truth(again, "success") == true &&
        truth(again.value(QLatin1String("data")).toObject(), "isDriverBlocked") == true;
}

// Carries exactly the keys of DriverFields, with absent and null turned into empty text and other
// values passed on in their own type. Further keys of the driver map are left out.
QJsonObject DriverFormScreenState::registrationMap() const
{
    const QJsonObject map = _visit ? _visit->driverDetails() : QJsonObject();
    QJsonObject out;
    for (const QString &key : DriverFields::keys()) {
        const QJsonValue v = map.value(key);
        out.insert(key, v.isUndefined() || v.isNull() ? QJsonValue(QString()) : v);
    }
    return out;
}

// Gives the driver an id in one of three ways: he has one already, his known account is updated,
// or he is registered. A refusal that names an existing account may turn into an update of that
// account.
QCoro::Task<std::optional<bool>> DriverFormScreenState::registerOrUpdateDriver()
{
    QPointer guard(this);
    if (!textOf("driverId").isEmpty())
        co_return true;
    // An account id without a driverId means the driver is known to the backend, so his account is
    // updated instead of registered again.
    const QString accountId = textOf("id");
    if (!accountId.isEmpty())
        co_return co_await _updateAccount(accountId, updatingStatus);

    _feedback.busy(registeringStatus);
    const QJsonValue answer = co_await ConfigApiService::registerDriver(registrationMap());
    if (!guard)
        co_return std::nullopt;
    // Before the check below, so that an out-of-date submission does not leave the busy message
    // standing.
    _feedback.dismissBusy();
    if (!stillCurrent(_ticket, _generation))
        co_return std::nullopt;

    const DriverAccount::Registration r = DriverAccount::readRegistration(answer, registrationRefusedText);
    switch (r.kind) {
    case DriverAccount::Registration::Kind::Registered:
        _visit->updateDriverDetailsField(QStringLiteral("driverId"), r.userId);
        _feedback.toast(registeredText);
        co_return true;
    // Registered, but without an id the later stages have nothing to ask with, so the submission
    // stops here.
    case DriverAccount::Registration::Kind::RegisteredWithoutId:
        _feedback.toast(noUserIdText);
        co_return false;
    case DriverAccount::Registration::Kind::Refused:
        if (r.existingId) {
            // The account named in the refusal is updated only when mayUpdateExisting() accepts it
            // against the card account of this visit. The update's result then becomes the result
            // of the registration.
            if (DriverAccount::mayUpdateExisting(*r.existingId, _visit->cardAccountId()))
                co_return co_await _updateAccount(*r.existingId, updatingExistingStatus);
            // Typed data that collides with another driver's account never changes it.
            qCInfo(lcFlow).noquote() << "Registration refused for an existing account" << LogMask::id(*r.existingId)
                                     << "that this visit's card did not identify; not updating it";
        }
        _feedback.toast(r.refusalText);
        co_return false;
    case DriverAccount::Registration::Kind::Unreadable:
        // The one case that leaves the switch, for the general error text below it.
        break;
    }
    _feedback.toast(registrationErrorText);
    co_return false;
}

// The texts are taken by value because the coroutine suspends: a reference could outlive the
// caller's string.
QCoro::Task<std::optional<bool>> DriverFormScreenState::_updateAccount(QString accountId, QString status)
{
    QPointer guard(this);
    QJsonObject body = registrationMap();
    // Added after the shared registration map, so this id stands whatever the map holds.
    body.insert("driverId", accountId);
    body.insert("jobTitle", truckDriver);
    _feedback.busy(status);
    const QJsonValue answer = co_await ConfigApiService::userProfileUpdate(body);
    if (!guard)
        co_return std::nullopt;
    _feedback.dismissBusy();
    if (!stillCurrent(_ticket, _generation))
        co_return std::nullopt;
    const std::optional<DriverAccount::Update> u = DriverAccount::readUpdate(answer, updateRefusedText);
    // No value means the answer could not be read, which gets the general error text; a readable
    // refusal brings its own text below.
    if (!u) {
        _feedback.toast(registrationErrorText);
        co_return false;
    }
    if (!u->accepted) {
        _feedback.toast(u->refusalText);
        co_return false;
    }
    // The account that was updated is the driver's: the flow goes on with its id.
    _visit->updateDriverDetailsField(QStringLiteral("driverId"), accountId);
    _feedback.toast(updatedText);
    co_return true;
}

// Never answers false: a failed profile update is told in a toast and the driver goes on, because
// his id is already known. Only an out-of-date submission gives nullopt.
QCoro::Task<std::optional<bool>> DriverFormScreenState::updateDriverProfileIfChanged()
{
    QPointer guard(this);
    if (!hasDriverDetailsChanged() || textOf("driverId").isEmpty())
        co_return true;
    _feedback.busy(updatingDetailsStatus);
    // Sends the whole driver map as it stands, not the reduced registrationMap() used for
    // accounts.
    const QJsonValue answer = co_await ConfigApiService::userProfileUpdate(_visit->driverDetails());
    if (!guard)
        co_return std::nullopt;
    _feedback.dismissBusy();
    if (!stillCurrent(_ticket, _generation))
        co_return std::nullopt;
    if (truth(answer.toObject(), "success") != true)
        _feedback.toast(profileUpdateFailedText);
    co_return true;
}

// Copies the visit's driver state into AppState. The copy does not follow later changes, so it has
// to be written after the driver map is final.
void DriverFormScreenState::writeDriverHolder(const QString &lastYardMove)
{
    QJsonObject holder{{"isDriverFound", _visit->isDriverFound()}, {"driverDetails", _visit->driverDetails()}};
    if (!lastYardMove.isEmpty())
        holder.insert("isLastYardMove", lastYardMove);
    app()->updateDriverDetails(holder);
}

void DriverFormScreenState::_showAlert(const QString &message)
{
    // An alert for a step no longer shown would cover another screen, so it is dropped.
    if (!isShown())
        return;
    CustomAlert::open(AlertType::error, message, StepFeedback::okOnly(), {[] {}});
}
