// The administrator PIN that guards the staff controls of the top bar, the guard that
// stops guessing it, and the state of one PIN dialog: its check of an entry, its wrong-PIN
// flag and the lockout it shows.
#pragma once

#include "clock.h"
#include "secret.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <array>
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
// maxWrongEntries wrong entries in a row every entry is refused, unchecked, for a while,
// and each further lockout in a row lasts longer (lockoutMinutes; the last step holds for
// every later one). A right entry clears the count. The count and the lockout's end (wall
// clock, UTC) live in a small file of the kiosk's state folder, so a restart honours them;
// a state file that cannot be read locks entry for the longest step rather than opening it.
// One guard is shared by every PIN dialog of the process.
class AdminPinGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxWrongEntries = 5;
    static constexpr std::array<int, 4> lockoutMinutes{1, 5, 15, 60};
    static inline const QString stateFileName = QStringLiteral("admin-pin-lockout.json");

    enum class Verdict { accepted, wrong, refused };

    // folder: where the state file lives (made when first written).
    AdminPinGuard(QString folder, Clock *clock, QObject *parent = nullptr);
    ~AdminPinGuard() override;

    // The kiosk's state folder (~/.local/share/gate-kiosk on Linux).
    static QString defaultFolder();
    // The guard of every PIN dialog: the one set by setShared, else the kiosk's own over
    // defaultFolder() and the system clock.
    static AdminPinGuard &instance();
    // Makes guard the shared one (tests); nullptr goes back to the kiosk's own. The caller
    // keeps ownership and sets it back before the guard goes.
    static void setShared(AdminPinGuard *guard);

    // The length of the nth lockout in a row (from 1).
    static qint64 lockoutMs(int lockout);

    QString stateFile() const;
    bool lockedOut() const;
    // Whole seconds until entries are taken again, rounded up; 0 when not locked out.
    int secondsLeft() const;
    int wrongInARow() const { return _wrongInARow; }
    int lockoutsInARow() const { return _lockoutsInARow; }

    // Checks entry unless locked out. Neither the entry nor the PIN is ever logged.
    Verdict check(const QString &entry);

Q_SIGNALS:
    // A lockout began or ended.
    void lockoutChanged();

private:
    void _load();
    void _failSafe(const QString &why);
    void _save();
    void _armTimer();
    void _onTimer();

    QString _folder;
    Clock *_clock;
    int _wrongInARow = 0;
    int _lockoutsInARow = 0;
    QDateTime _lockedUntil; // invalid: not locked out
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

    // "Too many wrong entries. Try again in 60 seconds." (in minutes, rounded up, beyond
    // a minute).
    static QString lockedOutText(int seconds);

    bool wrongPin() const { return _wrongPin; }
    bool lockedOut() const { return _guard && _guard->lockedOut(); }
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
    QPointer<AdminPinGuard> _guard; // the shared one as this dialog opened
    bool _wrongPin = false;
    int _secondsShown = 0;
};
