// The driver-lookup branch of the driver-details step against the fake backend: the
// answers and what each leaves as the visit's found driver, late answers that must store
// nothing, the truck field's characters, and the found-driver card in a window.
#include "driver_details_screen.h"
#include "driver_lookup_section.h"
#include "fake_backend.h"
#include "flow_step_rig.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "step_kind.h"
#include "task_wait.h"
#include "translations.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// The one path answered by the fake backend, shared by the tests so that request and answer cannot
// drift apart.
const QString kPath = QStringLiteral("Auth/TerminalAccess");

// Text that does not parse to an object gives an empty object.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Members are destroyed in reverse order, so the step goes first, while the visit, app state and
// clock it was given pointers to still exist. Keep the step last, and the backend ahead of the
// scope that refers to it.
struct Lookup
{
    FakeBackend backend;
    BackendScope scope{backend};
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    std::unique_ptr<DriverDetailsScreenState> step;

    Lookup()
    {
        // The vehicle type is set before the step is created, so the step starts on a semi-truck
        // visit, for which the lookup section is expected.
        visit.updateVehicleType(VehicleType::semiTruck);
        step = std::make_unique<DriverDetailsScreenState>(StepContext{&visit, &app, &clock});
        step->start();
    }
    // The section is reached through the step, so this must not be called once the step has been
    // reset.
    DriverLookupSectionState *section() const { return step->lookupSection(); }
};

// A driver left from an earlier lookup. A lookup that finds nobody must remove it, while a blank
// text must leave it in place.
const DriverDetails kEarlier{.driverLicenseNumber = "01111111", .firstName = "OLD"};

} // namespace

class TestDriverLookupSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }
    // The translation table and the overlay are shared by the whole process, so both are put back
    // after each test; otherwise the table loaded by blankText would reach the tests that follow.
    void cleanup()
    {
        Translations::setTable(std::nullopt);
        ScreenRig::resetSingletons();
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("kind");
        // The found driver's name afterwards; empty: none.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        const int info = int(LoadingOverlay::ToastKind::Info);
        const int success = int(LoadingOverlay::ToastKind::Success);
        const int error = int(LoadingOverlay::ToastKind::Error);
        // The licence loses its hyphen and blank on the way to the card: "045-128 73" becomes
        // "04512873".
        QTest::newRow("found in userData, with a phone")
            << 200 << json(R"({"success": true, "data": {"isDriverBlocked": false, "userData": {"firstName": "Amrit",
                "lastName": "Sandhu", "driverLicenseNumber": "045-128 73", "company": "Qorb Drayage",
                "phoneNumber": "6045550142"}}})")
            << "Driver found!" << success << "Amrit Sandhu"
            << QStringList{"Name: Amrit Sandhu", "Company: Qorb Drayage", "License: 04512873", "Phone: 6045550142"};
        // Without "userData" the driver is read from "data" itself. A missing company shows as
        // "-", while a missing phone leaves out its row.
        QTest::newRow("found in data, no phone, no company")
            << 200 << json(R"({"success": true, "data": {"firstName": "Ann", "driverLicenseNumber": "x7"}})")
            << "Driver found!" << success << "Ann" << QStringList{"Name: Ann", "Company: -", "License: X7"};
        // The block wins over the name in the same answer, so no driver is stored.
        QTest::newRow("blocked") << 200 << json(R"({"success": true, "data": {"isDriverBlocked": true,
                                       "userData": {"firstName": "Bo"}}})")
                                 << "Driver is blocked. Please contact admin." << error << "" << QStringList{};
        QTest::newRow("not found") << 200 << json(R"({"success": false, "data": null, "errors": ["No driver"]})")
                                   << "Driver not found in system" << info << "" << QStringList{};
        // A failed request ends like an unknown driver, with the same information toast. Only an
        // answer that succeeds but cannot be read, as in the two rows below, gives the lookup
        // error.
        QTest::newRow("failed") << 500 << json(R"({"message": "down"})") << "Driver not found in system" << info << ""
                                << QStringList{};
        QTest::newRow("malformed record") << 200 << json(R"({"success": true, "data": {"userData": {"firstName": 7}}})")
                                          << "Error looking up driver" << error << "" << QStringList{};
        QTest::newRow("data not an object") << 200 << json(R"({"success": true, "data": "yes"})")
                                            << "Error looking up driver" << error << "" << QStringList{};
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, toast);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        Lookup l;
        l.backend.on(kPath, FakeResponse::json(answer, status));
        // An earlier driver is stored first, so the rows with an empty name prove that the lookup
        // removes him and not merely that it adds nobody.
        l.visit.updateFoundDriver(kEarlier);
        QVERIFY(l.section()->hasFoundDriver());
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        QSignalSpy shown(LoadingOverlay::instance(), &LoadingOverlay::shown);
        l.section()->lookupController()->setText("  pp100234 ");
        // The coroutine is awaited directly, so the toast, the overlay and the visit have settled
        // by the time they are checked.
        QCoro::waitFor(l.section()->_lookupDriver());

        QCOMPARE(l.backend.requests().size(), 1);
        // The blanks around the text are removed, but its small letters are sent as typed.
        QCOMPARE(l.backend.lastRequest().json(), QJsonValue(QJsonObject{{"portPass", "pp100234"}}));
        QCOMPARE(shown.first().at(0).toString(), DriverLookupSectionState::statusText);
        // The overlay and the loading flag must be released after failures too, or the driver
        // would be left with a busy screen.
        QVERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(!l.section()->isLoading());
        QCOMPARE(toasts.last().at(1).toString(), toast);
        QCOMPARE(int(toasts.last().at(0).value<LoadingOverlay::ToastKind>()), kind);
        // No found driver is treated as an empty name, which lets one column cover both results.
        QCOMPARE(l.visit.foundDriver() ? l.visit.foundDriver()->fullName() : QString(), name);
        QCOMPARE(l.section()->hasFoundDriver(), !name.isEmpty());
        QStringList shownRows;
        for (const QVariant &row : l.section()->driverRows()) {
            const QVariantMap m = row.toMap();
            shownRows.append(m.value("label").toString() + ": " + m.value("value").toString());
        }
        QCOMPARE(shownRows, rows);
    }

    // A blank text asks nothing and tells the driver in his language.
    void blankText()
    {
        // The table has to be loaded here, since the test expects a Punjabi text that differs from
        // its key.
        QVERIFY(QCoro::waitFor(Translations::loadTranslations()).isEmpty());
        Lookup l;
        l.app.updateLanguage("Punjabi");
        l.visit.updateFoundDriver(kEarlier);
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        l.section()->lookupController()->setText("   ");
        QCoro::waitFor(l.section()->_lookupDriver());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(1).toString(),
                 Translations::instance()->getTranslation(DriverLookupSectionState::blankKey, "Punjabi"));
        // Without this check the comparison above would also pass if both sides fell back to the
        // bare key.
        QVERIFY(toasts.first().at(1).toString() != DriverLookupSectionState::blankKey);
        QCOMPARE(l.backend.requests().size(), 0);
        // Asking nothing also changes nothing: the earlier driver stays, unlike after a lookup
        // that finds nobody.
        QCOMPARE(l.visit.foundDriver(), kEarlier);
    }

    // A late answer fills nobody: after Back, after the text changed, or once the step is
    // gone (the sanitizers watch that one).
    void lateAnswersStoreNothing_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("back") << "back";
        QTest::newRow("retired") << "retired";
        QTest::newRow("text changed") << "text changed";
        QTest::newRow("step deleted") << "step deleted";
    }

    void lateAnswersStoreNothing()
    {
        QFETCH(QString, meanwhile);
        Lookup l;
        // The delay keeps the answer open while the test goes back, changes the text or deletes
        // the step.
        l.backend.on(kPath,
                     FakeResponse::json(json(R"({"success": true, "data": {"firstName": "Late"}})")).delayed(200));
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        // This spy catches any change of the visit, not just a new found driver.
        QSignalSpy visitChanged(&l.visit, &IngateFlowState::changed);
        l.section()->lookupController()->setText("PP1");
        // The task is kept instead of awaited, so the lookup runs up to its first wait and the
        // test can act in between.
        QCoro::Task<> task = l.section()->_lookupDriver();
        QVERIFY(l.section()->isLoading());
        // Asked again while it runs: one request.
        l.section()->lookupDriver();
        // The request must have reached the backend first, so that the interruption falls between
        // question and answer.
        QVERIFY(l.backend.waitForRequests(1));
        if (meanwhile == "back")
            l.step->back();
        else if (meanwhile == "retired")
            l.step->retire();
        else if (meanwhile == "text changed")
            l.section()->lookupController()->setText("PP2");
        else
            l.step.reset();
        // When the step was deleted, the task still has to finish without its section.
        QCoro::waitFor(std::move(task));
        QCOMPARE(l.backend.requests().size(), 1);
        QCOMPARE(visitChanged.size(), 0);
        QVERIFY(!l.visit.foundDriver());
        QCOMPARE(toasts.size(), 0);
        // The overlay outlives the step, so the abandoned lookup must release it even when its
        // section is gone.
        QVERIFY(!LoadingOverlay::instance()->busy());
        if (l.step)
            QVERIFY(!l.section()->isLoading());
    }

    // Only ASCII letters and digits, in capitals; each change goes to the visit.
    void truckNumber()
    {
        Lookup l;
        l.visit.updateTruckNumber("trk-48 21");
        // The Lookup constructor has already started the step, with no truck number yet. This
        // second start brings the number just set into the field, where "trk-48 21" becomes
        // "TRK4821".
        l.step->start();
        QCOMPARE(l.section()->truckController()->text(), QString("TRK4821"));
        // The field rewrites its own text and passes on the result, so field and visit agree. "é"
        // is dropped, not turned into "E".
        l.section()->truckController()->setText("ab-12 cé");
        QCOMPARE(l.section()->truckController()->text(), QString("AB12C"));
        QCOMPARE(l.visit.truckNumber(), QString("AB12C"));
        // Digits of other scripts are dropped like the underscore, which leaves "x", "Z" and "9".
        QCOMPARE(DriverLookupSectionState::truckText(QString::fromUtf8("٣x١Z_9")), QString("XZ9"));
    }

    // In a window: a found driver shows the green card and activates the heading.
    void inAWindow()
    {
        // The backend and its scope are declared before the rig, so they outlast the window that
        // sends requests to them.
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on(kPath, FakeResponse::json(json(R"({"success": true, "data": {"isDriverBlocked": false,
            "userData": {"firstName": "Amrit", "lastName": "Sandhu", "driverLicenseNumber": "04512873",
            "company": "", "phoneNumber": ""}}})")));
        FlowStepRig rig;
        rig.visit.updateVehicleType(VehicleType::semiTruck);
        QVERIFY2(rig.load({1280, 720}, 1), qPrintable(rig.h.errors()));
        QVERIFY(qobject_cast<DriverDetailsScreenState *>(rig.show(StepKind::DriverDetails)));
        QVERIFY(rig.shows("driverLookupSection"));
        QVERIFY(rig.showsText("Driver Details"));
        // The card already exists before the lookup but is hidden, so its later appearance is the
        // result of the found driver.
        QVERIFY(!rig.find("driverCard")->isVisible());
        QVERIFY(rig.tap(ScreenRig::below(rig.find("driverLookupField"), "kioskTextInput")));
        auto *step = rig.step<DriverDetailsScreenState>();
        // The text is set through the controller, while the lookup itself is started by a real tap
        // on the button.
        step->lookupSection()->lookupController()->setText("PP100234");
        QVERIFY(rig.tap("driverLookupButton"));
        QVERIFY(rig.shows("driverCard"));
        // An empty company shows "-" just as a missing one does, and an empty phone gives no row
        // at all.
        QCOMPARE(rig.text("driverRowValue_Company"), QString("-"));
        QCOMPARE(rig.text("driverRowValue_Name"), QString("Amrit Sandhu"));
        QVERIFY(!rig.find("driverRow_Phone"));
        // The card may appear before the overlay has finished, so this waits instead of checking
        // once.
        QTRY_VERIFY(!LoadingOverlay::instance()->busy());
        // The button must measure at least 44 in both directions and the field at least 44 in
        // height, so that both remain easy to touch at this window size.
        const QRect button = rig.rectOf("driverLookupButton");
        QVERIFY(button.height() >= 44 && button.width() >= 44);
        QVERIFY(rig.rectOf("driverLookupField").height() >= 44);
        rig.screenshot("driver_lookup_1280x720_found");
    }
};

QTEST_MAIN(TestDriverLookupSection)
#include "tst_driver_lookup_section.moc"
