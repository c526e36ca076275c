// The straight-truck details steps (in-gate and out-gate) through their state: the fields
// filled once from item 0, every keystroke written into it, the customer typed, picked and
// cleared, the status and the out-gate's seal, the four alerts in their order; inside their
// flows forward and after a return from review; then both in a real offscreen window with
// the typing rules and screenshots.
#include "app_state.h"
#include "blank_items.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "equipment_status.h"
#include "flow_step_rig.h"
#include "flow_walk.h"
#include "fonts.h"
#include "ingate_flow_controller.h"
#include "ingate_flow_state.h"
#include "loading_overlay.h"
#include "outgate_flow_controller.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "step_kind.h"
#include "step_test_support.h"
#include "straight_truck_ingate_screen.h"
#include "straight_truck_outgate_screen.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using S = StraightTruckDetailsState;
namespace T = StraightTruckTexts;

namespace {

// The order matters: pick actions and suggestion values are positions in this list, 0 for WTE and
// 1 for LGR. The texts "lum" and "gro" match only the second entry, which the filter checks rely
// on.
const QList<CrmModal> kCustomers{
    {.value = 101, .companyName = "Westcoast Timber Exports", .companyCode = "WTE"},
    {.value = 102, .companyName = "Lumen Grocers", .companyCode = "LGR"},
};

// Serves as the expected item when the step has to create one, and as the base that other tests
// vary with copyWith.
EquipmentData blankTruck()
{
    return BlankItems::blank("STRAIGHT_TRUCK");
}

// Holds one step together with the visit and app state it works on. The step gets plain pointers
// to both, so whatever it stores can be read back through item(), and both must outlive it.
struct Rig
{
    IngateFlowState visit;
    AppState app;
    std::unique_ptr<S> step;
    bool outgate;

    // Passing make as false leaves the step unbuilt, so a test can first put its own record at
    // item 0 and then call make(). This is how the tests see what a step does with a record it
    // finds on opening.
    explicit Rig(bool outgate = false, bool make = true) : outgate(outgate)
    {
        // The customer list is in place before the step exists, because the display text for a
        // stored code can only be worked out from a listed customer.
        app.updateCustomers(kCustomers);
        visit.updateEquipmentType(EquipmentType::straightTruck);
        // The parameter hides the method of the same name, hence the explicit this-> in the call.
        // The outgate member is already initialised here, so make() can read it.
        if (make)
            this->make();
    }
    void make()
    {
        const StepContext c{&visit, &app, nullptr};
        if (outgate)
            step = std::make_unique<StraightTruckOutgateScreenState>(c);
        else
            step = std::make_unique<StraightTruckIngateScreenState>(c);
        step->start();
    }
    // Alerts live in a singleton host and would outlast the rig, so they are closed first, while
    // the step still exists. The step then goes before the visit and app it points to. Tests that
    // leave an alert open, such as alertsInOrder, depend on this.
    ~Rig()
    {
        DialogHost::instance()->closeAll();
        step.reset();
    }
    // value(0) returns a default-constructed item when the list is empty, where first() would be
    // invalid.
    EquipmentData item() const { return visit.equipmentList().value(0); }
    // Fills what the four checks need.
    void fillValid()
    {
        // No status is chosen here. The blank truck already carries one that passes the check, as
        // the customers test shows by moving on without choosing any.
        step->numberController()->setText("ST100");
        step->plateController()->setText("PL100");
        step->customerEdited("Someone");
    }
    // Forward, then the alert it opened (empty when it moved on).
    QString forward(int *moves = nullptr)
    {
        // The spy must exist before forward() is called, since it counts only signals emitted
        // after its creation. The result is read straight afterwards without an event loop, so the
        // step has to answer synchronously.
        QSignalSpy moved(step.get(), &FlowStep::continueRequested);
        step->forward();
        const QStringList shown = openAlerts();
        if (moves)
            *moves = int(moved.size());
        // The alerts were copied above because closing empties the host. Only the first text is
        // returned, so a test that must rule out a second alert compares the whole of openAlerts()
        // itself.
        DialogHost::instance()->closeAll();
        return shown.value(0);
    }
};

} // namespace

// Most tests drive the step's state through Rig without a window. The two flow tests run the step
// inside a real flow controller with FlowRig, and the last test puts it on screen with
// FlowStepRig.
class TestStraightTruckDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    // Qt Test runs this after every test function and every data row, also after a failed check,
    // so state left in the singletons does not reach the next row.
    void cleanup() { ScreenRig::resetSingletons(); }

    void anEmptyListGetsABlankTruck_data()
    {
        QTest::addColumn<bool>("outgate");
        QTest::newRow("in-gate") << false;
        QTest::newRow("out-gate") << true;
    }
    void anEmptyListGetsABlankTruck()
    {
        QFETCH(bool, outgate);
        Rig r(outgate, false);
        // Choosing the equipment type may already have prepared the list, so it is emptied before
        // the step is made. The item found afterwards can then only come from the step.
        r.visit.clearEquipmentList();
        r.make();
        // Comparing the whole list proves both that exactly one truck was added and that no field
        // of it differs from the blank.
        QCOMPARE(r.visit.equipmentList(), QList<EquipmentData>{blankTruck()});
        QVERIFY(r.step->hasItem());
        QVERIFY(!r.step->showsOnYard());
        // An empty label leaves the button with its default text: the window test sees "Continue"
        // on the out-gate.
        QCOMPARE(r.step->continueLabel(), outgate ? QString() : QString("Continue to Review"));
        QCOMPARE(r.step->title(),
                 outgate ? QString("Straight Truck Details - Outgate") : QString("Straight Truck Details"));
        // Proceeding is allowed before anything is typed. Missing entries are not held back here
        // but reported by an alert when forward() runs its checks.
        QVERIFY(r.step->canProceed());
        QVERIFY(!r.step->isLoading());
    }

    // The fields open with item 0 as it is; the customer shows its display text only for a
    // listed code.
    void theFieldsAreFilledFromItem0_data()
    {
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("listed") << false << "Lumen Grocers"
                                << "LGR"
                                << "LGR (Lumen Grocers)";
        // MISC is not the code of a listed customer, so the stored name is shown as it is, without
        // a code in front.
        QTest::newRow("typed") << false << "LUMEN"
                               << "MISC"
                               << "LUMEN";
        QTest::newRow("no code") << true << "Lumen"
                                 << ""
                                 << "Lumen";
        // A listed code without a name shows nothing, and forward() then asks for the customer.
        // The name decides whether a customer is given, not the code.
        QTest::newRow("no name") << true << ""
                                 << "LGR"
                                 << "";
    }
    void theFieldsAreFilledFromItem0()
    {
        QFETCH(bool, outgate);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        Rig r(outgate, false);
        // The lower-case texts are deliberate probes: if opening the step wrote the fields back,
        // "st 7" would become "ST 7" and the comparison with the stored item would fail.
        // Designated initialisers must follow the declaration order of the struct, so a new field
        // has to be added in its place.
        const EquipmentData stored = blankTruck().copyWith({.customerCode = code,
                                                            .customerName = name,
                                                            .equipmentNumber = "st 7",
                                                            .equipmentStatus = "FULL",
                                                            .licensePlate = "pl 7",
                                                            .referenceNumber = "ref",
                                                            .sealNumber = "S1"});
        r.visit.updateEquipmentAtIndex(0, stored);
        // Created after the record is stored and before the step is made, so it counts only what
        // the step itself writes while opening.
        QSignalSpy writes(&r.visit, &IngateFlowState::changed);
        r.make();
        QCOMPARE(r.step->numberController()->text(), QString("st 7"));
        QCOMPARE(r.step->plateController()->text(), QString("pl 7"));
        QCOMPARE(r.step->referenceController()->text(), QString("ref"));
        QCOMPARE(r.step->customerController()->text(), shown);
        // The in-gate leaves its seal text empty even though the record holds S1, and the item
        // comparison below shows that the stored seal is still untouched.
        QCOMPARE(r.step->sealController()->text(), outgate ? QString("S1") : QString());
        // Filling writes nothing: the item stays as stored.
        QCOMPARE(writes.size(), 0);
        QCOMPARE(r.item(), stored);
        // FULL shows LOADED and stays FULL; the out-gate shows the seal field.
        QCOMPARE(EquipmentStatus::selectedChoice(r.step->status()), QString("LOADED"));
        QCOMPARE(r.step->showsSealField(), outgate);
        // Three of the four rows move on, among them the one with an empty code, because the
        // customer check looks at the name alone.
        QCOMPARE(r.forward(), name.isEmpty() ? T::enterCustomer : QString());
        QCOMPARE(r.item().equipmentStatus, QString("FULL"));
    }

    void keystrokesWriteItem0UpperCased()
    {
        // The out-gate is used because it is the variant with a seal field, so all four texts can
        // be tested together.
        Rig r(true);
        QSignalSpy writes(&r.visit, &IngateFlowState::changed);
        r.step->numberController()->setText(" ab-1/2.3 ");
        r.step->plateController()->setText(" pl 9 ");
        r.step->referenceController()->setText("ref#1 ");
        r.step->sealController()->setText(" sl1, sl2 ");
        // One store for each setText. Upper-casing happens at once, while outer blanks stay in the
        // item until forward() trims them.
        QCOMPARE(writes.size(), 4);
        QCOMPARE(r.item().equipmentNumber, QString(" AB-1/2.3 "));
        QCOMPARE(r.item().licensePlate, QString(" PL 9 "));
        QCOMPARE(r.item().referenceNumber, QString("REF#1 "));
        QCOMPARE(r.item().sealNumber, QString(" SL1, SL2 "));
        // Continue trims the four texts in one store; the customer keeps its blanks.
        r.step->customerEdited(" Lumen ");
        // Drops the store made by customerEdited, so that the count of 1 below belongs to
        // forward() alone.
        writes.clear();
        int moves = 0;
        QCOMPARE(r.forward(&moves), QString());
        QCOMPARE(moves, 1);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(r.item().equipmentNumber, QString("AB-1/2.3"));
        QCOMPARE(r.item().licensePlate, QString("PL 9"));
        QCOMPARE(r.item().referenceNumber, QString("REF#1"));
        QCOMPARE(r.item().sealNumber, QString("SL1, SL2"));
        // The customer name is upper-cased like the other texts but not trimmed, so both outer
        // blanks are still there after moving on.
        QCOMPARE(r.item().customerName, QString(" LUMEN "));
    }

    void customers_data()
    {
        QTest::addColumn<QStringList>("actions"); // "type:TEXT", "pick:POSITION", "clear"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("alert");
        // Typing a listed name in full does not select that customer. Only a pick stores a real
        // code; typed text gets MISC and is upper-cased.
        QTest::newRow("typed like a listed one")
            << QStringList{"type:Westcoast Timber Exports"} << "WESTCOAST TIMBER EXPORTS"
            << "MISC"
            << "Westcoast Timber Exports"
            << "";
        // A picked name is stored in the spelling of the list, not upper-cased, while the field
        // shows the code with the name in brackets.
        QTest::newRow("picked") << QStringList{"pick:0"} << "Westcoast Timber Exports"
                                << "WTE"
                                << "WTE (Westcoast Timber Exports)"
                                << "";
        // One more character after a pick ends the pick: the code falls back to MISC, and the
        // whole display text, code and brackets included, becomes the typed name.
        QTest::newRow("picked, then edited")
            << QStringList{"pick:1", "type:LGR (Lumen Grocers)x"} << "LGR (LUMEN GROCERS)X"
            << "MISC"
            << "LGR (Lumen Grocers)x"
            << "";
        QTest::newRow("typed, then picked") << QStringList{"type:lum", "pick:1"} << "Lumen Grocers"
                                            << "LGR"
                                            << "LGR (Lumen Grocers)"
                                            << "";
        // Clearing empties the code as well as the name. It does not leave MISC behind, as typing
        // would.
        QTest::newRow("cleared") << QStringList{"pick:0", "clear"} << ""
                                 << ""
                                 << "" << T::enterCustomer;
        QTest::newRow("outer blanks kept") << QStringList{"type:  Lumen  "} << "  LUMEN  "
                                           << "MISC"
                                           << "  Lumen  "
                                           << "";
        // Blanks are stored as a name with the code MISC, but the check trims before it looks, so
        // forward() still asks for a customer.
        QTest::newRow("blanks only") << QStringList{"type:   "} << "   "
                                     << "MISC"
                                     << "   " << T::enterCustomer;
        // With two customers the valid positions are 0 and 1. One past the end, a negative number
        // and a text that is no number are all ignored and leave the item without a customer.
        QTest::newRow("a position outside the list") << QStringList{"pick:2", "pick:-1", "pick:x"} << ""
                                                     << ""
                                                     << "" << T::enterCustomer;
    }
    void customers()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(QString, alert);
        Rig r;
        r.step->numberController()->setText("ST100");
        r.step->plateController()->setText("PL100");
        // Runs the row's small script in order. Both prefixes are five characters long, hence
        // mid(5) for either; an entry with neither prefix clears the customer.
        for (const QString &a : actions) {
            if (a.startsWith("type:"))
                r.step->customerEdited(a.mid(5));
            else if (a.startsWith("pick:"))
                r.step->pickCustomer(a.mid(5));
            else
                r.step->clearCustomer();
        }
        QCOMPARE(r.step->customerController()->text(), field);
        // Whether the customer can be cleared follows the untrimmed name, so a field holding only
        // blanks can be cleared although it does not pass the check.
        QCOMPARE(r.step->customerClearable(), !name.isEmpty());
        int moves = 0;
        QCOMPARE(r.forward(&moves), alert);
        QCOMPARE(moves, alert.isEmpty() ? 1 : 0);
        // Read after forward(), so this also shows that the final store leaves the name and code
        // alone.
        QCOMPARE(r.item().customerName, name);
        QCOMPARE(r.item().customerCode, code);
    }

    void customerSuggestions()
    {
        Rig r;
        // An empty search text lists every customer, in list order.
        const QVariantList all = r.step->customerSuggestions("");
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(1).toMap().value("label").toString(), QString("LGR (Lumen Grocers)"));
        QCOMPARE(all.at(1).toMap().value("value").toString(), QString("1"));
        const QVariantList some = r.step->customerSuggestions("gro");
        QCOMPARE(some.size(), 1);
        // The value of a suggestion is the customer's own position in the list.
        r.step->pickCustomer(some.first().toMap().value("value").toString());
        // The filtered list has a single entry at index 0, but that entry carries the value "1".
        // Had the value been its place among the matches, this pick would have stored WTE.
        QCOMPARE(r.item().customerCode, QString("LGR"));
        QVERIFY(r.step->customerSuggestions("zzz").isEmpty());
    }

    // The checks in their order: the first failing one is the only alert, and the driver stays.
    void alertsInOrder_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("alert");
        // Everything is missing here, yet only the truck number is asked for. The rows below fill
        // one entry after the other and so fix the order: number, plate, status, customer.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "" << T::enterTruckNumber;
        QTest::newRow("number blanks") << "   "
                                       << "P"
                                       << "EMPTY"
                                       << "C" << T::enterTruckNumber;
        QTest::newRow("no plate") << "N"
                                  << ""
                                  << ""
                                  << "" << T::enterPlate;
        QTest::newRow("plate blanks") << "N"
                                      << "  "
                                      << "EMPTY"
                                      << "C" << T::enterPlate;
        QTest::newRow("no status") << "N"
                                   << "P"
                                   << ""
                                   << "" << T::selectStatus;
        QTest::newRow("no customer") << "N"
                                     << "P"
                                     << "LOADED"
                                     << "" << T::enterCustomer;
        QTest::newRow("customer blanks") << "N"
                                         << "P"
                                         << "EMPTY"
                                         << "  " << T::enterCustomer;
        // Outer blanks around real text pass the checks, and a customer that was only typed is
        // enough.
        QTest::newRow("all given") << " n "
                                   << " p "
                                   << "EMPTY"
                                   << "c"
                                   << "";
    }
    void alertsInOrder()
    {
        QFETCH(QString, number);
        QFETCH(QString, plate);
        QFETCH(QString, status);
        QFETCH(QString, customer);
        QFETCH(QString, alert);
        Rig r;
        // The status goes straight into the visit because chooseStatus() accepts only the offered
        // ones and could not set up an unknown or missing status. The step already exists at this
        // point, so it must read the status from the item when it checks.
        r.visit.updateEquipmentAtIndex(0, r.item().copyWith({.equipmentStatus = status}));
        r.step->numberController()->setText(number);
        r.step->plateController()->setText(plate);
        // An empty customer in the data means the field was never touched, so no edit is sent to
        // the step.
        if (!customer.isEmpty())
            r.step->customerEdited(customer);
        // The rig's own forward() is not used because it closes the alerts, and the alert must
        // still be open for its type and buttons to be read below.
        QSignalSpy moved(r.step.get(), &FlowStep::continueRequested);
        r.step->forward();
        QCOMPARE(openAlerts(), alert.isEmpty() ? QStringList() : QStringList{alert});
        QCOMPARE(moved.size(), alert.isEmpty() ? 1 : 0);
        if (!alert.isEmpty()) {
            const QVariantMap shown =
                DialogHost::instance()->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole).toMap();
            QCOMPARE(shown.value("type").toInt(), int(AlertType::error));
            QCOMPARE(shown.value("buttonTexts").toStringList(), QStringList{"OK"});
        }
        // Every entry is kept as typed.
        QCOMPARE(r.step->numberController()->text(), number);
        // The trimmed store takes place even when a check stops the driver: with the number "   "
        // the item ends up empty while the field keeps its three blanks.
        QCOMPARE(r.item().equipmentNumber, number.trimmed().toUpper());
        QCOMPARE(r.item().licensePlate, plate.trimmed().toUpper());
    }

    void anEmptyListContinuesNowhere()
    {
        Rig r;
        // With valid entries in the fields, staying on the step can only be due to the missing
        // item.
        r.fillValid();
        r.visit.clearEquipmentList();
        QVERIFY(!r.step->hasItem());
        int moves = 0;
        // No alert, no move and no new item. A blank truck is added when a step opens on an empty
        // list, not when the list is emptied under a running step.
        QCOMPARE(r.forward(&moves), QString());
        QCOMPARE(moves, 0);
        QVERIFY(r.visit.equipmentList().isEmpty());
    }

    void statusButtons_data()
    {
        QTest::addColumn<bool>("outgate");
        QTest::newRow("in-gate") << false;
        QTest::newRow("out-gate") << true;
    }
    void statusButtons()
    {
        QFETCH(bool, outgate);
        Rig r(outgate, false);
        // Both variants start from a loaded truck with a seal, so the effect of EMPTY on the
        // stored seal can be compared.
        r.visit.updateEquipmentAtIndex(0, blankTruck().copyWith({.equipmentStatus = "LOADED", .sealNumber = "SL1"}));
        r.make();
        QCOMPARE(r.step->showsSealField(), outgate);
        QSignalSpy writes(&r.visit, &IngateFlowState::changed);
        r.step->chooseStatus("EMPTY");
        // One store: the status and, on the out-gate, the seal gone with it.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(r.item().equipmentStatus, QString("EMPTY"));
        // The in-gate has no seal field and leaves a seal it found in the record alone; only the
        // out-gate removes it.
        QCOMPARE(r.item().sealNumber, outgate ? QString() : QString("SL1"));
        QVERIFY(!r.step->showsSealField());
        QVERIFY(r.step->sealController()->text().isEmpty());
        // LOADED again shows an empty seal field; the seal stays gone.
        r.step->chooseStatus("LOADED");
        QCOMPARE(r.item().equipmentStatus, QString("LOADED"));
        QCOMPARE(r.step->showsSealField(), outgate);
        QCOMPARE(r.item().sealNumber, outgate ? QString() : QString("SL1"));
        // Only the offered statuses are stored.
        r.step->chooseStatus("FULL");
        // The match is case-sensitive, and FULL is refused as a choice although a record that
        // already holds it is shown as LOADED.
        r.step->chooseStatus("loaded");
        QCOMPARE(r.item().equipmentStatus, QString("LOADED"));
    }

    // An empty truck whose record carries a seal: the seal field stays hidden, and its
    // text goes along at continue.
    void aHiddenSealIsSent()
    {
        Rig r(true, false);
        // The seal is dropped by choosing EMPTY, not by the item being EMPTY. A record that
        // arrives with both keeps its seal, and " sl9 " is loaded into the hidden field unchanged.
        r.visit.updateEquipmentAtIndex(
            0, blankTruck().copyWith({.equipmentStatus = "EMPTY", .isOnYard = true, .sealNumber = " sl9 "}));
        r.make();
        QVERIFY(!r.step->showsSealField());
        QVERIFY(r.step->showsOnYard());
        QCOMPARE(r.step->sealController()->text(), QString(" sl9 "));
        r.fillValid();
        QCOMPARE(r.forward(), QString());
        QCOMPARE(r.item().sealNumber, QString("SL9"));
    }

    // Forward through the in-gate flow: the real step after the driver form, on to review.
    void inTheIngateFlow()
    {
        FlowRig<IngateFlowControllerState> rig(false, placeholdersBut({StepKind::StraightTruckIngate}));
        rig.app.updateCustomers(kCustomers);
        // The walk passes steps 1 and 2 and lands on 6, the truck details, which is also where a
        // return from review opens.
        QCOMPARE(rig.walk.walk({"straightTruck", "found", "continue"}), (QList<int>{1, 2, 6}));
        auto *step = qobject_cast<StraightTruckIngateScreenState *>(rig.walk.shown());
        // The cast gives null if another step is shown, so this check also confirms that the
        // in-gate variant was opened and guards the calls below.
        QVERIFY(step);
        step->numberController()->setText("st 55");
        step->plateController()->setText("pl 55");
        step->pickCustomer("0");
        step->referenceController()->setText(" r1 ");
        step->chooseStatus("LOADED");
        step->forward();
        QVERIFY(rig.walk.completed());
        const QJsonArray rows = rig.app.visitEquipment().value("data").toArray();
        QCOMPARE(rows.size(), 1);
        // The whole object is compared, so an added or missing key fails too. Typed texts arrive
        // trimmed and upper-cased, the picked customer keeps its listed spelling, and the in-gate
        // sends its seal as an empty string rather than leaving the key out.
        QCOMPARE(rows.first().toObject(), (QJsonObject{{"equipmentType", "STRAIGHT_TRUCK"},
                                                       {"equipmentNumber", "ST 55"},
                                                       {"licensePlate", "PL 55"},
                                                       {"equipmentStatus", "LOADED"},
                                                       {"customerName", "Westcoast Timber Exports"},
                                                       {"customerCode", "WTE"},
                                                       {"referenceNumber", "R1"},
                                                       {"sealNumber", ""}}));
    }

    // Back from review: the flow rebuilt item 0 from the rows before the step was made.
    void aReturnFromReview_data()
    {
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("customerShown");
        QTest::addColumn<bool>("sealShown");
        const QJsonObject base{{"equipmentType", "STRAIGHT_TRUCK"},
                               {"equipmentNumber", "ST 1"},
                               {"licensePlate", "PL 1"},
                               {"equipmentStatus", "LOADED"},
                               {"customerName", "Lumen Grocers"},
                               {"customerCode", "LGR"},
                               {"referenceNumber", "R1"},
                               {"sealNumber", ""}};
        // The variants are changed copies; base itself stays as it is and is used by two rows.
        QJsonObject typed = base;
        typed["customerName"] = "LUMEN";
        typed["customerCode"] = "MISC";
        QJsonObject emptyWithSeal = base;
        emptyWithSeal["equipmentStatus"] = "EMPTY";
        emptyWithSeal["sealNumber"] = "SL7";
        QTest::newRow("in-gate, picked customer") << false << base << "LGR (Lumen Grocers)" << false;
        QTest::newRow("in-gate, typed customer") << false << typed << "LUMEN" << false;
        QTest::newRow("out-gate, picked customer") << true << base << "LGR (Lumen Grocers)" << true;
        // The seal field is hidden for an empty truck, but its text is still loaded and must be in
        // the row that goes back to review.
        QTest::newRow("out-gate, empty with a seal") << true << emptyWithSeal << "LGR (Lumen Grocers)" << false;
    }
    void aReturnFromReview()
    {
        QFETCH(bool, outgate);
        QFETCH(QJsonObject, row);
        QFETCH(QString, customerShown);
        QFETCH(bool, sealShown);
        const StepKind kind = outgate ? StepKind::StraightTruckOutgate : StepKind::StraightTruckIngate;
        std::unique_ptr<FlowControllerState> owner;
        // A generic lambda, because the in-gate and out-gate rigs are different types. A failed
        // QVERIFY or QCOMPARE returns only from the lambda, so code added after a run(rig) call
        // would still be executed.
        auto run = [&](auto &rig) {
            rig.app.updateCustomers(kCustomers);
            rig.app.updateMovementType(outgate ? "OUT-GATE" : "IN-GATE");
            rig.app.updateVehicleType("STRAIGHT_TRUCK");
            rig.app.updateEquipmentType("STRAIGHT_TRUCK");
            rig.app.updateDriverDetails(
                QJsonObject{{"isDriverFound", true}, {"driverDetails", QJsonObject{{"transportationNumber", "PL 1"}}}});
            rig.app.updateEquipmentDetails(QJsonObject{{"currentIndex", 0}, {"data", QJsonArray{row}}});
            // The app state above must be complete before this call, since the controller takes
            // its starting step and the rebuilt item from it.
            rig.controller.start();
            QCOMPARE(rig.walk.step(), 6);
            auto *step = qobject_cast<S *>(rig.walk.shown());
            QVERIFY(step);
            QCOMPARE(step->isOutgate(), outgate);
            QCOMPARE(step->numberController()->text(), row.value("equipmentNumber").toString());
            QCOMPARE(step->customerController()->text(), customerShown);
            QCOMPARE(step->showsSealField(), sealShown);
            QCOMPARE(step->sealController()->text(), outgate ? row.value("sealNumber").toString() : QString());
            step->forward();
            QVERIFY(rig.walk.completed());
            // The rows go back to review as they came.
            QCOMPARE(rig.app.visitEquipment().value("data").toArray(), QJsonArray{row});
        };
        if (outgate) {
            FlowRig<OutgateFlowControllerState> rig(true, placeholdersBut({kind}));
            run(rig);
        } else {
            FlowRig<IngateFlowControllerState> rig(true, placeholdersBut({kind}));
            run(rig);
        }
    }

    // Both steps in a real window: the fields, the typing rules, a pick from the
    // suggestions, the out-gate's pill and seal field; pictures at both sizes.
    void inAWindow_data()
    {
        QTest::addColumn<bool>("outgate");
        QTest::addColumn<QSize>("size");
        QTest::newRow("in-gate 1280x720") << false << QSize(1280, 720);
        QTest::newRow("in-gate 1920x1080") << false << QSize(1920, 1080);
        QTest::newRow("out-gate 1280x720") << true << QSize(1280, 720);
        QTest::newRow("out-gate 1920x1080") << true << QSize(1920, 1080);
    }
    void inAWindow()
    {
        QFETCH(bool, outgate);
        QFETCH(QSize, size);
        FlowStepRig rig;
        rig.app.updateCustomers(kCustomers);
        rig.visit.updateEquipmentType(EquipmentType::straightTruck);
        // Only the out-gate begins with a filled record. The in-gate starts from a blank truck,
        // which is why the expected texts below differ between the two.
        if (outgate)
            rig.visit.updateEquipmentAtIndex(0, blankTruck().copyWith({.equipmentNumber = "ST3001",
                                                                       .equipmentStatus = "LOADED",
                                                                       .isOnYard = true,
                                                                       .licensePlate = "PLT3001",
                                                                       .sealNumber = "SL1, SL2"}));
        QVERIFY2(rig.load(size, 6), qPrintable(rig.h.errors()));
        auto *step =
            qobject_cast<S *>(rig.show(outgate ? StepKind::StraightTruckOutgate : StepKind::StraightTruckIngate));
        QVERIFY(step);
        QVERIFY(rig.shows("truckNumberField"));
        QVERIFY(rig.showsText(step->title()));
        QVERIFY(rig.showsText("Straight Truck Information"));
        QCOMPARE(rig.text("flowForwardLabel"), outgate ? QString("Continue") : QString("Continue to Review"));
        // The pill and the seal column exist in both variants and are merely hidden on the
        // in-gate, so they can be looked up either way.
        QCOMPARE(rig.find("onYardPill")->isVisible(), outgate);
        QCOMPARE(rig.find("sealColumn")->isVisible(), outgate);
        rig.screenshot(QStringLiteral("straight_truck_%1_%2").arg(outgate ? "outgate" : "ingate").arg(size.width()));

        // The truck number takes every character, upper-cased.
        QQuickItem *number = ScreenRig::below(rig.find("truckNumberField"), "kioskTextInput");
        number->forceActiveFocus();
        // Moves the cursor behind any text already there, so typing appends: "ST3001" becomes
        // "ST3001A-B/C.D" instead of being broken up.
        QTest::keyClick(rig.window(), Qt::Key_End);
        Typing::type(rig.window(), "a-b/c.d");
        QCOMPARE(rig.visit.equipmentList().first().equipmentNumber, QString(outgate ? "ST3001A-B/C.D" : "A-B/C.D"));

        QQuickItem *plateInput = ScreenRig::below(rig.find("licensePlateField"), "kioskTextInput");
        plateInput->forceActiveFocus();
        QTest::keyClick(rig.window(), Qt::Key_End);
        Typing::type(rig.window(), "x 9");
        QCOMPARE(rig.visit.equipmentList().first().licensePlate, QString(outgate ? "PLT3001X 9" : "X 9"));

        // The customer offers the listed ones; a pick stores the code.
        QQuickItem *customer = ScreenRig::below(rig.find("customerField"), "kioskTextInput");
        customer->forceActiveFocus();
        Typing::type(rig.window(), "lum");
        // Until a suggestion is tapped, the text counts as a typed customer, even while the
        // matching one is on offer.
        QCOMPARE(rig.visit.equipmentList().first().customerCode, QString("MISC"));
        QCOMPARE(rig.visit.equipmentList().first().customerName, QString("LUM"));
        // Once typing pauses the list holds only what the text matches.
        QTRY_VERIFY(rig.findText("LGR (Lumen Grocers)") && !rig.findText("WTE (Westcoast Timber Exports)"));
        rig.screenshot(
            QStringLiteral("straight_truck_%1_customers_%2").arg(outgate ? "outgate" : "ingate").arg(size.width()));
        QVERIFY(rig.tap(rig.findText("LGR (Lumen Grocers)")));
        QTRY_COMPARE(rig.visit.equipmentList().first().customerCode, QString("LGR"));
        QCOMPARE(rig.visit.equipmentList().first().customerName, QString("Lumen Grocers"));
        QCOMPARE(step->customerController()->text(), QString("LGR (Lumen Grocers)"));
        QVERIFY(rig.shows("typeAheadClear"));

        // The keyboard offers capitals on every field but the customer's.
        for (const char *name : {"truckNumberField", "licensePlateField", "referenceField", "customerField"}) {
            // The hints are a set of flags, so the single bit is tested. qstrcmp gives 0 for equal
            // names, which makes the expected value false for customerField alone.
            const int hints = ScreenRig::below(rig.find(name), "kioskTextInput")->property("inputMethodHints").toInt();
            QCOMPARE(bool(hints & Qt::ImhUppercaseOnly), qstrcmp(name, "customerField") != 0);
        }

        const QRect window(QPoint(0, 0), size);
        for (const char *name : {"truckNumberField", "licensePlateField", "customerField", "referenceField",
                                 "status_LOADED", "status_EMPTY", "flowForward", "flowBack"}) {
            // Each control must lie wholly inside the window at both sizes and measure at least 44
            // in both directions. The name is passed as the message so a failure tells which
            // control it was.
            const QRect r = rig.rectOf(QString::fromLatin1(name));
            QVERIFY2(window.contains(r), name);
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
        }

        if (outgate) {
            // Only the seal filters: hyphen, slash and full stop are dropped.
            QQuickItem *seal = ScreenRig::below(rig.find("sealField"), "kioskTextInput");
            seal->forceActiveFocus();
            QTest::keyClick(rig.window(), Qt::Key_End);
            // Typed behind "SL1, SL2", the input ", s-3/4.5" adds ", S345": the comma, blank,
            // letter and digits stay, and the letter is already a capital in the field itself.
            Typing::type(rig.window(), ", s-3/4.5");
            QCOMPARE(step->sealController()->text(), QString("SL1, SL2, S345"));
            QCOMPARE(rig.visit.equipmentList().first().sealNumber, QString("SL1, SL2, S345"));
            // Checked apart from the list above because the seal field can be seen only on the
            // out-gate, and only while the truck is loaded.
            QVERIFY(window.contains(rig.rectOf("sealField")));
            QVERIFY(rig.tap("status_EMPTY"));
            QTRY_VERIFY(!rig.find("sealColumn")->isVisible());
            QVERIFY(rig.tap("status_LOADED"));
            QTRY_VERIFY(rig.find("sealColumn")->isVisible());
            // Going to EMPTY and back does not restore the seal; the column returns with nothing
            // in it.
            QVERIFY(rig.text("sealField").isEmpty());
        }

        // The clear button empties the customer; forward then says what is missing.
        QVERIFY(rig.tap("typeAheadClear"));
        QTRY_VERIFY(rig.visit.equipmentList().first().customerName.isEmpty());
        QVERIFY(step->customerController()->text().isEmpty());
        // Number, plate and status are all given by now, so the customer is the first check that
        // can fail and its alert is the one expected.
        QVERIFY(rig.tap("flowForward"));
        QTRY_COMPARE(openAlerts(), QStringList{T::enterCustomer});
        QVERIFY(rig.showsText(T::enterCustomer));
        rig.screenshot(
            QStringLiteral("straight_truck_%1_alert_%2").arg(outgate ? "outgate" : "ingate").arg(size.width()));
    }
};

// The .moc include after this line is required because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestStraightTruckDetails)
#include "tst_straight_truck_details.moc"
