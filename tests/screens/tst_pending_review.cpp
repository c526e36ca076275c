// The router's stand-in for a review page kind without its page: the kind's real map, and a
// confirm button that sends nothing, as a state and in a real window.
#include "app_state.h"
#include "clock.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fonts.h"
#include "pending_review.h"
#include "review_maps.h"
#include "review_support.h"
#include "screen_rig.h"

#include <QQuickItem>
#include <QTest>

namespace {

// The fakes of the page; they outlive it.
struct PendingFakes
{
    FakeBackend backend;
    BackendScope scope{backend};
    FakePosition position;
    UpdateServiceScope update;
    GateRecorder gate;
    ManualClock clock;

    PendingFakes()
    {
        ReviewFixtures::serveDefaults(backend);
        ReviewController::setClock(&clock);
    }
    ~PendingFakes() { ReviewController::setClock(nullptr); }
};

} // namespace

class TestPendingReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenRig::startCase(10)); }

    void cleanup() { ScreenRig::resetSingletons(); }

    void pendingPageCannotConfirm()
    {
        PendingFakes r;
        AppState state;
        ReviewFixtures::apply(state, "truckOutgate");
        PendingReviewState pending;
        pending.setAppState(&state);
        pending.setPageName("TruckOutgateReview");
        QCOMPARE(pending.reviewMap(), ReviewMaps::truckOutgate(state));
        QVERIFY(!pending.canConfirm());
        QVERIFY(pending.canGoBack());
        pending.confirm();
        QVERIFY(!pending.busy());
        QVERIFY(FakeIdle::wait(&r.backend));
        QVERIFY(r.backend.requests().isEmpty());
        QCOMPARE(DialogHost::instance()->count(), 0);
        pending.setPageName("ContainerIngateReview");
        QCOMPARE(pending.reviewMap(), ReviewMaps::containerIngate(state));
    }

    // A kind whose page is not built shows the frame with its real map; its confirm button
    // waits for the page.
    void pendingPageWaitsForItsSubmission()
    {
        PendingFakes fakes;
        ReviewFixtures::apply(*AppState::instance(), "truckOutgate");
        ScreenRig rig;
        QQuickItem *item = rig.loadItem("PendingReview { width: 1600; height: 800; pageName: \"TruckOutgateReview\" }");
        QVERIFY2(item, qPrintable(rig.h.errors()));
        QCOMPARE(rig.h.find("row_Company")->property("value").toString(), QString("XYZ1 (SAMPLE HAULING)"));
        QCOMPARE(rig.h.find("row_Chassis Number")->property("value").toString(), QString("CHZ40021"));
        QVERIFY(rig.h.find("reviewPrevious")->isEnabled());
        QVERIFY(!rig.h.find("reviewConfirm")->isEnabled());
    }
};

QTEST_MAIN(TestPendingReview)
#include "tst_pending_review.moc"
