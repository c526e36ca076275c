// The yard-move details step through its state, against the fake backend on loopback:
// the destinations, the yard lookup's answers, the pairs, the write on continuing (the
// length rule, the race rule with an answer held back and a late answer after the step
// has gone, shared by the card steps, are in tst_card_step.cpp); then the step inside the
// yard-move flow after a return from review, and in a real offscreen window with
// screenshots of three pairs.
#include "app_state.h"
#include "backend_http.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "flow_step_host.h"
#include "flow_step_rig.h"
#include "flow_walk.h"
#include "fonts.h"
#include "ingate_flow_state.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "quick_harness.h"
#include "step_kind.h"
#include "step_test_support.h"
#include "typing.h"
#include "yard_move_details_screen.h"
#include "yard_move_flow_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using S = YardMoveDetailsScreenState;
namespace T = YardMoveTexts;

namespace {

// The route under which the tests register the yard lookup's answers.
const QString yardPath = QStringLiteral("Equipment/FindEquipmentOnYard");
const QString number = QStringLiteral("MRDU3312079");

// The parameter lets the record carry the number a test types. The status is LOADED while a fresh
// item says EMPTY, so a stored answer can be told from an untouched item.
QJsonObject yardRecord(const QString &n = number)
{
    return QJsonObject{{"equipmentId", 9101},         {"equipmentNumber", n}, {"equipmentType", "CONTAINER"},
                       {"equipmentStatus", "LOADED"}, {"line", "MRD"},        {"equipmentSize", "40HC"},
                       {"fromLocation", "DUNMARSH"},  {"maxWeight", 30480},   {"currentTare", 3900},
                       {"lastCustomer", "WTE"}};
}

// A yard-move visit with its step and the backend.
struct Rig : StepRig<S>
{

    // Leaves the visit with one CONTAINER item. A terminal on the site list, such as the default,
    // is missing from the destinations offered.
    explicit Rig(const QString &terminal = QStringLiteral("PELLORY"))
    {
        visit.updateEquipmentType(EquipmentType::container);
        visit.clearEquipmentList();
        app.updateTerminal(terminal);
        // Last, so that the step starts from the type, list and terminal set above.
        make();
    }

    // These two change the pair's text and leave the visit's item alone. A test that needs a
    // container change to count as an edit calls containerEdited() itself.
    void chassis(int pair, const QString &text) { step->pairs()->setText(pair, S::ChassisField, text); }
    void container(int pair, const QString &text) { step->pairs()->setText(pair, S::ContainerField, text); }
    // An index past the end gives a default item instead of failing an assertion in the list.
    EquipmentData item(int i) const { return visit.equipmentList().value(i); }
    QStringList texts(int i) const { return step->pairs()->texts(i); }

    // Runs a validation until it ends or shows an alert.
    bool validate(int pair) { return runsToEnd(step->validate(pair)); }
    // The pair holds its texts and a container found on the yard.
    void validated(int pair, const QString &chassisText, const QString &containerText)
    {
        // Registered anew on each call, so that the record returned carries the number of the pair
        // being looked up.
        backend.on(yardPath, FakeResponse::json(found(yardRecord(containerText))));
        chassis(pair, chassisText);
        container(pair, containerText);
        QVERIFY(validate(pair));
        QVERIFY(item(pair).isOnYard);
    }
};

} // namespace

// A pair lives in two places: its texts in step->pairs() and its item in the visit's equipment
// list. A successful validation fills the item, typing changes the text, and forward() copies the
// texts to the items. Many of the tests change one side and check what happened to the other,
// first on the state alone, then inside the flow and last through a window.
class TestYardMoveDetailsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    void cleanup() { endStepTest(); }

    // The kiosk's own terminal is left out whatever its case. An empty or unlisted terminal
    // removes nothing.
    void destinations_data()
    {
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QStringList>("offered");
        const QStringList all{"DUNMARSH", "PELLORY", "TAMSEL"};
        QTest::newRow("no terminal yet") << "" << all;
        QTest::newRow("PELLORY") << "PELLORY" << QStringList{"DUNMARSH", "TAMSEL"};
        QTest::newRow("pellory") << "pellory" << QStringList{"DUNMARSH", "TAMSEL"};
        QTest::newRow("a terminal not on the list") << "ELSEWHERE" << all;
    }
    void destinations()
    {
        QFETCH(QString, terminal);
        QFETCH(QStringList, offered);
        // Mixed case on purpose: "Dunmarsh" must be offered as "DUNMARSH", and "pellory" must be
        // left out for the terminal "PELLORY".
        const QList<YardSite> sites{{"Dunmarsh", 49.2, -123.0}, {"pellory", 49.3, -123.1}, {"TAMSEL", 49.0, -123.2}};
        QCOMPARE(S::destinationsFor(sites, terminal), offered);
        // The step offers the kiosk's own sites the same way.
        Rig r(terminal);
        QCOMPARE(r.step->destinations(), offered);
    }

    // A destination is only one of the list; none at start.
    void choosingADestination()
    {
        Rig r;
        QVERIFY(r.step->selectedDestination().isEmpty());
        r.step->selectDestination("TAMSEL");
        QCOMPARE(r.step->selectedDestination(), QString("TAMSEL"));
        // A refused choice clears the earlier one instead of keeping it: TAMSEL is selected before
        // this call and nothing after it.
        r.step->selectDestination("PELLORY"); // the kiosk's own terminal
        QVERIFY(r.step->selectedDestination().isEmpty());
    }

    void startsFromTheVisit()
    {
        Rig r;
        QCOMPARE(r.visit.equipmentList().size(), 1);
        // The whole item is compared, so the fields not named here must still have their defaults.
        QCOMPARE(r.item(0), (EquipmentData{.equipmentType = "CONTAINER", .equipmentStatus = "EMPTY"}));
        QCOMPARE(r.step->pairs()->count(), 1);
        QCOMPARE(r.step->continueLabel(), T::continueLabel);
        // With a single pair there is nothing to remove.
        QVERIFY(!r.step->canRemove());
        QVERIFY(!r.step->canProceed());
        // -1 stands for no pair being validated.
        QCOMPARE(r.step->validatingIndex(), -1);
    }

    void answers_data()
    {
        QTest::addColumn<QJsonValue>("answer"); // null: the backend is down
        // Above zero it is the HTTP status of the answer. 0 puts the kiosk offline and -1 points
        // the client at an address where the backend is down.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("alert"); // a prefix; "$" in front: a suffix
        QTest::addColumn<bool>("stored");

        QTest::newRow("found") << QJsonValue(found(yardRecord())) << 200 << "" << true;
        // The backend's own error text is passed on to the driver.
        QTest::newRow("an error") << json(R"({"success":false,"errors":["MRDU3312079 is not on the yard."]})") << 404
                                  << T::lookupError(number, "MRDU3312079 is not on the yard.") << false;
        QTest::newRow("no errors") << json(R"({"success":false})") << 404 << T::notOnYard(number) << false;
        // Status 200 does not make it a success; the "success" value in the body decides.
        QTest::newRow("an empty error list")
            << json(R"({"success":false,"errors":[]})") << 200 << T::notOnYard(number) << false;
        // The text "true" is not the truth value true, so this counts as not found even though
        // data is present.
        QTest::newRow("success as a text")
            << json(R"({"success":"true","data":{}})") << 200 << T::notOnYard(number) << false;
        // Here success is true but data is a list, not a map. That is reported as a failed
        // validation, not as a container missing from the yard.
        QTest::newRow("data a list") << QJsonValue(QJsonObject{{"success", true}, {"data", QJsonArray{yardRecord()}}})
                                     << 200 << T::validationFailed(number, "") << false;
        // The number 5 where a text belongs spoils the whole record.
        QTest::newRow("a malformed record") << json(R"({"success":true,"data":{"equipmentNumber":5}})") << 200
                                            << T::validationFailed(number, "") << false;
        QTest::newRow("an answer that is no map")
            << json(R"([{"success":true}])") << 200 << T::validationFailed(number, "") << false;
        // Being offline has its own message, while an unreachable backend in the next row reads
        // like a container that is not on the yard.
        QTest::newRow("no connection") << QJsonValue() << 0 << "$Connectivity Failure" << false;
        QTest::newRow("backend down") << QJsonValue() << -1 << T::notOnYard(number) << false;
    }
    void answers()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(int, status);
        QFETCH(QString, alert);
        QFETCH(bool, stored);
        Rig r;
        // The three ways to answer, chosen by the status column; the answer column is used in the
        // last one.
        if (status == 0)
            r.scope.connectivity().set(Connectivity::Offline);
        else if (status < 0)
            BackendHttp::setBaseUrl(downUrl());
        else
            r.backend.on(yardPath, FakeResponse::json(answer, status));
        Notices seen;
        r.chassis(0, "CH-1");
        r.container(0, number);
        // Taken after typing and before the lookup, so the comparison at the end shows that a
        // failed lookup writes nothing to the visit.
        const QList<EquipmentData> before = r.visit.equipmentList();
        QVERIFY(r.validate(0));
        if (stored) {
            // The validation may still be finishing when validate() returns, so this is polled.
            QTRY_VERIFY(!r.step->isValidating());
            QVERIFY(openAlerts().isEmpty());
            QCOMPARE(seen.seen, QStringList{"success: " + T::validated});
            const EquipmentData item = r.item(0);
            QVERIFY(item.isOnYard);
            QVERIFY(item.isLookedUp);
            QVERIFY(item.yardData);
            QCOMPARE(item.equipmentNumber, number);
            // The lookup stores the chassis text along with the yard's data, although the record
            // has no chassis number.
            QCOMPARE(item.chassisNumber, QString("CH-1"));
            QCOMPARE(item.equipmentType, QString("CONTAINER"));
            // Taken from the record: the item began as EMPTY.
            QCOMPARE(item.equipmentStatus, QString("LOADED"));
            return;
        }
        // From here on the rows are those that fail.
        QTRY_COMPARE(openAlerts().size(), 1);
        const QString shown = openAlerts().first();
        // For "$Connectivity Failure" the mark is cut off and the rest must end the alert. Other
        // rows compare the beginning, so an alert may carry more detail after it.
        if (alert.startsWith('$'))
            QVERIFY2(shown.endsWith(alert.mid(1)), qPrintable(shown));
        else
            QVERIFY2(shown.startsWith(alert), qPrintable(shown));
        QCOMPARE(r.visit.equipmentList(), before);
        // The alert is still open here, so the step and the overlay must be released without
        // waiting for it to be dismissed.
        QVERIFY(!r.step->isValidating());
        QCOMPARE(r.step->validatingIndex(), -1);
        QVERIFY(!LoadingOverlay::instance()->busy());
    }

    // Two validated pairs and one that is merely typed, so that texts and items have to move
    // together even where a pair's text has not reached its item.
    void removingAPairKeepsTheOthers()
    {
        Rig r;
        r.validated(0, "CH-A", "AAAU1111111");
        r.step->addPair();
        r.validated(1, "CH-B", "BBBU2222222");
        r.step->addPair();
        r.chassis(2, "CH-C");
        r.container(2, "CCCU3333333");
        QVERIFY(r.step->canRemove());
        // Copies of the items from before the removal, since their indexes shift: 1 becomes 0 and
        // 2 becomes 1.
        const EquipmentData second = r.item(1);
        const EquipmentData third = r.item(2);

        r.step->removePair(0);
        QCOMPARE(r.visit.equipmentList().size(), 2);
        QCOMPARE(r.step->pairs()->count(), 2);
        // The texts must follow their items, or a pair would show one container and store another.
        QCOMPARE(r.texts(0), QStringList({"CH-B", "BBBU2222222"}));
        QCOMPARE(r.texts(1), QStringList({"CH-C", "CCCU3333333"}));
        QCOMPARE(r.item(0), second);
        QCOMPARE(r.item(1), third);

        r.step->removePair(1);
        QVERIFY(!r.step->canRemove());
        // The last pair stays.
        r.step->removePair(0);
        QCOMPARE(r.visit.equipmentList().size(), 1);
        QCOMPARE(r.texts(0), QStringList({"CH-B", "BBBU2222222"}));
    }

    // Going on takes a truck number, a destination and, for every pair, a chassis text and a
    // container found on the yard. The test starts with all of them in place, takes one away at a
    // time and puts it back, so each refusal has a single cause.
    void whenTheStepMayGoOn()
    {
        Rig r;
        r.step->truck()->setText("TRK-7");
        r.step->selectDestination("TAMSEL");
        r.validated(0, "CH-A", "AAAU1111111");
        QVERIFY(r.step->canProceed());

        // A chassis edit changes only the text; an empty chassis blocks the step.
        r.chassis(0, "  ");
        QVERIFY(!r.step->canProceed());
        QVERIFY(r.item(0).isOnYard);
        QCOMPARE(r.item(0).chassisNumber, QString("CH-A"));
        r.chassis(0, "CH-B");
        QVERIFY(r.step->canProceed());

        // Editing the validated container: no longer on yard, forward disabled.
        r.container(0, "AAAU1111112");
        // Setting the text does not by itself withdraw the validation; this call reports the edit.
        r.step->containerEdited(0);
        QVERIFY(!r.item(0).isOnYard);
        // The edit drops the yard flag but keeps the looked-up number, so until the next
        // validation the item and the text differ.
        QCOMPARE(r.item(0).equipmentNumber, QString("AAAU1111111"));
        QVERIFY(!r.step->canProceed());
        // A new lookup of the changed number makes the pair valid again.
        r.validated(0, "CH-B", "AAAU1111112");
        QVERIFY(r.step->canProceed());

        // A second pair not yet validated, then no truck number, then no destination.
        r.step->addPair();
        QVERIFY(!r.step->canProceed());
        r.step->removePair(1);
        QVERIFY(r.step->canProceed());
        r.step->truck()->setText(" ");
        QVERIFY(!r.step->canProceed());
        r.step->truck()->setText("TRK-7");
        // An empty name is not on the list, so it clears the selection.
        r.step->selectDestination("");
        QVERIFY(!r.step->canProceed());
    }

    void forwardChecksThenWrites_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("toast");
        QTest::newRow("all ready") << ""
                                   << "";
        QTest::newRow("a container empty") << "container" << T::enterAll;
        // Messages count pairs from 1, so the pair at index 1 is named as 2.
        QTest::newRow("pair 2 not validated") << "unvalidated" << T::validateFirst(2);
        QTest::newRow("no destination") << "destination" << T::fillAll;
        QTest::newRow("no chassis") << "chassis" << T::fillAll;
    }
    void forwardChecksThenWrites()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, toast);
        Rig r;
        // The blanks around it must be gone in the visit: "  TRK-7 " is stored as "TRK-7".
        r.step->truck()->setText("  TRK-7 ");
        r.step->selectDestination("DUNMARSH");
        r.validated(0, "CH-A", "AAAU1111111");
        r.step->addPair();
        r.validated(1, "CH-B", "BBBU2222222");
        // Texts typed after the lookup reach the items on continuing, trimmed.
        r.chassis(1, " CH-B2 ");
        // The container case blanks the text without containerEdited(), so the item still counts
        // as on the yard and the check on the text has to catch it. The unvalidated case reports
        // its edit, which drops the flag.
        if (spoil == "container")
            r.container(1, " ");
        else if (spoil == "unvalidated") {
            r.container(1, "BBBU2222223");
            r.step->containerEdited(1);
        } else if (spoil == "destination")
            r.step->selectDestination("");
        else if (spoil == "chassis")
            r.chassis(0, "");
        // Taken after the spoiling, because containerEdited() has already changed an item by then.
        const QList<EquipmentData> before = r.visit.equipmentList();
        Notices seen;
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);

        r.step->forward();
        r.step->forward(); // a double tap moves on once
        if (!toast.isEmpty()) {
            // A refused step may be tried again, and each try shows its toast.
            QCOMPARE(seen.seen, QStringList({"toast: " + toast, "toast: " + toast}));
            QCOMPARE(moves.size(), 0);
            // The checks come before any writing: one bad pair keeps the truck number, the
            // destination and the good pair out of the visit as well.
            QCOMPARE(r.visit.equipmentList(), before);
            QVERIFY(r.visit.truckNumber().isEmpty());
            QVERIFY(r.visit.toLocation().isEmpty());
            return;
        }
        QCOMPARE(moves.size(), 1);
        QVERIFY(seen.seen.isEmpty());
        QCOMPARE(r.visit.truckNumber(), QString("TRK-7"));
        QCOMPARE(r.visit.toLocation(), QString("DUNMARSH"));
        QCOMPARE(r.visit.equipmentList().size(), 2);
        // The expected items are the earlier ones with the texts put in, so what the lookup stored
        // has to survive the write.
        QCOMPARE(r.item(0), before.at(0).copyWith({.chassisNumber = "CH-A"}));
        QCOMPARE(r.item(1), before.at(1).copyWith({.chassisNumber = "CH-B2", .equipmentNumber = "BBBU2222222"}));
        QVERIFY(r.item(1).isOnYard);
    }

    // Back from review: the controller restores the rows before the step is made.
    void aReturnFromReviewInTheFlow()
    {
        FlowRig<YardMoveFlowControllerState> rig(true, placeholdersBut({StepKind::YardMoveDetails}));
        rig.app.updateTerminal("PELLORY");
        rig.app.updateMovementType("YARD-MOVE");
        // The saved visit has to be in the app state before start(), which restores from it.
        rig.app.updateDriverDetails(
            QJsonObject{{"isDriverFound", true},
                        {"driverDetails", QJsonObject{{"transportationNumber", "TRK-9"}, {"toLocation", "TAMSEL"}}}});
        // The saved rows carry the yard flags but no yard record, and that is enough for the step
        // to go on without a new lookup.
        const QJsonObject row1{{"equipmentNumber", "AAAU1111111"},
                               {"equipmentType", "CONTAINER"},
                               {"chassisNumber", "CH-A"},
                               {"isOnYard", true},
                               {"isLookedUp", true}};
        const QJsonObject row2{{"equipmentNumber", "BBBU2222222"},
                               {"equipmentType", "CONTAINER"},
                               {"chassisNumber", "CH-B"},
                               {"isOnYard", true},
                               {"isLookedUp", true}};
        rig.app.updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", QJsonArray{row1, row2}}});
        rig.controller.start();
        QCOMPARE(rig.walk.stepName(), QString("YardMoveDetailsScreen"));
        auto *step = qobject_cast<S *>(rig.walk.shown());
        QVERIFY(step);
        QCOMPARE(step->truck()->text(), QString("TRK-9"));
        QCOMPARE(step->pairs()->count(), 2);
        QCOMPARE(step->pairs()->texts(0), QStringList({"CH-A", "AAAU1111111"}));
        QCOMPARE(step->pairs()->texts(1), QStringList({"CH-B", "BBBU2222222"}));
        QVERIFY(rig.controller.visit()->equipmentList().at(0).isOnYard);
        QVERIFY(rig.controller.visit()->equipmentList().at(1).isOnYard);
        // The destination is chosen again; then the step goes on to review.
        QVERIFY(step->selectedDestination().isEmpty());
        QVERIFY(!step->canProceed());
        step->selectDestination("DUNMARSH");
        QVERIFY(step->canProceed());
        step->forward();
        QVERIFY(rig.walk.completed());
    }

    void inAWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    // Uses real key events and taps where the tests above call the state directly, so it also
    // covers the wiring between the fields and the state.
    void inAWindow()
    {
        QFETCH(QSize, size);
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on(yardPath, FakeResponse::json(found(yardRecord())));
        FlowStepRig rig;
        rig.visit.updateEquipmentType(EquipmentType::container);
        rig.visit.clearEquipmentList();
        rig.app.updateTerminal("PELLORY");
        QVERIFY2(rig.load(size, 2), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<S *>(rig.show(StepKind::YardMoveDetails));
        QVERIFY(step);
        QVERIFY(rig.shows("containerNumber_0"));
        // The button exists but stays hidden while there is one pair.
        QVERIFY(!rig.find("removeChassis_0")->isVisible());
        QCOMPARE(rig.text("flowForwardLabel"), T::continueLabel);

        // Typing filters and upper-cases; Enter looks the number up.
        QQuickItem *truck = ScreenRig::below(rig.find("truckNumber"), "kioskTextInput");
        QVERIFY(truck);
        truck->forceActiveFocus();
        Typing::type(rig.window(), "trk-7 9");
        // The truck field drops the blank but keeps the hyphen: "trk-7 9" becomes "TRK-79".
        QCOMPARE(step->truck()->text(), QString("TRK-79"));
        QQuickItem *chassis = ScreenRig::below(rig.find("chassisNumber_0"), "kioskTextInput");
        chassis->forceActiveFocus();
        Typing::type(rig.window(), "ch-1");
        QQuickItem *input = ScreenRig::below(rig.find("containerNumber_0"), "kioskTextInput");
        QVERIFY(input);
        input->forceActiveFocus();
        Typing::type(rig.window(), "mrdu-331 2079");
        // The container field drops both the hyphen and the blank, so "mrdu-331 2079" becomes the
        // number in the registered record.
        QCOMPARE(step->pairs()->text(0, S::ContainerField), number);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        // The answer arrives over loopback through the event loop, so the result is polled.
        QTRY_VERIFY(rig.visit.equipmentList().at(0).isOnYard);
        QTRY_VERIFY(!step->isValidating());
        QTRY_COMPARE(rig.find("validate_0")->property("text").toString(), QString("Validated"));
        // Typed as "ch-1": upper-cased in the field and stored by the lookup of the container.
        QCOMPARE(rig.visit.equipmentList().at(0).chassisNumber, QString("CH-1"));

        // Three pairs; the second's texts typed.
        QVERIFY(rig.tap("addChassis"));
        QVERIFY(rig.tap("addContainer"));
        QVERIFY(rig.shows("containerNumber_2"));
        // Set through the pairs rather than by keys; these texts must turn up in the first row
        // once pair 1 is removed.
        step->pairs()->setText(1, S::ChassisField, "CH-2");
        step->pairs()->setText(1, S::ContainerField, "HLXU8122408");
        QVERIFY(rig.find("removeChassis_0")->isVisible());
        step->selectDestination("TAMSEL");
        QTRY_COMPARE(ScreenRig::below(rig.find("toLocation"), "kioskTextInput")->property("text").toString(),
                     QString("TAMSEL"));
        rig.screenshot(QStringLiteral("yard_move_details_%1").arg(QTest::currentDataTag()));

        // Everything to tap is inside the window and at least 44 px in both directions.
        const QRect window(QPoint(0, 0), size);
        // The list includes a button of the second pair, so a row added later has to fit the
        // window too.
        for (const char *name : {"truckNumber", "toLocation", "addChassis", "addContainer", "chassisNumber_0",
                                 "removeChassis_0", "containerNumber_0", "validate_1"}) {
            const QRect r = rig.rectOf(QString::fromLatin1(name));
            QVERIFY2(window.contains(r), name);
            QVERIFY2(r.height() >= 44 && r.width() >= 44,
                     qPrintable(QStringLiteral("%1 is %2 x %3 px").arg(name).arg(r.width()).arg(r.height())));
        }

        // Typing into the validated number turns its button back to "Validate".
        input->forceActiveFocus();
        // The character is added to the validated number. Here the field itself reports the edit,
        // with no call to containerEdited() from the test.
        Typing::type(rig.window(), "1");
        QTRY_COMPARE(rig.find("validate_0")->property("text").toString(), QString("Validate"));
        QVERIFY(!rig.visit.equipmentList().at(0).isOnYard);

        // Remove Chassis on pair 1: the later pairs move up with their texts.
        QVERIFY(rig.tap("removeChassis_0"));
        // Rows are numbered by position, so going from three pairs to two makes the highest index
        // disappear, not index 0.
        QTRY_VERIFY(rig.gone("containerNumber_2"));
        QCOMPARE(step->pairs()->texts(0), QStringList({"CH-2", "HLXU8122408"}));
    }
};

QTEST_MAIN(TestYardMoveDetailsScreen)
#include "tst_yard_move_details_screen.moc"
