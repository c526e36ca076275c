// What the six trailer, truck and straight-truck review pages share, as one table each:
// the order of their calls (registration first where the page registers, the gate told
// after the acceptance and before the record), refusals without gate or record, the
// failure texts by each page's rule, an answer that is no map, an accepted movement whose
// page went away meanwhile, and OK of the success alert ending on the chooser.
#include "fake_idle.h"
#include "loading_overlay.h"
#include "review_page_rig.h"
#include "straight_truck_ingate_review.h"
#include "straight_truck_outgate_review.h"
#include "trailer_ingate_review.h"
#include "trailer_outgate_review.h"
#include "translations.h"
#include "truck_ingate_review.h"
#include "truck_outgate_review.h"

#include <QJsonArray>
#include <functional>

namespace {

// One page: its visit, its movement request and the record that follows an accepted one
// (none on the truck pages, whose record is the movement).
struct PageCase
{
    QString visit;
    QString movementPath;
    QString acceptedAnswer;
    QString recordPath;
    bool registers = false; // registers a driver without an id
    std::function<std::unique_ptr<ReviewController>()> make;
};

template <typename Page> std::function<std::unique_ptr<ReviewController>()> maker()
{
    return [] { return std::make_unique<Page>(); };
}

PageCase pageCase(const QString &kind)
{
    static const QMap<QString, PageCase> cases{
        {"trailerIn",
         {"trailerIngate", "Ingate/IngateMultipleEquipment", "trailerIngated", ReviewFixtures::addRecordPath, true,
          maker<TrailerIngateReviewState>()}},
        {"trailerOut",
         {"trailerOutgate", "Outgate/OutgateMultipleEquipment", "trailerOutgated", ReviewFixtures::updateRecordPath,
          false, maker<TrailerOutgateReviewState>()}},
        {"truckIn",
         {"truckIngate", ReviewFixtures::addRecordPath, "recordAdded", "", false, maker<TruckIngateReviewState>()}},
        {"truckOut",
         {"truckOutgate", ReviewFixtures::updateRecordPath, "recordUpdated", "", false,
          maker<TruckOutgateReviewState>()}},
        {"straightIn",
         {"straightTruckIngate", "Ingate/IngateStraightTruck", "straightTruckIngated", ReviewFixtures::addRecordPath,
          true, maker<StraightTruckIngateReviewState>()}},
        {"straightOut",
         {"straightTruckOutgate", "Outgate/OutgateStraightTruck", "straightTruckOutgated",
          ReviewFixtures::updateRecordPath, true, maker<StraightTruckOutgateReviewState>()}},
    };
    return cases.value(kind);
}

const QStringList kinds{"trailerIn", "trailerOut", "truckIn", "truckOut", "straightIn", "straightOut"};

// The page of kind over its visit with the given driver id (by default one that needs no
// registration), its movement answered with response.
std::unique_ptr<ReviewPageRig> rigFor(const PageCase &c, const FakeResponse &response,
                                      const QJsonValue &driverId = QJsonValue("d-1001"))
{
    const QJsonObject visit = ReviewFixtures::withDriver(ReviewFixtures::visit(c.visit), {{"driverId", driverId}});
    auto r = std::make_unique<ReviewPageRig>(visit);
    r->setPage(c.make());
    r->backend.on(c.movementPath, response);
    return r;
}

std::unique_ptr<ReviewPageRig> acceptingRig(const PageCase &c, const QJsonValue &driverId = QJsonValue("d-1001"))
{
    return rigFor(c, FakeResponse::json(ReviewFixtures::answer(c.acceptedAnswer)), driverId);
}

} // namespace

class TestTruckReviewOutcomes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ReviewCase::start()); }
    void cleanup() { DialogHost::instance()->closeAll(); }

    void order_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : kinds)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    // With a driver id of "": registration first where the page registers, never elsewhere;
    // the gate told once the movement was answered and before the record went out.
    void order()
    {
        QFETCH(QString, kind);
        const PageCase c = pageCase(kind);
        auto r = acceptingRig(c, "");
        QVERIFY(r->submit());
        QStringList before;
        if (c.registers)
            before << ReviewFixtures::registerPath;
        before << c.movementPath;
        QCOMPARE(r->pathsAtGate, before);
        QStringList all = before;
        if (!c.recordPath.isEmpty())
            all << c.recordPath;
        QCOMPARE(r->paths(), all);
        QCOMPARE(r->gate.calls.size(), 1);
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        QVERIFY(r->page->accepted());
        QVERIFY(!r->page->canConfirm());
    }

    // A refusal tells no gate and sends no record; the page may be confirmed again.
    void refusal_data() { order_data(); }
    void refusal()
    {
        QFETCH(QString, kind);
        const PageCase c = pageCase(kind);
        auto r = rigFor(c, FakeResponse::json(ReviewFixtures::answer("movementRefused")));
        QVERIFY(r->submit());
        QVERIFY(FakeIdle::wait(&r->backend));
        QCOMPARE(r->paths(), QStringList{c.movementPath});
        QVERIFY(r->gate.calls.isEmpty());
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QVERIFY(r->page->canConfirm());
        QCOMPARE(r->state.page(), 2);
    }

    void failureTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("text");
        const auto json = [](const QJsonValue &v) { return FakeResponse::json(v); };
        const auto refused = [](const QJsonObject &keys) {
            QJsonObject o{{"success", false}};
            for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
                o.insert(it.key(), it.value());
            return FakeResponse::json(o);
        };
        const QString trailerIn = TrailerIngateReviewState::failedText("TRL58821");
        const QString trailerOut = TrailerOutgateReviewState::failedText("TRL58821");
        const QString straightIn = StraightTruckIngateReviewState::refusedText("ST900");
        const QString straightOut = StraightTruckOutgateReviewState::refusedText("ST900");

        // Trailers: the first error, then messages as text, then the fallback.
        QTest::newRow("trailer, messages list")
            << "trailerIn" << refused({{"errors", QJsonArray{}}, {"messages", QJsonArray{"x"}}}) << false << "[x]";
        QTest::newRow("trailer, messages empty")
            << "trailerOut" << refused({{"errors", QJsonArray{}}, {"messages", QJsonArray{}}}) << false << trailerOut;
        QTest::newRow("trailer, messages text")
            << "trailerOut" << refused({{"messages", "Seal missing"}}) << false << "Seal missing";
        QTest::newRow("trailer, first error")
            << "trailerIn" << refused({{"errors", QJsonArray{"TRL58821 is on the yard."}}, {"messages", "ignored"}})
            << false << "TRL58821 is on the yard.";
        QTest::newRow("trailer, null error, no messages")
            << "trailerIn" << refused({{"errors", QJsonArray{QJsonValue::Null}}}) << false << trailerIn;
        QTest::newRow("trailer, connectivity") << "trailerIn" << json(QJsonObject()) << true << "Connectivity Failure";
        QTest::newRow("trailer, not a map") << "trailerOut" << json(QJsonArray{1, 2}) << false << trailerOut;
        QTest::newRow("trailer, success a text")
            << "trailerIn" << json(ReviewFixtures::answer("successNotATruthValue")) << false << trailerIn;
        // An error page in place of an answer: the movement may stand, so no refusal text.
        QTest::newRow("trailer, error status") << "trailerOut" << FakeResponse::raw(500, "text/html", "<h1>down</h1>")
                                               << false << ReviewEnvelope::noAnswerText;
        QTest::newRow("trailer, error status with a map")
            << "trailerOut"
            << FakeResponse::json(QJsonObject{{"success", false}, {"messages", "Yard system down"}}, 500) << false
            << "Yard system down";

        // Trucks: always the default, which names the truck.
        QTest::newRow("truck in, errors and messages")
            << "truckIn" << refused({{"errors", QJsonArray{"no"}}, {"messages", "no"}}) << false
            << TruckIngateReviewState::failedText("trk5521");
        QTest::newRow("truck out, connectivity")
            << "truckOut" << json(QJsonObject()) << true << TruckOutgateReviewState::failedText("T100");
        QTest::newRow("truck out, not a map")
            << "truckOut" << json(QJsonValue("fine")) << false << TruckOutgateReviewState::failedText("T100");

        // Straight trucks: a text first error, the default when errors is absent or its first
        // entry null, the guard text for anything the rule cannot read.
        QTest::newRow("straight, text error")
            << "straightIn" << refused({{"errors", QJsonArray{"Not scheduled"}}}) << false << "Not scheduled";
        QTest::newRow("straight, errors absent")
            << "straightOut" << refused({{"messages", "x"}}) << false << straightOut;
        QTest::newRow("straight, errors null")
            << "straightIn" << refused({{"errors", QJsonValue::Null}}) << false << straightIn;
        QTest::newRow("straight, first error null")
            << "straightOut" << refused({{"errors", QJsonArray{QJsonValue::Null}}}) << false << straightOut;
        QTest::newRow("straight, number error") << "straightIn" << refused({{"errors", QJsonArray{404}}}) << false
                                                << StraightTruckIngateReviewState::guardText;
        QTest::newRow("straight, errors empty") << "straightOut" << refused({{"errors", QJsonArray{}}}) << false
                                                << StraightTruckOutgateReviewState::guardText;
        QTest::newRow("straight, not a map")
            << "straightIn" << json(QJsonArray{}) << false << StraightTruckIngateReviewState::guardText;
        QTest::newRow("straight, connectivity")
            << "straightOut" << json(QJsonObject()) << true << "Connectivity Failure";
    }
    void failureTexts()
    {
        QFETCH(QString, kind);
        QFETCH(FakeResponse, response);
        QFETCH(bool, offline);
        QFETCH(QString, text);
        const PageCase c = pageCase(kind);
        auto r = rigFor(c, response);
        if (offline)
            r->scope.connectivity().set(Connectivity::Offline);
        QVERIFY(r->submit());
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, text);
        QCOMPARE(ReviewAlerts::top().buttons, QStringList{"OK"});
        QVERIFY(r->gate.calls.isEmpty());
        QVERIFY(r->page->canConfirm());
        // OK of an error alert leaves the page and the visit as they were.
        const QJsonObject map = r->page->reviewMap();
        ReviewAlerts::press();
        QCOMPARE(DialogHost::instance()->count(), 0);
        QCOMPARE(r->state.page(), 2);
        QCOMPARE(r->page->reviewMap(), map);
    }

    // A row the body builder cannot read (a number where a text is upper-cased) sends
    // nothing and says so in the page's own text.
    void unreadableRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("trailer in") << "trailerIn"
                                    << "licensePlate" << TrailerIngateReviewState::failedText("TRL58821");
        QTest::newRow("trailer out") << "trailerOut"
                                     << "licensePlate" << TrailerOutgateReviewState::failedText("TRL58821");
        QTest::newRow("straight in") << "straightIn"
                                     << "licensePlate" << StraightTruckIngateReviewState::guardText;
        QTest::newRow("straight out") << "straightOut"
                                      << "equipmentStatus" << StraightTruckOutgateReviewState::guardText;
    }
    void unreadableRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, text);
        const PageCase c = pageCase(kind);
        auto r = acceptingRig(c);
        QJsonObject equipment = r->state.visitEquipment();
        QJsonObject row = equipment.value("data").toArray().first().toObject();
        row.insert(key, 1234);
        equipment.insert("data", QJsonArray{row});
        r->state.updateEquipmentDetails(equipment);
        QVERIFY(r->submit());
        QVERIFY(FakeIdle::wait(&r->backend));
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, text);
        QVERIFY(r->paths().isEmpty());
        QVERIFY(r->gate.calls.isEmpty());
        QVERIFY(r->page->canConfirm());
    }

    // An empty body with 200 is no JSON, so no answer anybody can read: no acceptance, and
    // no refusal either (the movement may stand): the no-answer alert, no gate call, no
    // record, the page as it was.
    void emptyBody_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("trailer in") << "trailerIn" << ReviewEnvelope::noAnswerText;
        QTest::newRow("trailer out") << "trailerOut" << ReviewEnvelope::noAnswerText;
        QTest::newRow("truck in") << "truckIn" << ReviewEnvelope::noAnswerText;
        QTest::newRow("truck out") << "truckOut" << ReviewEnvelope::noAnswerText;
    }
    void emptyBody()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const PageCase c = pageCase(kind);
        auto r = rigFor(c, FakeResponse::raw(200, "application/json", QByteArray()));
        const QJsonObject map = r->page->reviewMap();
        QVERIFY(r->submit());
        QVERIFY(FakeIdle::wait(&r->backend));
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        QCOMPARE(ReviewAlerts::top().message, text);
        QVERIFY(r->gate.calls.isEmpty());
        QCOMPARE(r->paths(), QStringList{c.movementPath});
        QCOMPARE(r->state.page(), 2);
        QCOMPARE(r->page->reviewMap(), map);
        QVERIFY(r->page->canConfirm());
    }

    // The page goes away once its movement was sent: when the backend accepts it the gate is
    // told and the record sent all the same; no dialog opens for a page nobody sees.
    void pageGoneBeforeTheAnswer_data() { order_data(); }
    void pageGoneBeforeTheAnswer()
    {
        QFETCH(QString, kind);
        const PageCase c = pageCase(kind);
        auto r = rigFor(c, FakeResponse::json(ReviewFixtures::answer(c.acceptedAnswer)).heldUntilReleased());
        r->page->confirm();
        QVERIFY(r->backend.waitForHeld(1, 5000, c.movementPath));
        QVERIFY(r->gate.calls.isEmpty());
        r->page.reset();
        QCOMPARE(r->backend.release(), 1);
        QTRY_COMPARE(r->gate.calls.size(), 1);
        QStringList expected{c.movementPath};
        if (!c.recordPath.isEmpty())
            expected << c.recordPath;
        QTRY_COMPARE(r->paths(), expected);
        QVERIFY(FakeIdle::wait(&r->backend));
        QCOMPARE(DialogHost::instance()->count(), 0);
        QVERIFY(!LoadingOverlay::instance()->busy());
    }

    // OK of the success alert: the chooser, then the visit reset; no receipt page for any.
    void okEndsTheVisit_data() { order_data(); }
    void okEndsTheVisit()
    {
        QFETCH(QString, kind);
        const PageCase c = pageCase(kind);
        auto r = acceptingRig(c);
        const quint64 generation = r->state.visitGeneration();
        QVERIFY(r->submit());
        QVERIFY(FakeIdle::wait(&r->backend));
        QCOMPARE(r->state.page(), 2);
        QCOMPARE(ReviewAlerts::top().type, AlertType::success);
        ReviewAlerts::press();
        QCOMPARE(r->state.page(), 0);
        QTRY_COMPARE(r->state.visitGeneration(), generation + 1);
        QCOMPARE(r->state.movementType(), QString());
        QCOMPARE(r->state.equipmentType(), QString());
        QCOMPARE(r->state.page(), 0);
        QCOMPARE(r->state.receiptPdfUrls(), QStringList());
        QVERIFY(!r->paths().contains("Equipment/GetEquipmentReceipts"));
    }
};

QTEST_MAIN(TestTruckReviewOutcomes)
#include "tst_truck_review_outcomes.moc"
