// The top bar in a real window: the version item and the update phase, which items show,
// the PIN dialogs (right, wrong, unset or malformed PIN, the PIN in no log line), the
// terminal selector, the logo's double tap, Reset, and the language switch.
#include "app_bar.h"
#include "app_state.h"
#include "clock.h"
#include "fake_backend.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fonts.h"
#include "installation_settings.h"
#include "kiosk_keyboard.h"
#include "loading_overlay.h"
#include "log_capture.h"
#include "pin_dialog.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "translations.h"
#include "typing.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Loads the bar over a dialog layer, taps and types as a driver would, and compares what the scene
// and the shared application state then hold. The settings with the administrator PIN go in when
// the rig is built, and the scene comes later with an explicit load, so a test can prepare the
// updater, the PIN guard or the clock in between. The application state is a singleton that
// survives a test, which is why the cleanup step resets singletons after each row. Two tests use
// the kiosk's full window and a fake backend instead of the small page.
Q_DECLARE_METATYPE(AppUpdatePhase)

namespace {

// The host lies above the bar through its z of 10, so an open dialog covers the bar's items, and
// it fills the page, so a tap far from the card still lands on the dialog layer.
const QByteArray kBarPage = R"(
Item {
    width: 1600; height: 900
    Navbar { objectName: "bar"; anchors { left: parent.left; right: parent.right; top: parent.top } }
    DialogHostView { anchors.fill: parent; z: 10 }
})";

// What the bar needs around it; a base of BarRig, so it outlives the window.
struct BarPeers
{
    UpdateServiceScope update;
    // Read while the base is being built, before the constructor body of BarRig installs the
    // test's settings; taken any later it would save the test's own PIN as the one to restore.
    InstallationSettings previous = InstallationSettings::current();
};

// The top bar over the dialog layers, with the given administrator PIN installed.
struct BarRig : BarPeers, ScreenRig
{
    // The default is a well-formed PIN of five digits, which most tests type back; pinEntry passes
    // malformed ones. Only the PIN is set, and the other settings keep their defaults.
    explicit BarRig(const QString &pin = QStringLiteral("97531"))
    {
        InstallationSettings s;
        s.adminPin = Secret(pin);
        InstallationSettings::setCurrent(s);
    }
    // Puts the saved settings back even when a failed check leaves the test early, so the PIN of
    // one row does not reach the next. This body runs before the bases go, hence while the window
    // still exists.
    ~BarRig() { InstallationSettings::setCurrent(previous); }
    bool load() { return loadItem(kBarPage) != nullptr; }

    NavbarState *state() const { return find("bar")->property("state").value<NavbarState *>(); }
    // Searches under the PIN field only, because kioskTextInput is a name that other text fields
    // carry as well.
    QQuickItem *pinInput() const { return below(find("pinField"), "kioskTextInput"); }
    // Opens the terminal change's PIN dialog from the bar.
    bool openTerminalPin() { return tap("navTerminalArea") && shows("pinDialog"); }
};

// The pills share the names of their inner items, so the pill is found first and its value looked
// up inside it. Neither lookup is checked for null: the pill must be in the loaded scene before
// this is called.
QString pillValue(QuickHarness &h, const char *item)
{
    return h.find(item)->findChild<QQuickItem *>("pillValue")->property("text").toString();
}
QString pillCaption(QuickHarness &h, const char *item)
{
    return h.find(item)->findChild<QQuickItem *>("pillCaption")->property("text").toString();
}

} // namespace

class TestAppBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenRig::startCase(50)); }

    // Qt Test calls this after each data row, also a failed one, and by then the row's local rig
    // and window are destroyed.
    void cleanup() { ScreenRig::resetSingletons(); }

    // The current and next columns are the labels for the installed and the coming patch. The rows
    // fix which text wins: while checking, "Patch 3" gives way to "Checking updates", and with a
    // restart due the next label is shown, not the current one. An empty text leaves the bare
    // version without a dash.
    void versionValue_data()
    {
        QTest::addColumn<AppUpdatePhase>("phase");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("value");

        QTest::newRow("base release, idle") << AppUpdatePhase::idle << ""
                                            << ""
                                            << "3.0.0+2";
        QTest::newRow("base release, up to date") << AppUpdatePhase::upToDate << ""
                                                  << ""
                                                  << "3.0.0+2";
        QTest::newRow("patch 3, up to date") << AppUpdatePhase::upToDate << "Patch 3"
                                             << "Patch 3"
                                             << "3.0.0+2 - Patch 3";
        QTest::newRow("checking") << AppUpdatePhase::checking << "Patch 3"
                                  << ""
                                  << "3.0.0+2 - Checking updates";
        QTest::newRow("downloading") << AppUpdatePhase::downloading << ""
                                     << ""
                                     << "3.0.0+2 - Downloading update";
        QTest::newRow("patch 4 pending") << AppUpdatePhase::restartRequired << "Patch 3"
                                         << "Patch 4 pending"
                                         << "3.0.0+2 - Patch 4 pending";
        QTest::newRow("restarting") << AppUpdatePhase::restarting << ""
                                    << ""
                                    << "3.0.0+2 - Restarting";
        QTest::newRow("unavailable") << AppUpdatePhase::unavailable << "Patch 3"
                                     << ""
                                     << "3.0.0+2 - Updates unavailable";
        QTest::newRow("error") << AppUpdatePhase::error << ""
                               << ""
                               << "3.0.0+2 - Update check failed";
    }

    // Needs no window: phaseText picks the words for the phase and versionValueFor joins them to
    // the version. For upToDate with "Patch 3" that gives "3.0.0+2 - Patch 3".
    void versionValue()
    {
        QFETCH(AppUpdatePhase, phase);
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, value);
        QCOMPARE(NavbarState::versionValueFor(NavbarState::phaseText(phase, current, next)), value);
    }

    // The version item follows the update service while nothing else changes.
    void versionFollowsTheUpdate()
    {
        BarRig rig;
        rig.update.updater->current = 3;
        rig.update.updater->next = 4;
        rig.update.updater->status = UpdaterStatus::restartRequired;
        // Keeps the check suspended at its status read, so the passing "Checking updates" text can
        // be compared before the result replaces it.
        rig.update.updater->holdStatus = true;
        QVERIFY(rig.load());
        QCOMPARE(pillValue(rig.h, "navVersion"), QString("3.0.0+2"));
        // Created after loading, so it counts only what happens during the check. It must stay
        // empty: the version text has to follow the update service directly, not by way of an
        // application state change.
        QSignalSpy stateChanges(AppState::instance(), &AppState::changed);

        // The task runs at once up to the held status read, so the next comparison needs no event
        // loop. It is kept in a variable because it is finished further down.
        auto check = rig.update.service->checkAndInstallLatest();
        QCOMPARE(pillValue(rig.h, "navVersion"), QString("3.0.0+2 - Checking updates"));
        // The hold is lifted before the signal resumes the check. Waiting on the moved task then
        // runs it to its end, where a patch already waiting for a restart gives
        // restartAlreadyRequired and the label for patch 4.
        rig.update.updater->holdStatus = false;
        Q_EMIT rig.update.updater->released();
        QCOMPARE(QCoro::waitFor(std::move(check)), AppUpdateResult::restartAlreadyRequired);
        QCOMPARE(pillValue(rig.h, "navVersion"), QString("3.0.0+2 - Patch 4 pending"));
        QVERIFY(stateChanges.isEmpty());
    }

    // The service item needs a movement; the equipment item needs a movement and an equipment
    // type. The "TRAILER" row without a movement therefore shows neither.
    void itemsShown_data()
    {
        QTest::addColumn<QString>("movement");
        QTest::addColumn<QString>("equipment");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("equipmentItem");

        QTest::newRow("no visit") << ""
                                  << "" << false << false;
        QTest::newRow("equipment without movement") << ""
                                                    << "TRAILER" << false << false;
        QTest::newRow("movement, no equipment yet") << "IN-GATE"
                                                    << "" << true << false;
        QTest::newRow("movement and equipment") << "OUT-GATE"
                                                << "CONTAINER" << true << true;
    }

    void itemsShown()
    {
        QFETCH(QString, movement);
        QFETCH(QString, equipment);
        QFETCH(bool, service);
        QFETCH(bool, equipmentItem);
        BarRig rig;
        QVERIFY(rig.load());
        AppState *s = AppState::instance();
        // Set after the page is loaded, so the items have to react to the change and not merely
        // start out right.
        s->updateMovementType(movement);
        s->updateEquipmentType(equipment);
        s->updateTerminal("Pellory");
        // Positions and sizes are read below, so the layout must have settled with the new items
        // in it.
        QVERIFY(rig.h.waitForFrame());

        QCOMPARE(rig.find("navService")->isVisible(), service);
        QCOMPARE(rig.find("navEquipment")->isVisible(), equipmentItem);
        QVERIFY(rig.find("navVersion")->isVisible() && rig.find("navLanguage")->isVisible() &&
                rig.find("navTerminal")->isVisible() && rig.find("navReset")->isVisible());
        if (service)
            QCOMPARE(pillValue(rig.h, "navService"), movement);
        if (equipmentItem)
            QCOMPARE(pillValue(rig.h, "navEquipment"), equipment);
        QCOMPARE(pillValue(rig.h, "navTerminal"), QString("Pellory"));
        // Reset stays in view at the right end.
        QQuickItem *reset = rig.find("navReset");
        QVERIFY(reset->mapRectToScene(reset->boundingRect()).right() <= 1600);
        // The tap areas stay 44 px targets once the canvas shrinks to a 1280 x 720 screen.
        const double smallestScale = 720.0 / 900.0;
        // At a scale of 720 / 900 = 0.8 a 44 px target needs 55 units on the 1600 x 900 canvas, so
        // an area 54 units high fails with 43.2. Only the height is checked here.
        for (const char *name : {"navResetArea", "navTerminalArea"}) {
            QQuickItem *area = rig.find(name);
            QVERIFY2(area && area->height() * smallestScale >= 44, name);
        }
        QQuickItem *languageArea = rig.find("navLanguage")->findChild<QQuickItem *>("pillArea");
        QVERIFY(languageArea && languageArea->height() * smallestScale >= 44);
    }

    // An entry opens the selector only if it equals the setting and the setting itself is five
    // digits. Several rows type exactly what is configured and are still refused: empty, five
    // blanks, "97a31" and "9753".
    void pinEntry_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("opens");

        QTest::newRow("right PIN, Submit") << "97531"
                                           << "97531" << false << true;
        QTest::newRow("right PIN, Enter") << "97531"
                                          << "97531" << true << true;
        // The field stops at five characters, so "975318" becomes "97531" and is accepted.
        QTest::newRow("a sixth character is not taken") << "97531"
                                                        << "975318" << false << true;
        QTest::newRow("wrong digits") << "97531"
                                      << "97532" << false << false;
        QTest::newRow("shorter") << "97531"
                                 << "9753" << true << false;
        QTest::newRow("blank for the last digit") << "97531"
                                                  << "9753 " << false << false;
        QTest::newRow("empty entry") << "97531"
                                     << "" << false << false;
        QTest::newRow("unset PIN, empty entry") << ""
                                                << "" << false << false;
        QTest::newRow("blank PIN setting") << "     "
                                           << "     " << false << false;
        QTest::newRow("PIN setting with a letter") << "97a31"
                                                   << "97a31" << false << false;
        QTest::newRow("four-digit PIN setting") << "9753"
                                                << "9753" << true << false;
        // The field can hold only the first five digits of this setting. Matching those must not
        // be enough, so a setting that is too long opens nothing.
        QTest::newRow("six-digit PIN setting") << "975312"
                                               << "97531" << false << false;
    }

    void pinEntry()
    {
        QFETCH(QString, pin);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(bool, opens);
        // Declared before the rig, so it is already capturing while the settings with the PIN are
        // installed and the page loads.
        LogCapture log;
        BarRig rig(pin);
        QVERIFY(rig.load());
        // A known terminal to compare at the end: entering a PIN, right or wrong, must not change
        // the terminal by itself.
        AppState::instance()->updateTerminal("Dunmarsh");
        QVERIFY(rig.openTerminalPin());
        QCOMPARE(rig.text("pinTitle"), QString("Terminal Change"));
        QCOMPARE(rig.text("pinSubtitle"), QString("Enter PIN to change terminal location"));

        // Obscured, yet the on-screen keyboard gives it the digit pad with "Done".
        QQuickItem *input = rig.pinInput();
        // Typed keys go to whichever item has the focus, so typing before the field has it would
        // lose the first digits.
        QTRY_VERIFY(input->hasActiveFocus());
        QCOMPARE(input->property("echoMode").toInt(), 2 /* TextInput.Password */);
        const auto setup = KioskKeyboardControl::setupFor(KioskKeyboardControl::configOf(input));
        QCOMPARE(setup.layout, KioskKeyboardControl::Digits);
        QCOMPARE(setup.actionLabel, QString("Done"));
        QVERIFY(!setup.wantsNoKeyboard);

        Typing::type(rig.h.window(), typed);
        // Checked before submitting, because a refused entry empties the field and the text could
        // no longer be compared.
        QCOMPARE(input->property("text").toString(), typed.left(AdminPin::length));
        if (byEnter)
            QTest::keyClick(rig.h.window(), Qt::Key_Return);
        else
            QVERIFY(rig.tap("pinSubmit"));

        if (opens) {
            QVERIFY(rig.gone("pinDialog"));
            QVERIFY(rig.shows("terminalSelector"));
        } else {
            // Gives a selector a frame to appear in; checked at once, its absence would prove
            // little.
            QVERIFY(rig.h.waitForFrame());
            QVERIFY(rig.find("pinDialog"));
            QVERIFY(!rig.find("terminalSelector"));
            QCOMPARE(rig.text("kioskTextFieldError"), QString("Incorrect PIN"));
            QVERIFY(rig.find("kioskTextFieldError")->isVisible());
            // The refused entry is removed, so the next attempt starts from an empty field and the
            // driver need not delete anything.
            QVERIFY(input->property("text").toString().isEmpty());
            // The error stays until the user types again.
            QVERIFY(rig.h.waitForFrame());
            QVERIFY(rig.find("kioskTextFieldError")->isVisible());
            // One character is enough to take the error away, without another submit.
            Typing::type(rig.h.window(), "1");
            QVERIFY(!rig.find("kioskTextFieldError")->isVisible());
        }
        QCOMPARE(AppState::instance()->terminal(), QString("Dunmarsh"));
        // An empty or blank PIN cannot be searched for meaningfully in a log, so those rows are
        // skipped: five blanks trim to length 0, while "9753" with length 4 is still searched for.
        // An empty result means nothing leaked.
        if (pin.trimmed().size() >= 4)
            QCOMPARE(log.leaked({pin}), QString());
    }

    // Closing after a wrong PIN runs nothing; the next dialog starts afresh.
    void closeAfterWrongPin_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("Cancel") << false;
        QTest::newRow("tap beside the dialog") << true;
    }

    void closeAfterWrongPin()
    {
        QFETCH(bool, outside);
        BarRig rig;
        QVERIFY(rig.load());
        QVERIFY(rig.openTerminalPin());
        Typing::type(rig.h.window(), "11111");
        QVERIFY(rig.tap("pinSubmit"));
        QTRY_VERIFY(rig.find("kioskTextFieldError")->isVisible());
        // The point (40, 860) is near the lower left corner of the 1600 x 900 page, clear of the
        // dialog. Both ways of closing must have the same effect.
        if (outside)
            rig.tapAt(QPointF(40, 860));
        else
            rig.tap("pinCancel");
        QVERIFY(rig.gone("pinDialog"));
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(!rig.find("terminalSelector"));

        // Opened a second time in the same window, so an error or text left over from the first
        // dialog would show here.
        QVERIFY(rig.openTerminalPin());
        QVERIFY(!rig.find("kioskTextFieldError")->isVisible());
        QVERIFY(rig.pinInput()->property("text").toString().isEmpty());
    }

    // Five wrong PINs in a row: every entry is refused for 60 s, the right one too, and the
    // dialog says so; then the right PIN opens the selector.
    void wrongPinsLockTheDialog()
    {
        // Moved by hand, so the lockout can run out without the test waiting for it.
        ManualClock clock;
        LogCapture log;
        BarRig rig;
        QTemporaryDir folder;
        // The guard keeps its lockout in the folder it is given. A temporary one starts without
        // earlier wrong entries and leaves none behind for other tests.
        AdminPinGuard guard(folder.path(), &clock);
        AdminPinGuard::setShared(&guard);
        QVERIFY(rig.load());
        QVERIFY(rig.openTerminalPin());
        // The field is not cleared between rounds: each refused entry empties it, so every round
        // submits "11111" again.
        for (int i = 0; i < AdminPinGuard::maxWrongEntries; ++i) {
            Typing::type(rig.window(), "11111");
            QVERIFY(rig.tap("pinSubmit"));
        }
        QVERIFY(rig.showsText(PinDialogState::lockedOutText(60)));
        Screenshot::save(rig.h.grab(), "pin_dialog_locked");
        // The right PIN while locked. The dialog must stay, and the message must still say 60
        // seconds because the clock has not moved.
        Typing::type(rig.window(), "97531");
        QVERIFY(rig.tap("pinSubmit"));
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(rig.find("pinDialog") && !rig.find("terminalSelector"));
        QVERIFY(rig.findText(PinDialogState::lockedOutText(60)));

        // Once the lockout's time is over, the message has to go by itself, before anything is
        // typed. Only then is the same PIN entered again and accepted.
        clock.advance(AdminPinGuard::lockoutMs(1));
        QTRY_VERIFY(!rig.find("kioskTextFieldError")->isVisible());
        Typing::type(rig.window(), "97531");
        QVERIFY(rig.tap("pinSubmit"));
        QVERIFY(rig.gone("pinDialog"));
        QVERIFY(rig.shows("terminalSelector"));
        QCOMPARE(log.leaked({"97531", "11111"}), QString());
    }

    // An empty "marked" means that no row has the check, and an empty "choice" means that Cancel
    // is tapped. The stored column is the terminal expected afterwards.
    void terminalSelector_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("stored");

        QTest::newRow("current row marked, another chosen") << "Pellory"
                                                            << "Pellory"
                                                            << "Dunmarsh"
                                                            << "Dunmarsh";
        // The current terminal is compared with the rows by exact case, so "TAMSEL" marks nothing.
        // Choosing the row stores the name as the list spells it, "Tamsel".
        QTest::newRow("upper-cased terminal marks none") << "TAMSEL"
                                                         << ""
                                                         << "Tamsel"
                                                         << "Tamsel";
        QTest::newRow("no terminal yet") << ""
                                         << ""
                                         << "Pellory"
                                         << "Pellory";
        QTest::newRow("Cancel keeps it") << "Pellory"
                                         << "Pellory"
                                         << ""
                                         << "Pellory";
    }

    void terminalSelector()
    {
        QFETCH(QString, current);
        QFETCH(QString, marked);
        QFETCH(QString, choice);
        QFETCH(QString, stored);
        BarRig rig;
        QVERIFY(rig.load());
        AppState::instance()->updateTerminal(current);
        QVERIFY(rig.openTerminalPin());
        Typing::type(rig.h.window(), "97531");
        QVERIFY(rig.tap("pinSubmit"));
        QVERIFY(rig.shows("terminalSelector"));

        // Goes through all three rows, not just the marked one, so a second check mark would be
        // noticed. The property and the visible check must agree.
        for (const QString name : {"Dunmarsh", "Pellory", "Tamsel"}) {
            QQuickItem *row = rig.find(QStringLiteral("terminalRow_") + name);
            QVERIFY2(row, qPrintable(name));
            QCOMPARE(row->property("marked").toBool(), name == marked);
            QCOMPARE(row->findChild<QQuickItem *>("terminalCheck")->isVisible(), name == marked);
        }
        if (current == "Pellory")
            Screenshot::save(rig.h.grab(), "terminal_selector");
        QVERIFY(rig.tap(choice.isEmpty() ? QStringLiteral("terminalCancel") : "terminalRow_" + choice));
        QVERIFY(rig.gone("terminalSelector"));
        QCOMPARE(AppState::instance()->terminal(), stored);
    }

    void logoDoubleTapOpensKioskControls()
    {
        BarRig rig;
        QVERIFY(rig.load());
        QQuickItem *logo = rig.find("navbarLogoArea");
        // A single tap must do nothing visible, so drivers who touch the logo do not meet a PIN
        // dialog.
        rig.tap(logo);
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(!rig.find("pinDialog"));

        // The double click is sent to the window, not to an item, so the middle of the logo has to
        // be converted to scene coordinates first.
        const QPoint centre = logo->mapToScene(QPointF(logo->width() / 2, logo->height() / 2)).toPoint();
        QTest::mouseDClick(rig.h.window(), Qt::LeftButton, Qt::NoModifier, centre);
        QVERIFY(rig.shows("pinDialog"));
        // The same dialog as for the terminal change, told apart by its title and subtitle; the
        // right PIN leads to the admin menu here, not to the terminal selector.
        QCOMPARE(rig.text("pinTitle"), QString("Kiosk Controls"));
        QCOMPARE(rig.text("pinSubtitle"), QString("Enter PIN to open kiosk controls"));
        Screenshot::save(rig.h.grab(), "pin_dialog");
        Typing::type(rig.h.window(), "97531");
        QTest::keyClick(rig.h.window(), Qt::Key_Return);
        QVERIFY(rig.shows("adminMenu"));
        QVERIFY(rig.tap("adminMenuCancel"));
        QVERIFY(rig.gone("adminMenu"));
    }

    void reset_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Reset") << true;
        QTest::newRow("Cancel") << false;
    }

    // Reset during a visit: the chooser first, the visit cleared after that frame; the
    // terminal stays and the language goes back to English.
    void reset()
    {
        QFETCH(bool, confirm);
        BarRig rig;
        QVERIFY(rig.load());
        AppState *s = AppState::instance();
        s->updateTerminal("Pellory");
        // A language other than English shows two things: that the warning is given in the
        // driver's language, and that a reset really changes the language back.
        s->updateLanguage("French");
        s->updateMovementType("IN-GATE");
        s->updateEquipmentType("CONTAINER");
        s->updatePageInfo(1);
        QList<QPair<int, QString>> seen;
        QObject watching;
        // Records page and language at every change, so the order of the steps can be checked and
        // not only the end state. Connected after the setup, so the list starts empty. The
        // watching object is declared after the list and so goes first, which ends the connection
        // before the list is destroyed.
        connect(s, &AppState::changed, &watching, [&] { seen.append({s->page(), s->language()}); });

        QVERIFY(rig.tap("navResetArea"));
        QVERIFY(rig.shows("customAlert"));
        QCOMPARE(rig.text("alertMessage"), Translations::instance()->getTranslation("reset_warning", "French"));
        QCOMPARE(rig.find("alertButton_0")->property("text").toString(), QString("Reset"));
        QCOMPARE(rig.find("alertButton_1")->property("text").toString(), QString("Cancel"));
        QVERIFY(rig.tap(confirm ? "alertButton_0" : "alertButton_1"));
        QVERIFY(rig.gone("customAlert"));

        if (!confirm) {
            // A reset would come after the next frame.
            QVERIFY(rig.h.waitForFrame() && rig.h.waitForFrame());
            // Cancel must not cause even one change signal; the unchanged page alone would not
            // show that.
            QVERIFY(seen.isEmpty());
            QCOMPARE(s->page(), 1);
            return;
        }
        // The language is the last thing to change, so waiting for it means the whole reset has
        // run.
        QTRY_COMPARE(s->language(), QString("English"));
        // The first change already has page 0 but still French: the chooser comes up before the
        // language switches. The last has page 0 and English.
        QCOMPARE(seen.first(), qMakePair(0, QString("French")));
        QCOMPARE(seen.last(), qMakePair(0, QString("English")));
        QCOMPARE(s->terminal(), QString("Pellory"));
        QVERIFY(s->movementType().isEmpty());
        QVERIFY(s->equipmentType().isEmpty());
    }

    // A kiosk started during a lockout (a guard reading the folder of the one that locked)
    // shows it in the terminal change's dialog, in the kiosk's own window at 1280 x 720.
    void aLockoutOutlivesTheRestart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Punjabi") << "Punjabi";
    }
    void aLockoutOutlivesTheRestart()
    {
        QFETCH(QString, language);
        ManualClock clock;
        QTemporaryDir folder;
        {
            // Lives only in this block, like a kiosk that has been shut down. The second guard
            // shares nothing with it but the folder and the clock, so the lockout can only come
            // from what was stored.
            AdminPinGuard before(folder.path(), &clock);
            for (int i = 0; i < AdminPinGuard::maxWrongEntries; ++i)
                before.check(QStringLiteral("11111"));
            QVERIFY(before.lockedOut());
        }
        // 15 of the 60 seconds pass between the two guards, so the dialog must show the remaining
        // 45 and not start again at 60.
        clock.advance(15000);
        AdminPinGuard after(folder.path(), &clock);
        AdminPinGuard::setShared(&after);

        FakeBackend backend;
        BackendScope scope(backend);
        // The full window makes backend calls of its own; an empty list answers those that have no
        // reply set up.
        backend.setFallback(FakeResponse::json(QJsonArray()));
        FakePosition position;
        BarRig rig;
        AdminPinGuard::setShared(&after);
        QVERIFY(rig.loadWindow(QSize(1280, 720)));
        // The bar is tapped only when the chooser is there and the loading overlay has finished.
        QTRY_VERIFY(rig.find("chooseService") && !LoadingOverlay::instance()->busy());
        AppState::instance()->updateLanguage(language);
        QVERIFY(rig.tap("navTerminalArea") && rig.shows("pinDialog"));
        QVERIFY(rig.showsText(PinDialogState::lockedOutText(45)));
        Screenshot::save(rig.h.grab(), QStringLiteral("pin_dialog_locked_%1_1280x720").arg(language.toLower()));
    }

    // The language item switches every translated text on the chooser and the bar.
    void languageSwitchesTheScreen()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        backend.setFallback(FakeResponse::json(QJsonArray()));
        FakePosition position;
        // Declared before the rig, so the update service outlives the window whose bar shows its
        // state. No PIN is entered here, so the plain rig is enough.
        UpdateServiceScope update;
        ScreenRig rig;
        QuickHarness &h = rig.h;
        QVERIFY(rig.loadWindow());
        QTRY_VERIFY(h.find("chooseService") && !LoadingOverlay::instance()->busy() && !update.service->isBusy());
        // The service item shows only during a movement, and its caption is among the texts
        // compared below.
        AppState::instance()->updateMovementType("IN-GATE");

        // Each entry differs from the one before, so every round is a real switch, including the
        // way back to English.
        const QStringList languages{"French", "Punjabi", "English"};
        for (const QString &language : languages) {
            QVERIFY(rig.tap(ScreenRig::below(h.find("navLanguage"), "pillBody")));
            // Waits for the third row, so the list is complete before a row is tapped.
            QVERIFY(rig.shows("pickRow_2"));
            // The row number comes from the application's own language order, which need not be
            // the order of the list above.
            QVERIFY(rig.tap(QStringLiteral("pickRow_%1").arg(AppState::instance()->languages().indexOf(language))));
            QTRY_COMPARE(AppState::instance()->language(), language);
            QVERIFY(h.waitForFrame());

            // Looks the key up in the language just chosen, passed explicitly, so the expected
            // text does not depend on the state being tested.
            const auto tr = [&language](const char *key) {
                return Translations::instance()->getTranslation(key, language);
            };
            QCOMPARE(h.find("headerTitle")->property("text").toString(), tr("choose_a_service"));
            QCOMPARE(pillCaption(h, "navService"), tr("service_label") + ":");
            QCOMPARE(pillCaption(h, "navLanguage"), tr("language_label") + ":");
            QCOMPARE(pillCaption(h, "navTerminal"), tr("terminal_label") + ":");
            // The language's name is shown as stored, not translated; only its caption is.
            QCOMPARE(pillValue(h, "navLanguage"), language);
            QCOMPARE(h.find("progressPrevious")->property("text").toString(), tr("previous"));
            QCOMPARE(h.find("progressContinue")->property("text").toString(), tr("save_and_proceed"));
            if (language == "Punjabi")
                Screenshot::save(h.grab(), "choose_service_punjabi");
        }
    }
};

QTEST_MAIN(TestAppBar)
#include "tst_app_bar.moc"
