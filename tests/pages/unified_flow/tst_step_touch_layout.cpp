// The flow steps at the real window under a finger: with the on-screen keyboard up, the
// field and what the driver taps next for it lie above the keyboard; the foot bar stays on
// screen however tall the cards grow; focus given back by an alert, the reset question or a
// pick list does not bring the keyboard up; and hiding the keyboard moves nothing.
#include "custom_alert.h"
#include "dialog_host.h"
#include "equipment_data.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fonts.h"
#include "framed_step_rig.h"
#include "kiosk_keyboard.h"
#include "loading_overlay.h"
#include "screenshot.h"
#include "step_kind.h"
#include "step_test_support.h"
#include "visit_codes.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <functional>

namespace {

const QString yardPath = QStringLiteral("Equipment/FindEquipmentOnYard");

// A looked-up, loaded container: its card shows every detail row.
EquipmentData lookedUpContainer(const QString &number)
{
    return EquipmentData::fromMap(QJsonObject{{"equipmentNumber", number},
                                              {"equipmentType", "CONTAINER"},
                                              {"equipmentStatus", "LOADED"},
                                              {"line", "MRD"},
                                              {"equipmentSize", "40HC"},
                                              {"maxWeight", "30480"},
                                              {"tare", "3900"},
                                              {"sealNumber", "SL120044"},
                                              {"isLookedUp", true},
                                              {"record", "system"}})
        .value();
}

// The fakes outlive the window.
struct Peers
{
    FakeBackend backend;
    BackendScope scope{backend};
};

struct Rig : Peers, FramedStepRig
{
    QRectF rectOf(QQuickItem *item) const
    {
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
    QRectF rectOf(const QString &name) const { return rectOf(find(name)); }
    KioskKeyboardControl *control() const
    {
        return find(QStringLiteral("rigKeyboardHost"))->property("control").value<KioskKeyboardControl *>();
    }
    double keyboardTop() const { return window()->height() - control()->keyboardHeight(); }
    static QQuickItem *inputOf(QQuickItem *field)
    {
        if (!field)
            return nullptr;
        QQuickItem *input = ScreenRig::below(field, QStringLiteral("kioskTextInput"));
        return input ? input : field;
    }
    static QQuickItem *flickableOf(QQuickItem *item)
    {
        for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem())
            if (up->inherits("QQuickFlickable"))
                return up;
        return nullptr;
    }
    // What the driver sees of the item's scrolling area: the area's box above the keyboard,
    // or the window above it for an item outside any.
    QRectF visibleFor(QQuickItem *item) const
    {
        QQuickItem *flick = flickableOf(item);
        QRectF area = flick ? rectOf(flick) : QRectF(QPointF(0, 0), window()->size());
        area.setBottom(std::min(area.bottom(), keyboardTop()));
        return area.adjusted(-1, -1, 1, 1);
    }
    bool seen(QQuickItem *item) const { return item && item->isVisible() && visibleFor(item).contains(rectOf(item)); }
    // Scrolls the item's area so that the item shows, then taps it as a finger would.
    bool tapInView(QQuickItem *item)
    {
        if (!item)
            return false;
        if (QQuickItem *flick = flickableOf(item); flick && !rectOf(flick).contains(rectOf(item))) {
            const double y = item->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
            flick->setProperty("contentY", std::max(0.0, y - 24));
            h.waitForFrame();
        }
        return tap(item);
    }
    // True when the keyboard is still down once two more frames are drawn.
    bool keyboardStaysDown() { return h.waitForFrame() && h.waitForFrame() && !keyboardShown(); }
};

// How a row sets up its step before it is shown.
using Setup = std::function<void(Rig &)>;

struct StepCase
{
    StepKind kind;
    int indicator;
    Setup setup;
};

StepCase caseFor(const QString &name)
{
    const Setup none = [](Rig &) {};
    const Setup twoContainers = [](Rig &r) {
        r.visit.updateEquipmentType(EquipmentType::container);
        r.visit.clearEquipmentList();
        r.visit.addEquipmentWithData(lookedUpContainer("CSQU3054383"));
        r.visit.addEquipmentWithData(lookedUpContainer("MSCU1234566"));
        r.app.updateSteamshipLines({CrmModal{201, "Meridian Ocean Lines", "MRD"}});
        r.app.updateContainerSizes({ConfigModal{"20GP"}, ConfigModal{"40HC"}});
    };
    const Setup form = [](Rig &r) {
        r.app.updateMovementType("IN-GATE");
        r.app.updateDrayageProviders({CrmModal{301, "Qorb Drayage", "QORB"}});
        r.visit.updateVehicleType(VehicleType::semiTruck);
    };
    if (name == "lookup")
        return {StepKind::PortPassLookup, 1, none};
    if (name == "truck")
        return {StepKind::TruckNumber, 2, none};
    if (name == "driver details")
        return {StepKind::DriverDetails, 1, [](Rig &r) { r.visit.updateVehicleType(VehicleType::semiTruck); }};
    if (name == "passenger")
        return {StepKind::DriverDetails, 1, [](Rig &r) {
                    r.visit.updateVehicleType(VehicleType::passengerVehicle);
                    r.app.updateDrayageProviders({CrmModal{99, "Miscellaneous", "MISC"}});
                }};
    if (name == "form")
        return {StepKind::DriverForm, 2, form};
    if (name == "chassis")
        return {StepKind::ChassisNumber, 5, [](Rig &r) { r.app.updateChassisNumbers({"CH1", "CH2"}); }};
    if (name == "bobtail")
        return {StepKind::BobtailIngate, 5, [](Rig &r) { r.visit.updateEquipmentType(EquipmentType::bobtail); }};
    if (name == "container in")
        return {StepKind::ContainerIngate, 5, twoContainers};
    if (name == "container out")
        return {StepKind::ContainerOutgate, 5, [](Rig &r) {
                    r.visit.updateEquipmentType(EquipmentType::container);
                    r.visit.clearEquipmentList();
                }};
    if (name == "trailer in")
        return {StepKind::TrailerIngate, 6, [](Rig &r) { r.visit.updateEquipmentType(EquipmentType::trailer); }};
    if (name == "trailer out")
        return {StepKind::TrailerOutgate, 6, [](Rig &r) { r.visit.updateEquipmentType(EquipmentType::trailer); }};
    if (name == "straight truck")
        return {StepKind::StraightTruckIngate, 6,
                [](Rig &r) { r.visit.updateEquipmentType(EquipmentType::straightTruck); }};
    if (name == "plate lookup")
        return {StepKind::StraightTruckPlateLookup, 3,
                [](Rig &r) { r.visit.updateEquipmentType(EquipmentType::straightTruck); }};
    if (name == "passenger out")
        return {StepKind::PassengerVehiclePlateLookup, 2,
                [](Rig &r) { r.visit.updateVehicleType(VehicleType::passengerVehicle); }};
    if (name == "yard move")
        return {StepKind::YardMoveDetails, 2, [](Rig &r) {
                    r.visit.updateEquipmentType(EquipmentType::container);
                    r.visit.clearEquipmentList();
                    r.app.updateTerminal("PELLORY");
                }};
    qFatal("no step case %s", qPrintable(name));
}

bool showCase(Rig &rig, const QString &name, QSize size)
{
    const StepCase c = caseFor(name);
    c.setup(rig);
    if (!rig.load(size, c.indicator))
        return false;
    if (!rig.show(c.kind))
        return false;
    // What the step fetches as it starts is over, and its busy overlay gone.
    return FakeIdle::wait(&rig.backend) && QTest::qWaitFor([] { return !LoadingOverlay::instance()->busy(); }, 3000) &&
           rig.h.waitForFrame();
}

} // namespace

class TestStepTouchLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Fonts::install();
        LoadingOverlay::instance()->setToastDuration(10);
    }
    void cleanup() { ScreenRig::resetSingletons(); }

    // A tap on a field brings the keyboard up, and the page scrolls so that the field and
    // what acts on it (its lookup button, the next field of the form, the bar's forward
    // button) lie in the visible area above the keyboard.
    void fieldAndActionAboveTheKeyboard_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QSize>("size");
        // {row, step, field, action}
        const QList<std::array<const char *, 4>> rows = {
            {"driver lookup: manual entry", "lookup", "manualField", "getDriverDetails"},
            {"truck number", "truck", "truckNumberField", "flowForward"},
            {"driver details: lookup", "driver details", "driverLookupField", "driverLookupButton"},
            {"passenger: plate, then licence", "passenger", "licensePlateField", "driverLicenseField"},
            {"passenger: last name", "passenger", "lastNameField", "flowForward"},
            {"driver form: last name, then licence", "form", "lastNameField", "driverLicenseField"},
            {"driver form: phone, then port pass", "form", "phoneNumberField", "portPassField"},
            {"chassis: second field", "chassis", "chassisField_1", "flowForward"},
            {"bobtail chassis", "bobtail", "chassisField_0", "flowForward"},
            {"container in-gate: second number", "container in", "containerNumber_1", "validate_1"},
            {"container in-gate: line", "container in", "containerLine_1", "containerSize_1"},
            {"container in-gate: tare of the second card", "container in", "containerTare_1", "flowForward"},
            {"container out-gate: number", "container out", "containerNumber_0", "validate_0"},
            {"trailer in-gate: number", "trailer in", "trailer-number-field-0", "validate_0"},
            {"trailer out-gate: plate", "trailer out", "license-plate-field-0", "validate_0"},
            {"straight truck: plate, then customer", "straight truck", "licensePlateField", "customerField"},
            {"straight truck: reference", "straight truck", "referenceField", "flowForward"},
            {"plate lookup", "plate lookup", "plateField", "flowForward"},
            {"passenger out-gate: plate lookup", "passenger out", "plateField", "flowForward"},
            {"yard move: truck, then location", "yard move", "truckNumber", "toLocation"},
            {"yard move: container number", "yard move", "containerNumber_0", "validate_0"},
        };
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
            for (const auto &[row, step, field, action] : rows)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(row).arg(size.width()).arg(size.height())))
                    << QString(step) << QString(field) << QString(action) << size;
    }
    void fieldAndActionAboveTheKeyboard()
    {
        QFETCH(QString, step);
        QFETCH(QString, field);
        QFETCH(QString, action);
        QFETCH(QSize, size);
        Rig rig;
        QVERIFY2(showCase(rig, step, size), qPrintable(rig.h.errors()));
        QVERIFY(rig.shows(field));
        QQuickItem *box = rig.find(field);
        QVERIFY(rig.tapInView(Rig::inputOf(box)));
        QTRY_VERIFY(rig.keyboardShown());
        QVERIFY(Rig::inputOf(box)->hasActiveFocus());
        QQuickItem *next = rig.find(action);
        QVERIFY2(next, qPrintable(action));
        QTRY_VERIFY2(rig.seen(box) && rig.seen(next), qPrintable(QStringLiteral("%1 at %2, %3 at %4, keyboard from %5")
                                                                     .arg(field)
                                                                     .arg(rig.rectOf(box).y())
                                                                     .arg(action)
                                                                     .arg(rig.rectOf(next).y())
                                                                     .arg(rig.keyboardTop())));
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        rig.screenshot("keyboard_up_" + tag);
    }

    // However tall the cards, Back and the forward button stay inside the window.
    void footStaysOnScreen_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QSize>("size");
        for (const char *step : {"container in", "trailer out", "container out", "yard move"})
            for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(step).arg(size.width()).arg(size.height())))
                    << QString(step) << size;
    }
    void footStaysOnScreen()
    {
        QFETCH(QString, step);
        QFETCH(QSize, size);
        Rig rig;
        rig.backend.on(yardPath, FakeResponse::json(found(QJsonObject{{"equipmentId", 9202},
                                                                      {"equipmentNumber", "TRL77120"},
                                                                      {"equipmentStatus", "LOADED"},
                                                                      {"lastCustomer", "WTE"},
                                                                      {"lastReferenceNumber", "BKG-77"},
                                                                      {"currentSealNumber", "SL4410"}})));
        QVERIFY2(showCase(rig, step, size), qPrintable(rig.h.errors()));
        // The tallest state of each: two cards open, the trailer found on the yard, three cards.
        if (step == "container in") {
            QTRY_VERIFY(rig.find("containerDetails_1") && rig.find("containerDetails_1")->isVisible());
        } else if (step == "trailer out") {
            rig.find("license-plate-field-0")->setProperty("text", "AB-1234");
            QVERIFY(rig.tap("validate_0"));
            QTRY_VERIFY(rig.find("trailerFound_0")->isVisible());
            QVERIFY(FakeIdle::wait(&rig.backend));
        } else {
            QVERIFY(rig.shows("containerNumber_0"));
            const char *add = step == "yard move" ? "addPair" : "addContainer";
            for (int i = 0; i < 2; ++i)
                QVERIFY(QMetaObject::invokeMethod(rig.host.step(), add));
            QVERIFY(rig.shows("containerNumber_2"));
        }
        QVERIFY(rig.h.waitForFrame());
        const QRectF window(QPointF(0, 0), size);
        for (const char *name : {"flowBack", "flowForward"}) {
            const QRectF r = rig.rectOf(QString::fromLatin1(name));
            QVERIFY2(window.contains(r), qPrintable(QStringLiteral("%1 at %2").arg(name).arg(r.bottom())));
            QVERIFY2(r.height() >= 44, name);
        }
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        rig.screenshot("tallest_" + tag);
    }

    // Focus that a closing dialog gives back to the field leaves the keyboard down, so the
    // next tap lands on what the driver sees.
    void closingADialogLeavesTheKeyboardDown_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("pressed");
        QTest::newRow("alert OK") << QStringList{"OK"} << 0;
        QTest::newRow("reset question: Cancel") << QStringList{"Reset", "Cancel"} << 1;
    }
    void closingADialogLeavesTheKeyboardDown()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, pressed);
        Rig rig;
        QVERIFY2(showCase(rig, "chassis", {1280, 720}), qPrintable(rig.h.errors()));
        QQuickItem *input = Rig::inputOf(rig.find("chassisField_0"));
        QVERIFY(rig.tap(input));
        QTRY_VERIFY(rig.keyboardShown());

        CustomAlert::open(AlertType::warning, "Are you sure?", buttons);
        const QString button = QStringLiteral("alertButton_%1").arg(pressed);
        QVERIFY(rig.shows(button));
        QVERIFY(!rig.keyboardShown());
        QVERIFY(rig.tap(button));
        QVERIFY(rig.gone("customAlert"));
        QTRY_VERIFY(input->hasActiveFocus());
        QVERIFY(rig.keyboardStaysDown());
        // The next tap is the driver's: Continue continues.
        QSignalSpy continued(rig.host.step(), SIGNAL(continueRequested()));
        QVERIFY(rig.tap("flowForward"));
        QTRY_COMPARE(continued.count(), 1);
    }

    // Pick lists under a finger, as at a container's line and size: a tap on the size box
    // beside the open line list closes that list and opens the sizes in one tap; the pick
    // gives the focus back to the line without the keyboard; and with a list open, a tap on
    // Continue closes it and continues in the same tap.
    void pickListsAndTheKeyboard()
    {
        Rig rig;
        QVERIFY2(showCase(rig, "container in", {1280, 720}), qPrintable(rig.h.errors()));
        QQuickItem *line = Rig::inputOf(rig.find("containerLine_0"));
        QVERIFY(rig.tapInView(line));
        QTRY_VERIFY(rig.keyboardShown());
        QVERIFY(rig.shows("pickList"));
        auto rowLabel = [&rig] {
            QQuickItem *row = rig.find("pickRow_0");
            return row ? row->property("label").toString() : QString();
        };
        QTRY_VERIFY(rowLabel().startsWith("MRD"));

        // The line's row is above the keyboard, the size box beside it.
        QTRY_VERIFY(rig.seen(line) && rig.seen(rig.find("containerSize_0")));
        QVERIFY(rig.tap(rig.find("containerSize_0")));
        QVERIFY(rig.h.waitForFrame());
        QTRY_COMPARE(rowLabel(), QStringLiteral("20GP"));
        QVERIFY(!rig.keyboardShown());
        QVERIFY(rig.tap("pickRow_0"));
        QTRY_COMPARE(rig.visit.equipmentList().at(0).equipmentSize, QStringLiteral("20GP"));
        QTRY_VERIFY(line->hasActiveFocus());
        QVERIFY(rig.keyboardStaysDown());
        rig.screenshot("keyboard_down_after_size_pick");

        // Whatever list the line opened again, Continue continues.
        QVERIFY(rig.tap(rig.find("containerSize_0")));
        QVERIFY(rig.h.waitForFrame());
        QTRY_COMPARE(rowLabel(), QStringLiteral("20GP"));
        QSignalSpy continued(rig.host.step(), SIGNAL(continueRequested()));
        QVERIFY(rig.tap("flowForward"));
        QTRY_VERIFY(!rig.find("containerSize_0")->property("listOpen").toBool());
        // The step went on, or said why it cannot.
        QTRY_VERIFY(continued.count() == 1 || !FramedStepRig::alertMessage().isEmpty());
        QVERIFY(!rig.keyboardShown());
    }

    // Hiding the keyboard, by its key or by a tap on a field's clear cross, leaves what the
    // driver sees where it was.
    void hidingTheKeyboardMovesNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("watched");
        QTest::newRow("driver form, hide key") << "form"
                                               << "phoneNumberField"
                                               << "hide"
                                               << "phoneNumberField";
        QTest::newRow("driver lookup, hide key") << "lookup"
                                                 << "manualField"
                                                 << "hide"
                                                 << "getDriverDetails";
        QTest::newRow("second container's tare, hide key") << "container in"
                                                           << "containerTare_1"
                                                           << "hide"
                                                           << "containerTare_1";
        QTest::newRow("second container's Validate takes the focus") << "container in"
                                                                     << "containerNumber_1"
                                                                     << "tap"
                                                                     << "validate_1";
        QTest::newRow("shipping line, clear cross") << "container in"
                                                    << "containerLine_1"
                                                    << "clear"
                                                    << "containerSize_1";
    }
    void hidingTheKeyboardMovesNothing()
    {
        QFETCH(QString, step);
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, watched);
        Rig rig;
        QVERIFY2(showCase(rig, step, {1280, 720}), qPrintable(rig.h.errors()));
        QQuickItem *input = Rig::inputOf(rig.find(field));
        QVERIFY(rig.tapInView(input));
        QTRY_VERIFY(rig.keyboardShown());
        QQuickItem *item = rig.find(watched);
        QVERIFY(item);
        QTRY_VERIFY(rig.seen(item));
        QVERIFY(rig.h.waitForFrame());
        const QRectF before = rig.rectOf(item);

        if (how == "hide") {
            QVERIFY(rig.tap(rig.find("key_hide")));
        } else if (how == "tap") {
            // The press takes the focus from the field; the release must find the button there.
            QSignalSpy clicked(item, SIGNAL(clicked()));
            QVERIFY(rig.tap(item));
            QCOMPARE(clicked.count(), 1);
        } else {
            // A line chosen from the list, then the cross that empties it.
            QVERIFY(rig.shows("pickRow_0"));
            QVERIFY(rig.tap("pickRow_0"));
            QQuickItem *cross = nullptr;
            QTRY_VERIFY((cross = ScreenRig::below(rig.find(field), "typeAheadClearArea")));
            QVERIFY(rig.h.waitForFrame());
            const QRectF shown = rig.rectOf(item);
            QVERIFY(rig.tap(cross));
            QVERIFY(rig.h.waitForFrame());
            QVERIFY2(std::abs(rig.rectOf(item).y() - shown.y()) < 2,
                     qPrintable(QStringLiteral("moved from %1 to %2").arg(shown.y()).arg(rig.rectOf(item).y())));
            rig.control()->hide(); // the keyboard goes down with the cross or after it
        }
        QTRY_VERIFY(!rig.keyboardShown());
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(rig.h.waitForFrame());
        const QRectF after = rig.rectOf(item);
        QVERIFY2(std::abs(after.y() - before.y()) < 2,
                 qPrintable(QStringLiteral("moved from %1 to %2").arg(before.y()).arg(after.y())));
        QVERIFY(rig.seen(item));
        rig.screenshot("keyboard_hidden_" +
                       QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_"));
    }
};

QTEST_MAIN(TestStepTouchLayout)
#include "tst_step_touch_layout.moc"
