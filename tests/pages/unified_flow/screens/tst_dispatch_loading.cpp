// The dispatch load and the open yard move: the merge into AppState's rows, weights made
// whole, late answers for another visit, and the open move's fresh rows, chassis and
// driver keys.
#include "app_state.h"
#include "dispatch_loading.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fixture.h"
#include "ingate_flow_state.h"
#include "loading_overlay.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// A name that isn't in the file gives an empty object, not an error. A misspelt name therefore
// shows up as a load without records.
QJsonObject fixture(const char *name)
{
    return Fixture::json("backend/driver_lookups.json").toObject().value(QLatin1String(name)).toObject();
}

QJsonArray rowsOf(const AppState &app)
{
    return app.visitEquipment().value("data").toArray();
}

// Replaces the whole equipment object, not just the rows. Tests that count changes set up their
// spy after this call, so that the preparation isn't counted.
void setRows(AppState &app, const QJsonArray &rows)
{
    app.updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", rows}});
}

using Interruption = std::function<void(AppState &, IngateFlowState &)>;

} // namespace

// Lets QTest carry the function type in a data column, so that each row of
// aLateAnswerChangesNothing_data can bring its own interruption.
Q_DECLARE_METATYPE(Interruption)

class TestDispatchLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { LoadingOverlay::instance()->setToastDuration(10); }

    void twoRecordsAndOneRow()
    {
        AppState app;
        setRows(app, {QJsonObject{{"containerNumber", "TYPED0000001"}, {"isLookedUp", true}}});
        QSignalSpy changed(&app, &AppState::changed);
        // Records are merged by position: record 0 goes onto the existing row, and record 1 finds
        // no row and is appended. Both have to arrive in a single change, since listeners would
        // otherwise see a half-merged list.
        DispatchLoading::dispatchEquipmentFormatter(&app, fixture("dispatch").value("data").toArray());
        QCOMPARE(changed.size(), 1);
        const QJsonArray rows = rowsOf(app);
        QCOMPARE(rows.size(), 2);
        const QJsonObject first = rows.at(0).toObject();
        const QJsonObject second = rows.at(1).toObject();
        // The dispatch keys win; the row's other keys stay.
        QCOMPARE(first.value("isLookedUp"), QJsonValue(true));
        QCOMPARE(first.value("containerNumber"), QJsonValue("MRDU2045189"));
        // The entire row is compared, so a key that is added or dropped by the merge fails too.
        // The container's number is written under both containerNumber and equipmentNumber, and it
        // replaces TYPED0000001.
        QCOMPARE(first, (QJsonObject{{"isLookedUp", true},
                                     {"bookingNumber", "BKG-77301"},
                                     {"fromLocation", "DUNMARSH"},
                                     {"customerName", "WTE"},
                                     {"line", "MRD"},
                                     {"equipmentSize", "40GP"},
                                     {"containerNumber", "MRDU2045189"},
                                     {"equipmentNumber", "MRDU2045189"},
                                     {"equipmentStatus", "LOADED"},
                                     {"sealNumber", "SL120044"},
                                     {"tare", "3751"},
                                     {"maxWeight", "30480"}}));
        QCOMPARE(second.value("equipmentNumber"), QJsonValue("HLXU8122408"));
        QCOMPARE(second.value("tare"), QJsonValue("2200"));
        // An empty text is a value of its own and stays empty; null is kept for what is absent or
        // can't be read, as the next test shows.
        QCOMPARE(second.value("maxWeight"), QJsonValue(""));
        QCOMPARE(second.value("sealNumber"), QJsonValue(""));
        QCOMPARE(app.visitEquipment().value("currentIndex"), QJsonValue(0));
    }

    void incompleteRecordsReadAsAbsent()
    {
        AppState app;
        setRows(app, {QJsonObject{{"keep", 1}}, QJsonValue("not a row")});
        // Each record is broken in another way: no container details, not an object at all, and
        // details that are a text. None may be skipped, since skipping one would shift the later
        // records onto the wrong rows.
        const QJsonArray records{QJsonObject{{"bookingNumber", "BKG-1"}}, QJsonValue(7),
                                 QJsonObject{{"containerDetails", "text"}}};
        DispatchLoading::dispatchEquipmentFormatter(&app, records);
        const QJsonArray rows = rowsOf(app);
        // Three records over two rows give three rows. The second row was a text and becomes an
        // object like the others.
        QCOMPARE(rows.size(), 3);
        const QJsonObject first = rows.at(0).toObject();
        QCOMPARE(first.value("keep"), QJsonValue(1));
        QCOMPARE(first.value("bookingNumber"), QJsonValue("BKG-1"));
        for (const QJsonValue &row : rows)
            for (const char *key : {"containerNumber", "equipmentNumber", "tare", "maxWeight", "line"}) {
                // The keys have to be there with a null, not be left out. The first check names
                // the key in its message, which the comparison alone would not do.
                QVERIFY2(row.toObject().contains(QLatin1String(key)), key);
                QCOMPARE(row.toObject().value(QLatin1String(key)), QJsonValue(QJsonValue::Null));
            }
    }

    void madeWhole_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QJsonValue>("expected");
        const QJsonValue null(QJsonValue::Null);
        // Halves round away from zero on both sides: 2250.5 becomes 2251 and -2250.5 becomes
        // -2251, while 2250.4 goes down to 2250.
        QTest::newRow("2250.5") << QJsonValue("2250.5") << QJsonValue("2251");
        QTest::newRow("2250.4") << QJsonValue("2250.4") << QJsonValue("2250");
        QTest::newRow("-2250.5") << QJsonValue("-2250.5") << QJsonValue("-2251");
        // Rounding -0.4 gives a negative zero in floating point, which would print as "-0". The
        // sign must not reach the row.
        QTest::newRow("-0.4") << QJsonValue("-0.4") << QJsonValue("0");
        QTest::newRow("blanks around") << QJsonValue(" 30480 ") << QJsonValue("30480");
        QTest::newRow("abc") << QJsonValue("abc") << null;
        // Empty and unreadable are told apart: an empty text stays as it is, while "abc" in the
        // row above turns into null.
        QTest::newRow("empty") << QJsonValue("") << QJsonValue("");
        QTest::newRow("nan") << QJsonValue("nan") << null;
        QTest::newRow("inf") << QJsonValue("inf") << null;
        QTest::newRow("-inf") << QJsonValue("-inf") << null;
        // Too large for a double, so it reads as infinite or as a failed conversion and has to end
        // as null, like the spelled-out infinities above.
        QTest::newRow("1e400") << QJsonValue("1e400") << null;
        // Finite, but far beyond every integer type, so rounding must not pass through an integer.
        // The expected text is built from the same double, since its digits are not those of a
        // neat power of ten.
        QTest::newRow("out of integer range") << QJsonValue("1e300") << QJsonValue(QString::number(1e300, 'f', 0));
        // Numbers sent as JSON numbers also come out as texts, so the rows hold weights in one
        // form whichever way they were sent. A truth value is not a number and gives null.
        QTest::newRow("JSON number") << QJsonValue(2250.5) << QJsonValue("2251");
        QTest::newRow("JSON whole number") << QJsonValue(30480) << QJsonValue("30480");
        QTest::newRow("truth value") << QJsonValue(true) << null;
        QTest::newRow("null") << null << null;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << null;
    }

    void madeWhole()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QJsonValue, expected);
        QCOMPARE(DispatchLoading::madeWhole(value), expected);
    }

    void theLoadMergesWhatTheBackendSends_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<int>("rows"); // after the load; 0: unchanged
        QTest::newRow("two records") << FakeResponse::json(fixture("dispatch")) << 2;
        QTest::newRow("none") << FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonArray()}}) << 0;
        // The refused answer carries a data list on purpose: it must not be merged just because it
        // is there.
        QTest::newRow("refused") << FakeResponse::json(QJsonObject{{"success", false}, {"data", QJsonArray{1}}}, 400)
                                 << 0;
        QTest::newRow("data not a list") << FakeResponse::json(
                                                QJsonObject{{"success", true}, {"data", QJsonObject{{"a", 1}}}})
                                         << 0;
        // The status is 200 but the body breaks off after one brace, so success can't be judged by
        // the status alone.
        QTest::newRow("not JSON") << FakeResponse::raw(200, "application/json", "{") << 0;
    }

    void theLoadMergesWhatTheBackendSends()
    {
        QFETCH(FakeResponse, response);
        QFETCH(int, rows);
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Dispatch/GetDispatch", response);
        AppState app;
        setRows(app, {QJsonObject{{"keep", 1}}});
        // The whole equipment object is kept for the comparison, so the rows marked 0 also prove
        // that currentIndex is untouched, not only the list.
        const QJsonObject before = app.visitEquipment();
        QCoro::waitFor(DispatchLoading::updateEquipmentDetailsFromDispatch(&app, "d-1001"));
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.lastRequest().path, QString("Dispatch/GetDispatch"));
        // The body is compared in full: the driver asked for and the fixed status text are all
        // that is sent.
        QCOMPARE(backend.lastRequest().json(),
                 QJsonValue(QJsonObject{{"driverId", "d-1001"}, {"status", "IN PROGRESS"}}));
        if (rows == 0)
            QCOMPARE(app.visitEquipment(), before);
        else
            QCOMPARE(rowsOf(app).size(), rows);
    }

    void aLateAnswerChangesNothing_data()
    {
        QTest::addColumn<Interruption>("interruption");
        QTest::newRow("reset") << Interruption([](AppState &app, IngateFlowState &) { app.resetState(); });
        // The rows written here come from an empty visit, so they differ from the fixture's. A
        // dispatch answer that still got through would be seen as a change.
        QTest::newRow("hand-over") << Interruption([](AppState &app, IngateFlowState &visit) {
            // What a flow's hand-over does: a new generation, then its own rows.
            app.advanceVisitGeneration();
            app.updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", visit.buildEquipmentDetailsList()}});
        });
        // The open move writes its own rows and advances the generation, as theOpenMove checks. A
        // dispatch load begun earlier belongs to the state before it and has to give way.
        QTest::newRow("open-move write") << Interruption([](AppState &app, IngateFlowState &visit) {
            DispatchLoading::equipmentDataFormatter(&app, &visit, fixture("openYardMove").value("data").toArray());
        });
        // An empty function is the mark for destroying the state itself. The test body checks for
        // it before calling, since calling an empty std::function throws.
        QTest::newRow("application state gone") << Interruption();
    }

    void aLateAnswerChangesNothing()
    {
        QFETCH(Interruption, interruption);
        FakeBackend backend;
        BackendScope scope(backend);
        // The delay keeps the answer away while the interruption runs. That code doesn't return to
        // the event loop, so the order of request, interruption and answer is fixed.
        backend.on("Dispatch/GetDispatch", FakeResponse::json(fixture("dispatch")).delayed(100));
        // Held by pointer so that one row can destroy it in the middle of a load. The load must
        // then notice that the state is gone before it touches it.
        auto app = std::make_unique<AppState>();
        IngateFlowState visit;
        setRows(*app, {QJsonObject{{"keep", 1}}});

        // Started before the interruption, finished after it.
        QCoro::Task<> load = DispatchLoading::updateEquipmentDetailsFromDispatch(app.get(), "d-1001");
        if (interruption)
            interruption(*app, visit);
        else
            app.reset();
        // Taken after the interruption, because its own writes are legitimate and form the
        // baseline. The spy is made at the same point for the same reason.
        const QJsonObject rows = app ? app->visitEquipment() : QJsonObject();
        std::unique_ptr<QSignalSpy> changed;
        if (app)
            changed = std::make_unique<QSignalSpy>(app.get(), &AppState::changed);

        QCoro::waitFor(std::move(load));
        // The request itself is kept.
        QCOMPARE(backend.requests().size(), 1);
        // With the state destroyed there is nothing left to compare; that row passes if the load
        // comes to its end without a crash.
        if (app) {
            QCOMPARE(app->visitEquipment(), rows);
            QCOMPARE(changed->size(), 0);
        }
    }

    void theDetachedLoadMergesOnItsOwn()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Dispatch/GetDispatch", FakeResponse::json(fixture("dispatch")));
        AppState app;
        QSignalSpy changed(&app, &AppState::changed);
        // Nothing is returned to wait on, so the change signal is the sign that the load is done.
        // The spy has to exist before the start, and wait() gives up with false if no change
        // comes.
        DispatchLoading::startUpdateEquipmentDetailsFromDispatch(&app, "d-1001");
        QVERIFY(changed.wait());
        QCOMPARE(rowsOf(app).size(), 2);
    }

    void theGenerationAdvancesSilentlyAndOnReset()
    {
        AppState app;
        const quint64 first = app.visitGeneration();
        QSignalSpy changed(&app, &AppState::changed);
        app.advanceVisitGeneration();
        // Compared for being different, not for being one higher: callers may rely on the number
        // changing and on nothing else about it.
        QVERIFY(app.visitGeneration() != first);
        // Silent: nobody rebuilds for it.
        QCOMPARE(changed.size(), 0);
        const quint64 second = app.visitGeneration();
        // A reset moves the generation on by itself. That is how an answer begun before the reset
        // can be recognised as belonging to another visit.
        app.resetState();
        QVERIFY(app.visitGeneration() != second);
    }

    void theOpenMove()
    {
        AppState app;
        // The terminal is where the move ends: it comes back as toLocation below, while
        // fromLocation is taken from the records.
        app.updateTerminal("DUNMARSH");
        // An abandoned visit left rows behind.
        setRows(app, {QJsonObject{{"containerNumber", "STALE0000001"}, {"damaged", true}},
                      QJsonObject{{"containerNumber", "STALE0000002"}}});
        IngateFlowState visit;
        // A key that the open move doesn't supply. It has to survive, which shows that the driver
        // details are merged and not replaced.
        visit.updateDriverDetailsMap(QJsonObject{{"firstName", "Marie"}});
        const quint64 generation = app.visitGeneration();
        QSignalSpy visitChanged(&visit, &IngateFlowState::changed);

        DispatchLoading::equipmentDataFormatter(&app, &visit, fixture("openYardMove").value("data").toArray());

        QVERIFY(app.visitGeneration() != generation);
        // All the driver keys arrive in one change of the visit, so listeners don't see a truck
        // without its locations.
        QCOMPARE(visitChanged.size(), 1);
        const QJsonObject driver = visit.driverDetails();
        QCOMPARE(driver.value("transportationNumberId"), QJsonValue("302"));
        QCOMPARE(driver.value("transportationNumber"), QJsonValue("TRK-5521"));
        QCOMPARE(driver.value("fromLocation"), QJsonValue("PELLORY"));
        QCOMPARE(driver.value("toLocation"), QJsonValue("DUNMARSH"));
        QCOMPARE(driver.value("firstName"), QJsonValue("Marie"));
        QCOMPARE(app.chassisNumbers(), QStringList({"CHZ204417", "CHZ204418"}));

        // One fresh row: nothing of the abandoned visit.
        const QJsonArray rows = rowsOf(app);
        QCOMPARE(rows.size(), 1);
        // Several values are stored under two names, for example 9102 as id and equipmentId, and
        // LGR as lastCustomer and customerName. The full comparison also proves that "damaged"
        // from the stale row is gone.
        QCOMPARE(rows.at(0).toObject(), (QJsonObject{{"equipmentType", "CONTAINER"},
                                                     {"id", 9102},
                                                     {"equipmentId", 9102},
                                                     {"equipmentNumber", "HLXU8122408"},
                                                     {"containerNumber", "HLXU8122408"},
                                                     {"equipmentSize", "20GP"},
                                                     {"equipmentStatus", "LOADED"},
                                                     {"line", "HLX"},
                                                     {"lastCustomer", "LGR"},
                                                     {"customerName", "LGR"},
                                                     {"lastReferenceNumber", "BKG-55120"},
                                                     {"referenceNumber", "BKG-55120"},
                                                     {"currentSealNumber", "SL884211"},
                                                     {"sealNumber", "SL884211"},
                                                     {"isValidatedByDriver", false},
                                                     {"isScheduled", true}}));
    }

    void openMovesWithoutWhatTheyUsuallyCarry_data()
    {
        QTest::addColumn<QJsonArray>("records");
        QTest::addColumn<QStringList>("chassis");
        QTest::newRow("no yard-move movement, no containers")
            << QJsonArray{QJsonObject{
                   {"equipmentType", "CHASSIS"},
                   {"equipmentNumber", "CHZ1"},
                   {"movements", QJsonArray{QJsonObject{{"movementType", "IN-GATE"}, {"transportationNumber", "T1"}}}}}}
            << QStringList{"CHZ1"};
        QTest::newRow("no movements list, a chassis without a number")
            << QJsonArray{QJsonObject{{"equipmentType", "CHASSIS"}, {"movements", "none"}},
                          QJsonObject{{"equipmentType", "CHASSIS"}, {"equipmentNumber", "CHZ2"}}, QJsonValue(3)}
            << QStringList{"CHZ2"};
        QTest::newRow("empty") << QJsonArray() << QStringList();
    }

    void openMovesWithoutWhatTheyUsuallyCarry()
    {
        QFETCH(QJsonArray, records);
        QFETCH(QStringList, chassis);
        AppState app;
        app.updateTerminal("PELLORY");
        setRows(app, {QJsonObject{{"keep", 1}}});
        const QJsonObject rows = app.visitEquipment();
        IngateFlowState visit;
        DispatchLoading::equipmentDataFormatter(&app, &visit, records);
        const QJsonObject driver = visit.driverDetails();
        // Missing values are written as empty texts, even for an empty list of records. toLocation
        // is filled all the same, since it comes from the terminal and not from the records.
        for (const char *key : {"transportationNumberId", "transportationNumber", "fromLocation"})
            QCOMPARE(driver.value(QLatin1String(key)), QJsonValue(""));
        QCOMPARE(driver.value("toLocation"), QJsonValue("PELLORY"));
        QCOMPARE(app.chassisNumbers(), chassis);
        // No containers: the rows stay as they were.
        QCOMPARE(app.visitEquipment(), rows);
    }
};

QTEST_MAIN(TestDispatchLoading)
#include "tst_dispatch_loading.moc"
