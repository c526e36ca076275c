// The container in-gate step through its state, against the fake backend on loopback:
// the yard, system and schedule lookups with their requests, items, texts and notices;
// the check-digit rule; adding and removing cards (the key rules, the race rule with an
// answer held back and a late answer, shared by the card steps, are in
// tst_card_step.cpp). Then the step in a real offscreen window through its host, with
// screenshots of a collapsed and an expanded card.
#include "app_state.h"
#include "backend_http.h"
#include "blank_items.h"
#include "container_ingate_screen.h"
#include "crm_modal.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fixture.h"
#include "flow_step_host.h"
#include "flow_step_rig.h"
#include "fonts.h"
#include "ingate_flow_state.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "quick_harness.h"
#include "screenshot.h"
#include "step_kind.h"
#include "step_test_support.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

using S = ContainerIngateScreenState;
namespace T = ContainerIngateTexts;

namespace {

// These three strings serve both as keys for the fake's answers and as the expected request paths,
// so they have to match what the step sends character by character.
const QString yardPath = QStringLiteral("Equipment/FindEquipmentOnYard");
const QString systemPath = QStringLiteral("Equipment/FindEquipmentOnSystem");
const QString schedulePath = QStringLiteral("Equipment/FindMultipleEquipmentOnSchedule");
// By the ISO 6346 rule the first ten characters become values (C 13, S 30, Q 28, U 32, digits as
// they are), weighted 1, 2, 4 up to 512. The sum is 6185, and 6185 mod 11 is 3, which is the last
// digit.
const QString valid = QStringLiteral("CSQU3054383"); // its check digit is right
// Same first ten characters, so the computed digit is still 3 and the 4 at the end makes it wrong.
const QString mismatch = QStringLiteral("CSQU3054384");

// A name that is not in the fixture gives an empty object instead of an error, because toObject()
// turns a missing value into {}. A misspelt name therefore shows up later, as an item that does
// not match.
QJsonObject record(const char *name)
{
    return Fixture::json(QStringLiteral("lookups/container_ingate.json"))
        .toObject()
        .value(QLatin1String(name))
        .toObject();
}

// An item as the fields where it differs from a blank container, and the record it keeps.
QJsonObject compact(const EquipmentData &item)
{
    // The blank takes over the item's own type, so equipmentType never counts as a difference and
    // the expected items leave it out.
    const EquipmentData blank{.equipmentType = item.equipmentType};
    QJsonObject out;
    const QMetaObject &meta = EquipmentData::staticMetaObject;
    // Starts at propertyOffset() to pass over inherited properties. A property added to
    // EquipmentData joins the comparison by itself, without a change here.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        // Read-only properties are skipped, so the expected items list only what can be set.
        if (!p.isWritable())
            continue;
        const QVariant value = p.readOnGadget(&item);
        // A field equal to the blank's is dropped. An expected item of {} thus means that the step
        // left nothing on the item, not even the number.
        if (value != p.readOnGadget(&blank))
            out.insert(QString::fromLatin1(p.name()), QJsonValue::fromVariant(value));
    }
    // The three checks write the same "record" key and insert() replaces, so an item that held
    // several records would show the last one: yard over schedule over system.
    if (item.systemData)
        out.insert("record", "system");
    if (item.scheduleData)
        out.insert("record", "schedule");
    if (item.yardData)
        out.insert("record", "yard");
    return out;
}

// A container visit with its step, the lists a fill reads, and the backend.
struct Rig : StepRig<S>
{

    Rig()
    {
        // The type and both lists are set before make(), so the step finds them when it starts.
        // The lists turn codes into card texts: "MRD" shows as "MRD (Meridian Ocean Lines)", while
        // a code on neither list, such as "ZZZ", shows bare.
        visit.updateEquipmentType(EquipmentType::container);
        app.updateSteamshipLines(
            {CrmModal{201, "Meridian Ocean Lines", "MRD"}, CrmModal{202, "Halcyon Express", "HLX"}});
        app.updateContainerTerminals({CrmModal{501, "Dunmarsh Terminal", "DUN"}});
        make();
    }

    // Sets the card's text only. The step is not told of an edit, so a test that wants the
    // reaction to typing calls numberEdited() itself.
    void type(int card, const QString &number) { step->cards()->setText(card, S::NumberField, number); }
    // value() gives a default item for an index out of range, so a missing card fails a comparison
    // instead of stopping the run.
    EquipmentData item(int i) const { return visit.equipmentList().value(i); }
    // Keeps the order in which the fake recorded the requests, so comparing with a list checks the
    // sequence as well as the set.
    QStringList paths() const
    {
        QStringList out;
        for (const FakeRequest &r : backend.requests())
            out.append(r.path);
        return out;
    }

    // Runs a validation until it ends or shows an alert.
    bool validate(int card) { return runsToEnd(step->validate(card)); }
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. The tests build their own visit and step as locals, so no test depends on cards
// left by another.
class TestContainerIngateScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    // Qt Test calls this after every row, also after one that failed, while initTestCase() runs
    // once before them all.
    void cleanup() { endStepTest(); }

    void startsWithOneBlankCard()
    {
        Rig r;
        QCOMPARE(r.visit.equipmentList().size(), 1);
        // Compares the whole item, so a field filled by mistake at the start would fail here too.
        QCOMPARE(r.item(0), (EquipmentData{.equipmentType = "CONTAINER", .equipmentStatus = "EMPTY"}));
        QCOMPARE(r.step->cards()->count(), 1);
        QCOMPARE(r.step->continueLabel(), T::continueLabel);
        QVERIFY(!r.step->canRemove());
    }

    // Each row gives the backend's answers and everything the step should leave behind. A path
    // with no answer gets the fake's 404, which is why the schedule rows name only schedulePath
    // and still expect all three requests. The requests column also shows where the chain stops:
    // yard, then system, then schedule, each asked only if the one before settled nothing.
    void lookups_data()
    {
        QTest::addColumn<QJsonObject>("answers"); // path key -> {status, body}; "down": the backend is off
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("alert");

        const QJsonObject sys = record("systemRecord");
        const QJsonObject sched = record("scheduleRecord");
        // A 404 counts as "not found": the step goes on to the next lookup and shows no notice for
        // it.
        const QJsonObject miss{{"status", 404}, {"body", json(R"({"success":false,"errors":["Not found"]})")}};
        auto ok = [](const QJsonValue &body) { return QJsonObject{{"status", 200}, {"body", body}}; };
        const QStringList all{yardPath, systemPath, schedulePath};
        const QStringList noSchedule{yardPath, systemPath};
        // The order of the texts is number, line, reference, maximum weight, tare, from location,
        // seal. The typed number stays on the card even when the lookup fills nothing.
        const QStringList blankTexts{valid, "", "", "", "", "", ""};

        // Expected fields as compact() gives them. The item keeps the codes "MRD" and "DUN"; the
        // names belong to the card's texts only. A turnaround sets both isTurnaround and
        // confirmTurnAround, without a question to the driver.
        const QJsonObject turnaroundItem{{"equipmentNumber", valid},
                                         {"equipmentStatus", "LOADED"},
                                         {"referenceNumber", "BKG-77301"},
                                         {"customerName", "WTE"},
                                         {"customerCode", "WTE"},
                                         {"sealNumber", "SL120044"},
                                         {"equipmentId", "9401"},
                                         {"line", "MRD"},
                                         {"equipmentSize", "40HC"},
                                         {"maxWeight", "30480"},
                                         {"tare", "3900"},
                                         {"fromLocation", "DUN"},
                                         {"isLookedUp", true},
                                         {"isTurnaround", true},
                                         {"confirmTurnAround", true},
                                         {"record", "system"}};
        const QStringList systemTexts{valid,  "MRD (Meridian Ocean Lines)", "BKG-77301", "30480",
                                      "3900", "DUN (Dunmarsh Terminal)",    "SL120044"};
        // The same system record fills the same fields for a scheduled container, so only the
        // flags differ: isScheduled in place of the two turnaround ones.
        QJsonObject scheduledItem = turnaroundItem;
        scheduledItem.remove("isTurnaround");
        scheduledItem.remove("confirmTurnAround");
        scheduledItem.insert("isScheduled", true);
        // "ZZZ" and "XYZ" are on neither of the rig's lists, so the card shows them as bare codes.
        const QJsonObject scheduleItem{
            {"equipmentNumber", valid}, {"sealNumber", "S1"},   {"equipmentId", "9301"}, {"line", "ZZZ"},
            {"equipmentSize", "20GP"},  {"maxWeight", "24000"}, {"tare", "2200"},        {"fromLocation", "XYZ"},
            {"isLookedUp", true},       {"isScheduled", true},  {"record", "schedule"}};
        // Only the keys present fill: a null reference; the schedule's own "tare" and
        // "sealNumber" stand in for currentTare and currentSealNumber, as in the item.
        const QStringList scheduleTexts{valid, "ZZZ", "", "24000", "2200", "XYZ", "S1"};
        // Finding no record anywhere is a success: the card still counts as looked up, with
        // nothing but its number on the item.
        const QJsonObject unscheduledItem{{"equipmentNumber", valid}, {"isLookedUp", true}};
        const QStringList validated{"toast: " + T::validated};
        const QString onYard = T::onYard(valid);

        // A yard hit ends the chain after one request with an alert and no notice, and the item
        // stays blank.
        QTest::newRow("on the yard")
            << QJsonObject{{yardPath, ok(json(R"({"success":true,"data":{"equipmentNumber":"CSQU3054383"}})"))}}
            << QStringList{yardPath} << QJsonObject{} << blankTexts << QStringList{} << onYard;
        // The system answer can report the yard as well. It needs no record for that: the flag
        // alone raises the same alert, one request later.
        QTest::newRow("system: on the yard")
            << QJsonObject{{yardPath, miss}, {systemPath, ok(json(R"({"success":true,"isOnYard":true})"))}}
            << noSchedule << QJsonObject{} << blankTexts << QStringList{} << onYard;
        QTest::newRow("system: a turnaround record as data")
            << QJsonObject{{yardPath, miss},
                           {systemPath, ok(QJsonObject{{"success", true}, {"isTurnaround", true}, {"data", sys}})}}
            << noSchedule << turnaroundItem << systemTexts << QStringList{"success: " + T::turnaround} << "";
        // The record may come bare or as the first entry of a list; both forms must give the same
        // item, texts and notice.
        QTest::newRow("system: a turnaround record as data[0]")
            << QJsonObject{{yardPath, miss},
                           {systemPath,
                            ok(QJsonObject{{"success", true}, {"isTurnaround", true}, {"data", QJsonArray{sys}}})}}
            << noSchedule << turnaroundItem << systemTexts << QStringList{"success: " + T::turnaround} << "";
        // The flag is not enough without a record. The schedule then decides, and the item ends up
        // scheduled with no turnaround flag left on it.
        QTest::newRow("system: a turnaround flag without a record falls through")
            << QJsonObject{{yardPath, miss},
                           {systemPath, ok(json(R"({"success":true,"isTurnaround":true,"data":[]})"))},
                           {schedulePath, ok(QJsonObject{{"success", true}, {"data", QJsonArray{sched}}})}}
            << all << scheduleItem << scheduleTexts << QStringList{"success: " + T::foundOnSchedule} << "";
        QTest::newRow("system: scheduled, with a record")
            << QJsonObject{{yardPath, miss},
                           {systemPath, ok(QJsonObject{{"success", true},
                                                       {"isOnSchedule", true},
                                                       {"totalCount", 1},
                                                       {"data", QJsonArray{sys}}})}}
            << noSchedule << scheduledItem << systemTexts << QStringList{"success: " + T::foundOnSchedule} << "";
        // The data holds a full record here, yet a count of 0 outweighs it: none of its fields
        // reach the item and the schedule is asked next.
        QTest::newRow("system: scheduled with totalCount 0 goes on")
            << QJsonObject{{yardPath, miss},
                           {systemPath, ok(QJsonObject{{"success", true},
                                                       {"isOnSchedule", true},
                                                       {"totalCount", 0},
                                                       {"data", QJsonArray{sys}}})},
                           {schedulePath, miss}}
            << all << unscheduledItem << blankTexts << validated << "";
        // An empty list and a list holding null both mean "not scheduled", so this row and the
        // next expect the plain validated result.
        QTest::newRow("schedule: []") << QJsonObject{{schedulePath, ok(json(R"({"success":true,"data":[]})"))}} << all
                                      << unscheduledItem << blankTexts << validated << "";
        QTest::newRow("schedule: [null]") << QJsonObject{{schedulePath, ok(json(R"({"success":true,"data":[null]})"))}}
                                          << all << unscheduledItem << blankTexts << validated << "";
        // Only the first entry is read. "later" would be an error in first place, as the row after
        // this one shows with "x", but in second place it is ignored.
        QTest::newRow("schedule: [record]")
            << QJsonObject{{schedulePath, ok(QJsonObject{{"success", true}, {"data", QJsonArray{sched, "later"}}})}}
            << all << scheduleItem << scheduleTexts << QStringList{"success: " + T::foundOnSchedule} << "";
        // Unlike a miss, a malformed record ends the validation with an error: the item stays
        // blank and is not marked as looked up.
        QTest::newRow("schedule: [\"x\"]")
            << QJsonObject{{schedulePath, ok(json(R"({"success":true,"data":["x"]})"))}} << all << QJsonObject{}
            << blankTexts
            << QStringList{"error: " + T::validationFailed + "the schedule record is neither a map nor absent"} << "";
        // One field of the wrong type rejects the whole record. The other fields are valid but are
        // not filled, and the schedule is not asked as a way out.
        QJsonObject badLine = sys;
        badLine.insert("line", 7);
        QTest::newRow("line a number")
            << QJsonObject{{yardPath, miss},
                           {systemPath, ok(QJsonObject{{"success", true}, {"isTurnaround", true}, {"data", badLine}})}}
            << noSchedule << QJsonObject{} << blankTexts
            << QStringList{"error: " + T::validationFailed + "System record: \"line\" must be a text"} << "";
        // The shape is checked before the content, so a list is refused although the map inside it
        // says success.
        QTest::newRow("a yard answer that is no map")
            << QJsonObject{{yardPath, ok(json(R"([{"success":true}])"))}} << QStringList{yardPath} << QJsonObject{}
            << blankTexts << QStringList{"error: " + T::validationFailed + "the yard answer is a list, not a map"}
            << "";
        const QString clientError = QStringLiteral("error: Client error. Please try again");
        // An unreachable backend is treated as a miss at each step, in contrast to a malformed
        // answer. That gives three client errors, one per lookup, and then the validated toast. No
        // request reaches the fake, so the list of paths is empty.
        QTest::newRow("backend down") << QJsonObject{{"down", true}} << QStringList{} << unscheduledItem << blankTexts
                                      << QStringList{clientError, clientError, clientError, "toast: " + T::validated}
                                      << "";
    }

    void lookups()
    {
        QFETCH(QJsonObject, answers);
        QFETCH(QStringList, requests);
        QFETCH(QJsonObject, item);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, notices);
        QFETCH(QString, alert);

        Rig r;
        for (auto it = answers.begin(); it != answers.end(); ++it) {
            const QJsonObject a = it.value().toObject();
            r.backend.on(it.key(), FakeResponse::json(a.value("body"), a.value("status").toInt()));
        }
        // Has to come after the rig is built and before validate(), so that all three lookups go
        // to the address where nothing answers.
        if (answers.contains("down"))
            BackendHttp::setBaseUrl(downUrl());
        // The notices and the overlay spy are set up before the validation starts, since both
        // catch only what happens while they exist.
        Notices seen;
        QSignalSpy overlay(LoadingOverlay::instance(), &LoadingOverlay::shown);
        r.type(0, valid);
        QVERIFY(r.validate(0));

        QCOMPARE(r.paths(), requests);
        const QList<FakeRequest> sent = r.backend.requests();
        for (const FakeRequest &req : sent) {
            // Each endpoint takes a different body: the yard one map, the system a list of maps,
            // the schedule a list of bare numbers. QJsonValue() is JSON null, so "searchDate" has
            // to be sent as null and not left out.
            const QJsonValue expected =
                req.path == yardPath ? QJsonValue(QJsonObject{{"equipmentNumber", valid},
                                                              {"equipmentType", "CONTAINER"},
                                                              {"transportationCompanyCode", ""},
                                                              {"searchDate", QJsonValue()}})
                : req.path == systemPath
                    ? QJsonValue(QJsonArray{QJsonObject{{"equipmentNumber", valid}, {"equipmentType", "CONTAINER"}}})
                    : QJsonValue(QJsonArray{valid});
            QCOMPARE(req.json(), expected);
        }
        QCOMPARE(compact(r.item(0)), item);
        QCOMPARE(r.step->cards()->texts(0), texts);
        QCOMPARE(seen.seen, notices);
        // Checks the full list of open alerts, so a row without an alert also proves that none is
        // open.
        QCOMPARE(openAlerts(), alert.isEmpty() ? QStringList() : QStringList{alert});
        // The step's status showed while the lookups ran, and the step takes input again.
        QVERIFY(!overlay.isEmpty());
        // Reads the first argument of the first signal, which is the text the overlay showed
        // first.
        QCOMPARE(overlay.first().first().toString(), T::checking);
        QVERIFY(!r.step->isValidating());
        QVERIFY(!r.step->isLoading());
        QVERIFY(!LoadingOverlay::instance()->busy());
    }

    // The press column is the index of the button to press in the warning: 0 is Cancel and 1 is
    // Continue Anyway.
    void checkDigit_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("press"); // -1: no warning expected
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("right check digit")
            << valid << -1 << QJsonObject{{"equipmentNumber", valid}, {"isLookedUp", true}}
            << QStringList{"toast: " + T::validated};
        // Cancel keeps the number on the item but takes back isLookedUp, and no notice follows.
        QTest::newRow("wrong check digit, Cancel")
            << mismatch << 0 << QJsonObject{{"equipmentNumber", mismatch}} << QStringList{};
        // Going on sets isValidatedByDriver next to isLookedUp, which tells this number apart from
        // one that passed the check. The notice is the accepted text, not the validated one.
        QTest::newRow("wrong check digit, Continue Anyway")
            << mismatch << 1
            << QJsonObject{{"equipmentNumber", mismatch}, {"isLookedUp", true}, {"isValidatedByDriver", true}}
            << QStringList{"toast: " + T::accepted};
        // Two letters and seven digits do not have the form of four letters and seven digits, and
        // lead to the same warning as a wrong digit.
        QTest::newRow("another form, Continue Anyway")
            << "AB1234567" << 1
            << QJsonObject{{"equipmentNumber", "AB1234567"}, {"isLookedUp", true}, {"isValidatedByDriver", true}}
            << QStringList{"toast: " + T::accepted};
    }
    void checkDigit()
    {
        QFETCH(QString, number);
        QFETCH(int, press);
        QFETCH(QJsonObject, item);
        QFETCH(QStringList, notices);
        Rig r; // every lookup misses (the fake's 404)
        Notices seen;
        r.type(0, number);
        // Returns when the warning opens, so the button press below comes while the alert is still
        // waiting.
        QVERIFY(r.validate(0));
        if (press >= 0) {
            QCOMPARE(openAlerts(), QStringList{T::checkDigitMismatch});
            // Row 0 is the warning, because the line above has just checked that it is the only
            // open alert.
            const QVariantMap alert =
                DialogHost::instance()->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole).toMap();
            QCOMPARE(alert.value("buttonTexts").toStringList(), QStringList({T::cancel, T::continueAnyway}));
            QCOMPARE(alert.value("type").toInt(), int(AlertType::warning));
            // The card shows its fields behind the warning, and the step takes input again.
            QVERIFY(r.item(0).isLookedUp);
            QVERIFY(!r.step->isValidating());
            // Closes the dialog with the button's index as its result, as a press would.
            DialogHost::instance()->close(DialogHost::instance()->topId(), press);
        }
        // Retries for a while, so the step may handle the answer after close() has returned. In
        // the row without a warning the item is already final here.
        QTRY_COMPARE(compact(r.item(0)), item);
        QTRY_COMPARE(seen.seen, notices);
        QVERIFY(openAlerts().isEmpty());
    }

    void typingIntoALookedUpNumberCollapsesTheCard()
    {
        Rig r;
        r.backend.on(systemPath, FakeResponse::json(QJsonObject{
                                     {"success", true}, {"isTurnaround", true}, {"data", record("systemRecord")}}));
        r.type(0, valid);
        QVERIFY(r.validate(0));
        QVERIFY(r.item(0).isLookedUp);
        const EquipmentData looked = r.item(0);
        // A status change keeps the lookup.
        r.step->setStatus(0, "EMPTY");
        QCOMPARE(r.item(0).equipmentStatus, QStringLiteral("EMPTY"));
        // "HALF" is not a status the step takes: the call is ignored and the item keeps EMPTY.
        r.step->setStatus(0, "HALF");
        QCOMPARE(r.item(0).equipmentStatus, QStringLiteral("EMPTY"));

        // The trailing blank separates the two sides: the card keeps the text exactly as typed,
        // while the item gets the number without it.
        r.type(0, valid + "9 ");
        r.step->numberEdited(0);
        // The whole item is compared, so the status, the record and the flags from the lookup must
        // all be gone and only the type and the new number remain.
        QCOMPARE(r.item(0), BlankItems::cleared("CONTAINER", valid + "9"));
        QCOMPARE(r.step->cards()->texts(0), QStringList({valid + "9 ", "", "", "", "", "", ""}));
        // Typing into a card that is not looked up touches nothing.
        r.step->numberEdited(0);
        QCOMPARE(r.item(0), BlankItems::cleared("CONTAINER", valid + "9"));
        Q_UNUSED(looked);
    }

    // A card's texts and its item are kept apart, so a removal has to take the same index out of
    // both. The number and seal are set on the cards only and the reference on the items only,
    // which shows up either side slipping.
    void removingACardKeepsEachCardsTexts()
    {
        Rig r;
        r.step->addContainer();
        r.step->addContainer();
        QCOMPARE(r.visit.equipmentList().size(), 3);
        QVERIFY(r.step->canRemove());
        for (int i = 0; i < 3; ++i) {
            r.type(i, QStringLiteral("CARD%1").arg(i + 1));
            r.step->cards()->setText(i, S::SealField, QStringLiteral("SEAL%1").arg(i + 1));
            r.visit.updateEquipmentAtIndex(i,
                                           r.item(i).copyWith({.referenceNumber = QStringLiteral("REF%1").arg(i + 1)}));
        }
        r.step->removeContainer(0);
        QCOMPARE(r.step->cards()->count(), 2);
        // The reference text is blank although the item has "REF2": writing to the item does not
        // refill the card.
        QCOMPARE(r.step->cards()->texts(0), QStringList({"CARD2", "", "", "", "", "", "SEAL2"}));
        QCOMPARE(r.step->cards()->texts(1), QStringList({"CARD3", "", "", "", "", "", "SEAL3"}));
        QCOMPARE(r.item(0).referenceNumber, QStringLiteral("REF2"));
        QCOMPARE(r.item(1).referenceNumber, QStringLiteral("REF3"));
        // The cards have moved up, so index 1 is now the one made as CARD3 and CARD2 is left.
        r.step->removeContainer(1);
        QVERIFY(!r.step->canRemove());
        // The last container stays.
        r.step->removeContainer(0);
        QCOMPARE(r.visit.equipmentList().size(), 1);
        QCOMPARE(r.step->cards()->texts(0).first(), QStringLiteral("CARD2"));
        // An index with no card behind it is ignored.
        r.step->removeContainer(5);
        QCOMPARE(r.step->cards()->count(), 1);
    }

    void cardsAreMadeFromTheRestoredItems()
    {
        // The flow's restore ran before the step is made: the cards show what it rebuilt.
        IngateFlowState visit;
        visit.updateEquipmentType(EquipmentType::container);
        // The card takes its line and reference texts from the label fields here, not from line
        // and referenceNumber, which are left blank.
        visit.updateEquipmentAtIndex(0, EquipmentData{.equipmentNumber = "MRDU2045189",
                                                      .equipmentType = "CONTAINER",
                                                      .equipmentStatus = "LOADED",
                                                      .referenceNumberLabel = "BKG-77301",
                                                      .sealNumber = "SL1",
                                                      .lineLabel = "MRD (Meridian Ocean Lines)",
                                                      .maxWeight = "30480",
                                                      .tare = "3750",
                                                      .fromLocation = "DUN",
                                                      .isLookedUp = true});
        AppState app;
        S step(StepContext{&visit, &app, nullptr});
        step.start();
        QCOMPARE(step.cards()->count(), 1);
        // "DUN" stays bare because this AppState was given no terminals, while the line shows its
        // name because the label was stored with the item.
        QCOMPARE(step.cards()->texts(0), QStringList({"MRDU2045189", "MRD (Meridian Ocean Lines)", "BKG-77301", "30480",
                                                      "3750", "DUN", "SL1"}));
        // start() adds a blank card only where there is no item, so the restored one stays alone.
        QCOMPARE(visit.equipmentList().size(), 1);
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
        // The answer is registered before the window loads. The yard has none and so misses, which
        // leads the lookup on to this scheduled record.
        backend.on(systemPath, FakeResponse::json(QJsonObject{{"success", true},
                                                              {"isOnSchedule", true},
                                                              {"totalCount", 1},
                                                              {"data", QJsonArray{record("systemRecord")}}}));
        FlowStepRig rig;
        rig.visit.updateEquipmentType(EquipmentType::container);
        // Empties the list so that the card seen below can only come from the step's own start().
        rig.visit.clearEquipmentList();
        rig.app.updateSteamshipLines({CrmModal{201, "Meridian Ocean Lines", "MRD"}});
        QVERIFY2(rig.load(size, 5), qPrintable(rig.h.errors()));
        // The cast gives null if the host shows another kind of step, and the check after it stops
        // the test before the pointer is used.
        auto *step = qobject_cast<S *>(rig.show(StepKind::ContainerIngate));
        QVERIFY(step);
        // start() after the first frame added the blank card.
        QVERIFY(rig.shows("containerNumber_0"));
        step->addContainer();
        QVERIFY(rig.shows("containerNumber_1"));
        QVERIFY(!rig.find("containerDetails_0")->isVisible());
        QVERIFY(rig.find("cardRemove")->isVisible());
        QCOMPARE(rig.text("flowForwardLabel"), T::continueLabel);
        rig.screenshot(QStringLiteral("container_ingate_collapsed_%1").arg(QTest::currentDataTag()));

        // Typing filters and upper-cases; Enter looks the number up.
        QQuickItem *input = ScreenRig::below(rig.find("containerNumber_0"), "kioskTextInput");
        QVERIFY(input);
        input->forceActiveFocus();
        // Eleven characters are left once the hyphen and the blank are dropped, which is exactly
        // the valid number.
        Typing::type(rig.window(), "csqu-305 4383");
        QCOMPARE(step->cards()->text(0, S::NumberField), valid);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_VERIFY(rig.find("containerDetails_0")->isVisible());
        // The details can open before the validation has ended, so this waits too, or the
        // screenshot could catch the step while it is still busy.
        QTRY_VERIFY(!step->isValidating());
        QVERIFY(rig.find("cardChip")->isVisible());
        QVERIFY(rig.showsText("SCHEDULED"));
        // LOADED comes from the system record; nobody has tapped a status yet.
        QVERIFY(rig.find("status_LOADED")->property("isSelected").toBool());
        rig.screenshot(QStringLiteral("container_ingate_expanded_%1").arg(QTest::currentDataTag()));

        // Everything to tap is inside the window and at least 44 px high.
        const QRect window(QPoint(0, 0), size);
        for (const char *name : {"containerNumber_0", "validate_0", "cardRemove", "status_EMPTY", "status_LOADED",
                                 "flowBack", "flowForward"}) {
            const QRect r = rig.rectOf(QString::fromLatin1(name));
            // A button partly outside the window fails here, with its object name as the message.
            QVERIFY2(window.contains(r), name);
            QVERIFY2(r.height() >= 44 && r.width() >= 44,
                     qPrintable(QStringLiteral("%1 is %2 x %3 px").arg(name).arg(r.width()).arg(r.height())));
        }

        // The status buttons write the item; typing into the looked-up number collapses it.
        QVERIFY(rig.tap("status_EMPTY"));
        QTRY_COMPARE(rig.visit.equipmentList().at(0).equipmentStatus, QStringLiteral("EMPTY"));
        // The tap on the status button came in between, so the focus is put back before typing.
        input->forceActiveFocus();
        Typing::type(rig.window(), "1");
        QTRY_VERIFY(!rig.find("containerDetails_0")->isVisible());
        // The digit lands at the end of the number, giving twelve characters, and the item is
        // cleared down to type and number, including the EMPTY just chosen.
        QCOMPARE(rig.visit.equipmentList().at(0), BlankItems::cleared("CONTAINER", valid + "1"));

        // The second card's remove button; one card left has none.
        // The collapse moved card 2 up: tap it where it is drawn now.
        QVERIFY(rig.h.waitForFrame());
        // Both cards have a button with this name, so the search starts from the second card.
        QVERIFY(rig.tap(ScreenRig::below(rig.find("containerCard_1"), "cardRemove")));
        QVERIFY(rig.gone("containerNumber_1"));
        QVERIFY(!rig.find("cardRemove")->isVisible());
        QCOMPARE(rig.visit.equipmentList().size(), 1);

        // The bar's forward button checks the card first: its number is not validated.
        Notices seen;
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        QVERIFY(rig.tap("flowForward"));
        // The toast names the card counting from 1, so index 0 is reported as "1".
        QTRY_COMPARE(seen.seen, QStringList{"toast: " + T::needValidation + "1"});
        // Checked after the toast has appeared, when the step has already given its answer, so a
        // count of 0 means that the forward press was held back.
        QCOMPARE(continued.size(), 0);
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestContainerIngateScreen)
#include "tst_container_ingate_screen.moc"
