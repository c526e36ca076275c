// The administrator PIN and the PIN dialog's state.
#include "pin_dialog.h"

#include "installation_settings.h"
#include "log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <optional>

namespace AdminPin {

// Compares entries with the configured PIN and shuts entry for growing periods after repeated
// wrong ones. AdminPinGuard reads its counters and the lockout end from a JSON file when
// constructed and saves them as they change, so a lockout outlasts a restart. Its check() looks at
// the lockout first, then compares, counts and, at the limit, starts a lockout with a timer to end
// it. PinDialogState turns the verdicts and the lockoutChanged signal into the text the dialog
// shows.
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
    // Tested before comparing, so an empty entry can't match a PIN that was never set. check()
    // still counts such an entry as wrong.
    if (!isWellFormed(pin)) {
        qCWarning(lcUi) << "The administrator PIN is not set up as five digits: the staff controls stay closed";
        return false;
    }
    return pin.matches(entry);
}

} // namespace AdminPin

namespace {
AdminPinGuard *gShared = nullptr;
constexpr qint64 maxStateBytes = 4096;
const QString wrongKey = QStringLiteral("wrongInARow");
const QString lockoutsKey = QStringLiteral("lockoutsInARow");
const QString untilKey = QStringLiteral("lockedUntil");

// Words, not figures: a log line of the PIN guard holds no digit at all.
const char *const lengthWords[] = {"one minute", "five minutes", "fifteen minutes", "an hour"};
const char *const ordinalWords[] = {"first", "second", "third", "fourth"};
// stepOf() indexes both word tables, so they must be as long as lockoutMinutes; the last condition
// guards the words "five times in a row" in the log.
static_assert(std::size(lengthWords) == AdminPinGuard::lockoutMinutes.size() &&
              std::size(ordinalWords) == AdminPinGuard::lockoutMinutes.size() && AdminPinGuard::maxWrongEntries == 5);

// An absent key counts as 0, but a present one must be a whole number that fits an int: 3 passes,
// while 2.5, -1, null and the string "3" give no value.
std::optional<int> count(const QJsonValue &v)
{
    if (v.isUndefined())
        return 0;
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d > std::numeric_limits<int>::max() || d != std::floor(d))
        return std::nullopt;
    return int(d);
}

int stepOf(int lockout)
{
    // Turns a count from 1 into an index from 0 and stays on the last step: 1 gives 0, 4 gives 3,
    // and 9 still gives 3.
    return std::clamp(lockout, 1, int(AdminPinGuard::lockoutMinutes.size())) - 1;
}
} // namespace

AdminPinGuard::AdminPinGuard(QString folder, Clock *clock, QObject *parent)
    : QObject(parent), _folder(std::move(folder)), _clock(clock ? clock : Clock::system())
{
    _load();
    _armTimer();
}

AdminPinGuard::~AdminPinGuard()
{
    if (_unlockTimer)
        _clock->cancel(_unlockTimer);
    // Another guard may have been shared since, and that one must stay.
    if (gShared == this)
        gShared = nullptr;
}

QString AdminPinGuard::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

AdminPinGuard &AdminPinGuard::instance()
{
    if (gShared)
        return *gShared;
    static AdminPinGuard own(defaultFolder(), nullptr);
    return own;
}

void AdminPinGuard::setShared(AdminPinGuard *guard)
{
    gShared = guard;
}

qint64 AdminPinGuard::lockoutMs(int lockout)
{
    return qint64(lockoutMinutes[stepOf(lockout)]) * 60000;
}

QString AdminPinGuard::stateFile() const
{
    return QDir(_folder).filePath(stateFileName);
}

bool AdminPinGuard::lockedOut() const
{
    return _lockedUntil.isValid() && _clock->now() < _lockedUntil;
}

int AdminPinGuard::secondsLeft() const
{
    if (!lockedOut())
        return 0;
    // Rounds up, so 1 ms left shows as 1 second and 0 means no lockout.
    return int((_clock->now().msecsTo(_lockedUntil) + 999) / 1000);
}

void AdminPinGuard::_load()
{
    QFile f(stateFile());
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        return _failSafe(QStringLiteral("cannot be opened: ") + f.errorString());
    if (f.size() > maxStateBytes)
        return _failSafe(QStringLiteral("is too large"));
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return _failSafe(QStringLiteral("is no JSON object"));
    const QJsonObject o = doc.object();
    const std::optional<int> wrong = count(o.value(wrongKey));
    const std::optional<int> lockouts = count(o.value(lockoutsKey));
    const QJsonValue untilValue = o.value(untilKey);
    QDateTime until;
    if (untilValue.isString())
        until = QDateTime::fromString(untilValue.toString(), Qt::ISODateWithMs);
    const bool untilOk = untilValue.isUndefined() || untilValue.isNull() || (untilValue.isString() && until.isValid());
    // check() zeroes the wrong count on reaching the limit and raises the lockout count before
    // setting an end, so a saved file can't hold a full count, or an end with no lockouts.
    if (!wrong || *wrong >= maxWrongEntries || !lockouts || !untilOk || (until.isValid() && *lockouts == 0))
        return _failSafe(QStringLiteral("holds values out of range"));
    _wrongInARow = *wrong;
    _lockoutsInARow = *lockouts;
    _lockedUntil = until.toUTC();
    // An end later than the lockout can last means the clock was set back (or the file
    // was edited): the lockout runs its full length from now, no longer.
    const QDateTime latest = _clock->now().addMSecs(lockoutMs(_lockoutsInARow));
    if (_lockedUntil.isValid() && _lockedUntil > latest) {
        qCWarning(lcUi).noquote() << "The administrator PIN lockout ends later than it can last; it runs its full "
                                     "length from now";
        _lockedUntil = latest;
        _save();
    }
}

void AdminPinGuard::_failSafe(const QString &why)
{
    // Neither open for ever nor shut for ever: the longest step, from now.
    _wrongInARow = 0;
    _lockoutsInARow = int(lockoutMinutes.size());
    _lockedUntil = _clock->now().addMSecs(lockoutMs(_lockoutsInARow));
    qCWarning(lcUi).noquote() << "The administrator PIN lockout state" << stateFile() << why
                              << "- PIN entry is refused for" << lengthWords[stepOf(_lockoutsInARow)];
    // Replaces the unusable file, so the next start resumes this lockout instead of beginning
    // another.
    _save();
}

void AdminPinGuard::_save()
{
    QJsonObject o{{wrongKey, _wrongInARow}, {lockoutsKey, _lockoutsInARow}};
    o.insert(untilKey, _lockedUntil.isValid() ? QJsonValue(_lockedUntil.toUTC().toString(Qt::ISODateWithMs))
                                              : QJsonValue(QJsonValue::Null));
    QSaveFile f(stateFile());
    // QSaveFile replaces the old file only on commit(), so an interrupted write keeps the previous
    // state. After a failure the counters in memory still apply.
    const bool ok = QDir().mkpath(_folder) && f.open(QIODevice::WriteOnly) &&
                    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) >= 0 && f.commit();
    if (!ok)
        qCWarning(lcUi).noquote() << "The administrator PIN lockout state cannot be written to" << stateFile()
                                  << "(" + f.errorString() + "): a restart would not know it";
}

void AdminPinGuard::_armTimer()
{
    if (_unlockTimer)
        _clock->cancel(std::exchange(_unlockTimer, 0));
    if (!lockedOut())
        return;
    // The cap matters when the wall clock is set back: the wait is at most one full step before
    // _onTimer() looks again.
    const qint64 ms = std::min<qint64>(_clock->now().msecsTo(_lockedUntil), lockoutMs(_lockoutsInARow));
    _unlockTimer = _clock->singleShot(int(ms), this, [this] { _onTimer(); });
}

void AdminPinGuard::_onTimer()
{
    // This timer has fired, so its id is dropped before _armTimer() could try to cancel it.
    _unlockTimer = 0;
    if (lockedOut()) // the wall clock went back meanwhile
        return _armTimer();
    // The lockout count stays, so the next run of wrong entries leads to a longer step.
    _lockedUntil = QDateTime();
    _save();
    qCInfo(lcUi) << "Administrator PIN entry is open again";
    Q_EMIT lockoutChanged();
}

AdminPinGuard::Verdict AdminPinGuard::check(const QString &entry)
{
    // Returns before comparing or counting: even the right PIN is refused, and entries made now
    // don't lengthen the lockout.
    if (lockedOut())
        return Verdict::refused;
    _lockedUntil = QDateTime(); // one that ran out unwatched
    if (AdminPin::accepts(entry)) {
        // Skips the disk write when there is nothing to clear.
        if (_wrongInARow || _lockoutsInARow) {
            _wrongInARow = 0;
            _lockoutsInARow = 0;
            _save();
        }
        return Verdict::accepted;
    }
    // Entries one to four end here, saved so that a restart doesn't grant a fresh run; the fifth
    // goes on to the lockout.
    if (++_wrongInARow < maxWrongEntries) {
        _save();
        return Verdict::wrong;
    }
    _wrongInARow = 0;
    // Raised before the length is looked up, so the first lockout takes the first step. Lockouts
    // in a row last one, five and fifteen minutes, then an hour each time, until an accepted entry
    // clears the count.
    ++_lockoutsInARow;
    _lockedUntil = _clock->now().addMSecs(lockoutMs(_lockoutsInARow));
    _save();
    _armTimer();
    const int step = stepOf(_lockoutsInARow);
    const QString which = QString::fromLatin1(ordinalWords[step]) +
                          (_lockoutsInARow > int(lockoutMinutes.size()) ? QStringLiteral(" or a later") : QString());
    qCWarning(lcUi).noquote() << "The administrator PIN was entered wrongly five times in a row: PIN entry refused for"
                              << lengthWords[step] << "(the" << which << "lockout in a row)";
    Q_EMIT lockoutChanged();
    // The entry that starts the lockout is itself judged wrong; refused is for those that follow.
    return Verdict::wrong;
}

PinDialogState::PinDialogState(QObject *parent) : QObject(parent), _guard(&AdminPinGuard::instance())
{
    _secondsShown = _guard->secondsLeft();
    connect(_guard, &AdminPinGuard::lockoutChanged, this, [this] {
        _secondsShown = _guard->secondsLeft();
        // Entries are taken again: the refusal shown is over.
        if (!lockedOut())
            _wrongPin = false;
        Q_EMIT wrongPinChanged();
    });
}

QString PinDialogState::lockedOutText(int seconds)
{
    // Minutes round up: 61 seconds reads as 2 minutes, while 60 still reads as 60 seconds.
    if (seconds > 60)
        return QStringLiteral("Too many wrong entries. Try again in %1 minutes.").arg((seconds + 59) / 60);
    return QStringLiteral("Too many wrong entries. Try again in %1 %2.")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

QString PinDialogState::errorText() const
{
    // The lockout text takes precedence over the plain error. Its figure was cached by submit() or
    // the lockout signal, so it doesn't count down by itself.
    if (lockedOut())
        return lockedOutText(_secondsShown);
    return _wrongPin ? incorrectText : QString();
}

bool PinDialogState::submit(const QString &entry)
{
    if (!_guard)
        return false;
    const AdminPinGuard::Verdict verdict = _guard->check(entry);
    if (verdict == AdminPinGuard::Verdict::accepted)
        return true;
    if (verdict == AdminPinGuard::Verdict::wrong)
        qCInfo(lcUi) << "A wrong administrator PIN was entered";
    else
        qCInfo(lcUi) << "An administrator PIN entry was refused: too many wrong entries";
    // Set for a refused entry too, and signalled each time, so another try during a lockout
    // refreshes the time shown.
    _wrongPin = true;
    _secondsShown = _guard->secondsLeft();
    Q_EMIT wrongPinChanged();
    return false;
}

void PinDialogState::edited()
{
    // Typing removes the plain error, but a lockout text stays because errorText() checks the
    // lockout first.
    if (_wrongPin) {
        _wrongPin = false;
        Q_EMIT wrongPinChanged();
    }
}
