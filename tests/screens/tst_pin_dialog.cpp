// The administrator PIN's guard against guessing, through the dialog's state on a
// hand-driven clock and a folder of the test's own: five wrong entries in a row refuse every
// entry for a while that grows with each lockout, a right entry clears the count, the count
// and the lockout survive a restart, a broken state file locks rather than opens, and no
// PIN, entry or digit reaches the log.
#include "clock.h"
#include "installation_settings.h"
#include "log_capture.h"
#include "pin_dialog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
const QString pin = QStringLiteral("97531");
const QString wrong = QStringLiteral("13579");
} // namespace

class TestPinDialog : public QObject
{
    Q_OBJECT

    // A kiosk start: a new guard reading the folder, shared by the dialogs opened after it.
    AdminPinGuard &restart()
    {
        AdminPinGuard::setShared(nullptr);
        _guard.reset();
        _guard = std::make_unique<AdminPinGuard>(_folder->path(), _clock.get());
        AdminPinGuard::setShared(_guard.get());
        return *_guard;
    }

    // Runs a script of entries and waits: "w" a wrong PIN, "r" the right one, "+N" N seconds.
    void run(const QString &script)
    {
        PinDialogState dialog;
        for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("w"))
                dialog.submit(wrong);
            else if (step == QLatin1String("r"))
                QVERIFY(dialog.submit(pin));
            else
                _clock->advance(step.mid(1).toLongLong() * 1000);
        }
    }

    void wrongUntilLocked(PinDialogState &dialog)
    {
        for (int i = 0; i < AdminPinGuard::maxWrongEntries; ++i) {
            QVERIFY(!dialog.lockedOut());
            QVERIFY(!dialog.submit(wrong));
        }
        QVERIFY(dialog.lockedOut());
    }

private Q_SLOTS:
    void init()
    {
        _previous = InstallationSettings::current();
        InstallationSettings s;
        s.adminPin = Secret(pin);
        InstallationSettings::setCurrent(s);
        _clock = std::make_unique<ManualClock>(); // 2026-01-01 08:00 UTC
        _folder = std::make_unique<QTemporaryDir>();
        QVERIFY(_folder->isValid());
        restart();
    }
    void cleanup()
    {
        AdminPinGuard::setShared(nullptr);
        _guard.reset();
        _folder.reset();
        _clock.reset();
        InstallationSettings::setCurrent(_previous);
    }

    void fiveWrongRefuseEveryEntryFor60Seconds()
    {
        LogCapture log;
        PinDialogState dialog;
        for (int i = 1; i < AdminPinGuard::maxWrongEntries; ++i) {
            QVERIFY(!dialog.submit(wrong));
            QCOMPARE(dialog.errorText(), PinDialogState::incorrectText);
        }
        QVERIFY(!dialog.lockedOut());
        QVERIFY(!dialog.submit(wrong));
        QVERIFY(dialog.lockedOut());
        QCOMPARE(dialog.errorText(), QString("Too many wrong entries. Try again in 60 seconds."));

        // The right PIN is refused unchecked, also in a dialog opened afresh; the text says
        // how long is left as of the entry.
        _clock->advance(30000);
        QVERIFY(!dialog.submit(pin));
        QCOMPARE(dialog.errorText(), PinDialogState::lockedOutText(30));
        dialog.edited();
        QVERIFY(dialog.lockedOut());
        PinDialogState reopened;
        QCOMPARE(reopened.errorText(), PinDialogState::lockedOutText(30));
        _clock->advance(29999);
        QVERIFY(!reopened.submit(pin));
        QCOMPARE(reopened.errorText(), PinDialogState::lockedOutText(1));

        // Open again: the refusal goes from the dialog, and the right PIN opens.
        _clock->advance(1);
        QVERIFY(!dialog.lockedOut());
        QVERIFY(dialog.errorText().isEmpty());
        QVERIFY(dialog.submit(pin));
        QCOMPARE(log.leaked({pin, wrong}), QString());
    }

    void rightEntryStartsTheCountAfresh()
    {
        PinDialogState dialog;
        for (int i = 1; i < AdminPinGuard::maxWrongEntries; ++i)
            QVERIFY(!dialog.submit(wrong));
        QVERIFY(dialog.submit(pin));
        for (int i = 1; i < AdminPinGuard::maxWrongEntries; ++i)
            QVERIFY(!dialog.submit(wrong));
        QVERIFY(!dialog.lockedOut());
        QVERIFY(dialog.submit(pin));
        // After a lockout has run out the count starts afresh too.
        for (int i = 0; i < AdminPinGuard::maxWrongEntries; ++i)
            QVERIFY(!dialog.submit(wrong));
        QVERIFY(dialog.lockedOut());
        _clock->advance(AdminPinGuard::lockoutMs(1));
        QVERIFY(!dialog.submit(wrong));
        QVERIFY(!dialog.lockedOut());
    }

    // Each lockout in a row lasts longer, to an hour for every later one; each is one
    // warning without a digit; the right PIN goes back to the first step.
    void lockoutsGrow()
    {
        LogCapture log;
        PinDialogState dialog;
        const QList<int> minutes{1, 5, 15, 60, 60, 60};
        const QStringList texts{
            "Too many wrong entries. Try again in 60 seconds.", "Too many wrong entries. Try again in 5 minutes.",
            "Too many wrong entries. Try again in 15 minutes.", "Too many wrong entries. Try again in 60 minutes.",
            "Too many wrong entries. Try again in 60 minutes.", "Too many wrong entries. Try again in 60 minutes."};
        for (qsizetype n = 0; n < minutes.size(); ++n) {
            wrongUntilLocked(dialog);
            QCOMPARE(dialog.errorText(), texts.at(n));
            QCOMPARE(_guard->secondsLeft(), minutes.at(n) * 60);
            QCOMPARE(log.warnings().size(), n + 1);
            _clock->advance(minutes.at(n) * 60000 - 1);
            QVERIFY(!dialog.submit(pin));
            _clock->advance(1);
            QVERIFY(!dialog.lockedOut());
        }
        QVERIFY(dialog.submit(pin));
        wrongUntilLocked(dialog);
        QCOMPARE(_guard->secondsLeft(), 60);

        QCOMPARE(log.leaked({pin, wrong}), QString());
        static const QRegularExpression digit(QStringLiteral("[0-9]"));
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(digit), qPrintable(line));
        QVERIFY(log.warnings().first().contains("one minute"));
        QVERIFY(log.warnings().at(3).contains("an hour"));
    }

    // What the guard knew before a restart, it knows after: the scripts run before and after
    // a new guard reads the same folder.
    void stateOutlivesARestart_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("secondsLeft"); // 0: not locked out

        QTest::newRow("wrong entries count on") << "w w w"
                                                << "w w" << 60;
        QTest::newRow("a lockout under way stays") << "w w w w w +20"
                                                   << "" << 40;
        QTest::newRow("a lockout that ran out meanwhile is over") << "w w w w w +10"
                                                                  << "+50" << 0;
        QTest::newRow("the next lockout is the next step") << "w w w w w +60"
                                                           << "w w w w w" << 300;
        QTest::newRow("a right PIN cleared the steps") << "w w w w w +60 w w w w r"
                                                       << "w w w w w" << 60;
        QTest::newRow("a right PIN cleared the count") << "w w w w r"
                                                       << "w w w w" << 0;
    }
    void stateOutlivesARestart()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, secondsLeft);
        run(before);
        AdminPinGuard &guard = restart();
        run(after);
        PinDialogState dialog;
        QCOMPARE(guard.secondsLeft(), secondsLeft);
        QCOMPARE(dialog.lockedOut(), secondsLeft > 0);
        if (secondsLeft == 0) {
            QVERIFY(dialog.submit(pin));
            return;
        }
        QCOMPARE(dialog.errorText(), PinDialogState::lockedOutText(secondsLeft));
        QVERIFY(!dialog.submit(pin));
        // The new guard's own timer ends the lockout in the dialog.
        QSignalSpy changed(&dialog, &PinDialogState::wrongPinChanged);
        _clock->advance(secondsLeft * 1000);
        QCOMPARE(changed.count(), 1);
        QVERIFY(dialog.errorText().isEmpty());
        QVERIFY(dialog.submit(pin));
    }

    // A state file that cannot be read neither opens entry for good nor crashes: it is a
    // warning naming the file, and entry is refused for the longest step, then opens.
    void unreadableStateFailsSafe_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::addColumn<int>("secondsLeft");

        QTest::newRow("empty") << QByteArray() << false << 3600;
        QTest::newRow("not JSON") << QByteArray("{\"wrongInARow\": 3") << false << 3600;
        QTest::newRow("an array") << QByteArray("[0, 0]") << false << 3600;
        QTest::newRow("a negative count") << QByteArray(R"({"wrongInARow": -1})") << false << 3600;
        QTest::newRow("a count past the limit") << QByteArray(R"({"wrongInARow": 5})") << false << 3600;
        QTest::newRow("a count as text") << QByteArray(R"({"lockoutsInARow": "2"})") << false << 3600;
        QTest::newRow("a fractional count") << QByteArray(R"({"lockoutsInARow": 1.5})") << false << 3600;
        QTest::newRow("an end that is no time")
            << QByteArray(R"({"lockoutsInARow": 1, "lockedUntil": "soon"})") << false << 3600;
        QTest::newRow("an end without a lockout")
            << QByteArray(R"({"lockoutsInARow": 0, "lockedUntil": "2026-01-01T08:00:30.000Z"})") << false << 3600;
        QTest::newRow("too large") << QByteArray(5000, ' ') + "{}" << false << 3600;
        QTest::newRow("a folder in its place") << QByteArray() << true << 3600;
        // Not broken, but later than a first lockout can end: the clock was set back.
        QTest::newRow("an end beyond its step")
            << QByteArray(R"({"lockoutsInARow": 1, "lockedUntil": "2026-01-01T10:00:00.000Z"})") << false << 60;
    }
    void unreadableStateFailsSafe()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folderInItsPlace);
        QFETCH(int, secondsLeft);
        const QString file = QDir(_folder->path()).filePath(AdminPinGuard::stateFileName);
        if (folderInItsPlace) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        LogCapture log;
        AdminPinGuard &guard = restart();
        QVERIFY(!log.warnings().isEmpty());
        if (secondsLeft == 3600)
            QVERIFY2(log.warnings().first().contains(file), qPrintable(log.warnings().first()));
        QCOMPARE(guard.secondsLeft(), secondsLeft);
        PinDialogState dialog;
        QVERIFY(!dialog.submit(pin));
        _clock->advance(secondsLeft * 1000);
        QVERIFY(!dialog.lockedOut());
        QVERIFY(dialog.submit(pin));
        QCOMPARE(log.leaked({pin}), QString());
        // A state it could write back reads as clear at the next start.
        if (!folderInItsPlace)
            QVERIFY(!restart().lockedOut());
    }

private:
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<QTemporaryDir> _folder;
    std::unique_ptr<AdminPinGuard> _guard;
    InstallationSettings _previous;
};

QTEST_GUILESS_MAIN(TestPinDialog)
#include "tst_pin_dialog.moc"
