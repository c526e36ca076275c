// Every review page with a movement, when its request went out and no answer came back (a
// cut body, a time-out, an error page): one no-answer alert, a warning naming the movement,
// and nothing after it (no gate call, no record); a refusal keeps the page's own text, and
// a call that never left (no connection) too.
#include "backend_http.h"
#include "container_ingate_review.h"
#include "container_outgate_review.h"
#include "fake_idle.h"
#include "loading_overlay.h"
#include "log_capture.h"
#include "passenger_vehicle_review.h"
#include "review_page_rig.h"
#include "straight_truck_ingate_review.h"
#include "straight_truck_outgate_review.h"
#include "trailer_ingate_review.h"
#include "trailer_outgate_review.h"
#include "truck_ingate_review.h"
#include "truck_outgate_review.h"

#include <QRegularExpression>
#include <functional>

namespace {

struct PageCase
{
    QString visit;
    QString movementPath;
    QString logged;      // the movement type and an equipment number the warning names
    QString licenceTail; // what the warning shows of the driver's licence
    QString licence;     // the licence, which it never shows whole
    QString refusalText; // the page's text for the "movementRefused" answer
    QString offlineText; // the page's text when nothing could be sent
    std::function<std::unique_ptr<ReviewController>()> make;
};

template <typename Page> std::function<std::unique_ptr<ReviewController>()> maker()
{
    return [] { return std::make_unique<Page>(); };
}

const QString kRefusal = QStringLiteral("MRDU2045189 is not on the schedule.");
const QString kOffline = QStringLiteral("Connectivity Failure");

PageCase pageCase(const QString &kind)
{
    static const QMap<QString, PageCase> cases{
        {"containerIn",
         {"containerIngate", "Ingate/IngateMultipleEquipment", "IN-GATE movement.*TRK5521.*MRDU2045189", "****2873",
          "04512873", kRefusal, kOffline, maker<ContainerIngateReviewState>()}},
        {"containerOut",
         {"containerOutgate", "Outgate/OutgateMultipleEquipment", "OUTGATE movement.*", "****2873", "04512873",
          kRefusal, kOffline, maker<ContainerOutgateReviewState>()}},
        {"yardMove",
         {"yardMove", "YardMove/YardMoveMultipleEquipment", "YARD MOVE movement.*TRK5521", "****2873", "04512873",
          kRefusal, kOffline, maker<ContainerOutgateReviewState>()}},
        {"trailerIn",
         {"trailerIngate", "Ingate/IngateMultipleEquipment", "IN-GATE movement.*TRL58821", "", "", kRefusal, kOffline,
          maker<TrailerIngateReviewState>()}},
        {"trailerOut",
         {"trailerOutgate", "Outgate/OutgateMultipleEquipment", "OUTGATE movement.*TRL58821", "", "", kRefusal,
          kOffline, maker<TrailerOutgateReviewState>()}},
        {"straightIn",
         {"straightTruckIngate", "Ingate/IngateStraightTruck", "IN-GATE movement.*ST900", "", "", kRefusal, kOffline,
          maker<StraightTruckIngateReviewState>()}},
        {"straightOut",
         {"straightTruckOutgate", "Outgate/OutgateStraightTruck", "OUTGATE movement.*ST900", "", "", kRefusal, kOffline,
          maker<StraightTruckOutgateReviewState>()}},
        {"truckIn",
         {"truckIngate", ReviewFixtures::addRecordPath, "IN-GATE movement.*TRK5521.*ABC1", "", "",
          TruckIngateReviewState::failedText("trk5521"), TruckIngateReviewState::failedText("trk5521"),
          maker<TruckIngateReviewState>()}},
        {"truckOut",
         {"truckOutgate", ReviewFixtures::updateRecordPath, "OUTGATE movement.*T100.*CHZ40021", "", "",
          TruckOutgateReviewState::failedText("T100"), TruckOutgateReviewState::failedText("T100"),
          maker<TruckOutgateReviewState>()}},
        {"passenger",
         {"passengerIngate", ReviewFixtures::addRecordPath, "IN-GATE movement.*PV4821", "****2319", "05522319",
          PassengerVehicleReviewState::ingateFailedText, "[" + kOffline + "]", maker<PassengerVehicleReviewState>()}},
    };
    return cases.value(kind);
}

const QStringList kinds{"containerIn", "containerOut", "yardMove", "trailerIn", "trailerOut",
                        "straightIn",  "straightOut",  "truckIn",  "truckOut",  "passenger"};

} // namespace

class TestReviewLostAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ReviewCase::start()); }
    void cleanup() { DialogHost::instance()->closeAll(); }

    void outcomes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how"); // the answer, or how the call fails
        QTest::addColumn<bool>("lost");   // the request may have arrived without an answer
        for (const QString &kind : kinds) {
            QTest::newRow(qPrintable(kind + ", cut")) << kind << "cut" << true;
            QTest::newRow(qPrintable(kind + ", refused")) << kind << "refusal" << false;
        }
        // The other ways a sent request loses its answer, on one page.
        QTest::newRow("containerIn, time-out") << "containerIn"
                                               << "timeout" << true;
        QTest::newRow("containerIn, 500 HTML") << "containerIn"
                                               << "500html" << true;
        QTest::newRow("containerIn, not JSON") << "containerIn"
                                               << "notJson" << true;
        QTest::newRow("containerIn, connection refused") << "containerIn"
                                                         << "connectionRefused" << true;
        QTest::newRow("trailerOut, 500 with a map") << "trailerOut"
                                                    << "500map" << false;
        // Nothing can have been sent: the page's own text for the client's map.
        QTest::newRow("containerIn, offline") << "containerIn"
                                              << "offline" << false;
        QTest::newRow("truckOut, offline") << "truckOut"
                                           << "offline" << false;
        QTest::newRow("passenger, offline") << "passenger"
                                            << "offline" << false;
    }
    void outcomes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(bool, lost);
        const PageCase c = pageCase(kind);
        // A driver with an account: the movement is the first request.
        const QJsonObject visit = ReviewFixtures::withDriver(ReviewFixtures::visit(c.visit), {{"driverId", "d-1001"}});
        ReviewPageRig r(visit);
        r.setPage(c.make());
        const QMap<QString, FakeResponse> responses{
            {"cut", FakeResponse::closeMidBody(R"({"success":true,"data":[{"equipmentType":"CONTAINER","id":1}]})")},
            {"refusal", FakeResponse::json(ReviewFixtures::answer("movementRefused"))},
            {"timeout", FakeResponse::neverAnswer()},
            {"500html", FakeResponse::raw(500, "text/html", "<h1>Bad gateway</h1>")},
            {"notJson", FakeResponse::raw(200, "application/json", "{\"success\": tru")},
            {"500map", FakeResponse::json(QJsonObject{{"success", false}, {"errors", QJsonArray{kRefusal}}}, 500)},
        };
        r.backend.on(c.movementPath,
                     responses.value(how, FakeResponse::json(ReviewFixtures::answer("movementRefused"))));
        if (how == "timeout")
            BackendHttp::setIdleTimeoutMs(200);
        if (how == "connectionRefused")
            r.backend.refuseConnections();
        if (how == "offline")
            r.scope.connectivity().set(Connectivity::Offline);
        LogCapture log;
        if (lost)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No answer to the " + c.logged));

        QVERIFY(r.submit());
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, lost               ? ReviewEnvelope::noAnswerText
                                              : how == "offline" ? c.offlineText
                                                                 : c.refusalText);
        // Nothing after it: no gate call, no record; the page may be confirmed again.
        const bool sent = how != "offline" && how != "connectionRefused";
        QCOMPARE(r.paths(), sent ? QStringList{c.movementPath} : QStringList());
        QVERIFY(r.gate.calls.isEmpty());
        QVERIFY(!r.page->accepted());
        QVERIFY(r.page->canConfirm());
        QCOMPARE(r.state.page(), 2);
        if (lost && !c.licence.isEmpty()) {
            QVERIFY(log.contains(c.licenceTail));
            QCOMPARE(log.leaked({c.licence}), QString());
        }
        if (!lost)
            QVERIFY(!log.contains("No answer to the"));
    }

    // The page goes away while its request is out and the answer is then lost: the warning
    // is still written, and nothing else happens (no dialog, no gate call, no record).
    void pageGoneBeforeTheLostAnswer_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : {"containerIn", "trailerOut", "truckIn", "passenger"})
            QTest::newRow(qPrintable(kind)) << QString(kind);
    }
    void pageGoneBeforeTheLostAnswer()
    {
        QFETCH(QString, kind);
        const PageCase c = pageCase(kind);
        const QJsonObject visit = ReviewFixtures::withDriver(ReviewFixtures::visit(c.visit), {{"driverId", "d-1001"}});
        ReviewPageRig r(visit);
        r.setPage(c.make());
        r.backend.on(c.movementPath, FakeResponse::closeMidBody(R"({"success":true})").heldUntilReleased());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No answer to the " + c.logged));
        r.page->confirm();
        QVERIFY(r.backend.waitForHeld(1, 5000, c.movementPath));
        r.page.reset();
        QCOMPARE(r.backend.release(), 1);
        QVERIFY(FakeIdle::wait(&r.backend));
        QTRY_VERIFY(!LoadingOverlay::instance()->busy());
        QCOMPARE(DialogHost::instance()->count(), 0);
        QVERIFY(r.gate.calls.isEmpty());
        QCOMPARE(r.paths(), QStringList{c.movementPath});
    }
};

QTEST_MAIN(TestReviewLostAnswers)
#include "tst_review_lost_answers.moc"
