// The vehicle-type and equipment-type steps: the delayed continue on a manual clock, the
// cards, the tinted pictures and their fallback, and both steps in a real window.
#include "equipment_type_screen.h"
#include "flow_step_host.h"
#include "flow_step_rig.h"
#include "fonts.h"
#include "icons.h"
#include "ingate_flow_state.h"
#include "screenshot.h"
#include "step_kind.h"
#include "tinted_icons.h"
#include "vehicle_type_screen.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

// Test data columns hold their values as QVariant, which needs the enum to be a known metatype
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(StepKind)

namespace {

// Opaque red, the same colour that the image provider test spells as bd1826 in its request path.
const QColor kRed(0xFFBD1826);

// Holds no step, because the tests make steps of different kinds. context() hands out raw pointers
// into this object, so a Visit must be declared before the step that uses it and so outlive it.
struct Visit
{
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    StepContext context() { return StepContext{&visit, &app, &clock}; }
};

// Returns the step through its common base class, which lets one test body cover both kinds. A
// kind other than VehicleType gives the equipment step.
std::unique_ptr<TypeChoiceStep> makeStep(StepKind kind, const StepContext &context)
{
    if (kind == StepKind::VehicleType)
        return std::make_unique<VehicleTypeScreenState>(context);
    return std::make_unique<EquipmentTypeScreenState>(context);
}

// The visit keeps the two choices in separate indexes. This picks the one that belongs to the step
// under test, with the same split as makeStep().
int storedChoice(const IngateFlowState &v, StepKind kind)
{
    return kind == StepKind::VehicleType ? v.vehicleTypeIndex() : v.equipmentTypeIndex();
}

// Keeps the order of the cards, so a comparison with a list checks the order as well as the texts.
QStringList labels(const TypeChoiceStep &step)
{
    QStringList out;
    for (const TypeChoiceStep::Card &c : step.cardList())
        out.append(c.label);
    return out;
}

} // namespace

class TestTypeSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }

    // Qt Test does not run a slot ending in _data as a test of its own. The tests for both kinds
    // call this from their own _data functions, so each runs once per step with two different
    // choices.
    void bothKinds_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("vehicle") << StepKind::VehicleType << int(VehicleType::straightTruck)
                                 << int(VehicleType::passengerVehicle);
        QTest::newRow("equipment") << StepKind::EquipmentType << int(EquipmentType::trailer)
                                   << int(EquipmentType::bobtail);
    }

    void tapStoresAndContinuesOnce_data() { bothKinds_data(); }
    void tapStoresAndContinuesOnce()
    {
        QFETCH(StepKind, kind);
        QFETCH(int, first);
        Visit v;
        auto step = makeStep(kind, v.context());
        QSignalSpy continued(step.get(), &FlowStep::continueRequested);
        // With the clock at 0, the choice is stored now and the continue falls due at 300.
        step->choose(first);
        // Stored at once, so the card shows as selected.
        QCOMPARE(storedChoice(v.visit, kind), first);
        QCOMPARE(step->selectedChoice(), first);
        QVERIFY(step->isPending());
        // 299 and then 1 more pins the delay exactly: nothing at 299, one continue at 300. A delay
        // off by a single millisecond would fail one of the two checks.
        v.clock.advance(299);
        QCOMPARE(continued.size(), 0);
        v.clock.advance(1);
        QCOMPARE(continued.size(), 1);
        QVERIFY(!step->isPending());
        // A repeating timer would fire again in this span, so the unchanged count shows that the
        // delay runs once.
        v.clock.advance(5000);
        QCOMPARE(continued.size(), 1);
    }

    void twoTapsContinueOnceWithTheLastChoice_data() { bothKinds_data(); }
    void twoTapsContinueOnceWithTheLastChoice()
    {
        QFETCH(StepKind, kind);
        QFETCH(int, first);
        QFETCH(int, second);
        Visit v;
        auto step = makeStep(kind, v.context());
        QSignalSpy continued(step.get(), &FlowStep::continueRequested);
        step->choose(first);
        // The first tap at 0 was due at 300. The second at 200 moves the moment to 500, so the
        // clock reads 400 at the check for no continue and 500 at the check for one.
        v.clock.advance(200);
        step->choose(second);
        QCOMPARE(storedChoice(v.visit, kind), second);
        // The second tap restarted the delay.
        v.clock.advance(200);
        QCOMPARE(continued.size(), 0);
        v.clock.advance(100);
        QCOMPARE(continued.size(), 1);
        v.clock.advance(1000);
        QCOMPARE(continued.size(), 1);
        QCOMPARE(storedChoice(v.visit, kind), second);

        // The forward button inside a delay continues once, at once.
        step->choose(first);
        // The count rises from 1 to 2 without the clock moving, and the 1000 ms afterwards add
        // nothing, so forward() also cancels the continue that choose() had started.
        step->forward();
        QCOMPARE(continued.size(), 2);
        v.clock.advance(1000);
        QCOMPARE(continued.size(), 2);
    }

    void aStepGoneInsideTheDelayNeverContinues_data() { bothKinds_data(); }
    void aStepGoneInsideTheDelayNeverContinues()
    {
        QFETCH(StepKind, kind);
        QFETCH(int, first);
        Visit v;
        FlowStepHost host(v.context());
        QSignalSpy continued(&host, &FlowStepHost::continueRequested);
        // A QPointer turns null when the step is deleted, which the test waits for further down.
        QPointer<FlowStep> step = host.show(kind);
        QVERIFY(qobject_cast<TypeChoiceStep *>(step));
        qobject_cast<TypeChoiceStep *>(step)->choose(first);
        // Replaced inside the delay: still there until deleted, and silent.
        host.show(StepKind::TruckNumber);
        // The manual clock moves without the event loop, so the replaced step still exists when
        // its 300 ms are up. This is the case where a leftover timer could reach the host.
        v.clock.advance(300);
        QCOMPARE(continued.size(), 0);
        // Waiting here runs the event loop, which carries out the deferred deletion of the old
        // step.
        QTRY_VERIFY(!step);

        // Deleted outright, on the system clock: its timer goes with it.
        IngateFlowState visit;
        // A raw pointer, because the test itself decides when the step dies. The null clock makes
        // the step use real time, so the wait below is a real one too.
        auto *alone = new VehicleTypeScreenState(StepContext{&visit, nullptr, nullptr});
        // The spy keeps its record after the sender is deleted, so its count can still be read at
        // the end.
        QSignalSpy aloneContinued(alone, &FlowStep::continueRequested);
        alone->choose(int(VehicleType::semiTruck));
        delete alone;
        // A precise timer set later for a later moment: when it fires, the step's had come.
        bool after = false;
        // The wait is built on the step's own constant, so it stays longer than the delay if that
        // is changed.
        QTimer::singleShot(TypeChoiceStep::continueDelayMs + 50, Qt::PreciseTimer, [&] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(aloneContinued.size(), 0);
    }

    void forwardNeedsAChoiceAndStoresNothing_data() { bothKinds_data(); }
    void forwardNeedsAChoiceAndStoresNothing()
    {
        QFETCH(StepKind, kind);
        QFETCH(int, first);
        Visit v;
        auto step = makeStep(kind, v.context());
        QSignalSpy continued(step.get(), &FlowStep::continueRequested);
        // The bar's forward button depends on canProceed(), so the step has to announce when that
        // may have changed.
        QSignalSpy bar(step.get(), &FlowStep::barChanged);
        // A new visit: nothing selected, forward disabled.
        QVERIFY(!step->canProceed());
        // -1 stands for no choice. 0 could not, as it is the value of the first card.
        QCOMPARE(step->selectedChoice(), -1);
        step->forward();
        QCOMPARE(continued.size(), 0);

        // The driver comes back to the step: the earlier choice shows and forward continues
        // without touching the visit.
        if (kind == StepKind::VehicleType)
            v.visit.updateVehicleTypeIndex(first);
        else
            v.visit.updateEquipmentTypeIndex(first);
        QVERIFY(step->canProceed());
        // The step announces the bar change although only the visit was touched, so it follows the
        // visit and not just its own taps.
        QCOMPARE(bar.size(), 1);
        QCOMPARE(step->selectedChoice(), first);
        // Attached after the index was set, so a count of zero means that forward() itself wrote
        // nothing.
        QSignalSpy visitChanged(&v.visit, &IngateFlowState::changed);
        step->forward();
        QCOMPARE(continued.size(), 1);
        QCOMPARE(visitChanged.size(), 0);
        // forward() continues at once and leaves no timer behind that could continue a second
        // time.
        QCOMPARE(v.clock.pendingTimers(), 0);
    }

    // Choosing the type already selected is not a no-op. It rebuilds the equipment list with one
    // blank item of that type and clears the bobtail data, so numbers from an earlier pass do not
    // stay in the visit.
    void reTappingTheEquipmentStartsTheItemsAfresh()
    {
        Visit v;
        v.visit.updateEquipmentType(EquipmentType::container);
        v.visit.updateEquipmentAtIndex(0,
                                       EquipmentData{.equipmentNumber = "MSCU1234566", .equipmentType = "CONTAINER"});
        // A further item makes the reset visible: the list must be back to one item after the tap.
        v.visit.addEquipment();
        v.visit.updateBobtailData(BobtailData{.chassisNumber = "CHS1"});
        EquipmentTypeScreenState step(v.context());
        QCOMPARE(step.selectedChoice(), int(EquipmentType::container));
        step.choose(int(EquipmentType::container));
        QCOMPARE(v.visit.equipmentList().size(), 1);
        QCOMPARE(v.visit.equipmentList().first().equipmentNumber, QString());
        // The number is gone but the type text is filled in again, so the new item already matches
        // the choice.
        QCOMPARE(v.visit.equipmentList().first().equipmentType, QString("CONTAINER"));
        QCOMPARE(v.visit.bobtailData(), BobtailData{});
    }

    // Starts from a passenger visit with plate, name and note, then picks a truck. Details entered
    // for one kind of vehicle must not remain in the visit of another.
    void choosingAVehicleClearsTheDriverAndPassengerFields()
    {
        Visit v;
        v.visit.updateVehicleType(VehicleType::passengerVehicle);
        v.visit.updatePassengerDetails(PassengerDetails{.licensePlate = "PV1", .firstName = "PAT", .note = "N"});
        VehicleTypeScreenState step(v.context());
        step.choose(int(VehicleType::semiTruck));
        QCOMPARE(v.visit.vehicleType(), VehicleType::semiTruck);
        QCOMPARE(v.visit.licensePlate(), QString());
        QCOMPARE(v.visit.firstName(), QString());
        QCOMPARE(v.visit.note(), QString());
        QVERIFY(!v.visit.foundDriver());
    }

    void cards()
    {
        Visit v;
        VehicleTypeScreenState vehicle(v.context());
        QCOMPARE(labels(vehicle), QStringList({"Semi Truck", "Straight Truck", "Passenger Vehicle"}));
        QCOMPARE(vehicle.cardList().at(1).image, QString("assets/icons/delivery-truck.png"));
        // Ties each card's position to its choice value. The window test taps card_2 and expects
        // the passenger vehicle, which rests on this.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(vehicle.cardList().at(i).choice, i);

        // No straight-truck or passenger card, whatever the vehicle.
        for (VehicleType type : {VehicleType::semiTruck, VehicleType::straightTruck, VehicleType::passengerVehicle}) {
            // A fresh equipment step is made for each vehicle type, so a card list that depended
            // on the vehicle would show up here.
            v.visit.updateVehicleType(type);
            EquipmentTypeScreenState equipment(v.context());
            QCOMPARE(labels(equipment), QStringList({"Container", "Trailer", "Bobtail / Empty Chassis"}));
            QSignalSpy continued(&equipment, &FlowStep::continueRequested);
            // These two are valid enum values without a card. choose() must ignore them: no type
            // is stored and no delay starts.
            equipment.choose(int(EquipmentType::straightTruck));
            equipment.choose(int(EquipmentType::passengerVehicle));
            QVERIFY(!v.visit.equipmentType());
            QVERIFY(!equipment.isPending());
        }
        // Every picture is in the resources.
        for (const TypeChoiceStep::Card &c : vehicle.cardList() + EquipmentTypeScreenState(v.context()).cardList())
            QVERIFY2(!QImage(":/" + c.image).isNull(), qPrintable(c.image));
    }

    void tintedKeepsTransparency()
    {
        // One pixel for each case: an opaque colour, full transparency, half-transparent white and
        // opaque black. Only the alpha may survive the tinting, so the source colours differ on
        // purpose.
        QImage source(4, 1, QImage::Format_ARGB32);
        source.setPixelColor(0, 0, QColor(10, 200, 30, 255));
        source.setPixelColor(1, 0, QColor(0, 0, 0, 0));
        source.setPixelColor(2, 0, QColor(255, 255, 255, 128));
        source.setPixelColor(3, 0, QColor(0, 0, 0, 255));
        // Converted to a format without premultiplied colours, so the pixel values can be compared
        // directly.
        const QImage out = TintedImageProvider::tinted(source, kRed).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(out.pixelColor(0, 0), kRed);
        QCOMPARE(out.pixelColor(1, 0).alpha(), 0);
        // The tolerances allow for rounding at partial alpha. Held premultiplied, red 189 at alpha
        // 128 becomes 95, and going back gives about 189.3.
        QVERIFY(qAbs(out.pixelColor(2, 0).alpha() - 128) <= 1);
        QVERIFY(qAbs(out.pixelColor(2, 0).red() - kRed.red()) <= 2);
        QCOMPARE(out.pixelColor(3, 0), kRed);

        // The provider is called directly, without a QML engine, so the requests below reach it
        // exactly as written.
        TintedImageProvider provider;
        QSize size;
        // The request starts with the colour in hex without a hash sign, followed by the path of
        // the picture in the resources.
        const QImage icon = provider.requestImage("bd1826/assets/icons/container.png", &size, QSize(100, 100));
        QCOMPARE(icon.size(), QSize(100, 100));
        // The size also comes back through the out parameter, which is how QML learns the size of
        // the picture.
        QCOMPARE(size, QSize(100, 100));
        // Only the icon folder, with a colour.
        for (const char *bad : {"bd1826/assets/icons/missing.png", "bd1826/assets/../translations.json",
                                "bd1826/assets/logo/ostralogo_white.png", "red/assets/icons/container.png",
                                "bd1826/assets/icons/container.png/x"})
            QVERIFY2(provider.requestImage(bad, &size, QSize()).isNull(), bad);
    }

    void pictureAndFallbackInTheCardsColour_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<bool>("selected");
        QTest::newRow("picture, selected") << "assets/icons/semi-truck.png" << false << true;
        QTest::newRow("picture") << "assets/icons/semi-truck.png" << false << false;
        QTest::newRow("missing, selected") << "assets/icons/no-such-truck.png" << false << true;
        QTest::newRow("missing") << "assets/icons/no-such-truck.png" << false << false;
        // The fallback can also be drawn outlined, and it has to take the selected colour in that
        // form too.
        QTest::newRow("missing, outlined, selected") << "assets/icons/no-such-truck.png" << true << true;
    }

    void pictureAndFallbackInTheCardsColour()
    {
        QFETCH(QString, image);
        QFETCH(bool, outlined);
        QFETCH(bool, selected);
        QuickHarness h;
        // The three values are pasted into QML source, so the flags have to be the words true and
        // false and not numbers.
        QQuickItem *card = h.loadItem(QStringLiteral(R"(
            Rectangle { width: 300; height: 300; color: "white"
                TypeChoiceCard { objectName: "card"; x: 25; y: 25; label: "Semi Truck"; subtitle: "Tractor, Trailer."
                    image: "%1"; fallbackIcon: Icons.localShipping; fallbackOutlined: %2; selected: %3 }
            })")
                                          .arg(image, outlined ? "true" : "false", selected ? "true" : "false")
                                          .toUtf8(),
                                      {300, 300});
        QVERIFY2(card, qPrintable(h.errors()));
        // A frame has to be rendered before visibility and colours mean anything in the grab
        // below.
        QVERIFY(h.waitForFrame());
        // Taken from the file name in the row: names with "no-such" have no picture, so exactly
        // one of picture and fallback must show.
        const bool missing = image.contains("no-such");
        QCOMPARE(h.find("cardFallback")->isVisible(), missing);
        QCOMPARE(h.find("cardImage")->isVisible(), !missing);
        QCOMPARE(h.find("cardCheck")->isVisible(), selected);

        const QImage shot = h.grab();
        // The comma with its space is replaced first. "missing, outlined, selected" becomes
        // type_card_missing_outlined_selected; in the other order the commas would stay in the
        // file name.
        Screenshot::save(
            shot, QStringLiteral("type_card_%1").arg(QTest::currentDataTag()).replace(", ", "_").replace(' ', '_'));
        // This item gives one area to search, whether the picture or the fallback is drawn in it.
        QQuickItem *picture = h.find("cardPicture");
        const QRect area = picture->mapRectToScene(picture->boundingRect()).toRect();
        const QColor colour = selected ? kRed : QColor(Qt::black);
        const QColor other = selected ? QColor(Qt::black) : kRed;
        // The expected colour has to be there and the other one absent. The first check alone
        // would pass if an untinted black picture showed beside the red.
        QVERIFY(Screenshot::containsInk(shot, area, colour, Qt::white));
        QVERIFY(!Screenshot::containsInk(shot, area, other, Qt::white));
        // The picture's transparency shows the card through it.
        QVERIFY(Screenshot::containsColor(shot, area, Qt::white, 4));
    }

    void inAWindow()
    {
        FlowStepRig rig;
        QVERIFY2(rig.load({1280, 720}), qPrintable(rig.h.errors()));
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        QSignalSpy back(&rig.host, &FlowStepHost::backRequested);
        auto *step = qobject_cast<VehicleTypeScreenState *>(rig.show(StepKind::VehicleType));
        QVERIFY(step);
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(!rig.find("flowForward")->isEnabled());
        QVERIFY(!rig.find("cardCheck")->isVisible());

        // Two taps: the second choice is stored and the flow moves once.
        QVERIFY(rig.tap("card_0"));
        QVERIFY(rig.tap("card_2"));
        // The second choice is in the visit although the manual clock has not moved, so storing
        // does not wait for the delay.
        QCOMPARE(rig.visit.vehicleType(), VehicleType::passengerVehicle);
        QVERIFY(rig.h.waitForFrame());
        const QImage chosen = rig.h.grab();
        const QRect card = rig.rectOf("card_2");
        // Samples a patch of 2 by 2 px just inside the left edge at half height, away from the
        // picture, so the red found there belongs to the card's frame.
        QVERIFY(Screenshot::containsColor(chosen, QRect(card.left() + 1, card.center().y(), 2, 2), kRed, 8));
        QVERIFY(rig.find("flowForward")->isEnabled());
        // Rendering frames takes real time but leaves the manual clock alone, so both taps
        // happened at the same moment and 300 ms are enough for the one continue.
        rig.clock.advance(300);
        QCOMPARE(continued.size(), 1);
        rig.clock.advance(1000);
        QCOMPARE(continued.size(), 1);

        QVERIFY(rig.tap("flowBack"));
        QCOMPARE(back.size(), 1);
    }

    void screenshots_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("chosen");
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
            for (bool chosen : {false, true}) {
                // Tags read like "vehicle 1280x720 chosen". Two sizes, chosen or not, and two
                // kinds make eight rows.
                const QString tag =
                    QStringLiteral("%1x%2%3").arg(size.width()).arg(size.height()).arg(chosen ? " chosen" : "");
                QTest::newRow(qPrintable("vehicle " + tag)) << StepKind::VehicleType << size << chosen;
                QTest::newRow(qPrintable("equipment " + tag)) << StepKind::EquipmentType << size << chosen;
            }
    }

    void screenshots()
    {
        QFETCH(StepKind, kind);
        QFETCH(QSize, size);
        QFETCH(bool, chosen);
        FlowStepRig rig;
        QVERIFY2(rig.load(size, kind == StepKind::VehicleType ? 0 : 4), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<TypeChoiceStep *>(rig.show(kind));
        QVERIFY(step);
        // Uses the choice value of the last card, so the same line serves both steps.
        if (chosen)
            step->choose(step->cardList().last().choice);
        const QImage image =
            rig.screenshot(QStringLiteral("type_step_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QCOMPARE(image.size(), size);

        // Everything the driver needs is inside the window, and every target is large enough.
        const QRect window(QPoint(0, 0), size);
        const qreal scale = qreal(rig.rectOf("flowForward").height()) / 56;
        for (const QString &name :
             {QString("card_0"), QString("card_1"), QString("card_2"), QString("flowForward"), QString("flowBack")}) {
            const QRect r = rig.rectOf(name);
            QVERIFY2(window.contains(r), qPrintable(name));
            QVERIFY2(r.height() >= 44 && r.width() >= 44, qPrintable(name));
        }
        QVERIFY(scale > 0);
        // No label is cut: each fits its card.
        for (int i = 0; i < 3; ++i) {
            // Cards are named by choice value, not by position, so the name is built from the card
            // list.
            QQuickItem *cardItem = rig.find(QStringLiteral("card_%1").arg(step->cardList().at(i).choice));
            // findChildren() searches all depths and returns every item in the card, so the two
            // texts are picked out by name.
            for (QQuickItem *text : cardItem->findChildren<QQuickItem *>()) {
                if (text->objectName() != "cardLabel" && text->objectName() != "cardSubtitle")
                    continue;
                // Measured in the card's own coordinates, so the same bounds of 250 by 250 serve
                // both window sizes.
                const QRectF inCard = text->mapRectToItem(cardItem, text->boundingRect());
                QVERIFY2(QRectF(0, 0, 250, 250).contains(inCard), qPrintable(text->property("text").toString()));
                QVERIFY(text->property("lineCount").toInt() <= 2);
                // A shortened text would still fit the card and the two lines, so cutting has to
                // be checked separately.
                QVERIFY(!text->property("truncated").toBool());
            }
        }
    }
};

QTEST_MAIN(TestTypeSteps)
#include "tst_type_steps.moc"
