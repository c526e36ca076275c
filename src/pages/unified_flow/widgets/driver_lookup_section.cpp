// The rules of the driver-lookup section.
#include "driver_lookup_section.h"

#include "config_api_service.h"
#include "detached_task.h"
#include "icons.h"
#include "loading_overlay.h"
#include "log.h"
#include "translations.h"

#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>

// Cleans the truck field as it is typed in and runs one driver lookup at a time. A lookup does not
// store its result here: it emits driverFound or driverCleared, and the card changes only when
// setFoundDriver is called. Lookups do nothing until setShown(true), as the section starts hidden.
// The loading flag is raised before the request and lowered on each later exit where the section
// still exists.
DriverLookupSectionState::DriverLookupSectionState(FlowStep *step) : QObject(step), _step(step)
{
    connect(&_truckController, &TextController::textChanged, this, &DriverLookupSectionState::onTruckTextChanged);
}

// Compares with ASCII ranges because the general letter tests of QChar also accept accented and
// non-Latin letters. "ab-12 é" gives "AB12".
QString DriverLookupSectionState::truckText(const QString &typed)
{
    QString out;
    for (const QChar c : typed)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out.append(c.toUpper());
    return out;
}

void DriverLookupSectionState::open(const QString &truckNumber)
{
    // The flag keeps the text changes made by setText from being emitted as an edit, since this
    // number comes from the visit and not from the driver.
    _opening = true;
    _truckController.setText(truckText(truckNumber));
    _opening = false;
}

void DriverLookupSectionState::onTruckTextChanged()
{
    const QString clean = truckText(_truckController.text());
    // The nested call ends the loop, because cleaning a clean text changes nothing. For "ab-1" the
    // outer call writes "AB1", and the inner one finds it clean and emits it; the return below
    // keeps the outer call from emitting it again.
    if (clean != _truckController.text()) {
        // Comes back here with the clean text.
        _truckController.setText(clean);
        return;
    }
    if (!_opening)
        Q_EMIT truckNumberEdited(clean);
}

void DriverLookupSectionState::setFoundDriver(const std::optional<DriverDetails> &driver)
{
    // An equal driver emits nothing, so the card's rows are not rebuilt for the same data.
    if (driver == _foundDriver)
        return;
    _foundDriver = driver;
    Q_EMIT foundDriverChanged();
}

QVariantList DriverLookupSectionState::driverRows() const
{
    if (!_foundDriver)
        return {};
    auto row = [](const QString &icon, const QString &label, const QString &value) {
        return QVariantMap{{"icon", icon}, {"label", label}, {"value", value.isEmpty() ? QStringLiteral("-") : value}};
    };
    QVariantList rows{
        row(Icons::person(), QStringLiteral("Name"), _foundDriver->fullName()),
        row(Icons::business(), QStringLiteral("Company"), _foundDriver->company),
        row(Icons::badge(), QStringLiteral("License"), _foundDriver->driverLicenseNumber),
    };
    // Unlike the rows above, which show "-" when empty, the phone row is left out altogether.
    if (!_foundDriver->phoneNumber.isEmpty())
        rows.append(row(Icons::phone(), QStringLiteral("Phone"), _foundDriver->phoneNumber));
    return rows;
}

Result<DriverDetails> DriverLookupSectionState::driverOf(const QJsonValue &data)
{
    if (!data.isObject())
        return Result<DriverDetails>::failure(QStringLiteral("Driver lookup: \"data\" is not an object"));
    const QJsonObject d = data.toObject();
    const QJsonValue user = d.value(QLatin1String("userData"));
    if (user.isObject())
        return DriverDetails::fromApiResponse(user.toObject());
    return DriverDetails::fromApiResponse(d);
}

void DriverLookupSectionState::setLoading(bool loading)
{
    if (_isLoading == loading)
        return;
    _isLoading = loading;
    Q_EMIT loadingChanged();
}

void DriverLookupSectionState::lookupDriver()
{
    runDetached("Driver lookup", _lookupDriver(), lcUi());
}

QCoro::Task<> DriverLookupSectionState::_lookupDriver()
{
    if (_isLoading || !_shown)
        co_return;
    LoadingOverlay *overlay = LoadingOverlay::instance();
    // The untrimmed text is kept for the comparison after the wait. Comparing the field with the
    // trimmed text would drop the answer whenever blanks were typed around it.
    const QString started = _lookupController.text();
    const QString text = started.trimmed();
    if (text.isEmpty()) {
        overlay->toast(Translations::instance()->getTranslation(blankKey, _language));
        co_return;
    }
    setLoading(true);
    overlay->show(statusText);
    // The ticket must be taken before the wait, so that it stands for the step's state at the
    // start of the lookup.
    const FlowStep::Ticket ticket = _step->ticket();
    // The section may be destroyed while the coroutine waits. After the wait no member may be
    // touched until this guard has been checked.
    QPointer guard(this);
    const QJsonObject body{{"portPass", text}};
    const QJsonValue answer = co_await ConfigApiService::getTerminalAccess(body);
    // The overlay is shared and outlives the section, so it is dismissed before the guard check;
    // otherwise it would stay up when the section is gone.
    overlay->dismiss();
    if (!guard)
        co_return;
    // Gone Back, replaced, hidden, or the field no longer asks for this driver: the answer
    // belongs to nobody on screen.
    if (!ticket.valid() || !_shown || _lookupController.text() != started) {
        // A dropped answer must still lower the flag, or each later lookup would return at its
        // first check.
        setLoading(false);
        co_return;
    }

    const QJsonObject map = answer.toObject();
    // Only a JSON true counts: 1 or the text "true" ends as not found.
    if (map.value(QLatin1String("success")) == QJsonValue(true)) {
        const QJsonValue data = map.value(QLatin1String("data"));
        // The blocked flag is read from the data itself, not from its "userData", and before the
        // driver is parsed, so a blocked driver is never emitted as found.
        if (data.toObject().value(QLatin1String("isDriverBlocked")) == QJsonValue(true)) {
            overlay->showError(blockedText);
            Q_EMIT driverCleared();
        } else if (const Result<DriverDetails> driver = driverOf(data); driver.ok()) {
            Q_EMIT driverFound(driver.value());
            overlay->showSuccess(foundText);
        } else {
            // The details of an unreadable record go to the log only; the screen shows the general
            // text and drops the driver it had.
            qCWarning(lcUi, "%s", qUtf8Printable(driver.error()));
            overlay->showError(errorText);
            Q_EMIT driverCleared();
        }
    } else {
        Q_EMIT driverCleared();
        overlay->toast(notFoundText);
    }
    setLoading(false);
}
