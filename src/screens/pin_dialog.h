// The administrator PIN that guards the staff controls of the top bar, the guard that
// stops guessing it, and the state of one PIN dialog: its check of an entry, its wrong-PIN
// flag and the lockout it shows.
#pragma once

#include "clock.h"
#include "secret.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qqmlintegration.h>

namespace AdminPin {

inline constexpr int length = 5;

// A usable PIN: exactly five digits. An unset or malformed setting opens nothing.
bool isWellFormed(const Secret &pin);

// Whether entry is the installation's PIN, as exact text (no trimming). Always false when
// the setting is not a well-formed PIN. Neither text is ever logged.
bool accepts(const QString &entry);

} // namespace AdminPin

// Stops a patient stranger from guessing the PIN that closes the kiosk: after
// maxWrongEntries wrong entries in a row every entry is refused, unchecked, for lockoutMs
// on the clock port; a right entry starts the count afresh. One for the process, so
// closing and opening the dialog again changes nothing.
class AdminPinGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxWrongEntries = 5;
    static constexpr int lockoutMs = 60000;

    enum class Verdict { accepted, wrong, refused };

    static AdminPinGuard &instance();

    // The clock of the lockout (tests), starting afresh; nullptr restores the system clock.
    // A test sets it back before its clock goes.
    void setClock(Clock *clock);
    // Back to no wrong entry and no lockout (tests).
    void reset();

    bool lockedOut() const;
    // Whole seconds until entries are taken again, rounded up; 0 when not locked out.
    int secondsLeft() const;

    // Checks entry unless locked out. Neither the entry nor the PIN is ever logged.
    Verdict check(const QString &entry);

Q_SIGNALS:
    // A lockout began or ended.
    void lockoutChanged();

private:
    AdminPinGuard() = default;
    Clock *clock() const { return _clock ? _clock : Clock::system(); }
    void _endLockout();

    Clock *_clock = nullptr;
    int _wrongInARow = 0;
    qint64 _lockedUntilMs = -1;
    Clock::TimerId _unlockTimer = 0;
};

class PinDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool wrongPin READ wrongPin NOTIFY wrongPinChanged)
    Q_PROPERTY(bool lockedOut READ lockedOut NOTIFY wrongPinChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY wrongPinChanged)

public:
    static inline const QString incorrectText = QStringLiteral("Incorrect PIN");
    static inline const QUrl viewUrl = QUrl(QStringLiteral("qrc:/Kiosk/screens/PinDialog.qml"));

    explicit PinDialogState(QObject *parent = nullptr);

    // "Too many wrong entries. Try again in 60 seconds."
    static QString lockedOutText(int seconds);

    bool wrongPin() const { return _wrongPin; }
    bool lockedOut() const { return AdminPinGuard::instance().lockedOut(); }
    // The lockout's text while it lasts (its seconds as of the last entry or opening),
    // else the wrong-PIN text after a wrong entry.
    QString errorText() const;

    // Checks the field's whole text: true when it is the PIN; otherwise the flag is set
    // and the view empties the field. While locked out every entry is refused unchecked.
    Q_INVOKABLE bool submit(const QString &entry);
    // The user changed the field: a wrong-PIN flag goes (a lockout stays).
    Q_INVOKABLE void edited();

Q_SIGNALS:
    void wrongPinChanged();

private:
    bool _wrongPin = false;
    int _secondsShown = 0;
};
