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
    // Compared with ASCII bounds because QChar::isDigit() would also take digits of other scripts.
    for (QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool accepts(const QString &entry)
{
    const Secret &pin = InstallationSettings::current().adminPin;
    // Tests the setting, not the entry. The false returned here counts as a wrong entry in
    // check(), so a badly set PIN leads to lockouts too.
    if (!isWellFormed(pin)) {
        qCWarning(lcUi) << "The administrator PIN is not set up as five digits: the staff controls stay closed";
        return false;
    }
    return pin.matches(entry);
}

} // namespace AdminPin

AdminPinGuard &AdminPinGuard::instance()
{
    static AdminPinGuard guard;
    return guard;
}

void AdminPinGuard::setClock(Clock *clock)
{
    // Must come before the swap: the pending timer's id belongs to the old clock and has to be
    // cancelled there.
    reset();
    _clock = clock;
}

void AdminPinGuard::reset()
{
    // Reads the field rather than lockedOut(), which turns false at the deadline even if the timer
    // has not yet announced the end.
    const bool was = _lockedUntilMs >= 0;
    if (_unlockTimer)
        clock()->cancel(std::exchange(_unlockTimer, 0));
    _wrongInARow = 0;
    _lockedUntilMs = -1;
    if (was)
        Q_EMIT lockoutChanged();
}

bool AdminPinGuard::lockedOut() const
{
    return _lockedUntilMs >= 0 && clock()->monotonicMs() < _lockedUntilMs;
}

int AdminPinGuard::secondsLeft() const
{
    if (!lockedOut())
        return 0;
    // Adding 999 rounds up: 59001 ms left gives 60, 1 ms gives 1.
    return int((_lockedUntilMs - clock()->monotonicMs() + 999) / 1000);
}

AdminPinGuard::Verdict AdminPinGuard::check(const QString &entry)
{
    if (lockedOut())
        return Verdict::refused;
    if (AdminPin::accepts(entry)) {
        _wrongInARow = 0;
        return Verdict::accepted;
    }
    // Four wrong entries end here; the fifth brings the count to 5 and starts the lockout. Refused
    // entries return earlier, so they neither count nor extend it.
    if (++_wrongInARow < maxWrongEntries)
        return Verdict::wrong;
    _wrongInARow = 0;
    // The deadline is set before the signal, so handlers already see the lockout.
    _lockedUntilMs = clock()->monotonicMs() + lockoutMs;
    _unlockTimer = clock()->singleShot(lockoutMs, this, [this] { _endLockout(); });
    qCWarning(lcUi).noquote() << "The administrator PIN was entered wrongly" << maxWrongEntries
                              << "times in a row: PIN entry refused for" << lockoutMs / 1000 << "s";
    Q_EMIT lockoutChanged();
    return Verdict::wrong;
}

void AdminPinGuard::_endLockout()
{
    _unlockTimer = 0;
    // Cleared before the signal, so that dialogs find entry open and drop their refusal.
    _lockedUntilMs = -1;
    qCInfo(lcUi) << "Administrator PIN entry is open again";
    Q_EMIT lockoutChanged();
}

PinDialogState::PinDialogState(QObject *parent) : QObject(parent)
{
    AdminPinGuard &guard = AdminPinGuard::instance();
    // A dialog opened during a lockout shows the remaining seconds from the start.
    _secondsShown = guard.secondsLeft();
    connect(&guard, &AdminPinGuard::lockoutChanged, this, [this] {
        _secondsShown = AdminPinGuard::instance().secondsLeft();
        // Entries are taken again: the refusal shown is over.
        if (!lockedOut())
            _wrongPin = false;
        Q_EMIT wrongPinChanged();
    });
}

QString PinDialogState::lockedOutText(int seconds)
{
    return QStringLiteral("Too many wrong entries. Try again in %1 seconds.").arg(seconds);
}

QString PinDialogState::errorText() const
{
    if (lockedOut())
        return lockedOutText(_secondsShown);
    return _wrongPin ? incorrectText : QString();
}

bool PinDialogState::submit(const QString &entry)
{
    const AdminPinGuard::Verdict verdict = AdminPinGuard::instance().check(entry);
    if (verdict == AdminPinGuard::Verdict::accepted)
        return true;
    if (verdict == AdminPinGuard::Verdict::wrong)
        qCInfo(lcUi) << "A wrong administrator PIN was entered";
    else
        qCInfo(lcUi) << "An administrator PIN entry was refused: too many wrong entries";
    // Set for a refused entry as well; the end of the lockout or an edit clears it.
    _wrongPin = true;
    _secondsShown = AdminPinGuard::instance().secondsLeft();
    Q_EMIT wrongPinChanged();
    return false;
}

void PinDialogState::edited()
{
    if (_wrongPin) {
        _wrongPin = false;
        Q_EMIT wrongPinChanged();
    }
}
