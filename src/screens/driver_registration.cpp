// Driver registration on the service chooser.
#include "driver_registration.h"

#include "after_frame.h"
#include "config_api_service.h"
#include "detached_task.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "log.h"
#include "translations.h"

#include <stdexcept>

namespace {

// Shared by all instances of the screen; null means the system clock. Just the pointer is kept, so
// a clock given to setClock() must stay alive while it is in use.
Clock *gClock = nullptr;

// An account id of an answer as text; empty when there is none.
QString accountText(const QJsonValue &v)
{
    // Backends may send the id as text or as a number. Any other type, a missing value included,
    // falls through to the empty text, which submitAfterChecks() treats as "no account named".
    if (v.isString())
        return v.toString().trimmed();
    if (v.isDouble())
        return Json::numberText(v.toDouble());
    return QString();
}

bool succeeded(const QJsonValue &answer)
{
    // Strict on purpose of the comparison: a missing value, the text "true" or the number 1 all
    // count as failure. An answer that is not an object reads as an empty one and fails too.
    return answer.toObject().value(QLatin1String("success")) == QJsonValue(true);
}

// The answer's `messages` text, or fallback when it has none; a `messages` value that is
// not a text is an error of the answer.
QString messagesOr(const QJsonValue &answer, const QString &fallback)
{
    // toObject() of a non-object is empty, so such an answer gives an undefined value and ends in
    // the fallback.
    const QJsonValue m = answer.toObject().value(QLatin1String("messages"));
    if (m.isUndefined() || m.isNull())
        return fallback;
    // The throw is caught in submitAfterChecks(), which logs it and shows the general submission
    // error instead of a refusal text.
    if (!m.isString())
        throw std::runtime_error("the answer's messages is not a text");
    // Trimming serves the blank test alone; a text with content is returned with its spaces.
    return m.toString().trimmed().isEmpty() ? fallback : m.toString();
}

// Starts a backend call and only then shows the screen's own status: the call's own
// overlay (shown as it starts) would otherwise replace it. A call that ended at once (no
// connection) has nothing to cover.
QCoro::Task<QJsonValue> withStatus(QCoro::Task<QJsonValue> call, const QString &status)
{
    if (!call.isReady())
        LoadingOverlay::instance()->show(status);
    return call;
}

// The free name of the company field, trimmed, with the miscellaneous company.
CompanySelection trimmedFreeText(const QList<CrmModal> &companies, const QString &text)
{
    return TransportationCompany::freeText(companies, text.trimmed());
}

// The driver fields as this screen reads them: trimmed, a seven-character licence padded.
const DriverFields &fields()
{
    // Built on first use and then shared, so the returned reference stays valid for the rest of
    // the run.
    static const DriverFields f{DriverFields::Reading::trimmedAndPadded};
    return f;
}

TransportationCompanyFieldState::Texts companyTexts()
{
    TransportationCompanyFieldState::Texts t;
    t.label = QStringLiteral("Transportation Company");
    t.tipLabel = QStringLiteral("Transportation Company Name");
    t.freeTextHint = QStringLiteral("Transportation Company Name");
    t.listHint = QStringLiteral("Select Transportation Company");
    return t;
}

} // namespace

const QStringList &DriverRegistrationState::driverKeys()
{
    static const QStringList keys = QStringList{"id"} + DriverFields::keys();
    return keys;
}

// _companyText is declared before _company in the class, so it is already constructed when its
// address goes to _company here. Keep that member order.
DriverRegistrationState::DriverRegistrationState(QObject *parent)
    : QObject(parent), _company(companyTexts(), this, &_companyText)
{
    // The keys must exist as empty texts before the handlers below or a binding read them.
    resetDriverData();
    _company.setFreeTextRule(&trimmedFreeText);
    // The company has no entry in the field list below, because one choice changes several keys at
    // once. The keys are written first: updateCompanyError() judges the name in _driverData, not
    // the text in the field.
    connect(&_company, &TransportationCompanyFieldState::selectionChanged, this,
            [this](const CompanySelection &selection) {
                setCompanyKeys(selection);
                Q_EMIT driverDataChanged();
                updateCompanyError();
            });

    // Each edit of a field goes into its key, trimmed.
    const QList<QPair<TextController *, QString>> fields{
        {&_firstName, "firstName"},     {&_lastName, "lastName"},       {&_driverLicense, "driverLicenseNumber"},
        {&_phone, "driverPhoneNumber"}, {&_portPass, "portPassNumber"},
    };
    for (const auto &field : fields) {
        // Not a structured binding: clang 14 cannot capture one in a lambda.
        TextController *controller = field.first;
        const QString key = field.second;
        // The licence is stored trimmed but not padded here; padding waits for the sync, so the
        // text does not change under the typing driver. errorsChanged goes out on each edit
        // because the error getters compute their result from the current text.
        connect(controller, &TextController::textChanged, this, [this, controller, key] {
            setDriverValue(key, controller->text().trimmed());
            Q_EMIT driverDataChanged();
            Q_EMIT errorsChanged();
        });
    }
    // Comes last so that the first company list arrives with the handlers connected.
    setAppState(AppState::instance());
}

DriverRegistrationState::~DriverRegistrationState()
{
    // QPointers to this object clear in ~QObject, after the members are destroyed. Closing here
    // makes isOpen() false before that teardown begins.
    _closed = true;
}

void DriverRegistrationState::setClock(Clock *clock)
{
    // Swap clocks only while no debounce is pending: cancelDebounce() hands its timer id to
    // whichever clock is current at that moment.
    gClock = clock;
}

Clock *DriverRegistrationState::clock() const
{
    return gClock ? gClock : Clock::system();
}

void DriverRegistrationState::setAppState(AppState *state)
{
    if (state == _appState)
        return;
    // Without this the previous state would keep refreshing the company list of a screen that no
    // longer observes it. On the first call the connection is empty and disconnecting does
    // nothing.
    QObject::disconnect(_stateConnection);
    _appState = state;
    if (_appState)
        _stateConnection = connect(_appState, &AppState::changed, this, &DriverRegistrationState::refreshCompanies);
    // The signal reports later changes, so the present list is fetched once by hand; a null state
    // gives an empty list.
    refreshCompanies();
    Q_EMIT appStateChanged();
}

void DriverRegistrationState::refreshCompanies()
{
    _company.setCompanies(_appState ? _appState->drayageProviders() : QList<CrmModal>());
}

void DriverRegistrationState::setHasFocus(bool focus)
{
    if (_hasFocus == focus)
        return;
    _hasFocus = focus;
    Q_EMIT cardChanged();
}

DriverRegistrationState::CardLook DriverRegistrationState::cardLook() const
{
    // A running lookup wins over the focus, so the panel keeps saying "fetching" even when the
    // driver clicks into another field.
    if (_isProcessing)
        return CardLook::Processing;
    return _hasFocus ? CardLook::Listening : CardLook::Inactive;
}

QString DriverRegistrationState::cardStatusText() const
{
    switch (cardLook()) {
    case CardLook::Processing:
        return fetchingText;
    case CardLook::Listening:
        return listeningText;
    case CardLook::Inactive:
        break;
    }
    return inactiveText;
}

QString DriverRegistrationState::firstNameError() const
{
    // Computed on each read and stored nowhere, so whatever changes the text or _showErrors has to
    // emit errorsChanged. A name of spaces counts as empty.
    return _showErrors && _firstName.text().trimmed().isEmpty() ? requiredText : QString();
}

QString DriverRegistrationState::lastNameError() const
{
    return _showErrors && _lastName.text().trimmed().isEmpty() ? requiredText : QString();
}

QString DriverRegistrationState::driverLicenseError() const
{
    if (!_showErrors)
        return QString();
    // An empty licence gets the same text as the other required fields; the licence rule's own
    // message is for a value that is present but wrong.
    if (_driverLicense.text().trimmed().isEmpty())
        return requiredText;
    return _validateDriverLicense(_driverLicense.text());
}

void DriverRegistrationState::updateCompanyError()
{
    // Reads the key, so callers must have stored the company before calling. The message is pushed
    // into _company, unlike the computed errors of the other fields.
    const bool missing = _driverData.value("transportationCompanyName").toString().trimmed().isEmpty();
    _company.setErrorText(_showErrors && missing ? requiredText : QString());
}

void DriverRegistrationState::setProcessing(bool processing)
{
    if (_isProcessing == processing)
        return;
    _isProcessing = processing;
    Q_EMIT cardChanged();
}

void DriverRegistrationState::setShowErrors(bool show)
{
    if (_showErrors != show) {
        _showErrors = show;
        Q_EMIT showErrorsChanged();
        Q_EMIT errorsChanged();
    }
    // Outside the condition because the company may have changed while the flag stayed the same.
    updateCompanyError();
}

void DriverRegistrationState::setSubmitting(bool submitting)
{
    if (_submitting == submitting)
        return;
    _submitting = submitting;
    Q_EMIT submittingChanged();
}

void DriverRegistrationState::setDriverValue(const QString &key, const QString &value)
{
    // Emits nothing: callers write a batch of keys and then emit driverDataChanged themselves.
    _driverData.insert(key, value);
}

void DriverRegistrationState::setCompanyKeys(const CompanySelection &selection)
{
    const QJsonObject keys = selection.toDriverKeys();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        _driverData.insert(it.key(), it.value());
}

void DriverRegistrationState::resetDriverData()
{
    // Starting from a new object also drops keys that are not in driverKeys(), which a mere
    // blanking would leave behind.
    _driverData = QJsonObject();
    for (const QString &key : driverKeys())
        _driverData.insert(key, QString());
}

void DriverRegistrationState::start()
{
    QPointer guard(this);
    // The frame may come after the screen was destroyed or left, so both are checked again when
    // the callback runs.
    AfterFrame::runFor(this, [guard] {
        if (guard && guard->isOpen())
            guard->_refocusRFID();
    });
}

void DriverRegistrationState::cancelDebounce()
{
    // Zero stands for "no timer pending"; the timer's callback resets it too, so an id that
    // already fired is not cancelled.
    if (_debounceTimer)
        clock()->cancel(_debounceTimer);
    _debounceTimer = 0;
}

void DriverRegistrationState::_handleRFIDChange(const QString &text)
{
    // Each change restarts the wait: with characters at 0, 50 and 100 ms, one lookup starts at 400
    // ms. Cancelling comes before the checks below, so a field that was emptied also drops the
    // lookup its earlier text had scheduled.
    cancelDebounce();
    if (!isOpen())
        return;
    const QString id = text.trimmed();
    if (_lastScannedId != id) {
        _lastScannedId = id;
        Q_EMIT cardChanged();
    }
    if (id.isEmpty())
        return;
    // A reader without Enter: the read is over once no key came for a while.
    QPointer guard(this);
    // The id is captured by value: the lookup uses the text of this change, whatever the field
    // holds later.
    _debounceTimer = clock()->singleShot(debounceMs, this, [guard, id] {
        if (!guard)
            return;
        guard->_debounceTimer = 0;
        runDetached("Card lookup", guard->_processRFIDValue(id), lcUi());
    });
}

void DriverRegistrationState::_handleRFIDInput(const QString &text)
{
    // Enter ends the read, so the wait started by the last character must go; otherwise the same
    // card would be looked up a second time.
    cancelDebounce();
    const QString id = text.trimmed();
    if (!isOpen())
        return;
    // Enter took the focus from the field: a blank read must not leave scanning off.
    if (id.isEmpty()) {
        _refocusRFID();
        return;
    }
    runDetached("Card lookup", _processRFIDValue(id), lcUi());
}

void DriverRegistrationState::_refocusRFID()
{
    cancelDebounce();
    if (!isOpen())
        return;
    // Emptied before listening resumes, or the next card's characters would be appended to the
    // previous id.
    _rfid.clear();
    Q_EMIT focusRequested();
    // Set at once, so the panel shows "listening" without waiting for the view to report the
    // focus.
    setHasFocus(true);
}

DriverRegistrationState::CardAnswer DriverRegistrationState::readCardAnswer(const QJsonValue &answer)
{
    CardAnswer out;
    // Malformed is the starting verdict, so an early return has to give just the problem. The
    // order of the checks matters: a failed answer needs no data, and a blocked driver's record is
    // not read at all.
    out.kind = CardAnswer::Kind::Malformed;
    if (!answer.isObject()) {
        out.problem = QStringLiteral("the answer is not a map");
        return out;
    }
    const QJsonObject o = answer.toObject();
    const QJsonValue success = o.value(QLatin1String("success"));
    if (!success.isBool()) {
        out.problem = QStringLiteral("success is not a truth value");
        return out;
    }
    if (!success.toBool()) {
        out.kind = CardAnswer::Kind::Other;
        return out;
    }
    const QJsonValue dataValue = o.value(QLatin1String("data"));
    if (!dataValue.isObject()) {
        out.problem = QStringLiteral("data is not a map");
        return out;
    }
    const QJsonObject data = dataValue.toObject();
    const QJsonValue blocked = data.value(QLatin1String("isDriverBlocked"));
    // A missing flag makes the answer malformed; it is not taken to mean "not blocked".
    if (!blocked.isBool()) {
        out.problem = QStringLiteral("isDriverBlocked is not a truth value");
        return out;
    }
    if (blocked.toBool()) {
        out.kind = CardAnswer::Kind::Blocked;
        return out;
    }
    const QJsonValue userData = data.value(QLatin1String("userData"));
    // Success without a record means that no driver was found for the card, which is a normal
    // outcome and not an error.
    if (userData.isUndefined() || userData.isNull()) {
        out.kind = CardAnswer::Kind::Other;
        return out;
    }
    if (!userData.isObject()) {
        out.problem = QStringLiteral("userData is not a map");
        return out;
    }
    const QJsonObject u = userData.toObject();
    for (const char *key : {"id", "firstName", "lastName", "driverLicenseNumber", "company", "companyCode", "companyId",
                            "phoneNumber", "email", "portPassNumber"}) {
        // One field that cannot be read as text rejects the whole record. Fields already copied
        // stay in out.record, but the kind is still Malformed, so the caller does not use them.
        const std::optional<QString> text = Json::recordText(u, QLatin1String(key));
        if (!text) {
            out.problem = QStringLiteral("userData.%1 is not a text").arg(QLatin1String(key));
            return out;
        }
        out.record.insert(QLatin1String(key), *text);
    }
    out.kind = CardAnswer::Kind::Found;
    return out;
}

// Takes the id by value because the coroutine outlives the caller's text once it waits; a
// reference could dangle after the co_await.
QCoro::Task<> DriverRegistrationState::_processRFIDValue(QString id)
{
    if (id.isEmpty() || !isOpen())
        co_return;
    QPointer guard(this);
    // Numbers this read. If card B is read while card A's lookup 1 still waits, the counter
    // becomes 2 and A's answer no longer matches.
    const quint64 serial = ++_readSerial;
    if (_lastScannedId != id) {
        _lastScannedId = id;
        Q_EMIT cardChanged();
    }
    setProcessing(true);
    // Stored before the answer is known, so that an unknown card's id is already in place for a
    // new registration.
    setDriverValue(QStringLiteral("portPass"), id);
    Q_EMIT driverDataChanged();

    // Named first: GCC 12 rejects a braced list inside a co_await expression.
    const QJsonObject body{{"portPass", id}};
    const QJsonValue answer = co_await withStatus(ConfigApiService::getTerminalAccess(body), processingStatus + id);
    // Must be the first test after the wait: the members read below are gone if the screen was
    // destroyed meanwhile.
    if (!guard)
        co_return;
    // Only the newest read may fill the form: a slow answer for an earlier card would
    // bring that driver's account id along.
    if (serial != _readSerial || !isOpen() || _driverData.value("portPass").toString() != id) {
        qCInfo(lcUi) << "Card lookup answer dropped: a newer read or Back came first";
        // When a newer read came first, the processing flag and the overlay are left alone,
        // because that read still needs them and ends them itself.
        Q_EMIT lookupEnded();
        co_return;
    }
    LoadingOverlay::instance()->dismiss();
    const CardAnswer a = readCardAnswer(answer);
    switch (a.kind) {
    case CardAnswer::Kind::Blocked:
        _showAlert(AlertType::error, blockedText);
        break;
    case CardAnswer::Kind::Found: {
        fillFromRecord(a.record, a.record.value("company").toString(), a.record.value("companyCode").toString());
        const QString account = a.record.value("id").toString().trimmed();
        // This set is what later permits submitAfterChecks() to turn a refused registration into
        // an update. A blank id identifies nobody and is left out.
        if (!account.isEmpty())
            _cardAccounts.insert(account);
        LoadingOverlay::instance()->showSuccess(loadedText);
        break;
    }
    case CardAnswer::Kind::Other:
        // No driver holds the card, or the call failed (its toast said so): the card id
        // stays in portPass for a new registration.
        break;
    case CardAnswer::Kind::Malformed:
        qCWarning(lcUi).noquote() << fetchErrorLine + a.problem;
        break;
    }

    // Ready for the next read.
    setProcessing(false);
    // Reached after each applied answer, blocked and malformed ones included, so one bad card does
    // not stop scanning.
    _refocusRFID();
    Q_EMIT lookupEnded();
}

void DriverRegistrationState::fillFromRecord(const QJsonObject &record, const QString &company,
                                             const QString &companyCode)
{
    // Normalised once, so that the field and the key receive the same text.
    const QString licence = _normalizedDriverLicense(record.value("driverLicenseNumber").toString());
    // The fields first (their edits store trimmed texts), then the record's values as given.
    _firstName.setText(record.value("firstName").toString());
    _lastName.setText(record.value("lastName").toString());
    _driverLicense.setText(licence);
    _phone.setText(record.value("phoneNumber").toString());
    _email.setText(record.value("email").toString());
    _portPass.setText(record.value("portPassNumber").toString());
    // The list text is built from code and name together, so it needs both.
    if (!company.isEmpty() && !companyCode.isEmpty())
        _company.setTextQuietly(ConfigApiService::convertObjectToString(companyCode, company));

    // Must follow the setText() calls: for " Ana " the edit handler stores "Ana", then this line
    // stores " Ana " again. The sync at submission trims it once more.
    setDriverValue("firstName", record.value("firstName").toString());
    setDriverValue("lastName", record.value("lastName").toString());
    setDriverValue("driverLicenseNumber", licence);
    setDriverValue("transportationCompanyName", company);
    setDriverValue("transportationCompanyCode", companyCode);
    setDriverValue("transportationCompanyId", record.value("companyId").toString());
    setDriverValue("driverPhoneNumber", record.value("phoneNumber").toString());
    setDriverValue("email", record.value("email").toString());
    setDriverValue("portPassNumber", record.value("portPassNumber").toString());
    // A non-empty id decides the later submission: it updates this account instead of registering
    // a new driver.
    setDriverValue("id", record.value("id").toString());
    Q_EMIT driverDataChanged();
    // Needs the company name stored above; it clears a "required" message that the record has just
    // answered.
    updateCompanyError();
}

QString DriverRegistrationState::_normalizedDriverLicense(const QString &value)
{
    return fields().licence(value);
}

QString DriverRegistrationState::_validateDriverLicense(const QString &text)
{
    // The rule gives no value for a valid licence; callers test the result with isEmpty().
    return fields().licenceMessage(text).value_or(QString());
}

void DriverRegistrationState::_syncDriverDataFromControllers()
{
    setDriverValue("firstName", _firstName.text().trimmed());
    setDriverValue("lastName", _lastName.text().trimmed());
    setDriverValue("driverPhoneNumber", _phone.text().trimmed());
    setDriverValue("email", _email.text().trimmed());
    // Not to be confused with "portPass", which holds the id of the card read. That key and "id"
    // have no field in the form, so the sync leaves them as they are.
    setDriverValue("portPassNumber", _portPass.text().trimmed());
    // Running this twice changes nothing more: "1234567" becomes "01234567", and eight characters
    // gain no further zero. submit() relies on that, as it syncs again through validateForm().
    const QString licence = _normalizedDriverLicense(_driverLicense.text());
    setDriverValue("driverLicenseNumber", licence);
    // A seven-digit licence shows its leading "0" from the first submission on.
    _driverLicense.setText(licence);
    _syncTransportationCompanyFromController();
    Q_EMIT driverDataChanged();
}

void DriverRegistrationState::_syncTransportationCompanyFromController()
{
    const QString text = _companyText.text().trimmed();
    // The list is tried before the free name, so a typed name that matches an entry gets that
    // entry's keys and not those of the miscellaneous company. An empty field clears the keys, so
    // no earlier choice is sent.
    if (text.isEmpty()) {
        setCompanyKeys(TransportationCompany::cleared());
    } else if (const std::optional<CrmModal> entry = TransportationCompany::matchText(_company.companies(), text)) {
        setCompanyKeys(TransportationCompany::picked(*entry));
    } else {
        setCompanyKeys(TransportationCompany::freeText(_company.companies(), text));
    }
    updateCompanyError();
}

bool DriverRegistrationState::validateForm()
{
    // The check reads _driverData alone, so the fields have to be copied first. The result is only
    // returned; showing the errors is up to the caller.
    _syncDriverDataFromControllers();
    return fields().complete(_driverData);
}

void DriverRegistrationState::_submitForm()
{
    // A second tap while the first submission runs would register the driver twice.
    if (_submitting || !isOpen())
        return;
    runDetached("Driver submission", submit(), lcUi());
}

QCoro::Task<> DriverRegistrationState::submit()
{
    if (_submitting || !isOpen())
        co_return;
    QPointer guard(this);
    // Hides the messages of the previous attempt before this one is judged.
    setShowErrors(false);
    _syncDriverDataFromControllers();
    // Judges the padded licence: "1234567" is tested as "01234567".
    const QString licenceMessage = _validateDriverLicense(_driverData.value("driverLicenseNumber").toString());
    if (!validateForm() || !licenceMessage.isEmpty()) {
        setShowErrors(true);
        const QString language = _appState ? _appState->language() : QStringLiteral("English");
        // The licence message takes precedence over the general one. With a blank first name and a
        // bad licence the toast names the licence, while both fields show their inline errors.
        LoadingOverlay::instance()->toast(!licenceMessage.isEmpty()
                                              ? licenceMessage
                                              : Translations::instance()->getTranslation(requiredKey, language));
        co_return;
    }
    // Set after the checks, so a rejected form leaves the button usable. Nothing waits between the
    // test at the top and this line, so a second call cannot slip in between.
    setSubmitting(true);
    // What is sent is the form as it stood at the tap.
    co_await submitAfterChecks(_driverData);
    // Also reached after a failed call, since submitAfterChecks() turns standard exceptions into
    // an alert; otherwise the button would stay dead.
    if (guard)
        setSubmitting(false);
}

QJsonObject DriverRegistrationState::updateMap(const QJsonObject &data, const QJsonValue &driverId)
{
    QJsonObject map;
    for (const char *key :
         {"portPass", "portPassNumber", "firstName", "lastName", "driverLicenseNumber", "transportationCompanyId",
          "transportationCompanyName", "transportationCompanyCode", "driverPhoneNumber"})
        map.insert(QLatin1String(key), Json::textOrEmpty(data, QLatin1String(key)));
    // Kept as a JSON value: an id the backend sent as a number goes back as a number.
    map.insert("driverId", driverId);
    map.insert("jobTitle", QStringLiteral("Truck Driver"));
    return map;
}

// Works on its own copy of the form, so edits made while a call runs change neither that request
// nor the update that may follow it.
QCoro::Task<> DriverRegistrationState::submitAfterChecks(QJsonObject data)
{
    QPointer guard(this);
    try {
        const QString id = Json::textOrEmpty(data, QStringLiteral("id"));
        if (!id.isEmpty()) {
            const QJsonValue answer =
                co_await withStatus(ConfigApiService::userProfileUpdate(updateMap(data, id)), updatingStatus);
            // Leaving the screen drops the answer but does not undo the request. The guard is
            // tested first because isOpen() reads a member.
            if (!guard || !isOpen())
                co_return;
            LoadingOverlay::instance()->dismiss();
            if (succeeded(answer))
                _showAlert(AlertType::success, updatedText);
            else
                _showAlert(AlertType::error, messagesOr(answer, updateFailedText));
            co_return;
        }

        const QJsonValue answer = co_await withStatus(ConfigApiService::registerDriver(data), registeringStatus);
        if (!guard || !isOpen())
            co_return;
        LoadingOverlay::instance()->dismiss();
        if (succeeded(answer)) {
            _showAlert(AlertType::success, registeredText);
            co_return;
        }
        const QString refusal = messagesOr(answer, registrationFailedText);
        // The comparison ignores case, so "Phone number already In Use" matches. The fallback text
        // lacks these words, so a refusal without a message ends here as a plain error.
        if (!refusal.toLower().contains(QLatin1String("in use"))) {
            _showAlert(AlertType::error, refusal);
            co_return;
        }
        // Missing levels read as empty objects, so an answer without data or userId gives an
        // undefined value and not a failure.
        const QJsonValue userId =
            answer.toObject().value(QLatin1String("data")).toObject().value(QLatin1String("userId"));
        // Brought to text for the comparison with _cardAccounts, which holds texts; the update
        // below sends the original userId.
        const QString account = accountText(userId);
        if (account.isEmpty()) {
            qCInfo(lcUi) << "Registration refused as in use without naming the account";
            _showAlert(AlertType::error, refusal);
            co_return;
        }
        // Only an account this driver showed his card for may be overwritten.
        if (!_cardAccounts.contains(account)) {
            qCInfo(lcUi) << "Registration refused as in use by an account no card read here resolved to; not updated";
            _showAlert(AlertType::error, refusal);
            co_return;
        }
        const QJsonValue update = co_await ConfigApiService::userProfileUpdate(updateMap(data, userId));
        if (!guard || !isOpen())
            co_return;
        LoadingOverlay::instance()->dismiss();
        if (succeeded(update))
            _showAlert(AlertType::success, updatedText);
        else
            _showAlert(AlertType::error, messagesOr(update, updateFailedText));
    } catch (const std::exception &e) {
        // Just the guard is tested, so the overlay is removed even when the driver has left;
        // _showAlert() then stays silent on a closed screen.
        if (!guard)
            co_return;
        LoadingOverlay::instance()->dismiss();
        qCWarning(lcUi).noquote() << "Driver submission failed:" << QString::fromUtf8(e.what());
        _showAlert(AlertType::error, submissionErrorText);
    }
}

void DriverRegistrationState::_showAlert(AlertType type, const QString &message)
{
    if (!isOpen())
        return;
    QPointer guard(this);
    // An error's OK does nothing, so the form stays filled in for another try.
    CustomAlert::Action action = [] {};
    if (type == AlertType::success) {
        // A success ends the screen: its OK brings the tiles back.
        action = [guard] {
            if (!guard || !guard->isOpen())
                return;
            // Closes at the OK and not when the alert opens. From here late card answers are
            // dropped and no debounce can start a lookup.
            guard->_closed = true;
            guard->cancelDebounce();
            Q_EMIT guard->backRequested();
        };
    }
    CustomAlert::open(type, message, {QStringLiteral("OK")}, {action});
}

// Nothing sets _closed back to false, so this object cannot be used again afterwards; the next
// registration needs a new one.
void DriverRegistrationState::_clearAndGoBack()
{
    resetDriverData();
    // Hidden before the fields are emptied, or clearing them would flash "required" messages.
    setShowErrors(false);
    for (TextController *c : {&_portPass, &_firstName, &_lastName, &_driverLicense, &_phone, &_email, &_companyText})
        c->clear();
    // Nothing started before may apply any more.
    _closed = true;
    // Makes a lookup that still waits outdated, in addition to the closed flag.
    ++_readSerial;
    cancelDebounce();
    // Needed a second time: clearing the fields runs their edit handlers, which write into
    // _driverData again.
    resetDriverData();
    Q_EMIT driverDataChanged();
    Q_EMIT backRequested();
}
