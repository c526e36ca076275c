// The administrator PIN and the PIN dialog's state.
#include "pin_dialog.h"

#include "installation_settings.h"
#include "log.h"

namespace AdminPin {

bool isWellFormed(const Secret &pin)
{
    const QString &value = pin.reveal();
    if (value.size() != length)
        return false;
    for (QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool accepts(const QString &entry)
{
    const Secret &pin = InstallationSettings::current().adminPin;
    if (!isWellFormed(pin)) {
        qCWarning(lcUi) << "The administrator PIN is not set up as five digits: the staff controls stay closed";
        return false;
    }
    return pin.matches(entry);
}

} // namespace AdminPin

bool PinDialogState::submit(const QString &entry)
{
    if (AdminPin::accepts(entry))
        return true;
    qCInfo(lcUi) << "A wrong administrator PIN was entered";
    if (!_wrongPin) {
        _wrongPin = true;
        Q_EMIT wrongPinChanged();
    }
    return false;
}

void PinDialogState::edited()
{
    if (_wrongPin) {
        _wrongPin = false;
        Q_EMIT wrongPinChanged();
    }
}
