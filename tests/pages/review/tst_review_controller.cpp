// The shared review page state against the fake backend, with a test page: when a driver
// is registered and what a failed registration stops, the id kept for the visit, one
// submission at a time, the order after an accepted movement, the outcome dialogs, and
// answers that come after the page or its visit are gone.
#include "app_state.h"
#include "clock.h"
#include "config_api_service.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "loading_overlay.h"
#include "review_codes.h"
#include "review_controller.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "review_support.h"
#include "review_test_page.h"
#include "translations.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

const QString movementPath = ReviewTestPage::movementPath;

using TestPage = ReviewTestPage;

// A test page over its own AppState, the fake backend and the gate recorder.
struct Rig
{
    FakeBackend backend;
    BackendScope scope{backend};
    GateRecorder gate;
    ManualClock clock;
    AppState state;
    std::unique_ptr<TestPage> page;

    explicit Rig(const QJsonObject &visit = ReviewFixtures::visit("containerIngate"))
    {
        ReviewFixtures::serveDefaults(backend);
        backend.on(movementPath, FakeResponse::json(ReviewFixtures::answer("movementAccepted")));
        ReviewController::setClock(&clock);
        ReviewFixtures::apply(state, visit);
        page = std::make_unique<TestPage>();
        page->setAppState(&state);
    }
    ~Rig()
    {
        page.reset();
        DialogHost::instance()->closeAll();
        ReviewController::setClock(nullptr);
    }

    // Confirms and waits until the submission has ended.
    bool submit()
    {
        page->confirm();
        return QTest::qWaitFor([this] { return !page->busy(); }, 5000);
    }
    QStringList paths() const
    {
        QStringList out;
        for (const FakeRequest &r : backend.requests())
            out << r.path;
        return out;
    }
    QJsonObject bodyOf(const QString &path) const
    {
        for (const FakeRequest &r : backend.requests())
            if (r.path == path)
                return r.json().toObject();
        return {};
    }
    QJsonObject driver() const { return ReviewMaps::driverMap(state); }
};

QJsonObject newDriverVisit(const QJsonObject &set = {}, const QStringList &remove = {"driverId"})
{
    return ReviewFixtures::withDriver(ReviewFixtures::visit("containerIngate"), set, remove);
}

} // namespace

class TestReviewController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ReviewCase::start()); }

    void cleanup() { DialogHost::instance()->closeAll(); }

    void registersOnlyWithoutAnId_data()
    {
        QTest::addColumn<QJsonObject>("visit");
        QTest::addColumn<bool>("registers");
        QTest::addColumn<QString>("sentId");
        QTest::newRow("empty id") << newDriverVisit({{"driverId", ""}}, {}) << true << "d-2001";
        QTest::newRow("null id") << newDriverVisit({{"driverId", QJsonValue::Null}}, {}) << true << "d-2001";
        QTest::newRow("no id") << newDriverVisit() << true << "d-2001";
        QTest::newRow("text id") << newDriverVisit({{"driverId", "12"}}, {}) << false << "12";
        // One type in all bodies: a number id goes out as its text.
        QTest::newRow("number id") << newDriverVisit({{"driverId", 12}}, {}) << false << "12";
    }

    void registersOnlyWithoutAnId()
    {
        QFETCH(QJsonObject, visit);
        QFETCH(bool, registers);
        QFETCH(QString, sentId);
        Rig r(visit);
        QVERIFY(r.submit());
        const QStringList expected =
            registers ? QStringList{ReviewFixtures::registerPath, movementPath, ReviewFixtures::addRecordPath}
                      : QStringList{movementPath, ReviewFixtures::addRecordPath};
        QCOMPARE(r.paths(), expected);
        QCOMPARE(r.bodyOf(movementPath).value("driverId"), QJsonValue(sentId));
        if (registers) {
            // The registration is made of the review map's driver.
            QCOMPARE(r.bodyOf(ReviewFixtures::registerPath).value("driverLicenseNumber"), QJsonValue("04512873"));
            QCOMPARE(r.driver().value("driverId"), QJsonValue(sentId));
        }
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        QCOMPARE(ReviewAlerts::top().message, TestPage::successText);
        QCOMPARE(ReviewAlerts::top().buttons, QStringList{"OK"});
    }

    void failedRegistrationStops_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("alert");
        const auto fixture = [](const char *name, int status = 200) {
            return FakeResponse::json(ReviewFixtures::answer(name), status);
        };
        const QString generic = ReviewController::driverFailedText;
        QTest::newRow("refused with a text")
            << fixture("registrationRefusedText") << "A driver with this licence number already exists.";
        QTest::newRow("refused with an error status and a text")
            << fixture("registrationRefusedText", 409) << "A driver with this licence number already exists.";
        QTest::newRow("refused with a list") << fixture("registrationRefusedList") << generic;
        QTest::newRow("refused with a blank text") << fixture("registrationRefusedEmptyText") << generic;
        QTest::newRow("accepted without a user id") << fixture("registeredWithoutId") << generic;
        QTest::newRow("accepted with an empty user id") << fixture("registeredEmptyId") << generic;
        QTest::newRow("an empty body") << FakeResponse::raw(200, "application/json", "") << generic;
        QTest::newRow("an error status without a map")
            << FakeResponse::raw(500, "text/html", "<h1>down</h1>") << generic;
    }

    void failedRegistrationStops()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, alert);
        Rig r(newDriverVisit());
        r.backend.on(ReviewFixtures::registerPath, answer);
        const QJsonObject driverBefore = r.state.driverDetails();
        QVERIFY(r.submit());
        QCOMPARE(r.paths(), QStringList{ReviewFixtures::registerPath});
        QVERIFY(r.gate.calls.isEmpty());
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, alert);
        QCOMPARE(r.state.driverDetails(), driverBefore);
        QVERIFY(r.page->canConfirm());
        QVERIFY(ReviewMaps::driverIdMissing(r.page->reviewMap()));
    }

    // The registered id stays with the visit: after a refused movement and a rebuilt map
    // (a language switch), a second confirm sends the same id and registers nobody.
    void registeredIdOutlivesARebuild()
    {
        Rig r(newDriverVisit());
        r.backend.on(movementPath, FakeResponse::json(ReviewFixtures::answer("movementRefused")));
        QSignalSpy changes(&r.state, &AppState::changed);
        QVERIFY(r.submit());
        QCOMPARE(ReviewAlerts::top().message, QString("MRDU2045189 is not on the schedule."));
        QCOMPARE(changes.count(), 0); // written silently
        QCOMPARE(r.driver().value("driverId"), QJsonValue("d-2001"));
        QCOMPARE(r.page->reviewMap().value("driverId"), QJsonValue("d-2001"));
        ReviewAlerts::press();

        QSignalSpy rebuilt(r.page.get(), &ReviewController::rebuilt);
        r.state.updateLanguage("Punjabi");
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(r.page->title(), Translations::instance()->getTranslation("please_review_and_confirm", "Punjabi"));
        QCOMPARE(r.page->reviewMap().value("driverId"), QJsonValue("d-2001"));

        r.backend.on(movementPath, FakeResponse::json(ReviewFixtures::answer("movementAccepted")));
        r.backend.clearRequests();
        QVERIFY(r.submit());
        QCOMPARE(r.paths(), (QStringList{movementPath, ReviewFixtures::addRecordPath}));
        QCOMPARE(r.bodyOf(movementPath).value("driverId"), QJsonValue("d-2001"));
    }

    void numberUserIdIsKeptAsText()
    {
        Rig r(newDriverVisit());
        r.backend.on(ReviewFixtures::registerPath, FakeResponse::json(ReviewFixtures::answer("registeredNumber")));
        QVERIFY(r.submit());
        QCOMPARE(r.driver().value("driverId"), QJsonValue("2002"));
        QCOMPARE(r.bodyOf(movementPath).value("driverId"), QJsonValue("2002"));
    }

    void oneSubmissionAtATime()
    {
        Rig r;
        r.backend.on(movementPath, FakeResponse::json(ReviewFixtures::answer("movementAccepted")).delayed(200));
        QSignalSpy back(r.page.get(), &ReviewController::previousRequested);
        r.page->confirm();
        r.page->confirm();
        QVERIFY(r.page->busy());
        QVERIFY(!r.page->canConfirm());
        r.page->previous();
        QVERIFY(QTest::qWaitFor([&] { return !r.page->busy(); }, 5000));
        QCOMPARE(r.paths().count(movementPath), 1);
        QCOMPARE(r.gate.calls.size(), 1);
        QCOMPARE(back.count(), 0);
        // An accepted movement is never sent again from this page.
        QVERIFY(r.page->accepted());
        QVERIFY(!r.page->canConfirm());
        QVERIFY(!r.page->canGoBack());
        r.page->confirm();
        QVERIFY(!r.page->busy());
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.paths().count(movementPath), 1);
    }

    // After acceptance: the gate first, before any record; then the record; then the outcome.
    // A record that fails changes nothing the driver sees.
    void orderAfterAcceptance_data()
    {
        QTest::addColumn<FakeResponse>("recordAnswer");
        QTest::newRow("record accepted") << FakeResponse::json(ReviewFixtures::answer("recordAdded"));
        QTest::newRow("record refused") << FakeResponse::raw(500, "text/plain", "down");
        QTest::newRow("record not answered in a readable form") << FakeResponse::closeMidBody("{\"success\":");
    }

    void orderAfterAcceptance()
    {
        QFETCH(FakeResponse, recordAnswer);
        Rig r;
        r.backend.on(ReviewFixtures::addRecordPath, recordAnswer);
        QStringList seenAtGate;
        bool alertAtGate = true;
        r.gate.onCall = [&](const GateCall &) {
            seenAtGate = r.paths();
            alertAtGate = ReviewAlerts::top().id != 0;
        };
        QVERIFY(r.submit());
        QCOMPARE(seenAtGate, QStringList{movementPath});
        QVERIFY(!alertAtGate);
        QCOMPARE(r.gate.calls.size(), 1);
        QCOMPARE(r.gate.calls.first().movementType, QString("IN-GATE"));
        QCOMPARE(r.gate.calls.first().yard, QString("DUNMARSH"));
        QCOMPARE(r.paths(), (QStringList{movementPath, ReviewFixtures::addRecordPath}));
        const QJsonArray equipment = r.bodyOf(ReviewFixtures::addRecordPath).value("equipment").toArray();
        QCOMPARE(equipment, (QJsonArray{QJsonObject{{"equipmentType", "Truck"}, {"equipmentNumber", "TRK5521"}},
                                        QJsonObject{{"equipmentType", "Chassis"}, {"equipmentNumber", "CHZ40021"}}}));
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
    }

    void backendDown_data()
    {
        QTest::addColumn<QJsonObject>("visit");
        QTest::addColumn<QString>("alert");
        QTest::newRow("registration") << newDriverVisit() << ReviewController::driverFailedText;
        QTest::newRow("movement") << ReviewFixtures::visit("containerIngate") << "Connectivity Failure";
    }

    void backendDown()
    {
        QFETCH(QJsonObject, visit);
        QFETCH(QString, alert);
        Rig r(visit);
        r.scope.connectivity().set(Connectivity::Offline);
        const QJsonObject driver = r.state.driverDetails();
        const QJsonObject equipment = r.state.equipmentDetails();
        QSignalSpy changes(&r.state, &AppState::changed);
        QVERIFY(r.submit());
        QVERIFY(r.backend.requests().isEmpty());
        QVERIFY(r.gate.calls.isEmpty());
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, alert);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(r.state.driverDetails(), driver);
        QCOMPARE(r.state.equipmentDetails(), equipment);
        QCOMPARE(r.state.page(), 2);
        QVERIFY(r.page->canConfirm());
    }

    void okOfAnErrorChangesNothing()
    {
        Rig r;
        r.backend.on(movementPath, FakeResponse::json(ReviewFixtures::answer("movementRefused")));
        QVERIFY(r.submit());
        QSignalSpy changes(&r.state, &AppState::changed);
        const quint64 generation = r.state.visitGeneration();
        ReviewAlerts::press();
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(DialogHost::instance()->count(), 0);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(r.state.page(), 2);
        QCOMPARE(r.state.visitGeneration(), generation);
        QVERIFY(r.page->canConfirm());
        QVERIFY(r.gate.calls.isEmpty());
    }

    // Without a window the reset runs on the next turn of the event loop, after page 0.
    void okOfASuccessEndsTheVisit()
    {
        Rig r;
        r.state.updateTerminal("DUNMARSH");
        QVERIFY(r.submit());
        const quint64 generation = r.state.visitGeneration();
        ReviewAlerts::press();
        QCOMPARE(r.state.page(), 0);
        QCOMPARE(r.state.visitGeneration(), generation);
        QVERIFY(QTest::qWaitFor([&] { return r.state.visitGeneration() == generation + 1; }, 2000));
        QCOMPARE(r.state.page(), 0);
        QCOMPARE(r.state.driverDetails(), AppState::startDriverHolder());
        QCOMPARE(r.state.terminal(), QString("DUNMARSH"));
    }

    // Once the movement is accepted, its gate call and record go out even when the page was
    // destroyed or the visit reset meanwhile; no dialog shows for a visit that is over.
    void acceptedMovementOutlivesThePage_data()
    {
        QTest::addColumn<bool>("reset"); // else the page is destroyed
        QTest::newRow("page destroyed") << false;
        QTest::newRow("visit reset") << true;
    }

    void acceptedMovementOutlivesThePage()
    {
        QFETCH(bool, reset);
        Rig r;
        r.backend.on(movementPath, FakeResponse::json(ReviewFixtures::answer("movementAccepted")).delayed(150));
        r.page->confirm();
        QVERIFY(r.backend.waitForRequests(1));
        if (reset)
            r.state.resetState();
        else
            r.page.reset();
        QVERIFY(r.backend.waitForRequests(2));
        QTRY_VERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.paths(), (QStringList{movementPath, ReviewFixtures::addRecordPath}));
        QCOMPARE(r.gate.calls.size(), 1);
        QCOMPARE(DialogHost::instance()->count(), 0);
        QCOMPARE(r.state.page(), reset ? 0 : 2);
        if (reset)
            QVERIFY(!r.page->busy());
    }

    // A registration answered after the page went keeps its id for the visit, and sends
    // nothing more; after a reset the id is not written into the next visit.
    void registrationAnsweredLate_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("page destroyed") << false;
        QTest::newRow("visit reset") << true;
    }

    void registrationAnsweredLate()
    {
        QFETCH(bool, reset);
        Rig r(newDriverVisit());
        r.backend.on(ReviewFixtures::registerPath,
                     FakeResponse::json(ReviewFixtures::answer("registered")).delayed(150));
        r.page->confirm();
        QVERIFY(r.backend.waitForRequests(1));
        if (reset)
            r.state.resetState();
        else
            r.page.reset();
        QTRY_VERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.paths(), QStringList{ReviewFixtures::registerPath});
        QCOMPARE(DialogHost::instance()->count(), 0);
        QVERIFY(r.gate.calls.isEmpty());
        if (reset)
            QVERIFY(!r.driver().contains("driverId"));
        else
            QCOMPARE(r.driver().value("driverId"), QJsonValue("d-2001"));
    }

    void submissionWithoutOutcome_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("throws") << int(TestPage::Mode::throws);
        QTest::newRow("ends silently") << int(TestPage::Mode::silent);
    }

    void submissionWithoutOutcome()
    {
        QFETCH(int, mode);
        Rig r;
        r.page->mode = TestPage::Mode(mode);
        QVERIFY(r.submit());
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, TestPage::guardText);
        QVERIFY(r.page->canConfirm());
        QVERIFY(r.backend.requests().isEmpty());
    }

    void mapFollowsTheState()
    {
        Rig r;
        QSignalSpy rebuilt(r.page.get(), &ReviewController::rebuilt);
        QCOMPARE(r.page->reviewMap().value("chassisNumber"), QJsonValue("CHZ40021"));
        r.state.updateChassisNumbers({"CH1", "CH2"});
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(r.page->reviewMap().value("chassisNumber"), QJsonValue("CH1, CH2"));
        QCOMPARE(r.page->confirmText(), QString("Review and Confirm"));
        QCOMPARE(r.page->previousText(), QString("Previous"));
        r.page->previous();
    }
};

QTEST_MAIN(TestReviewController)
#include "tst_review_controller.moc"
