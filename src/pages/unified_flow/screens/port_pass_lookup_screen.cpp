// The driver lookup step.
#include "port_pass_lookup_screen.h"

#include "config_api_service.h"
#include "custom_alert.h"
#include "detached_task.h"
#include "icons.h"
#include "ingate_flow_state.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "log.h"

#include <QPointer>
#include <cmath>

namespace {

// The account id: a text, or the whole number some backends send; absent and null give
// no id.
std::optional<std::optional<QString>> accountIdOf(const QJsonObject &userData)
{
    const QJsonValue v = userData.value(QLatin1String("id"));
    // The two optional layers differ: an empty inner value means the record has no id, which is
    // acceptable, while an empty outer value means the id is unreadable and makes foundMap refuse
    // the whole record.
    if (v.isUndefined() || v.isNull())
        return std::optional<QString>();
    if (v.isString())
        return std::optional<QString>(v.toString());
    if (v.isDouble()) {
        const double n = v.toDouble();
        // Below this bound a double holds each whole number exactly, so 42.0 becomes "42"; 4.5 or
        // a larger number falls through to the refusal.
        if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 9007199254740992.0)
            return std::optional<QString>(QString::number(n, 'f', 0));
    }
    return std::nullopt;
}

// Starts a backend call and only then shows the step's own status: the call's own
// overlay (shown as it starts) would otherwise replace it. A call that ended at once
// (no connection) has nothing to cover.
QCoro::Task<QJsonValue> lookUp(const QString &portPass, const QString &status)
{
    QCoro::Task<QJsonValue> call = ConfigApiService::getTerminalAccess(QJsonObject{{"portPass", portPass}});
    // This is a plain function, not a coroutine: the call has already started here, and both
    // references are read before it returns, so they need not outlive the wait.
    if (!call.isReady())
        LoadingOverlay::instance()->show(status);
    return call;
}

} // namespace

PortPassLookupScreenState::PortPassLookupScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent)
{
    // The label matches forward(), which skips; a successful lookup continues by itself without
    // the bar's button.
    setContinueLabel(QStringLiteral("Skip"));
    setContinueIcon(Icons::skipNext());
}

void PortPassLookupScreenState::setHasFocus(bool focus)
{
    if (_hasFocus == focus)
        return;
    _hasFocus = focus;
    Q_EMIT lookChanged();
}

void PortPassLookupScreenState::setProcessing(bool processing)
{
    if (_isProcessing == processing)
        return;
    _isProcessing = processing;
    Q_EMIT lookChanged();
}

void PortPassLookupScreenState::start()
{
    _refocusRFID();
}

void PortPassLookupScreenState::_refocusRFID()
{
    // A late alert callback can arrive after the step was left, and must not pull the focus back
    // then.
    if (!isShown())
        return;
    Q_EMIT focusRequested();
    setHasFocus(true);
}

std::optional<QJsonObject> PortPassLookupScreenState::foundMap(const QJsonObject &userData,
                                                               const std::optional<QString> &cardId, QString *accountId)
{
    const auto id = accountIdOf(userData);
    if (!id)
        return std::nullopt;
    struct Field
    {
        // key is the name in the visit's map, source the name in the backend's record.
        const char *key;
        const char *source;
    };
    static constexpr Field fields[] = {
        {"portPassNumber", "portPassNumber"},
        {"transportationCompanyName", "company"},
        {"transportationCompanyCode", "companyCode"},
        {"transportationCompanyId", "companyId"},
        {"driverPhoneNumber", "phoneNumber"},
        {"email", "email"},
        {"firstName", "firstName"},
        {"lastName", "lastName"},
        {"driverLicenseNumber", "driverLicenseNumber"},
    };
    QJsonObject map;
    if (*id)
        map.insert("driverId", **id);
    if (cardId)
        map.insert("portPass", *cardId);
    for (const Field &f : fields) {
        // One unreadable field refuses the whole record, so a half-filled driver never reaches the
        // visit.
        const std::optional<QString> text = Json::recordText(userData, QLatin1String(f.source));
        if (!text)
            return std::nullopt;
        map.insert(QLatin1String(f.key), *text);
    }
    // Licences of 7 characters lost their leading zero on the way.
    const QString licence = map.value("driverLicenseNumber").toString();
    // For example "1234567" becomes "01234567"; texts of other lengths, the empty one included,
    // stay as they are.
    if (licence.size() == 7)
        map.insert("driverLicenseNumber", QLatin1Char('0') + licence);
    map.insert("transportationType", QStringLiteral("TRUCK"));
    map.insert("transportationNumber", QString());
    // Written only on success, so after a refusal the caller's string is unchanged; a record
    // without an id gives an empty string.
    if (accountId)
        *accountId = id->value_or(QString());
    return map;
}

PortPassLookupScreenState::Answer PortPassLookupScreenState::readAnswer(const QJsonValue &answer)
{
    // The kind starts as Malformed, so each early return that sets no kind reports an unreadable
    // answer.
    Answer out;
    if (!answer.isObject())
        return out;
    const QJsonValue success = answer.toObject().value(QLatin1String("success"));
    // Only a real JSON boolean counts; a 1 or the text "true" makes the answer malformed rather
    // than a yes or a no.
    if (!success.isBool())
        return out;
    if (!success.toBool()) {
        out.kind = Answer::Kind::NotFound;
        return out;
    }
    // Data that is missing or no object turns into an empty object, whose absent block flag then
    // ends as Malformed.
    const QJsonObject data = answer.toObject().value(QLatin1String("data")).toObject();
    const QJsonValue blocked = data.value(QLatin1String("isDriverBlocked"));
    if (!blocked.isBool())
        return out;
    // Decided before the driver's record is looked at, so a blocked driver is turned away even
    // when that record is unreadable.
    if (blocked.toBool()) {
        out.kind = Answer::Kind::Blocked;
        return out;
    }
    const QJsonValue userData = data.value(QLatin1String("userData"));
    if (!userData.isObject())
        return out;
    out.kind = Answer::Kind::Found;
    out.userData = userData.toObject();
    return out;
}

bool PortPassLookupScreenState::stillCurrent(const Ticket &ticket, quint64 serial) const
{
    return ticket.valid() && serial == _serial;
}

void PortPassLookupScreenState::_handleRFIDInput(const QString &text)
{
    // Only card lookups set this flag. A manual lookup may overlap with one, and then the serial
    // decides which answer counts.
    if (!isShown() || _isProcessing)
        return;
    const QString id = text.trimmed();
    if (id.isEmpty())
        return;
    runDetached("Card lookup", lookUpCard(id), lcFlow());
}

// The id is taken by value because the coroutine still needs it after the caller's string is gone.
QCoro::Task<> PortPassLookupScreenState::lookUpCard(QString id)
{
    // The step can be destroyed during the wait, so no member may be touched after it until this
    // guard has been checked.
    QPointer guard(this);
    const Ticket ticket = this->ticket();
    // Raising the serial makes earlier lookups stale, and also a continue pause that is still
    // running.
    const quint64 serial = ++_serial;
    _lastScannedId = id;
    setProcessing(true); // notifies the id too

    const QJsonValue answer = co_await lookUp(id, processingStatus + id);
    if (!guard)
        co_return;
    const bool current = stillCurrent(ticket, serial) && _lastScannedId == id;
    if (current) {
        LoadingOverlay::instance()->dismiss();
        const Answer a = readAnswer(answer);
        switch (a.kind) {
        case Answer::Kind::Blocked:
            _showAlert(blockedText);
            break;
        case Answer::Kind::NotFound:
            storeAndContinue(QJsonObject{{"portPass", id}}, false, QString());
            break;
        case Answer::Kind::Found: {
            QString accountId;
            // The scanned id goes in as the driver's port pass; a record that cannot be read falls
            // through to the error alert.
            if (const std::optional<QJsonObject> map = foundMap(a.userData, id, &accountId)) {
                storeAndContinue(*map, true, accountId);
                break;
            }
            [[fallthrough]];
        }
        case Answer::Kind::Malformed:
            qCWarning(lcFlow) << "Card lookup answer could not be read";
            _showAlert(errorText + id);
            break;
        }
    } else {
        qCInfo(lcFlow) << "Card lookup answer dropped: the step moved on";
    }

    // The card panel is ready for the next read again.
    setProcessing(false);
    // Checked again because applying the answer may have changed what is shown. Clearing the field
    // keeps the next card's id from being appended to this one.
    if (current && isShown()) {
        _rfid.clear();
        _refocusRFID();
    }
    Q_EMIT lookupEnded();
}

void PortPassLookupScreenState::_submit()
{
    if (!isShown())
        return;
    const QString text = _manual.text();
    if (text.isEmpty()) {
        LoadingOverlay::instance()->toast(emptyManualText);
        return;
    }
    // No flag blocks a second press: it starts another lookup, whose higher serial makes the first
    // answer stale.
    runDetached("Manual lookup", lookUpManual(text), lcFlow());
}

QCoro::Task<> PortPassLookupScreenState::lookUpManual(QString text)
{
    QPointer guard(this);
    const Ticket ticket = this->ticket();
    const quint64 serial = ++_serial;

    const QJsonValue answer = co_await lookUp(text, lookingUpStatus);
    if (!guard)
        co_return;
    // An edited field asks about another number than the answer is for.
    if (!stillCurrent(ticket, serial) || _manual.text() != text) {
        qCInfo(lcFlow) << "Manual lookup answer dropped: the step moved on or the entry changed";
        Q_EMIT lookupEnded();
        co_return;
    }
    LoadingOverlay::instance()->dismiss();
    const Answer a = readAnswer(answer);
    std::optional<QJsonObject> map;
    switch (a.kind) {
    case Answer::Kind::Blocked:
        _showAlert(blockedText);
        break;
    case Answer::Kind::NotFound:
        storeAndContinue(QJsonObject{{"portPass", text}}, false, QString());
        break;
    case Answer::Kind::Found:
        // A typed number is no card: the driver's own card id stays unknown.
        map = foundMap(a.userData, std::nullopt);
        if (map) {
            storeAndContinue(*map, true, QString());
            break;
        }
        [[fallthrough]];
    case Answer::Kind::Malformed:
        // Unlike a card read, which can simply be repeated after an alert, an unreadable manual
        // answer lets the driver go on as if he had pressed Skip.
        qCWarning(lcFlow) << "Manual lookup answer could not be read; skipping the lookup";
        _skip();
        break;
    }
    Q_EMIT lookupEnded();
}

void PortPassLookupScreenState::storeAndContinue(const QJsonObject &map, bool found, const QString &accountId)
{
    // The result is in the visit at once; only the move to the next step waits for the pause.
    visit()->updatePortPassLookupResult(map, found, accountId);
    cancelContinue();
    const Ticket ticket = this->ticket();
    // The serial is copied, not raised, so a new lookup or a Skip within the 300 ms changes it and
    // the timer then does nothing.
    const quint64 serial = _serial;
    _continueTimer = clock()->singleShot(continueDelayMs, this, [this, ticket, serial] {
        // Cleared first, so that a later cancelContinue does not cancel a timer that has already
        // fired.
        _continueTimer = 0;
        if (stillCurrent(ticket, serial))
            Q_EMIT continueRequested();
    });
}

void PortPassLookupScreenState::_skip()
{
    if (!isShown())
        return;
    // Whatever is still on its way belongs to a decision the driver took back.
    ++_serial;
    cancelContinue();
    // The empty map replaces what an earlier lookup stored, so a driver found before does not stay
    // in the visit.
    visit()->updatePortPassLookupResult(QJsonObject(), false);
    Q_EMIT continueRequested();
}

void PortPassLookupScreenState::cancelContinue()
{
    // Zero stands for no pending timer, which makes repeated calls harmless.
    if (_continueTimer)
        clock()->cancel(_continueTimer);
    _continueTimer = 0;
}

void PortPassLookupScreenState::_showAlert(const QString &message)
{
    // The alert can stay open longer than the step lives, so its button holds a guarded pointer
    // instead of this.
    QPointer guard(this);
    CustomAlert::open(AlertType::error, message, {QStringLiteral("OK")}, {[guard] {
                          if (guard)
                              guard->_refocusRFID();
                      }});
}
