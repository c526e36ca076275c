// The trailer in-gate step through its state, against the fake backend on loopback: the
// yard and schedule lookups with their requests, items and notices; malformed answers and
// the backend down; the customer type-ahead; the continue checks (the race rule with an
// answer held back and a late answer after the step went are in tst_card_step.cpp). Then the
// step inside the in-gate flow, and in a real offscreen window with screenshots of an
// open and a validated card.
#include "app_state.h"
#include "backend_http.h"
#include "blank_items.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "equipment_status.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "flow_step_host.h"
#include "flow_step_rig.h"
#include "flow_walk.h"
#include "fonts.h"
#include "ingate_flow_controller.h"
#include "ingate_flow_state.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "screenshot.h"
#include "step_kind.h"
#include "step_test_support.h"
#include "trailer_ingate_screen.h"
#include "type_ahead.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using S = TrailerIngateScreenState;
namespace T = TrailerIngateTexts;

namespace {

// Validation asks the yard first. The schedule is asked only if the yard's answer neither refuses
// the trailer nor is malformed.
const QString yardPath = QStringLiteral("Equipment/FindEquipmentOnYard");
const QString schedulePath = QStringLiteral("Equipment/FindMultipleEquipmentOnSchedule");
const QString number = QStringLiteral("TRL-4410");

// The drop-down shows "CODE (Name)", for example "LGR (Lumen Grocers)", while a picked customer is
// stored by its code.
const QList<CrmModal> listedCustomers{{101, "Westcoast Timber Exports", "WTE"}, {102, "Lumen Grocers", "LGR"}};

// The number is in lower case here on purpose: the item must keep the number as the driver entered
// it, not as the schedule spells it.
const QJsonObject scheduleRecord{
    {"equipmentId", 9311},   {"equipmentNumber", "trl-4410"},     {"equipmentStatus", "LOADED"},
    {"lastCustomer", "LGR"}, {"lastReferenceNumber", "BKG-1001"}, {"sealNumber", "SL77"}};

// The schedule answers with a list even for one number. The argument can be any JSON value, so
// rows can put null or a text where the record belongs.
QJsonObject scheduled(const QJsonValue &first)
{
    return QJsonObject{{"success", true}, {"data", QJsonArray{first}}};
}

struct Rig : StepRig<S>
{

    // Pass false to change the visit before the step exists, then call make(). The step builds its
    // cards from the rows it finds at that moment.
    explicit Rig(bool start = true)
    {
        // The type and the customers are set before make(), so the step finds them from the start.
        visit.updateEquipmentType(EquipmentType::trailer);
        app.updateCustomers(listedCustomers);
        if (start)
            make();
    }

    // Sets the text of the card and nothing more. The matching edited call is left to the test,
    // which is how some tests show what happens to a text whose edit was never reported.
    void type(int field, const QString &text) { step->cards()->setText(0, field, text); }
    QString text(int field) const { return step->cards()->text(0, field); }
    // An index out of range gives a default item instead of a crash, so a test with an empty list
    // fails in its comparison.
    EquipmentData item(int i = 0) const { return visit.equipmentList().value(i); }

    // Validation is a coroutine; this runs it until it is done, and false means that it didn't
    // end.
    bool validate() { return runsToEnd(step->validate(0)); }
    // A looked-up trailer with every field the driver fills.
    bool validated()
    {
        // No answer is set up for either path in most callers. The trailer then counts as not on
        // the yard and not scheduled, which still makes it a looked-up one.
        type(S::NumberField, number);
        if (!validate() || !item().isLookedUp)
            return false;
        // The reference is left empty because continuing doesn't need it. The status needs no step
        // here either, as a looked-up trailer already has one.
        type(S::PlateField, "PLT-22");
        step->plateEdited(0);
        step->pickCustomer(0, "WTE");
        return true;
    }
};

} // namespace

class TestTrailerIngateScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    void cleanup() { endStepTest(); }

    void aFreshVisitShowsOneBlankTrailer()
    {
        Rig r;
        QCOMPARE(r.visit.equipmentList().size(), 1);
        // The blank row comes with the visit's equipment type; the step shows it as its first
        // card.
        QCOMPARE(r.item(), BlankItems::blank("TRAILER"));
        QCOMPARE(r.step->cards()->count(), 1);
        QCOMPARE(r.step->continueLabel(), T::continueLabel);
        // Continue is enabled even for a blank card. What is still needed is checked on forward,
        // which answers with a toast.
        QVERIFY(r.step->canProceed());

        // Collects the notices in order, as "toast: ", "success: " or "error: " and the text.
        Notices seen;
        // Blanks count as no number. Validation ends with its own toast before a request is sent,
        // and forward then refuses with another one that counts trailers from 1.
        r.type(S::NumberField, "   ");
        QVERIFY(r.validate());
        QCOMPARE(r.forward(), 0);
        QCOMPARE(seen.seen, QStringList({"toast: " + T::enterNumber, "toast: " + T::numberMissing(1)}));
        QVERIFY(FakeIdle::wait(&r.backend));
        QVERIFY(r.backend.requests().isEmpty());
    }

    void aVisitWithoutATrailerDoesNotReachReview()
    {
        Rig r(false);
        // Takes away the row that the visit brings, so the step starts without a card.
        r.visit.clearEquipmentList();
        r.make();
        QCOMPARE(r.step->cards()->count(), 0);
        Notices seen;
        // With no card there is nothing to check, yet forward must not pass: it asks for the
        // number of trailer 1.
        QCOMPARE(r.forward(), 0);
        QCOMPARE(seen.seen, QStringList{"toast: " + T::numberMissing(1)});
    }

    void aTrailerOnTheYardIsRefused()
    {
        Rig r;
        r.backend.on(yardPath, FakeResponse::json(json(R"({"success":true,"data":{"equipmentNumber":"TRL-4410"}})")));
        // Created before the validation starts, since the overlay is gone again by the time it
        // ends.
        QSignalSpy overlay(LoadingOverlay::instance(), &LoadingOverlay::shown);
        // The blanks around the number must be in neither the request nor the alert's text.
        r.type(S::NumberField, " " + number + " ");
        QVERIFY(r.validate());
        QTRY_COMPARE(openAlerts(), QStringList{T::onYard(number)});
        // Reads the open alert's properties from row 0 of the dialog model, because this test has
        // no window to look at.
        const QVariantMap shown =
            DialogHost::instance()->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole).toMap();
        QCOMPARE(shown.value("type").toInt(), int(AlertType::error));
        QCOMPARE(shown.value("buttonTexts").toStringList(), QStringList{"OK"});
        QCOMPARE(overlay.first().first().toString(), T::checking);

        // One request means that the schedule wasn't asked: a trailer on the yard ends the
        // validation.
        QCOMPARE(r.backend.requests().size(), 1);
        // The company code is sent as an empty string and the date as null. Neither key may be
        // left out of the body.
        QCOMPARE(r.backend.requests().first().json(), QJsonValue(QJsonObject{{"equipmentNumber", number},
                                                                             {"equipmentType", "TRAILER"},
                                                                             {"transportationCompanyCode", ""},
                                                                             {"searchDate", QJsonValue()}}));
        // The card stays collapsed: the trailer was not looked up.
        QCOMPARE(r.item(), BlankItems::blank("TRAILER"));
        QVERIFY(!r.step->isValidating());
        QVERIFY(!LoadingOverlay::instance()->busy());
        DialogHost::instance()->closeAll();
        Notices seen;
        // The number is filled in but the trailer was refused, so forward complains about the
        // validation and not about the number.
        QCOMPARE(r.forward(), 0);
        QCOMPARE(seen.seen, QStringList{"toast: " + T::notValidated(1)});
    }

    void scheduleAnswers_data()
    {
        // The text "down" is a marker for the test, not an answer: that row points the client at
        // an address where no backend listens.
        QTest::addColumn<QJsonValue>("answer"); // "down": the backend is not there
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome"); // unscheduled, scheduled, failed
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("customerText");
        QTest::addColumn<QString>("notice");

        // A record without a status and a reference, with a customer code that isn't in the list.
        const QJsonObject unlisted{{"equipmentNumber", "TRL-4410"}, {"lastCustomer", "ZZZ"}};
        const QJsonObject full{{"equipmentNumber", "TRL-4410"}, {"equipmentStatus", "FULL"}};
        // An empty list and a list holding null both mean that the trailer isn't on the schedule.
        // That is no error: the trailer passes as unscheduled.
        QTest::newRow("[]") << QJsonValue(QJsonObject{{"success", true}, {"data", QJsonArray()}}) << 200
                            << "unscheduled" << QJsonObject() << ""
                            << "toast: " + T::validated;
        QTest::newRow("[null]") << QJsonValue(scheduled(QJsonValue::Null)) << 200 << "unscheduled" << QJsonObject()
                                << ""
                                << "toast: " + T::validated;
        // A 404 also reads as not scheduled, and its error text isn't shown to the driver.
        QTest::newRow("not on the schedule (404)")
            << json(R"({"success":false,"errors":["Not scheduled"]})") << 404 << "unscheduled" << QJsonObject() << ""
            << "toast: " + T::validated;
        QTest::newRow("[map], listed customer")
            << QJsonValue(scheduled(scheduleRecord)) << 200 << "scheduled" << scheduleRecord << "LGR (Lumen Grocers)"
            << "success: " + T::foundOnSchedule;
        // There is no name to show for an unlisted code, so the field shows the bare "ZZZ".
        QTest::newRow("[map], unlisted customer")
            << QJsonValue(scheduled(unlisted)) << 200 << "scheduled" << unlisted << "ZZZ"
            << "success: " + T::foundOnSchedule;
        QTest::newRow("[map], FULL") << QJsonValue(scheduled(full)) << 200 << "scheduled" << full << ""
                                     << "success: " + T::foundOnSchedule;
        // A record of the wrong kind fails the validation. The notice names what was wrong after
        // the general text, and the card stays blank.
        QTest::newRow("[\"x\"]") << QJsonValue(scheduled("x")) << 200 << "failed" << QJsonObject() << ""
                                 << "error: " + T::validationFailed + "the schedule record is a text, not a map";
        QTest::newRow("a customer of the wrong kind")
            << QJsonValue(scheduled(QJsonObject{{"lastCustomer", 7}})) << 200 << "failed" << QJsonObject() << ""
            << "error: " + T::validationFailed + "Schedule record: \"lastCustomer\" must be a text";
        // Without a backend both lookups fail, and the driver can still go on with an unscheduled
        // trailer.
        QTest::newRow("backend down") << QJsonValue("down") << 0 << "unscheduled" << QJsonObject() << ""
                                      << "toast: " + T::validated;
    }
    void scheduleAnswers()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        QFETCH(QJsonObject, record);
        QFETCH(QString, customerText);
        QFETCH(QString, notice);
        Rig r;
        if (answer == QJsonValue("down"))
            BackendHttp::setBaseUrl(downUrl());
        else
            r.backend.on(schedulePath, FakeResponse::json(answer, status));
        Notices seen;
        r.type(S::NumberField, number);
        QVERIFY(r.validate());
        QTRY_VERIFY(!seen.seen.isEmpty());
        // The last notice is compared, so an earlier one during the same validation wouldn't fail
        // the row.
        QCOMPARE(seen.seen.last(), notice);
        QVERIFY(openAlerts().isEmpty());
        QVERIFY(!r.step->isValidating());
        QVERIFY(!LoadingOverlay::instance()->busy());

        // The yard request comes first and the schedule request second. The latter's body is a
        // bare list of numbers, not a map. With the backend down there is nothing to count.
        if (answer != QJsonValue("down")) {
            QCOMPARE(r.backend.requests().size(), 2);
            QCOMPARE(r.backend.requests().at(1).path, schedulePath);
            QCOMPARE(r.backend.requests().at(1).json(), QJsonValue(QJsonArray{number}));
        }
        if (outcome == "unscheduled") {
            QCOMPARE(r.item(), BlankItems::unscheduled("TRAILER", number));
            QVERIFY(!r.item().isScheduled);
        } else if (outcome == "scheduled") {
            // The expected item comes from the same parser as the step's, with the number replaced
            // by the typed one. With scheduleRecord that means "TRL-4410" in place of "trl-4410".
            const EquipmentData expected =
                EquipmentData::fromSchedule(record, "TRAILER").value().copyWith({.equipmentNumber = number});
            QCOMPARE(r.item(), expected);
            QVERIFY(r.item().isScheduled && r.item().isLookedUp);
            QCOMPARE(r.text(S::CustomerField), customerText);
            // A record without a reference gives an empty text on both sides of this comparison.
            QCOMPARE(r.text(S::ReferenceField), record.value("lastReferenceNumber").toString());
        } else {
            QCOMPARE(r.item(), BlankItems::blank("TRAILER"));
        }
        // A failed validation leaves nothing to fill in, so the continue checks below don't apply.
        if (outcome == "failed")
            return;

        // The rest filled in: the trailer passes, FULL among the loaded.
        r.type(S::PlateField, "PLT-22");
        // The unscheduled rows and the FULL record bring no customer, so one is typed. The rows
        // with a customer keep theirs and must pass with it.
        if (r.item().customerCode.isEmpty()) {
            r.type(S::CustomerField, "Acme Freight");
            r.step->customerEdited(0);
        }
        // FULL is shown as LOADED, a LOADED record stays LOADED, and a trailer with no status from
        // the schedule counts as EMPTY.
        QCOMPARE(EquipmentStatus::selectedChoice(r.item().equipmentStatus),
                 record.value("equipmentStatus") == QJsonValue("FULL") ? QStringLiteral("LOADED")
                 : outcome == "scheduled" && record.contains("equipmentStatus")
                     ? record.value("equipmentStatus").toString()
                     : QStringLiteral("EMPTY"));
        QCOMPARE(r.forward(), 1);
        // plateEdited was never called here, so it is forward that must have copied the typed
        // plate into the item.
        QCOMPARE(r.item().licensePlate, QStringLiteral("PLT-22"));
        QCOMPARE(r.item().referenceNumber, record.value("lastReferenceNumber").toString());
        QCOMPARE(r.item().referenceNumberLabel, record.value("lastReferenceNumber").toString());
    }

    void aMalformedYardAnswer()
    {
        Rig r;
        // A bare list where a map belongs.
        r.backend.on(yardPath, FakeResponse::json(json(R"([{"success":true}])")));
        Notices seen;
        r.type(S::NumberField, number);
        QVERIFY(r.validate());
        QCOMPARE(seen.seen, QStringList{"error: " + T::validationFailed + "the yard answer is a list, not a map"});
        // The malformed yard answer ends the validation, and the schedule isn't asked after it.
        QCOMPARE(r.backend.requests().size(), 1);
        QCOMPARE(r.item(), BlankItems::blank("TRAILER"));
        QVERIFY(!r.step->isValidating());
    }

    void customers_data()
    {
        QTest::addColumn<bool>("listed");
        // A row is a small script, run in order. Both "pick:" and "type:" are five characters
        // long, which the mid(5) calls below rely on.
        QTest::addColumn<QStringList>("actions"); // pick:CODE, type:TEXT, clear
        QTest::addColumn<QString>("name");        // after continue
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast"); // empty: continue passes

        // Name and code both become the code "LGR". The customer's full name appears in the
        // field's text but isn't stored.
        QTest::newRow("pick") << true << QStringList{"pick:LGR"} << "LGR"
                              << "LGR"
                              << "";
        // While the text is edited the name follows it, but the code of the pick stays. On
        // continue the code wins and the name is "LGR" again.
        QTest::newRow("pick, then edit the text") << true << QStringList{"pick:LGR", "type:LGR (Lumen"} << "LGR"
                                                  << "LGR"
                                                  << "";
        // Free text has no code, and its outer blanks are cut on continue, not while typing.
        QTest::newRow("free text") << true << QStringList{"type: Acme Freight "} << "Acme Freight"
                                   << ""
                                   << "";
        QTest::newRow("an empty list") << false << QStringList{"type:Acme"} << "Acme"
                                       << ""
                                       << "";
        // Clearing removes the code as well, so a customer picked before can't slip through the
        // check.
        QTest::newRow("clear") << true << QStringList{"pick:LGR", "clear"} << ""
                               << "" << T::customerMissing(1);
        QTest::newRow("clear, then type") << true << QStringList{"pick:WTE", "clear", "type:zed"} << "zed"
                                          << ""
                                          << "";
    }
    void customers()
    {
        QFETCH(bool, listed);
        QFETCH(QStringList, actions);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        Rig r;
        // Empties the app's customers after the step was built, so the suggestions must come from
        // the current list and not from a copy made at the start.
        if (!listed)
            r.app.resetState();
        QVERIFY(r.validated());
        // validated() has already picked WTE. It is cleared so that each script starts without a
        // customer.
        r.step->clearCustomer(0);

        const QVariantList lumen{QVariantMap{{"label", "LGR (Lumen Grocers)"}, {"value", "LGR"}}};
        // The search finds "lum" in "Lumen Grocers" whatever the case. A suggestion has the label
        // to show and the code as its value.
        QCOMPARE(r.step->customerSuggestionsFor("lum"), listed ? lumen : QVariantList());
        // An empty query offers the whole list, which is what the field shows before anything is
        // typed.
        QCOMPARE(r.step->customerSuggestionsFor("").size(), listed ? 2 : 0);

        for (const QString &a : actions) {
            if (a.startsWith("pick:")) {
                r.step->pickCustomer(0, a.mid(5));
                const QString code = a.mid(5);
                QCOMPARE(r.item().customerName, code);
                QCOMPARE(r.item().customerCode, code);
                QVERIFY(r.text(S::CustomerField).startsWith(code + " ("));
            } else if (a.startsWith("type:")) {
                r.type(S::CustomerField, a.mid(5));
                // Setting the text alone stores nothing, so the edit has to be reported before the
                // item is compared.
                r.step->customerEdited(0);
                // Stored as typed, untrimmed.
                QCOMPARE(r.item().customerName, a.mid(5));
            } else {
                r.step->clearCustomer(0);
                QCOMPARE(r.text(S::CustomerField), QString());
                QCOMPARE(r.item().customerName, QString());
                QCOMPARE(r.item().customerCode, QString());
            }
        }
        Notices seen;
        QCOMPARE(r.forward(), toast.isEmpty() ? 1 : 0);
        QCOMPARE(seen.seen, toast.isEmpty() ? QStringList() : QStringList{"toast: " + toast});
        QCOMPARE(r.item().customerName, name);
        QCOMPARE(r.item().customerCode, code);
    }

    void continueChecks_data()
    {
        // Written as field:value, where the part after the colon is the new text. An empty change
        // leaves the validated trailer as it is.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("toast"); // empty: passes
        QTest::newRow("everything") << ""
                                    << "";
        // The reference may be empty. Plate, customer, number and status may not.
        QTest::newRow("no reference") << "reference:"
                                      << "";
        QTest::newRow("a reference") << "reference: bkg-9 "
                                     << "";
        // A plate of two blanks counts as empty, so forward trims before it checks.
        QTest::newRow("only the plate empty") << "plate:  " << T::plateMissing(1);
        QTest::newRow("no customer") << "customer:" << T::customerMissing(1);
        QTest::newRow("number emptied without an edit") << "number:" << T::numberMissing(1);
        QTest::newRow("no status") << "status:" << T::statusMissing(1);
    }
    void continueChecks()
    {
        QFETCH(QString, change);
        QFETCH(QString, toast);
        Rig r;
        QVERIFY(r.validated());
        const QString field = change.section(':', 0, 0);
        // Takes everything after the first colon, blanks included. The row without a change gives
        // an empty value, which also matches its empty reference below.
        const QString value = change.section(':', 1);
        if (field == "reference") {
            r.type(S::ReferenceField, value);
            r.step->referenceEdited(0);
        } else if (field == "plate") {
            // The edit isn't reported, and the item still holds "PLT-22". The toast shows that
            // forward checks the text on the card, not the stored plate.
            r.type(S::PlateField, value);
        } else if (field == "customer") {
            r.step->clearCustomer(0);
        } else if (field == "number") {
            r.type(S::NumberField, value);
        } else if (field == "status") {
            // The status has no text field and setStatus takes the offered choices, so the missing
            // status is written straight into the visit.
            r.visit.updateEquipmentAtIndex(0, r.item().copyWith({.equipmentStatus = QString()}));
        }
        Notices seen;
        QCOMPARE(r.forward(), toast.isEmpty() ? 1 : 0);
        QCOMPARE(seen.seen, toast.isEmpty() ? QStringList() : QStringList{"toast: " + toast});
        if (toast.isEmpty()) {
            QCOMPARE(r.item().equipmentNumber, number);
            QCOMPARE(r.item().licensePlate, QStringLiteral("PLT-22"));
            QCOMPARE(r.item().customerName, QStringLiteral("WTE"));
            // With " bkg-9 " the reference is stored as "bkg-9", while the label keeps the text
            // exactly as typed.
            QCOMPARE(r.item().referenceNumber, value.trimmed());
            QCOMPARE(r.item().referenceNumberLabel, value);
        }
    }

    void anEditOfTheNumberResetsTheCard()
    {
        Rig r;
        QVERIFY(r.validated());
        r.type(S::ReferenceField, "REF1");
        r.step->referenceEdited(0);
        r.step->setStatus(0, "LOADED");
        QCOMPARE(r.item().equipmentStatus, QStringLiteral("LOADED"));
        // FULL can come from the schedule but isn't a choice on the card, so the call must leave
        // LOADED in place.
        r.step->setStatus(0, "FULL"); // never set by the screen
        QCOMPARE(r.item().equipmentStatus, QStringLiteral("LOADED"));

        r.type(S::NumberField, number + "X");
        r.step->numberEdited(0);
        // Once the number differs, the lookup no longer belongs to it. The row goes back to a
        // blank one with the new number, "TRL-4410X", and has to be validated again.
        QCOMPARE(r.item(), BlankItems::cleared("TRAILER", number + "X"));
        QVERIFY(!r.item().isLookedUp);
        for (int f : {S::PlateField, S::CustomerField, S::ReferenceField})
            QCOMPARE(r.text(f), QString());
        // An edit of a card not looked up changes nothing.
        r.type(S::NumberField, "Y");
        // The row keeps "TRL-4410X" although the card now shows "Y": without a lookup there is
        // nothing to reset, and the number isn't written on each edit.
        r.step->numberEdited(0);
        QCOMPARE(r.item(), BlankItems::cleared("TRAILER", number + "X"));
    }

    void rowsRestoredFromReviewFillTheCard()
    {
        Rig r(false);
        // Removes the blank row first, so that the restored one is the card at index 0.
        r.visit.clearEquipmentList();
        r.visit.addEquipmentWithData(EquipmentData{.equipmentNumber = number,
                                                   .equipmentType = "TRAILER",
                                                   .equipmentStatus = "LOADED",
                                                   .referenceNumber = "REF1",
                                                   .referenceNumberLabel = "REF1 ",
                                                   .customerName = "LGR",
                                                   .customerCode = "LGR",
                                                   .licensePlate = "PLT-22",
                                                   .isScheduled = true,
                                                   .isLookedUp = true});
        r.make();
        // In the order number, plate, customer, reference. The customer shows the stored name
        // "LGR" and not the drop-down's label, and the reference comes from its label, with the
        // trailing blank.
        QCOMPARE(r.step->cards()->texts(0), QStringList({number, "PLT-22", "LGR", "REF1 "}));
        // Passes without a new lookup, because the restored row is still marked as looked up.
        QCOMPARE(r.forward(), 1);
        QCOMPARE(r.item().customerName, QStringLiteral("LGR"));
    }

    // Inside the in-gate flow: the validated trailer goes to review as the trailer row.
    void inTheIngateFlow()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        // Only the schedule gets an answer, so the trailer passes the yard check and comes back as
        // scheduled.
        backend.on(schedulePath, FakeResponse::json(scheduled(scheduleRecord)));
        FlowRig<IngateFlowControllerState> rig(false, placeholdersBut({StepKind::TrailerIngate}));
        // The customers have to be in the app before the walk reaches the trailer step.
        rig.app.updateCustomers(listedCustomers);
        rig.walk.walk({"semiTruck", "found", "continue", "continue", "trailer"});
        auto *step = qobject_cast<S *>(rig.walk.shown());
        QVERIFY(step);
        QTRY_COMPARE(step->cards()->count(), 1);
        step->cards()->setText(0, S::NumberField, number);
        // Guards the wait below, which would otherwise read through a dangling pointer if the flow
        // dropped the step meanwhile.
        QPointer<S> alive(step);
        // The step is passed as a parameter, because a coroutine keeps its parameters in its own
        // frame, while captures live in the lambda object.
        auto run = [](S *s) -> QCoro::Task<> { co_await s->validate(0); };
        run(step);
        // The task was started without being awaited, so its effect on the visit is what shows
        // that the lookup is done.
        QTRY_VERIFY(alive && rig.controller.visit()->equipmentList().value(0).isScheduled);
        step->cards()->setText(0, S::PlateField, "PLT-22");
        // Checks the card and moves the flow on. The hand-over below is read after it.
        step->forward();
        QVERIFY(rig.walk.completed());
        // The hand-over uses its own names: the number goes out as trailerNumber, and the id 9311
        // leaves as the text "9311".
        const QJsonObject row = rig.app.visitEquipment().value("data").toArray().first().toObject();
        QCOMPARE(row.value("trailerNumber"), QJsonValue(number));
        QCOMPARE(row.value("licensePlate"), QJsonValue("PLT-22"));
        QCOMPARE(row.value("customerName"), QJsonValue("LGR"));
        QCOMPARE(row.value("customerCode"), QJsonValue("LGR"));
        QCOMPARE(row.value("referenceNumber"), QJsonValue("BKG-1001"));
        QCOMPARE(row.value("equipmentId"), QJsonValue("9311"));
        QCOMPARE(row.value("isScheduled"), QJsonValue(true));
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
        backend.on(schedulePath, FakeResponse::json(scheduled(scheduleRecord)));
        FlowStepRig rig;
        rig.visit.updateEquipmentType(EquipmentType::trailer);
        rig.app.updateCustomers(listedCustomers);
        QVERIFY2(rig.load(size, 6), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<S *>(rig.show(StepKind::TrailerIngate));
        QVERIFY(step);
        QVERIFY(rig.shows("trailer-number-field-0"));
        QVERIFY(rig.showsText("Trailer Details"));
        QVERIFY(rig.showsText("Continue to Review"));
        // The details stay hidden until the trailer has been looked up.
        QVERIFY(!rig.find("trailerDetails_0")->isVisible());
        rig.screenshot(QStringLiteral("trailer_ingate_open_%1").arg(QTest::currentDataTag()));

        // Typing filters and upper-cases; Enter validates.
        QQuickItem *input = ScreenRig::below(rig.find("trailer-number-field-0"), "kioskTextInput");
        QVERIFY(input);
        input->forceActiveFocus();
        // The blank and the underscore are dropped and the letters raised, so "trl-44 1_0" must
        // arrive as "TRL-4410".
        Typing::type(rig.window(), "trl-44 1_0");
        QCOMPARE(step->cards()->text(0, S::NumberField), number);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_VERIFY(rig.find("trailerDetails_0")->isVisible());
        // The details can appear before the validation has fully ended, so both are waited for.
        QTRY_VERIFY(!step->isValidating());
        QVERIFY(rig.showsText("SCHEDULED"));
        QVERIFY(rig.showsText("LGR (Lumen Grocers)"));

        // The plate takes letters, digits and "-", the reference anything, both upper-cased.
        QQuickItem *plate = ScreenRig::below(rig.find("license-plate-field-0"), "kioskTextInput");
        plate->forceActiveFocus();
        // "ab 12-c!" loses its blank and the exclamation mark and becomes "AB12-C".
        Typing::type(rig.window(), "ab 12-c!");
        QCOMPARE(step->cards()->text(0, S::PlateField), QStringLiteral("AB12-C"));
        // The visit follows each key press here, with no continue in between.
        QCOMPARE(rig.visit.equipmentList().value(0).licensePlate, QStringLiteral("AB12-C"));
        QQuickItem *reference = ScreenRig::below(rig.find("reference-field-0"), "kioskTextInput");
        reference->forceActiveFocus();
        Typing::type(rig.window(), "x");
        // The "x" is added after the reference that the schedule filled in, so typing must not
        // replace the looked-up text.
        QCOMPARE(step->cards()->text(0, S::ReferenceField), QStringLiteral("BKG-1001X"));
        QVERIFY(rig.tap(ScreenRig::below(rig.find("trailerStatus_0"), "status_EMPTY")));
        QCOMPARE(rig.visit.equipmentList().value(0).equipmentStatus, QStringLiteral("EMPTY"));
        // Takes the focus off the fields before the picture.
        rig.window()->contentItem()->forceActiveFocus();
        rig.screenshot(QStringLiteral("trailer_ingate_validated_%1").arg(QTest::currentDataTag()));

        const QRect window(QPoint(0, 0), size);
        for (const char *name : {"trailer-number-field-0", "validate_0", "license-plate-field-0", "customer-field-0",
                                 "reference-field-0", "flowForward", "flowBack"}) {
            const QRect r = rig.rectOf(QString::fromLatin1(name));
            // A control that reaches beyond the window can't be tapped, and one under 44 pixels in
            // either direction is too small for a finger.
            QVERIFY2(window.contains(r), name);
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
        }

        // The customer's clear button empties name and code.
        QVERIFY(rig.tap(ScreenRig::below(rig.find("customer-field-0"), "typeAheadClear")));
        QCOMPARE(rig.visit.equipmentList().value(0).customerCode, QString());
        QCOMPARE(step->cards()->text(0, S::CustomerField), QString());

        // A picked suggestion stores the code.
        QQuickItem *customer = ScreenRig::below(rig.find("customer-field-0"), "kioskTextInput");
        customer->forceActiveFocus();
        Typing::type(rig.window(), "Lum");
        QCOMPARE(step->cards()->text(0, S::CustomerField), QStringLiteral("Lum"));
        // Focus offered both customers; once typing pauses, only the one that matches.
        auto *typeAhead = rig.find("customer-field-0")->property("state").value<TypeAheadState *>();
        QVERIFY(typeAhead);
        QTRY_COMPARE(typeAhead->current().size(), 1);
        QTRY_VERIFY(rig.find("pickRow_0") && !rig.find("pickRow_1"));
        QCOMPARE(rig.find("pickRow_0")->property("label").toString(), QStringLiteral("LGR (Lumen Grocers)"));
        // The picture is taken after the filtered list has been drawn, or it could still show both
        // rows.
        QVERIFY(rig.h.waitForFrame());
        rig.screenshot(QStringLiteral("trailer_ingate_customers_%1").arg(QTest::currentDataTag()));
        QVERIFY(window.contains(rig.rectOf("pickRow_0")));
        QVERIFY(rig.rectOf("pickRow_0").height() >= 44);
        QVERIFY(rig.tap("pickRow_0"));
        // The visit holds the code "LGR", while the field shows the label with the full name.
        QTRY_COMPARE(rig.visit.equipmentList().value(0).customerCode, QStringLiteral("LGR"));
        QCOMPARE(step->cards()->text(0, S::CustomerField), QStringLiteral("LGR (Lumen Grocers)"));

        // Watches the host, not the step, to see that the continue reaches the surrounding flow.
        // The step stays on screen, so the test can go on with the same card.
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(continued.size(), 1);

        // An edit of the validated number collapses the card.
        input->forceActiveFocus();
        // One more character makes the number differ from the validated one, which resets the row
        // and takes the SCHEDULED mark with it.
        Typing::type(rig.window(), "1");
        QTRY_VERIFY(!rig.find("trailerDetails_0")->isVisible());
        QVERIFY(!rig.showsText("SCHEDULED"));
    }
};

QTEST_MAIN(TestTrailerIngateScreen)
#include "tst_trailer_ingate_screen.moc"
