// The administrator PIN's guard against guessing, through the dialog's state on a
// hand-driven clock: five wrong entries in a row refuse every entry for 60 s and say so,
// a right entry starts the count afresh, and no PIN or entry reaches the log.
#include "clock.h"
#include "installation_settings.h"
#include "log_capture.h"
#include "pin_dialog.h"

#include <QTest>

namespace {
const QString pin = QStringLiteral("97531");
const QString wrong = QStringLiteral("13579");
} // namespace

class TestPinDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _previous = InstallationSettings::current();
        InstallationSettings s;
        s.adminPin = Secret(pin);
        InstallationSettings::setCurrent(s);
        AdminPinGuard::instance().setClock(&_clock);
    }
    void cleanup()
    {
        AdminPinGuard::instance().setClock(nullptr);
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
        _clock.advance(30000);
        QVERIFY(!dialog.submit(pin));
        QCOMPARE(dialog.errorText(), PinDialogState::lockedOutText(30));
        dialog.edited();
        QVERIFY(dialog.lockedOut());
        PinDialogState reopened;
        QCOMPARE(reopened.errorText(), PinDialogState::lockedOutText(30));
        _clock.advance(29999);
        QVERIFY(!reopened.submit(pin));
        QCOMPARE(reopened.errorText(), PinDialogState::lockedOutText(1));

        // Open again: the refusal goes from the dialog, and the right PIN opens.
        _clock.advance(1);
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
        _clock.advance(AdminPinGuard::lockoutMs);
        QVERIFY(!dialog.submit(wrong));
        QVERIFY(!dialog.lockedOut());
    }

private:
    ManualClock _clock;
    InstallationSettings _previous;
};

QTEST_GUILESS_MAIN(TestPinDialog)
#include "tst_pin_dialog.moc"
