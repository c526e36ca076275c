// The chain after an accepted movement: once the backend said yes, no later problem (a
// movement answer without its list, a refused, broken or silent receipt answer, a failed,
// broken or silent truck record) shows an error; the chain always ends on the receipt page
// or in the success alert, and the confirm button stays off. A chain that outlives its
// visit or its page changes nothing of the next visit, and crashes nothing. The records go
// one at a time, the receipt wait runs on the controllers' clock, and the receipt page
// opens only for the same visit.
#include "backend_http.h"
#include "container_ingate_review.h"
#include "container_outgate_review.h"
#include "container_review_rig.h"
#include "fake_idle.h"
#include "log_capture.h"
#include "misc_equipment_record.h"
#include "review_page_rig.h"
#include "review_test_page.h"
#include "translations.h"
#include "visit_codes.h"

namespace {
using IngateRig = ContainerRig<ContainerIngateReviewState>;
const QString ingatePath = QStringLiteral("Ingate/IngateMultipleEquipment");
const QString yardMovePath = QStringLiteral("YardMove/YardMoveMultipleEquipment");
const QString earlierUrl = QStringLiteral("https://receipts.example/earlier.pdf");

bool waitForPreparing()
{
    return QTest::qWaitFor([] { return LoadingOverlay::instance()->status() == AfterAcceptance::preparingText; }, 5000);
}

// Waits for the receipts as a container page does, then sets *done.
QCoro::Task<> waitThenMark(bool *done)
{
    co_await AfterAcceptance::wait(10000, "Preparing receipts...");
    *done = true;
}
} // namespace

class TestAfterAcceptance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ReviewCase::start()); }

    void cleanup() { DialogHost::instance()->closeAll(); }

    void noErrorOnceAccepted_data()
    {
        QTest::addColumn<QString>("movement"); // the in-gate's answer
        QTest::addColumn<QString>("path");     // answered with what follows
        QTest::addColumn<FakeResponse>("reply");
        QTest::addColumn<bool>("receiptsAsked");
        QTest::addColumn<bool>("receiptPage"); // else the success alert
        QTest::addColumn<QString>("logged");

        const FakeResponse recordOk = FakeResponse::json(ReviewFixtures::answer("recordAdded"));
        const QString add = ReviewFixtures::addRecordPath;
        QTest::newRow("movement data null")
            << "movementDataNull" << add << recordOk << false << false << "named no recorded equipment";
        QTest::newRow("movement data not a list")
            << "movementDataNotAList" << add << recordOk << false << false << "named no recorded equipment";
        QTest::newRow("receipts refused")
            << "movementAccepted" << receiptsPath << FakeResponse::json(ReviewFixtures::answer("receiptsRefused"))
            << true << false << "No receipt to show";
        QTest::newRow("receipts with an error status")
            << "movementAccepted" << receiptsPath << FakeResponse::raw(500, "text/html", "<h1>down</h1>") << true
            << false << "No receipt to show";
        QTest::newRow("receipts data not a list")
            << "movementAccepted" << receiptsPath << FakeResponse::json(ReviewFixtures::answer("receiptsDataNotAList"))
            << true << false << "No receipt to show";
        QTest::newRow("receipts cut off")
            << "movementAccepted" << receiptsPath << FakeResponse::closeMidBody("{\"success\":true,\"data\":[") << true
            << false << "No receipt to show";
        QTest::newRow("receipts silent") << "movementAccepted" << receiptsPath << FakeResponse::neverAnswer() << true
                                         << false << "No receipt to show";
        QTest::newRow("record refused with 500")
            << "movementAccepted" << add << FakeResponse::raw(500, "text/plain", "down") << true << true
            << "Miscellaneous equipment add not accepted";
        QTest::newRow("record cut off") << "movementAccepted" << add << FakeResponse::closeMidBody("{\"success\":")
                                        << true << true << "Miscellaneous equipment add not accepted";
        QTest::newRow("record silent") << "movementAccepted" << add << FakeResponse::neverAnswer() << true << true
                                       << "Miscellaneous equipment add not accepted";
    }

    void noErrorOnceAccepted()
    {
        QFETCH(QString, movement);
        QFETCH(QString, path);
        QFETCH(FakeResponse, reply);
        QFETCH(bool, receiptsAsked);
        QFETCH(bool, receiptPage);
        QFETCH(QString, logged);
        LogCapture log;
        IngateRig r(ReviewFixtures::visit("containerIngate"), ingatePath, movement);
        BackendHttp::setIdleTimeoutMs(300); // a silent answer gives up soon
        r.backend.on(path, reply);
        r.state.setReceiptPdfUrls({earlierUrl});
        QVERIFY(r.submit());

        QCOMPARE(r.gate.calls.size(), 1);
        QCOMPARE(r.paths().mid(0, 2), (QStringList{ingatePath, ReviewFixtures::addRecordPath}));
        QCOMPARE(r.paths().contains(receiptsPath), receiptsAsked);
        if (receiptPage) {
            QCOMPARE(DialogHost::instance()->count(), 0);
            QCOMPARE(r.state.page(), 999);
            QCOMPARE(r.state.receiptPdfUrls().size(), 2);
        } else {
            QCOMPARE(DialogHost::instance()->count(), 1);
            QCOMPARE(ReviewAlerts::top().type, AlertType::success);
            QCOMPARE(ReviewAlerts::top().message, ContainerIngateReviewState::noReceiptText);
            QCOMPARE(r.state.receiptPdfUrls(), QStringList{earlierUrl});
        }
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
        QVERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(r.page->accepted());
        QVERIFY(!r.page->canConfirm());
        QVERIFY(!r.page->canGoBack());
    }

    // The yard move's add goes out after a failed update, and the receipts after both.
    void failedUpdateStillAdds()
    {
        ContainerRig<ContainerOutgateReviewState> r(ReviewFixtures::visit("yardMove"), yardMovePath,
                                                    "movementAccepted");
        r.backend.on(ReviewFixtures::updateRecordPath, FakeResponse::raw(500, "text/plain", "down"));
        QVERIFY(r.submit());
        QCOMPARE(r.paths(), (QStringList{yardMovePath, ReviewFixtures::updateRecordPath, ReviewFixtures::addRecordPath,
                                         receiptsPath}));
        QCOMPARE(r.state.page(), 999);
    }

    // The driver reset the kiosk and the next driver's visit is on the review page when the
    // late chain ends: its page and receipt URLs stay as they are, and no alert shows. A
    // visit that moved off the review page without a reset is not moved either.
    void lateChainLeavesTheNextVisit_data()
    {
        QTest::addColumn<bool>("duringTheWait"); // else while the receipts are asked for
        QTest::addColumn<bool>("reset");         // else the page number changes alone
        QTest::newRow("reset during the wait") << true << true;
        QTest::newRow("reset while the receipts are asked for") << false << true;
        QTest::newRow("off the review page while the receipts are asked for") << false << false;
    }

    void lateChainLeavesTheNextVisit()
    {
        QFETCH(bool, duringTheWait);
        QFETCH(bool, reset);
        IngateRig r(ReviewFixtures::visit("containerIngate"), ingatePath, "movementAccepted");
        r.autoAdvance = false;
        r.backend.on(receiptsPath, receiptAnswer({r.url(FakeReceipts::a4)}).delayed(150));
        r.state.setReceiptPdfUrls({earlierUrl});
        r.page->confirm();
        QVERIFY(waitForPreparing());
        const auto moveOn = [&] {
            if (!reset) {
                r.state.updatePageInfo(0);
                return;
            }
            r.state.resetState();
            ReviewFixtures::apply(r.state, "containerOutgate");
        };
        if (duringTheWait) {
            moveOn();
            r.clock.advance(AfterAcceptance::ingateReceiptWaitMs);
        } else {
            r.clock.advance(AfterAcceptance::ingateReceiptWaitMs);
            QVERIFY(r.backend.waitForRequests(3));
            moveOn();
        }
        QVERIFY(r.chainDone());
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.paths().contains(receiptsPath), !duringTheWait);
        QCOMPARE(r.state.page(), reset ? 2 : 0);
        QCOMPARE(r.state.movementType(), QString(reset ? "OUT-GATE" : "IN-GATE"));
        QCOMPARE(r.state.receiptPdfUrls(), QStringList{earlierUrl});
        QCOMPARE(DialogHost::instance()->count(), 0);
        QVERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(!r.page->busy());
    }

    // The page goes at any point after the in-gate was sent: the chain runs to its end on
    // its own copies (ASan would see any use of the page).
    void pageDestroyedMidChain_data()
    {
        QTest::addColumn<QString>("slowPath"); // the request in flight when the page goes
        QTest::addColumn<bool>("receiptsFound");
        QTest::newRow("in-gate in flight") << ingatePath << true;
        QTest::newRow("record in flight") << QString(ReviewFixtures::addRecordPath) << true;
        QTest::newRow("during the wait") << QString() << true;
        QTest::newRow("receipts in flight") << QString(receiptsPath) << true;
        QTest::newRow("receipts in flight, none found") << QString(receiptsPath) << false;
    }

    void pageDestroyedMidChain()
    {
        QFETCH(QString, slowPath);
        QFETCH(bool, receiptsFound);
        IngateRig r(ReviewFixtures::visit("containerIngate"), ingatePath, "movementAccepted");
        r.autoAdvance = !slowPath.isEmpty();
        const QList<QJsonValue> found =
            receiptsFound ? QList<QJsonValue>{QJsonValue(r.url(FakeReceipts::a4))} : QList<QJsonValue>{};
        r.backend.on(receiptsPath, receiptAnswer(found).delayed(slowPath == receiptsPath ? 150 : 0));
        if (slowPath == ingatePath)
            r.backend.on(ingatePath, FakeResponse::json(ReviewFixtures::answer("movementAccepted")).delayed(150));
        else if (slowPath == ReviewFixtures::addRecordPath)
            r.backend.on(slowPath, FakeResponse::json(ReviewFixtures::answer("recordAdded")).delayed(150));
        r.page->confirm();
        if (slowPath.isEmpty()) {
            QVERIFY(waitForPreparing());
        } else {
            QVERIFY(QTest::qWaitFor([&] { return r.paths().contains(slowPath); }, 5000));
        }
        r.page.reset();
        if (slowPath.isEmpty())
            r.clock.advance(AfterAcceptance::ingateReceiptWaitMs);
        // The chain may not have started yet when the in-gate is still in flight.
        QVERIFY(QTest::qWaitFor([&] { return r.paths().contains(receiptsPath); }, 5000));
        QVERIFY(r.chainDone());
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.paths(), (QStringList{ingatePath, ReviewFixtures::addRecordPath, receiptsPath}));
        QCOMPARE(r.gate.calls.size(), 1);
        // Nothing left the review page here, so the receipts open; a page that is gone shows
        // no alert.
        QCOMPARE(r.state.page(), receiptsFound ? 999 : 2);
        QCOMPARE(DialogHost::instance()->count(), 0);
        QVERIFY(!LoadingOverlay::instance()->busy());
    }

    // The yard move's two records: the update first, then the add, each awaited; also with
    // no page left to mark.
    void recordsGoOneAfterTheOther()
    {
        const auto r = ReviewPageRig::make<ReviewTestPage>(ReviewFixtures::visit("containerIngate"));
        r->backend.on(ReviewFixtures::updateRecordPath,
                      FakeResponse::json(ReviewFixtures::answer("recordUpdated")).delayed(100));
        QStringList inFlight;
        int open = 0;
        int most = 0;
        QObject watching; // the connections end with the test
        connect(&r->backend, &FakeBackend::requestReceived, &watching, [&](const FakeRequest &req) {
            inFlight << req.path;
            most = qMax(most, ++open);
        });
        connect(LoadingOverlay::instance(), &LoadingOverlay::dismissed, &watching, [&] { open = qMax(0, open - 1); });
        const QJsonObject map = r->page->reviewMap();
        const QList<MiscEquipmentRecord> records{
            MiscEquipmentRecord::update(MiscEquipmentRecord::truckAndChassis(map, {}), map, "DUNMARSH", r->clock),
            MiscEquipmentRecord::add(MiscEquipmentRecord::truckAndChassis(map, {}), map, r->clock)};
        const GateCall gate{yardMoveSpaced, "DUNMARSH", {"DUNMARSH", "PELLORY", true}};
        const AfterAcceptance::Chain chain{r->page->visit(), gate, records, QString()};
        QCoro::waitFor(AfterAcceptance::instance()->run(nullptr, chain));
        QCOMPARE(inFlight, (QStringList{ReviewFixtures::updateRecordPath, ReviewFixtures::addRecordPath}));
        QCOMPARE(most, 1);
        QCOMPARE(r->gate.calls.size(), 1);
        QCOMPARE(r->gate.calls.first().places.fromLocation, QString("DUNMARSH"));
        QVERIFY(r->gate.calls.first().places.isInTransit);
        QVERIFY(!r->page->accepted());
    }

    // The receipt wait runs on the controllers' clock under the overlay; the receipts open
    // only while the visit is the same.
    void receiptWaitAndPage()
    {
        const auto r = ReviewPageRig::make<ReviewTestPage>(ReviewFixtures::visit("containerIngate"));
        bool done = false;
        QCoro::Task<> waiting = waitThenMark(&done);
        QVERIFY(LoadingOverlay::instance()->busy());
        QCOMPARE(LoadingOverlay::instance()->status(), QString("Preparing receipts..."));
        r->clock.advance(9999);
        QVERIFY(FakeIdle::wait(&r->backend));
        QVERIFY(!done);
        r->clock.advance(1);
        QTRY_VERIFY(done);
        QVERIFY(!LoadingOverlay::instance()->busy());

        const ReviewVisit visit = r->page->visit();
        AfterAcceptance::openReceipts(visit, {"https://receipts.example/1.pdf"});
        QCOMPARE(r->state.page(), 999);
        QCOMPARE(r->state.receiptPdfUrls(), QStringList{"https://receipts.example/1.pdf"});
        r->state.resetState();
        AfterAcceptance::openReceipts(visit, {"https://receipts.example/2.pdf"});
        QCOMPARE(r->state.page(), 0);
        QCOMPARE(r->state.receiptPdfUrls(), QStringList{"https://receipts.example/1.pdf"});
    }
};

QTEST_MAIN(TestAfterAcceptance)
#include "tst_after_acceptance.moc"
