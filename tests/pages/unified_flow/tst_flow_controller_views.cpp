// The flow controllers' pages in the kiosk's own window: a visit walked from the tile to
// the review page and back to the step it left, the indicator's jump, the way back to the
// chooser and the chassis of the next visit; and the pages at two screen sizes.
#include "app_state.h"
#include "choose_service.h"
#include "fake_backend.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "flow_controller.h"
#include "flow_walk.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "navigation_helper.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "step_kind.h"
#include "translations.h"

#include <QTest>

namespace {

const QColor kRed(0xFFBD1826);
const QColor kLightGrey(0xFFE0E0E0);

// The fakes and clock behind the window, and every step shown as its placeholder; a base
// of KioskRig, so they outlive the window.
struct KioskPeers
{
    FakeBackend backend;
    BackendScope scope{backend};
    FakePosition position;
    UpdateServiceScope update;
    ManualClock clock;
    PlaceholderScope placeholders;
};

struct KioskRig : KioskPeers, ScreenRig
{
    KioskRig() { ChooseServiceState::setClock(&clock); }
    ~KioskRig() { ChooseServiceState::setClock(nullptr); }

    bool load(QSize size = {1600, 900}) { return loadWindow(size) && settle(); }
    // The chooser's start-up calls are over (the busy overlay would take the taps).
    bool settle()
    {
        return QTest::qWaitFor([] { return !LoadingOverlay::instance()->busy(); }, 5000) && h.waitForFrame();
    }
    // A tile of the chooser, and the flow page it leads to.
    bool startService(const QString &movement)
    {
        if (!shows("tile_" + movement) || !settle() || !tap("tile_" + movement))
            return false;
        clock.advance(ChooseServiceState::submitDelayMs);
        return true;
    }
    // The item on screen now: a repeater's replaced delegates may linger unparented a
    // while, so only the visual tree counts.
    QQuickItem *onScreen(const QString &name) const { return below(window()->contentItem(), name); }
    FlowControllerState *flow(const QString &page) const
    {
        QQuickItem *view = find(page);
        return view ? view->property("state").value<FlowControllerState *>() : nullptr;
    }
    // Taps the outcome's button on the placeholder shown.
    bool choose(const QString &outcome) { return shows("outcome_" + outcome) && tap("outcome_" + outcome); }
    bool walk(const QStringList &outcomes)
    {
        for (const QString &outcome : outcomes)
            if (!choose(outcome)) {
                qWarning().noquote() << "No outcome" << outcome << "to tap";
                return false;
            }
        return true;
    }
    bool showsStep(const QString &kindName)
    {
        return QTest::qWaitFor(
            [&] {
                QQuickItem *title = find("placeholderTitle");
                return title && title->isVisible() && title->property("text").toString() == kindName;
            },
            3000);
    }
};

QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(item->boundingRect()).toRect();
}

} // namespace

class TestFlowControllerViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenRig::startCase(50)); }

    void cleanup() { ScreenRig::resetSingletons(); }

    // Tile, in-gate walk, review, Previous: the visit resumes where it was; the indicator
    // jumps back; Back leads to the chooser, and the next visit starts without chassis.
    void walkToReviewAndBack()
    {
        KioskRig rig;
        QVERIFY(rig.load());
        AppState *app = AppState::instance();
        QVERIFY(rig.startService("IN-GATE"));
        QVERIFY(rig.shows("ingateFlowController"));
        QVERIFY(rig.showsStep("VehicleTypeScreen"));
        QVERIFY(rig.walk({"semiTruck", "found", "continue", "continue", "container", "oneChassis", "allLoaded"}));

        QVERIFY(rig.shows("reviewPrevious"));
        QCOMPARE(app->page(), 2);
        QCOMPARE(app->equipmentType(), QString("CONTAINER"));
        const QJsonArray rows = app->visitEquipment().value("data").toArray();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rig.tap("reviewPrevious"));

        QVERIFY(rig.shows("ingateFlowController"));
        FlowControllerState *flow = rig.flow("ingateFlowController");
        QVERIFY(flow);
        QVERIFY(flow->returningFromReview());
        QCOMPARE(flow->currentStep(), 6);
        QVERIFY(rig.showsStep("ContainerIngateScreen"));
        QCOMPARE(itemsOf(*flow->visit()).size(), 2);
        QCOMPARE(flow->visit()->equipmentList().at(0).equipmentNumber, CannedPlaceholderStep::Canned::container1);
        QCOMPARE(app->chassisNumbers(), QStringList{CannedPlaceholderStep::Canned::chassis1});
        // The mark was read once; the router has cleared it.
        QVERIFY(!app->returningFromReview());

        QVERIFY(rig.tap(rig.onScreen("segmentTap_2")));
        QVERIFY(rig.showsStep("EquipmentTypeScreen"));
        QCOMPARE(flow->currentStep(), 4);
        QCOMPARE(flow->visit()->equipmentType(), EquipmentType::container);
        QCOMPARE(itemsOf(*flow->visit()).size(), 2);

        for (const char *kind :
             {"TruckNumberScreen", "DriverFormScreen", "PortPassLookupScreen", "VehicleTypeScreen"}) {
            QVERIFY(rig.shows("flowBack") && rig.tap("flowBack"));
            QVERIFY2(rig.showsStep(kind), kind);
        }
        QVERIFY(rig.tap("flowBack"));
        QVERIFY(rig.shows("chooseService"));
        QCOMPARE(app->page(), 0);
        // A visit left this way keeps its chassis until the next tile.
        QCOMPARE(app->chassisNumbers(), QStringList{CannedPlaceholderStep::Canned::chassis1});
        QVERIFY(rig.startService("OUT-GATE"));
        QVERIFY(rig.shows("outgateFlowController"));
        QCOMPARE(app->chassisNumbers(), QStringList());
        QCOMPARE(app->chassisDataIngate(), QJsonArray());
    }

    // A yard move with an open move goes to review from the driver form; Previous there
    // comes back to the details with the move as the form left it.
    void yardMoveToReviewAndBack()
    {
        KioskRig rig;
        QVERIFY(rig.load());
        AppState *app = AppState::instance();
        app->updateTerminal("Terminal c");
        QVERIFY(rig.startService("YARD-MOVE"));
        QVERIFY(rig.shows("yardMoveFlowController"));
        QVERIFY(!rig.find("flowStepIndicator")->isVisible());
        QVERIFY(rig.walk({"skip", "noOpenMove", "continue"}));
        QVERIFY(rig.shows("reviewPrevious"));
        QCOMPARE(app->page(), 2);
        QCOMPARE(app->driverDetails().value("driverDetails").toObject().value("fromLocation"),
                 QJsonValue("TERMINAL C"));
        QVERIFY(rig.tap("reviewPrevious"));
        QVERIFY(rig.showsStep("YardMoveDetailsScreen"));
        FlowControllerState *flow = rig.flow("yardMoveFlowController");
        QCOMPARE(flow->visit()->truckNumber(), CannedPlaceholderStep::Canned::truckNumber);
        QCOMPARE(flow->visit()->toLocation(), CannedPlaceholderStep::Canned::destination);
        QCOMPARE(flow->visit()->equipmentList().at(0).chassisNumber, CannedPlaceholderStep::Canned::chassis1);
    }

    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    // An in-gate visit at its chassis step: "Vehicle" and "Driver" done, "Equipment" current.
    void screenshots()
    {
        QFETCH(QSize, size);
        KioskRig rig;
        QVERIFY(rig.load(size));
        QVERIFY(rig.startService("IN-GATE"));
        QVERIFY(rig.walk({"semiTruck", "skip", "continue", "continue", "container"}));
        QVERIFY(rig.showsStep("ChassisNumberScreen"));
        QVERIFY(rig.h.waitForFrame());
        const QImage image = rig.h.grab();
        Screenshot::save(image, QStringLiteral("ingate_flow_%1").arg(QTest::currentDataTag()));
        QCOMPARE(image.size(), size);

        // Done and current segments are red, the last one grey; every segment and the bar
        // stay inside the window and large enough to touch.
        for (int i = 0; i < 4; ++i) {
            QQuickItem *circle = rig.onScreen(QStringLiteral("segmentCircle_%1").arg(i));
            QVERIFY(circle);
            const QRect r = sceneRect(circle);
            QVERIFY(Screenshot::containsColor(image, QRect(r.center().x(), r.top() + 2, 2, 2),
                                              i < 3 ? kRed : kLightGrey, 10));
            QVERIFY(sceneRect(rig.onScreen(QStringLiteral("segmentTap_%1").arg(i))).height() >= 44);
        }
        QVERIFY(rig.onScreen("segmentTap_0")->property("enabled").toBool());
        QVERIFY(!rig.onScreen("segmentTap_2")->property("enabled").toBool());
        // The gradient's very light grey stands behind the indicator.
        const QRect frame = sceneRect(rig.onScreen("flowControllerFrame"));
        QVERIFY(Screenshot::containsColor(image, QRect(frame.left() + 4, frame.top() + 4, 2, 2), QColor(0xF5F5F5), 3));
        for (const char *name : {"flowBack", "flowForward"}) {
            const QRect r = sceneRect(rig.find(name));
            QVERIFY2(r.bottom() <= size.height() && r.height() >= 44, name);
        }
    }

    // The yard move: the step alone, on white.
    void yardMoveScreenshot()
    {
        KioskRig rig;
        QVERIFY(rig.load({1280, 720}));
        QVERIFY(rig.startService("YARD-MOVE"));
        QVERIFY(rig.walk({"found", "noOpenMove"}));
        QVERIFY(rig.showsStep("YardMoveDetailsScreen"));
        QVERIFY(rig.h.waitForFrame());
        const QImage image = rig.h.grab();
        Screenshot::save(image, QStringLiteral("yard_move_flow_1280x720"));
        // Between the step's box and its bar the page shows: plain white.
        QVERIFY(!rig.onScreen("flowStepIndicator")->isVisible());
        const QRect box = sceneRect(rig.onScreen("flowNavigationButtons"));
        QVERIFY(Screenshot::containsColor(image, QRect(box.left() + 4, box.top() - 12, 2, 2), Qt::white, 2));
    }
};

QTEST_MAIN(TestFlowControllerViews)
#include "tst_flow_controller_views.moc"
