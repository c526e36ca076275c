// The container out-gate step through its state, against the fake backend on loopback:
// the yard lookup with its request, item and notices; failures and malformed answers;
// adding and removing cards (the key rules, the race rule with an answer held back and a
// late answer, shared by the card steps, are in tst_card_step.cpp). Then the step in a
// real offscreen window with screenshots of an open and a validated card.
#include "app_state.h"
#include "backend_http.h"
#include "blank_items.h"
#include "container_outgate_screen.h"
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
#include "outgate_flow_controller.h"
#include "screenshot.h"
#include "step_kind.h"
#include "step_test_support.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using S = ContainerOutgateScreenState;
namespace T = ContainerOutgateTexts;

namespace {

// One constant both registers the fake answer and checks the path of the request, so the two
// cannot drift apart.
const QString yardPath = QStringLiteral("Equipment/FindEquipmentOnYard");
// The same number as in yardRecord, in the normalised form the tests expect after typing it with
// spaces, a dash or in lower case.
const QString number = QStringLiteral("MRDU2045189");

// An answer's record with status LOADED, which differs from the EMPTY that a record without a
// status ends with. The customer name is followed later into the window and into the review row.
const QJsonObject yardRecord{{"equipmentNumber", "MRDU2045189"},
                             {"equipmentStatus", "LOADED"},
                             {"line", "MRD"},
                             {"equipmentSize", "40HC"},
                             {"customerName", "Westbay Traders"}};

// Ties a visit, the fake backend and one step together for the tests that need no window. With
// start false the step is not made yet, so a test can fill the visit first and then call make()
// itself.
struct Rig : StepRig<S>
{

    explicit Rig(bool start = true)
    {
        // The type is set before make(), so the step already finds a container visit when it is
        // created.
        visit.updateEquipmentType(EquipmentType::container);
        if (start)
            make();
    }

    // Sets the card's text only. It does not report an edit, so an item that was on the yard stays
    // so until numberEdited() is called.
    void type(int card, const QString &text) { step->cards()->setText(card, S::NumberField, text); }
    // Returns a copy, so a result kept in a variable is a snapshot that later steps cannot change.
    // An index past the end gives a default item instead of an assertion.
    EquipmentData item(int i) const { return visit.equipmentList().value(i); }

    // True means that the lookup ran to its end, not that the container was found: the failure
    // tests expect true here as well.
    bool validate(int card) { return runsToEnd(step->validate(card)); }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name. Each test builds its own rig, so no visit or card passes from one to the next.
class TestContainerOutgateScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    // Qt Test calls this after each test function and each data row, also when that row failed.
    void cleanup() { endStepTest(); }

    void aFreshVisitShowsOneBlankCard()
    {
        Rig r;
        QCOMPARE(r.visit.equipmentList().size(), 1);
        QCOMPARE(r.item(0), BlankItems::blank("CONTAINER"));
        QCOMPARE(r.step->cards()->count(), 1);
        QVERIFY(!r.step->canRemove());
        QVERIFY(!r.step->canProceed());
        // Forward without every container validated says so and stays.
        Notices seen;
        // The spy and the notices are set up before forward(), because neither would see something
        // that was emitted earlier.
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        r.step->forward();
        QCOMPARE(moves.size(), 0);
        QCOMPARE(seen.seen, QStringList{"toast: " + T::validateAll});
    }

    void aContainerOnTheYardIsStored_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("status");
        QTest::newRow("a full record") << yardRecord << "LOADED";
        // The smallest record: its lower-case number must not replace the normalised one in the
        // item, and the missing status becomes EMPTY.
        QTest::newRow("no equipmentStatus") << QJsonObject{{"equipmentNumber", "mrdu2045189"}} << "EMPTY";
    }
    void aContainerOnTheYardIsStored()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, status);
        Rig r;
        r.backend.on(yardPath, FakeResponse::json(found(record)));
        Notices seen;
        // The overlay is down again once validate() has returned, so only a spy connected
        // beforehand can prove that it was shown and with which text.
        QSignalSpy overlay(LoadingOverlay::instance(), &LoadingOverlay::shown);
        // The spaces around the number must be gone in both the request and the stored item.
        r.type(0, "  " + number + " ");
        QVERIFY(r.validate(0));

        QCOMPARE(r.backend.requests().size(), 1);
        QCOMPARE(r.backend.requests().first().path, yardPath);
        // Whole objects are compared, so an extra or a missing key fails. A default QJsonValue is
        // JSON null: searchDate has to be sent as null, not left out.
        QCOMPARE(r.backend.requests().first().json(), QJsonValue(QJsonObject{{"equipmentNumber", number},
                                                                             {"equipmentType", "CONTAINER"},
                                                                             {"transportationCompanyCode", ""},
                                                                             {"searchDate", QJsonValue()}}));
        // The expectation uses the same conversion as a yard record gets, then sets the number
        // from the card. In the second row "mrdu2045189" in the record therefore becomes
        // "MRDU2045189" in the item.
        const EquipmentData expected =
            EquipmentData::fromYard(record, "CONTAINER").value().copyWith({.equipmentNumber = number});
        QCOMPARE(r.item(0), expected);
        QVERIFY(r.item(0).isOnYard);
        // The raw record is kept as it was received, so in the second row it still holds the
        // lower-case number.
        QCOMPARE(r.item(0).yardData, std::optional<QJsonObject>(record));
        QCOMPARE(r.item(0).equipmentStatus, status);
        QCOMPARE(seen.seen, QStringList{"success: " + T::found});
        QCOMPARE(overlay.first().first().toString(), T::validating);
        QVERIFY(openAlerts().isEmpty());
        QVERIFY(r.step->canProceed());
        QVERIFY(!r.step->isValidating());
        QVERIFY(!LoadingOverlay::instance()->busy());

        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        r.step->forward();
        QCOMPARE(moves.size(), 1);
    }

    void failures_data()
    {
        QTest::addColumn<QJsonValue>("body"); // "offline", "down": no answer of the backend
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("alert");
        // A usable entry in errors is passed on in the alert. An empty list, a null entry or no
        // list falls back to the plain not-on-yard text, whatever the HTTP status.
        QTest::newRow("errors [X]") << json(R"({"success":false,"errors":["X"]})") << 404 << T::refused(number, "X");
        QTest::newRow("errors []") << json(R"({"success":false,"errors":[]})") << 404 << T::notOnYard(number);
        QTest::newRow("errors [null]") << json(R"({"success":false,"errors":[null]})") << 404 << T::notOnYard(number);
        QTest::newRow("no errors") << json(R"({"success":false})") << 200 << T::notOnYard(number);
        // Only the boolean true counts as success; the text "true" is treated like a refusal.
        QTest::newRow("success not true") << json(R"({"success":"true","data":{}})") << 200 << T::notOnYard(number);
        // From here on success is true but the record is unusable. The alert then names what is
        // wrong with the data and does not claim that the container is missing.
        QTest::newRow("data a list") << json(R"({"success":true,"data":[{"equipmentNumber":"X"}]})") << 200
                                     << T::failed(number, "the yard record is a list, not a map");
        QTest::newRow("data absent") << json(R"({"success":true})") << 200
                                     << T::failed(number, "the yard record is no map, not a map");
        QTest::newRow("line a number") << json(R"({"success":true,"data":{"line":7}})") << 200
                                       << T::failed(number, "Yard record: \"line\" must be a text");
        // The client's own answers: no connection names its reason; a refused request none.
        QTest::newRow("no connection") << QJsonValue("offline") << 0 << T::refused(number, "Connectivity Failure");
        QTest::newRow("backend down") << QJsonValue("down") << 0 << T::notOnYard(number);
    }
    void failures()
    {
        QFETCH(QJsonValue, body);
        QFETCH(int, status);
        QFETCH(QString, alert);
        Rig r;
        // The card holds a container validated before: a failure leaves it as it was.
        r.backend.on(yardPath, FakeResponse::json(found(yardRecord)));
        // This first lookup must succeed before connectivity, address or answer is changed below,
        // or there would be no validated item to preserve.
        r.type(0, number);
        QVERIFY(r.validate(0));
        const EquipmentData before = r.item(0);
        QVERIFY(before.isOnYard);

        FakeConnectivity connectivity;
        // The real bodies are JSON objects, so the two marker texts cannot be mistaken for an
        // answer. Their status of 0 is not used.
        if (body == QJsonValue("offline"))
            connectivity.set(Connectivity::Offline);
        else if (body == QJsonValue("down"))
            BackendHttp::setBaseUrl(downUrl());
        else
            r.backend.on(yardPath, FakeResponse::json(body, status));
        QVERIFY(r.validate(0));
        QTRY_COMPARE(openAlerts(), QStringList{alert});
        // Row 0 is the only open alert, which the comparison above has just established; its
        // properties are read from the host's model.
        const QVariantMap shown =
            DialogHost::instance()->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole).toMap();
        QCOMPARE(shown.value("type").toInt(), int(AlertType::error));
        QCOMPARE(shown.value("buttonTexts").toStringList(), QStringList{"OK"});
        // The item keeps its yard flag and record, so the step can still go forward after the
        // failed second lookup.
        QCOMPARE(r.item(0), before);
        QVERIFY(r.step->canProceed());
        QVERIFY(!r.step->isValidating());
        QVERIFY(!LoadingOverlay::instance()->busy());
    }

    void aSecondNumberNotOnTheYardKeepsTheFirst()
    {
        Rig r;
        r.backend.on(yardPath, FakeResponse::json(found(yardRecord)));
        r.type(0, number);
        QVERIFY(r.validate(0));
        const EquipmentData first = r.item(0);
        // Registering the path again replaces the earlier answer, so the next lookup is refused.
        r.backend.on(yardPath, FakeResponse::json(json(R"({"success":false,"errors":[]})"), 404));
        // The Validate button without a keystroke in between (a fill, not an edit).
        r.type(0, "HLXU1234567");
        QVERIFY(r.validate(0));
        QTRY_COMPARE(openAlerts(), QStringList{T::notOnYard("HLXU1234567")});
        // The card now shows HLXU1234567 while the item still holds MRDU2045189: the number in the
        // item changes only with a successful lookup.
        QCOMPARE(r.item(0), first);
    }

    void anEditAfterValidationNeedsValidationAgain()
    {
        Rig r;
        r.backend.on(yardPath, FakeResponse::json(found(yardRecord)));
        r.type(0, number);
        QVERIFY(r.validate(0));
        QVERIFY(r.step->canProceed());
        const EquipmentData validated = r.item(0);

        // The text is changed first and the edit reported after it, as with a keystroke in the
        // field.
        r.type(0, number + "1");
        r.step->numberEdited(0);
        // Only the yard flag falls. The item keeps its old number and yard record although the
        // card now reads MRDU20451891.
        QCOMPARE(r.item(0), validated.copyWith({.isOnYard = false}));
        QVERIFY(!r.step->canProceed());
        // A further edit changes nothing more.
        r.step->numberEdited(0);
        QCOMPARE(r.item(0), validated.copyWith({.isOnYard = false}));

        r.type(0, number);
        QVERIFY(r.validate(0));
        // A new lookup of the old number brings back an equal item, with nothing left over from
        // the edit.
        QCOMPARE(r.item(0), validated);
        QVERIFY(r.step->canProceed());
    }

    // Cards and visit items are two lists matched by index, so a removal has to take the same
    // index out of both.
    void removingTheFirstOfThreeKeepsTextsAndItems()
    {
        Rig r;
        r.step->addContainer();
        r.step->addContainer();
        QCOMPARE(r.visit.equipmentList().size(), 3);
        QVERIFY(r.step->canRemove());
        for (int i = 0; i < 3; ++i) {
            // Texts and item numbers get different labels, CARD1 and ITEM1 and so on, to show
            // which list went wrong if they shift apart.
            r.type(i, QStringLiteral("CARD%1").arg(i + 1));
            r.visit.updateEquipmentAtIndex(
                i, r.item(i).copyWith({.equipmentNumber = QStringLiteral("ITEM%1").arg(i + 1)}));
        }
        r.step->removeContainer(0);
        QCOMPARE(r.step->cards()->count(), 2);
        QCOMPARE(r.step->cards()->text(0, S::NumberField), QStringLiteral("CARD2"));
        QCOMPARE(r.step->cards()->text(1, S::NumberField), QStringLiteral("CARD3"));
        QCOMPARE(r.item(0).equipmentNumber, QStringLiteral("ITEM2"));
        QCOMPARE(r.item(1).equipmentNumber, QStringLiteral("ITEM3"));
        // Of the two cards left this removes the second, so one remains and canRemove() turns
        // false.
        r.step->removeContainer(1);
        QVERIFY(!r.step->canRemove());
        // Removing the last card is ignored: one card and one item stay.
        r.step->removeContainer(0);
        QCOMPARE(r.visit.equipmentList().size(), 1);
        QCOMPARE(r.step->cards()->count(), 1);
    }

    void rowsRestoredFromReviewAreOnTheYard()
    {
        Rig r(false);
        r.visit.clearEquipmentList();
        // The flow rebuilt the items from the stored rows: on the yard, no yard record.
        for (const QString &n : {QStringLiteral("MRDU2045189"), QStringLiteral("HLXU1234567")})
            r.visit.addEquipmentWithData(EquipmentData{
                .equipmentNumber = n, .equipmentType = "CONTAINER", .equipmentStatus = "LOADED", .isOnYard = true});
        // The step is made only now, with the list filled, and has to build one card per item and
        // take the texts from the item numbers.
        r.make();
        QCOMPARE(r.step->cards()->count(), 2);
        QCOMPARE(r.step->cards()->text(1, S::NumberField), QStringLiteral("HLXU1234567"));
        QVERIFY(r.step->canProceed());
        // The yard flag alone lets the step go forward; the yard record may be absent.
        QVERIFY(!r.item(0).yardData);
    }

    // Inside the out-gate flow: the validated container goes to review with its yard record.
    void inTheOutgateFlow()
    {
        // The backend and its scope are declared before the flow, so they are destroyed after it
        // and outlive the step's requests.
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on(yardPath, FakeResponse::json(found(yardRecord)));
        FlowRig<OutgateFlowControllerState> rig(false, placeholdersBut({StepKind::ContainerOutgate}));
        // Six choices lead to this step, and the walk must report six entries before the step is
        // looked up.
        QCOMPARE(rig.walk.walk({"semiTruck", "found", "continue", "continue", "container", "oneChassis"}).size(), 6);
        auto *step = qobject_cast<S *>(rig.walk.shown());
        QVERIFY(step);
        QTRY_COMPARE(step->cards()->count(), 1);
        // With an unvalidated card, forward() must not complete the flow.
        step->forward();
        QVERIFY(!rig.walk.completed());
        step->cards()->setText(0, S::NumberField, number);
        // The step is a parameter and not a capture: a coroutine copies its parameters into its
        // own frame, while captures stay in the lambda object.
        auto run = [](S *s) -> QCoro::Task<> { co_await s->validate(0); };
        // The pointer turns null if the flow destroys the step during the wait, so the polling
        // below fails cleanly and does not touch a dead object.
        QPointer<S> alive(step);
        run(step);
        QTRY_VERIFY(alive && alive->canProceed());
        step->forward();
        QVERIFY(rig.walk.completed());
        // The row is read from the application's visit data, past the step, which proves that the
        // yard fields went along and not just the number.
        const QJsonObject row = rig.app.visitEquipment().value("data").toArray().first().toObject();
        QCOMPARE(row.value("equipmentNumber"), QJsonValue(number));
        QCOMPARE(row.value("isOnYard"), QJsonValue(true));
        QCOMPARE(row.value("customerName"), QJsonValue("Westbay Traders"));
    }

    void inAWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void inAWindow()
    {
        QFETCH(QSize, size);
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on(yardPath, FakeResponse::json(found(yardRecord)));
        FlowStepRig rig;
        rig.visit.updateEquipmentType(EquipmentType::container);
        rig.visit.clearEquipmentList();
        QVERIFY2(rig.load(size, 5), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<S *>(rig.show(StepKind::ContainerOutgate));
        QVERIFY(step);
        QVERIFY(rig.shows("containerNumber_0"));
        QVERIFY(rig.showsText("Container Details - Outgate"));
        QVERIFY(!rig.find("cardRemove")->isVisible());
        QVERIFY(!rig.find("flowForward")->isEnabled());
        step->addContainer();
        QVERIFY(rig.shows("containerNumber_1"));
        // The data tag goes into the file name, so the two window sizes do not overwrite each
        // other's screenshots.
        rig.screenshot(QStringLiteral("container_outgate_open_%1").arg(QTest::currentDataTag()));

        // Typing filters and upper-cases; Enter validates.
        QQuickItem *input = ScreenRig::below(rig.find("containerNumber_0"), "kioskTextInput");
        QVERIFY(input);
        // Key events go to the item with active focus, so the field needs it before any typing.
        input->forceActiveFocus();
        // The dash and the space are dropped and the letters raised: "mrdu-204 5189" becomes
        // MRDU2045189.
        Typing::type(rig.window(), "mrdu-204 5189");
        QCOMPARE(step->cards()->text(0, S::NumberField), number);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_VERIFY(rig.find("yardBox_0")->isVisible());
        QTRY_VERIFY(!step->isValidating());
        QVERIFY(rig.showsText("ON YARD"));
        QVERIFY(rig.showsText("Container Found on Yard"));
        QVERIFY(rig.showsText("Westbay Traders"));
        // The second card has not been validated, so the found box must appear on the first one
        // only.
        QVERIFY(!rig.find("yardBox_1")->isVisible());
        rig.screenshot(QStringLiteral("container_outgate_validated_%1").arg(QTest::currentDataTag()));

        const QRect window(QPoint(0, 0), size);
        for (const char *name : {"containerNumber_0", "validate_0", "cardRemove"}) {
            const QRect r = rig.rectOf(QString::fromLatin1(name));
            QVERIFY2(window.contains(r), name);
            // Touch targets must be at least 44 pixels in both directions, at both window sizes.
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
        }

        // Remove the open card: the one left is on the yard and the bar moves on.
        QVERIFY(rig.tap(ScreenRig::below(rig.find("containerCard_1"), "cardRemove")));
        QVERIFY(rig.gone("containerNumber_1"));
        QTRY_VERIFY(rig.find("flowForward")->isEnabled());
        // The bar follows the cards inside the scrolling area.
        QQuickItem *scroller = rig.find("outgateCards");
        // Scrolls to the end so that the bar can be tapped. The lower bound of 0 covers content
        // shorter than the view, where the difference would be negative.
        scroller->setProperty("contentY", qMax(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
        QVERIFY(rig.tap("addContainer") && rig.shows("containerNumber_1"));
        // One new blank card is enough to disable the bar, although the first container is still
        // validated.
        QVERIFY(!rig.find("flowForward")->isEnabled());
        QVERIFY(rig.tap(ScreenRig::below(rig.find("containerCard_1"), "cardRemove")));
        QTRY_VERIFY(rig.find("flowForward")->isEnabled());
        // The removal changed the height of the content, so the end position is worked out again.
        scroller->setProperty("contentY", qMax(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
        QVERIFY(window.contains(rig.rectOf("flowForward")));
        // This spy listens to the host and not to the step, so the tap is followed through the bar
        // and out of the host.
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(continued.size(), 1);

        // An edit of the validated number hides the box and disables the bar again.
        input->forceActiveFocus();
        Typing::type(rig.window(), "1");
        QTRY_VERIFY(!rig.find("yardBox_0")->isVisible());
        QVERIFY(!rig.find("flowForward")->isEnabled());
    }
};

QTEST_MAIN(TestContainerOutgateScreen)
#include "tst_container_outgate_screen.moc"
