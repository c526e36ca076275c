// The chassis-number and bobtail chassis steps: where their fields start, what a refused
// continue tells the driver and leaves alone, the writes of a continue in their order, a
// double tap, the texts in the three languages, and both steps in a real window.
#include "bobtail_ingate_screen.h"
#include "chassis_number_screen.h"
#include "flow_step_host.h"
#include "flow_step_rig.h"
#include "flow_walk.h"
#include "fonts.h"
#include "ingate_flow_controller.h"
#include "loading_overlay.h"
#include "screenshot.h"
#include "step_kind.h"
#include "translations.h"
#include "typing.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <memory>

// Runs one set of cases against both chassis steps through their shared ChassisStep interface,
// with a StepKind column choosing the step. The tests work at three depths: a bare step over a
// Visit, a step inside a host or a walked flow, and a step drawn in a real window. Each test seeds
// the visit and AppState first, then builds or shows the step, then edits its fields and calls
// forward() or taps the button. Results are read from the two state objects, from signal counts
// and from the toasts of the shared LoadingOverlay. Spies whose counts matter are attached after
// the seeding, so they count only what the step itself causes.
Q_DECLARE_METATYPE(StepKind)

namespace {

// These names go both to updateLanguage and to getTranslation, so their spelling has to suit the
// two.
const QStringList kLanguages = {"English", "Punjabi", "French"};

// Fetches the expected wording from the translation table by key, so a reworded text doesn't break
// a test; what is checked is which key the step uses.
QString translated(const QString &key, const QString &language)
{
    return Translations::instance()->getTranslation(key, language);
}

// Builds a chassis record as a continue is expected to store it. With the number alone, the id and
// customer are empty strings, which is the form of a record newly added for a typed chassis; the
// other arguments describe a record that already knew them.
QJsonObject record(const QString &number, const QString &id = QString(), const QString &customer = QString())
{
    return QJsonObject{
        {"chassisNo", number}, {"needsAutoOutgate", false}, {"chassisId", id}, {"lastCustomer", customer}};
}

// Owns the three objects that a StepContext points to. The context holds plain addresses, so a
// Visit has to outlive its step; the tests declare it before the step or host, which makes it the
// last to be destroyed.
struct Visit
{
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    StepContext context() { return StepContext{&visit, &app, &clock}; }
};

// Builds a step without a host or window. Every kind other than ChassisNumber yields the bobtail
// step, so a further kind needs its own branch here.
std::unique_ptr<ChassisStep> makeStep(StepKind kind, const StepContext &context)
{
    if (kind == StepKind::ChassisNumber)
        return std::make_unique<ChassisNumberScreenState>(context);
    return std::make_unique<BobtailIngateScreenState>(context);
}

// Brings the field count to the number of texts, then writes them row by row, as a row has to
// exist before it can be set. From one field, {"A", "", "a"} adds two rows and then fills three.
// Keep lists to between one and three texts: the model is expected to refuse an add from three
// fields on and a removal of the last one. A failed check leaves only this helper, not the calling
// test.
void setTexts(ChassisStep &step, const QStringList &texts)
{
    ChassisListModel *fields = step.chassis();
    while (fields->count() < texts.size())
        QVERIFY(fields->add());
    while (fields->count() > texts.size())
        QVERIFY(fields->remove(fields->count() - 1));
    for (int i = 0; i < texts.size(); ++i)
        fields->setText(i, texts.at(i));
}

// What AppState held at each of its notifications.
struct Notifications
{
    // A copy of both values taken during one notification. The final state can't show the order of
    // the writes; a copy with new records beside the old number list can.
    struct Seen
    {
        QJsonArray records;
        QStringList numbers;
    };
    QList<Seen> seen;
    QMetaObject::Connection connection;

    explicit Notifications(AppState &app)
    {
        // The slot runs inside the emission, as both sides live in one thread, so it reads the
        // state as it is between two writes.
        connection = QObject::connect(&app, &AppState::changed, [this, &app] {
            seen.append({app.chassisDataIngate(), app.chassisNumbers()});
        });
    }
    // The slot holds this object's address while the connection belongs to the longer-lived
    // AppState. Without the disconnect, a later change would append to a destroyed list.
    ~Notifications() { QObject::disconnect(connection); }
};

} // namespace

// Qt Test runs each private slot as a test and takes the rows from the slot of the same name
// ending in _data. The column names there have to match the QFETCH names in the test, and so do
// the types.
class TestChassisScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here stops the whole run, since Qt Test runs no test function after a failed
        // initTestCase.
        QVERIFY(ScreenRig::startCase());
        // A held press shows the remove tip without a real second's wait.
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(100);
    }

    // Runs after each test function and after each data row, failed ones included, so that the
    // next row doesn't inherit singleton state.
    void cleanup() { ScreenRig::resetSingletons(); }

    // The stored column is the number list in AppState, bobtailChassis is the one kept in the
    // visit's bobtail data, and fields is what the step should show. An empty start still gives
    // one blank field, never none.
    void fieldsStart_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("bobtailChassis");
        QTest::addColumn<QStringList>("fields");
        const StepKind chassis = StepKind::ChassisNumber;
        const StepKind bobtail = StepKind::BobtailIngate;
        QTest::newRow("chassis, nothing stored") << chassis << QStringList() << QString() << QStringList{""};
        QTest::newRow("chassis, two stored")
            << chassis << QStringList{"CH1", "CH2"} << QString() << QStringList{"CH1", "CH2"};
        // A stored list beyond the three-field limit is shown whole. The limit stops adding; it
        // doesn't cut what is already there.
        QTest::newRow("chassis, four stored")
            << chassis << QStringList{"A1", "B2", "C3", "D4"} << QString() << QStringList{"A1", "B2", "C3", "D4"};
        // The bobtail's chassis is the bobtail step's alone.
        QTest::newRow("chassis, a bobtail chassis") << chassis << QStringList() << "BT1" << QStringList{""};
        QTest::newRow("bobtail, nothing") << bobtail << QStringList() << QString() << QStringList{""};
        QTest::newRow("bobtail, its chassis only") << bobtail << QStringList() << "BT1" << QStringList{"BT1"};
        // The bobtail's own chassis equals the first stored number here, so a step that preferred
        // it would show one field in place of two.
        QTest::newRow("bobtail, the stored list wins")
            << bobtail << QStringList{"CH1", "CH2"} << "CH1" << QStringList{"CH1", "CH2"};
        QTest::newRow("bobtail, four stored")
            << bobtail << QStringList{"A1", "B2", "C3", "D4"} << QString() << QStringList{"A1", "B2", "C3", "D4"};
    }

    // The state is written before the step is built because the fields are compared straight after
    // construction, with nothing in between to refresh them.
    void fieldsStart()
    {
        QFETCH(StepKind, kind);
        QFETCH(QStringList, stored);
        QFETCH(QString, bobtailChassis);
        QFETCH(QStringList, fields);
        Visit v;
        v.visit.updateEquipmentType(kind == StepKind::BobtailIngate ? EquipmentType::bobtail
                                                                    : EquipmentType::container);
        v.visit.updateBobtailData(BobtailData{.chassisNumber = bobtailChassis});
        // For an empty row the setter isn't called at all, which tests an AppState that never had
        // a list written.
        if (!stored.isEmpty())
            v.app.updateChassisNumbers(stored);
        auto step = makeStep(kind, v.context());
        QCOMPARE(step->chassis()->texts(), fields);
        // One field allows adding but not removing, two allow both, and three or four allow only
        // removing.
        QCOMPARE(step->chassis()->canAdd(), fields.size() < 3);
        QCOMPARE(step->chassis()->canRemove(), fields.size() > 1);
        // The bar: always enabled, not busy.
        QVERIFY(step->canProceed());
        QVERIFY(!step->isLoading());
        // The chassis step gives no label of its own; the bar then shows its plain "Continue", as
        // textsFollowTheLanguage checks in the window.
        QCOMPARE(step->continueLabel(), kind == StepKind::BobtailIngate ? QString("Continue to Review") : QString());
        QVERIFY(step->continueIcon().isEmpty());
    }

    // The key column names the translation of the one toast expected. Several rows break two rules
    // at once to fix which one is reported.
    void refusedContinue_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        const StepKind chassis = StepKind::ChassisNumber;
        const StepKind bobtail = StepKind::BobtailIngate;
        QTest::newRow("chassis, one empty field") << chassis << QStringList{""} << "English"
                                                  << "enter_chassis_number";
        // Compared after trimming and upper-casing, both texts are "ABC".
        QTest::newRow("chassis, case and a trailing blank") << chassis << QStringList{"abc ", "ABC"} << "English"
                                                            << "duplicate_chassis_number";
        // This list has an empty field as well as a duplicate, and the chassis step reports the
        // duplicate. The bobtail step reports the empty field first for the same pattern, as the
        // last row shows.
        QTest::newRow("chassis, first and third alike") << chassis << QStringList{"CH1", "", "ch1"} << "Punjabi"
                                                        << "duplicate_chassis_number";
        // A field holding only a blank counts as empty.
        QTest::newRow("chassis, an empty second field") << chassis << QStringList{"CH1", " "} << "French"
                                                        << "enter_chassis_number";
        // The bobtail step refuses a mix of filled and empty fields, but accepts fields that are
        // all empty; bobtailContinue covers that side.
        QTest::newRow("bobtail, filled and empty") << bobtail << QStringList{"CH1", ""} << "English"
                                                   << "fill_or_remove_empty_chassis";
        QTest::newRow("bobtail, alike but for case and blanks") << bobtail << QStringList{"ch1", " CH1 "} << "Punjabi"
                                                                << "duplicate_chassis_number";
        QTest::newRow("bobtail, mix before duplicate") << bobtail << QStringList{"A", "", "a"} << "French"
                                                       << "fill_or_remove_empty_chassis";
    }

    // Drives a continue that has to be refused and checks that it is free of side effects: one
    // info toast, no continue signal, no change signal from either state object, and the stored
    // values and typed texts as they were.
    void refusedContinue()
    {
        QFETCH(StepKind, kind);
        QFETCH(QStringList, texts);
        QFETCH(QString, language);
        QFETCH(QString, key);
        Visit v;
        v.app.updateLanguage(language);
        v.visit.updateEquipmentType(kind == StepKind::BobtailIngate ? EquipmentType::bobtail
                                                                    : EquipmentType::container);
        // "OLD" is placed in the bobtail data, the number list and the records, so a stray write
        // to any of the three shows up as a difference.
        v.visit.updateBobtailData(BobtailData{.customerName = "ACME", .chassisNumber = "OLD"});
        v.app.updateChassisNumbers({"OLD"});
        v.app.updateChassisDataIngate({record("OLD")});
        auto step = makeStep(kind, v.context());
        setTexts(*step, texts);

        // Attached after the seeding and the typing, so that the zero counts below speak of
        // forward() alone.
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        QSignalSpy appChanged(&v.app, &AppState::changed);
        QSignalSpy visitChanged(&v.visit, &IngateFlowState::changed);
        QSignalSpy continued(step.get(), &FlowStep::continueRequested);
        step->forward();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(0).value<LoadingOverlay::ToastKind>(), LoadingOverlay::ToastKind::Info);
        QCOMPARE(toasts.first().at(1).toString(), translated(key, language));
        // Guards the comparison above: if the lookup merely gave the key back, step and test would
        // agree on a text no driver should see.
        QVERIFY(translated(key, language) != key);
        QCOMPARE(continued.size(), 0);
        QCOMPARE(appChanged.size(), 0);
        QCOMPARE(visitChanged.size(), 0);
        QCOMPARE(v.app.chassisNumbers(), QStringList{"OLD"});
        QCOMPARE(v.app.chassisDataIngate(), QJsonArray{record("OLD")});
        QCOMPARE(v.visit.bobtailData().chassisNumber, QString("OLD"));
        // The fields stay as typed.
        QCOMPARE(step->chassis()->texts(), texts);
    }

    // Follows one step through three continues. The records grow and keep what they knew, while
    // the number list is replaced each time by the current fields.
    void chassisContinueWritesRecordsThenList()
    {
        Visit v;
        // A container visit changed to bobtail keeps its bobtail untouched here.
        v.visit.updateEquipmentType(EquipmentType::container);
        v.visit.updateBobtailData(BobtailData{.chassisNumber = "BT9"});
        v.app.updateChassisNumbers({"OLD1"});
        // The id and customer let the test tell a kept record from a rebuilt one. The text "old1"
        // typed below has to match this record after upper-casing and leave "C9" and "ACME" in
        // place.
        v.app.updateChassisDataIngate({record("OLD1", "C9", "ACME")});
        ChassisNumberScreenState step(v.context());
        QCOMPARE(step.chassis()->texts(), QStringList{"OLD1"});
        QVERIFY(step.chassis()->add());
        step.chassis()->setText(1, " ch2 ");
        step.chassis()->setText(0, "old1");

        QSignalSpy continued(&step, &FlowStep::continueRequested);
        QSignalSpy visitChanged(&v.visit, &IngateFlowState::changed);
        Notifications n(v.app);
        step.forward();
        QCOMPARE(continued.size(), 1);
        const QJsonArray records{record("OLD1", "C9", "ACME"), record("CH2")};
        // One notification for the records, with the list not yet written; one for the list.
        QCOMPARE(n.seen.size(), 2);
        QCOMPARE(n.seen.at(0).records, records);
        // The list still holds its old value during the first notification, which proves that the
        // records are written first.
        QCOMPARE(n.seen.at(0).numbers, QStringList{"OLD1"});
        QCOMPARE(n.seen.at(1).records, records);
        QCOMPARE(n.seen.at(1).numbers, QStringList({"OLD1", "CH2"}));
        QCOMPARE(visitChanged.size(), 0);
        QCOMPARE(v.visit.bobtailData().chassisNumber, QString("BT9"));

        // Continuing again adds no second record.
        step.forward();
        QCOMPARE(continued.size(), 2);
        // The second continue still writes both values, hence two more notifications, but it finds
        // a record for each number and adds none.
        QCOMPARE(n.seen.size(), 4);
        QCOMPARE(v.app.chassisDataIngate(), records);

        // A replaced chassis keeps its earlier record; the list holds the new one only.
        step.chassis()->setText(1, "CH3");
        // Removing row 0 moves "CH3" up to be the only field. The next continue stores just that
        // number, yet the records keep OLD1 and CH2 and gain CH3 as the third.
        QVERIFY(step.chassis()->remove(0));
        step.forward();
        QCOMPARE(v.app.chassisDataIngate(), (QJsonArray{record("OLD1", "C9", "ACME"), record("CH2"), record("CH3")}));
        QCOMPARE(v.app.chassisNumbers(), QStringList{"CH3"});
    }

    // Here bobtailChassis and numbers are the values expected after the continue. The first number
    // becomes the bobtail's chassis; with all fields blank, both results are empty and the
    // continue still goes through.
    void bobtailContinue_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("bobtailChassis");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("one empty field") << QStringList{""} << QString() << QStringList();
        QTest::newRow("three empty fields") << QStringList{"", "  ", ""} << QString() << QStringList();
        QTest::newRow("one chassis") << QStringList{" ch1"} << "CH1" << QStringList{"CH1"};
        QTest::newRow("two chassis") << QStringList{"ch1 ", "CH2"} << "CH1" << QStringList({"CH1", "CH2"});
    }

    // Checks a successful bobtail continue in its full order: the visit's bobtail data first, then
    // the records if there are numbers, then the number list.
    void bobtailContinue()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, bobtailChassis);
        QFETCH(QStringList, numbers);
        Visit v;
        v.visit.updateEquipmentType(EquipmentType::bobtail);
        // The other details are filled in so that comparing the whole struct later reveals any
        // that a continue drops.
        const BobtailData before{.equipmentStatus = "LOADED",
                                 .customerName = "ACME",
                                 .customerCode = "AC",
                                 .referenceNumber = "R1",
                                 .chassisNumber = "OLD"};
        v.visit.updateBobtailData(before);
        const QJsonArray earlier{record("PREV", "5", "X")};
        v.app.updateChassisDataIngate(earlier);
        v.app.updateChassisNumbers({"OLD"});
        BobtailIngateScreenState step(v.context());
        QCOMPARE(step.chassis()->texts(), QStringList{"OLD"});
        setTexts(step, texts);

        QSignalSpy continued(&step, &FlowStep::continueRequested);
        QSignalSpy visitChanged(&v.visit, &IngateFlowState::changed);
        QList<bool> visitWrittenAtAppNotification;
        // Notes, at each AppState notification, whether the visit had already been written exactly
        // once. A single false means that AppState was written too early.
        connect(&v.app, &AppState::changed, &step,
                [&] { visitWrittenAtAppNotification.append(visitChanged.size() == 1); });
        Notifications n(v.app);
        step.forward();
        QCOMPARE(continued.size(), 1);

        // The bobtail takes the first chassis, its other details as they were.
        QCOMPARE(visitChanged.size(), 1);
        BobtailData expected = before;
        expected.chassisNumber = bobtailChassis;
        QCOMPARE(v.visit.bobtailData(), expected);

        // Without numbers there is nothing to record, so a single notification is expected and the
        // earlier record stays. The old list is still overwritten, with an empty one.
        if (numbers.isEmpty()) {
            // The list alone: no records write.
            QCOMPARE(n.seen.size(), 1);
            QCOMPARE(n.seen.at(0).records, earlier);
            QCOMPARE(v.app.chassisDataIngate(), earlier);
        } else {
            // New records follow the earlier ones in field order: for "ch1 " and "CH2" the result
            // is PREV, CH1, CH2. The old list's "OLD" gets no record, as it is no longer in a
            // field.
            QJsonArray records = earlier;
            for (const QString &number : numbers)
                records.append(record(number));
            QCOMPARE(n.seen.size(), 2);
            QCOMPARE(n.seen.at(0).records, records);
            QCOMPARE(n.seen.at(0).numbers, QStringList{"OLD"});
            QCOMPARE(n.seen.at(1).numbers, numbers);
            QCOMPARE(v.app.chassisDataIngate(), records);
        }
        QCOMPARE(v.app.chassisNumbers(), numbers);
        // Holds for the empty list too: the equipment details carry an array with no entries, not
        // a missing or null value.
        QVERIFY(v.app.equipmentDetails().value("chassisNumbers").isArray());
        QVERIFY(!visitWrittenAtAppNotification.contains(false));
    }

    void aDoubleTapContinuesOnce_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::newRow("chassis") << StepKind::ChassisNumber;
        QTest::newRow("bobtail") << StepKind::BobtailIngate;
    }

    // Calls forward() twice with no event processing in between, as two quick taps might. The
    // first call makes the host replace the step, and the second reaches the replaced one, which
    // has to ignore it.
    void aDoubleTapContinuesOnce()
    {
        QFETCH(StepKind, kind);
        Visit v;
        v.visit.updateEquipmentType(kind == StepKind::BobtailIngate ? EquipmentType::bobtail
                                                                    : EquipmentType::container);
        FlowStepHost host(v.context());
        // As the flows do: the continue moves on to the next step.
        int continues = 0;
        // The next step is shown from within the signal, so the replacement happens while the
        // first forward() is still running.
        connect(&host, &FlowStepHost::continueRequested, &host, [&] {
            ++continues;
            host.show(StepKind::ContainerIngate);
        });
        // The pointer clears itself when the step is destroyed. The second forward() needs the
        // object alive, so the host has to defer the deletion; the wait at the end lets the event
        // loop carry it out.
        QPointer<ChassisStep> step = qobject_cast<ChassisStep *>(host.show(kind));
        QVERIFY(step);
        step->chassis()->setText(0, "CH1");
        QSignalSpy appChanged(&v.app, &AppState::changed);
        step->forward();
        step->forward();
        QCOMPARE(continues, 1);
        // One continue makes two writes, records and list. A second that got through would make it
        // four.
        QCOMPARE(appChanged.size(), 2);
        QCOMPARE(v.app.chassisDataIngate(), QJsonArray{record("CH1")});
        QTRY_VERIFY(!step);
    }

    // Within one visit of the in-gate flow, the chassis steps start from what the visit
    // stored: back from the container step, a container visit changed to bobtail, and the
    // return from review.
    void storedChassisWithinOneVisit()
    {
        // The two kinds named here are the steps under test, and their shown objects are cast to
        // the real classes below.
        FlowRig<IngateFlowControllerState> rig(false,
                                               placeholdersBut({StepKind::ChassisNumber, StepKind::BobtailIngate}));
        QCOMPARE(rig.walk.walk({"semiTruck", "found", "continue", "continue", "container"}).size(), 5);
        auto *chassis = qobject_cast<ChassisNumberScreenState *>(rig.walk.shown());
        QVERIFY(chassis);
        QCOMPARE(chassis->chassis()->texts(), QStringList{""});
        QVERIFY(chassis->chassis()->add());
        chassis->chassis()->setText(0, "ch1");
        chassis->chassis()->setText(1, "CH2 ");
        chassis->forward();
        QCOMPARE(rig.walk.stepName(), QString("ContainerIngateScreen"));

        QVERIFY(rig.walk.back());
        // The shown step is fetched again after every move, because the pointer from before
        // belongs to a step that has been left.
        chassis = qobject_cast<ChassisNumberScreenState *>(rig.walk.shown());
        QVERIFY(chassis);
        QCOMPARE(chassis->chassis()->texts(), QStringList({"CH1", "CH2"}));

        // Changed to a bobtail: its step shows the numbers the chassis step stored.
        QVERIFY(rig.walk.back());
        QVERIFY(rig.walk.choose("bobtail"));
        auto *bobtail = qobject_cast<BobtailIngateScreenState *>(rig.walk.shown());
        QVERIFY(bobtail);
        QCOMPARE(bobtail->chassis()->texts(), QStringList({"CH1", "CH2"}));
        // Of CH1 and CH2 only CH2 remains, so it becomes both the stored list and the bobtail's
        // chassis.
        QVERIFY(bobtail->chassis()->remove(0));
        bobtail->forward();
        QVERIFY(rig.walk.completed());
        QCOMPARE(rig.app.chassisNumbers(), QStringList{"CH2"});
        // The record for CH1 dates from the chassis step and outlives the removal. CH2 was
        // recorded there too and isn't repeated.
        QCOMPARE(rig.app.chassisDataIngate(), (QJsonArray{record("CH1"), record("CH2")}));
        const QJsonArray rows = rig.app.visitEquipment().value("data").toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value("equipmentType"), QJsonValue("BOBTAIL"));
        QCOMPARE(rows.at(0).toObject().value("chassisNumber"), QJsonValue("CH2"));

        // Back from review: the flow resumes at the bobtail step with the stored list.
        IngateFlowControllerState again;
        // The second controller shares only the AppState with the first, so whatever it shows has
        // to come from there. The state and the return flag are set before start(), which picks
        // the step to resume at.
        again.setAppState(&rig.app);
        again.setReturningFromReview(true);
        FlowWalk back(again);
        again.start();
        QCOMPARE(back.stepName(), QString("BobtailIngateScreen"));
        bobtail = qobject_cast<BobtailIngateScreenState *>(back.shown());
        QVERIFY(bobtail);
        QCOMPARE(bobtail->chassis()->texts(), QStringList{"CH2"});
        // This visit belongs to the new controller, so the value shows that the bobtail data was
        // restored from AppState.
        QCOMPARE(again.visit()->bobtailData().chassisNumber, QString("CH2"));
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::newRow("chassis") << StepKind::ChassisNumber;
        QTest::newRow("bobtail") << StepKind::BobtailIngate;
    }

    // Changes the language while the step stays on screen, so each text has to update in place
    // rather than only when the step is shown.
    void textsFollowTheLanguage()
    {
        QFETCH(StepKind, kind);
        const bool bobtail = kind == StepKind::BobtailIngate;
        FlowStepRig rig;
        QVERIFY2(rig.load({1280, 720}, 5), qPrintable(rig.h.errors()));
        // Two numbers are needed for the items read below: remove buttons appear only with more
        // than one field, and the add button sits on the last row, here row 1.
        rig.app.updateChassisNumbers({"CH1", "CH2"});
        QVERIFY(rig.show(kind));
        QSet<QString> titles;
        for (const QString &language : kLanguages) {
            rig.app.updateLanguage(language);
            QVERIFY(rig.h.waitForFrame());
            const QString title = translated(bobtail ? "bobtail_chassis" : "chassis_number", language);
            titles.insert(title);
            QCOMPARE(rig.text("chassisTitle"), title);
            QCOMPARE(rig.text("chassisSubtitle"),
                     translated(bobtail ? "bobtail_chassis_optional_hint" : "enter_chassis_number", language));
            QCOMPARE(rig.text("chassisLabel"), translated("chassis_number", language));
            // The placeholder belongs to the input nested in the field, so the search goes one
            // item deeper.
            QCOMPARE(ScreenRig::below(rig.find("chassisField_1"), "kioskTextInput")->property("placeholderText"),
                     translated("enter_chassis_number", language));
            QCOMPARE(rig.text("chassisAdd_1"), translated("add_chassis", language));
            // The chassis step's tip is English in every language.
            QCOMPARE(rig.text("chassisRemoveTip_0"), bobtail ? translated("remove", language) : QString("Remove"));
            QCOMPARE(rig.find("chassisNote")->isVisible(), bobtail);
            QCOMPARE(rig.find("chassisOptional")->isVisible(), bobtail);
            QCOMPARE(rig.find("chassisRequiredMark")->isVisible(), !bobtail);
            if (bobtail) {
                QCOMPARE(rig.text("chassisNoteText"), translated("bobtail_chassis_info", language));
                QCOMPARE(rig.text("chassisOptional"), translated("optional", language));
                QCOMPARE(rig.text("flowForwardLabel"), translated("continue_to_review", language));
            } else {
                QCOMPARE(rig.text("flowForwardLabel"), QString("Continue"));
            }
        }
        // Three distinct titles prove that the languages really differ; comparing with the table
        // alone would also pass if each gave the same wording.
        QCOMPARE(titles.size(), 3);
    }

    // Goes through the chassis step by mouse and keyboard in one continuous session, so each block
    // starts from the fields the previous one left.
    void chassisStepInAWindow()
    {
        FlowStepRig rig;
        QVERIFY2(rig.load({1280, 720}, 5), qPrintable(rig.h.errors()));
        rig.app.updateChassisNumbers({"CH1", "CH2"});
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        auto *step = qobject_cast<ChassisNumberScreenState *>(rig.show(StepKind::ChassisNumber));
        QVERIFY(step);
        QVERIFY(rig.h.waitForFrame());

        // Two stored numbers: both fields with remove buttons, the add button on row 2.
        QCOMPARE(rig.text("chassisField_0"), QString("CH1"));
        QCOMPARE(rig.text("chassisField_1"), QString("CH2"));
        QVERIFY(rig.find("chassisRemove_0")->isVisible());
        QVERIFY(rig.find("chassisRemove_1")->isVisible());
        QVERIFY(!rig.find("chassisAdd_0")->isVisible());
        QVERIFY(rig.find("chassisAdd_1")->isVisible());

        // A third field: the add button goes.
        QVERIFY(rig.tap("chassisAdd_1"));
        QVERIFY(rig.shows("chassisField_2"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!rig.find(QStringLiteral("chassisAdd_%1").arg(i))->isVisible());

        // A press held on a remove button shows its tip and removes nothing.
        QQuickItem *remove0 = rig.find("chassisRemove_0");
        // The button's middle in scene coordinates, used for press and release alike so that the
        // pointer doesn't move during the hold.
        const QPoint centre = remove0->mapToScene(QPointF(remove0->width() / 2, remove0->height() / 2)).toPoint();
        QVERIFY(!rig.find("chassisRemoveTip_0")->isVisible());
        QTest::mousePress(rig.window(), Qt::LeftButton, Qt::NoModifier, centre);
        // Polls until the hold interval set in initTestCase has run out.
        QTRY_VERIFY(rig.find("chassisRemoveTip_0")->isVisible());
        rig.screenshot("chassis_step_remove_tip");
        QTest::mouseRelease(rig.window(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(!rig.find("chassisRemoveTip_0")->isVisible());
        // Three fields remain, so the release after a hold didn't count as a tap.
        QCOMPARE(step->chassis()->count(), 3);

        // Removing the first field moves the others up with their texts.
        QVERIFY(rig.tap("chassisRemove_0"));
        QVERIFY(rig.gone("chassisField_2"));
        QVERIFY(rig.h.waitForFrame());
        // The fields were "CH1", "CH2" and blank; without the first they are "CH2" and blank.
        QCOMPARE(rig.text("chassisField_0"), QString("CH2"));
        QCOMPARE(rig.text("chassisField_1"), QString());
        QVERIFY(rig.find("chassisAdd_1")->isVisible());

        // Lower case typed on a hardware keyboard, Enter does nothing; continue stores it
        // trimmed and upper-cased.
        QQuickItem *input = ScreenRig::below(rig.find("chassisField_1"), "kioskTextInput");
        QVERIFY(rig.tap(input));
        // Key events go to the focused item, so typing has to wait until the input has the focus.
        QTRY_VERIFY(input->hasActiveFocus());
        Typing::type(rig.window(), " ab12 ");
        QTest::keyClick(rig.window(), Qt::Key_Return);
        // The model keeps the blanks and the lower case. Only the continue turns " ab12 " into
        // "AB12", and only in what it stores.
        QCOMPARE(step->chassis()->texts(), QStringList({"CH2", " ab12 "}));
        QCOMPARE(continued.size(), 0);
        QVERIFY(rig.find("flowForward")->isEnabled());
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(continued.size(), 1);
        QCOMPARE(rig.app.chassisNumbers(), QStringList({"CH2", "AB12"}));
        // CH1 was removed before any continue, so unlike a number replaced after one it leaves no
        // record.
        QCOMPARE(rig.app.chassisDataIngate(), (QJsonArray{record("CH2"), record("AB12")}));
    }

    // Goes through the bobtail step in the window: the start from the bobtail's own chassis, a
    // refused mix of fields, a continue with no chassis at all, and the back button.
    void bobtailStepInAWindow()
    {
        FlowStepRig rig;
        QVERIFY2(rig.load({1280, 720}, 5), qPrintable(rig.h.errors()));
        rig.visit.updateEquipmentType(EquipmentType::bobtail);
        rig.visit.updateBobtailData(BobtailData{.chassisNumber = "BT1"});
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        QSignalSpy back(&rig.host, &FlowStepHost::backRequested);
        auto *step = qobject_cast<BobtailIngateScreenState *>(rig.show(StepKind::BobtailIngate));
        QVERIFY(step);
        QVERIFY(rig.h.waitForFrame());

        // The bobtail's chassis without a stored list: one filled field, no remove button.
        QCOMPARE(rig.text("chassisField_0"), QString("BT1"));
        QVERIFY(!rig.find("chassisRemove_0")->isVisible());
        QVERIFY(rig.find("chassisAdd_0")->isVisible());
        QVERIFY(rig.find("chassisFieldIcon_0")->isVisible());

        // An empty second field refuses the continue.
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        QVERIFY(rig.tap("chassisAdd_0"));
        QVERIFY(rig.shows("chassisField_1"));
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(1).toString(), translated("fill_or_remove_empty_chassis", "English"));
        QCOMPARE(continued.size(), 0);

        // Both fields emptied: no chassis, on to review.
        step->chassis()->setText(0, QString());
        QVERIFY(rig.h.waitForFrame());
        QCOMPARE(rig.text("chassisField_0"), QString());
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(continued.size(), 1);
        QCOMPARE(rig.visit.bobtailData().chassisNumber, QString());
        QCOMPARE(rig.app.chassisNumbers(), QStringList());
        // The refused attempt wrote nothing and the empty continue writes no records, so the array
        // is still empty.
        QCOMPARE(rig.app.chassisDataIngate(), QJsonArray());

        QVERIFY(rig.tap("flowBack"));
        QCOMPARE(back.size(), 1);
    }

    // Two sizes, three languages and two steps give twelve rows, and the long list adds one. Each
    // tag also becomes part of the picture's name, so it has to stay unique.
    void screenshots_data()
    {
        QTest::addColumn<StepKind>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("stored");
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
            for (const QString &language : {QString("English"), QString("Punjabi"), QString("French")}) {
                const QString tag = QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(language);
                QTest::newRow(qPrintable("chassis " + tag))
                    << StepKind::ChassisNumber << size << language << QStringList{"MSCZ100234", "TRLZ55"};
                QTest::newRow(qPrintable("bobtail " + tag))
                    << StepKind::BobtailIngate << size << language << QStringList{"BTZ4410"};
            }
        // A stored list longer than three scrolls.
        QTest::newRow("chassis 1280x720 English four")
            << StepKind::ChassisNumber << QSize(1280, 720) << "English" << QStringList{"A1", "B2", "C3", "D4"};
    }

    // Takes the picture and then measures the same layout, so a text or button that no longer fits
    // in some language or size fails the test without anyone looking at the image.
    void screenshots()
    {
        QFETCH(StepKind, kind);
        QFETCH(QSize, size);
        QFETCH(QString, language);
        QFETCH(QStringList, stored);
        FlowStepRig rig;
        QVERIFY2(rig.load(size, 5), qPrintable(rig.h.errors()));
        rig.app.updateLanguage(language);
        rig.app.updateChassisNumbers(stored);
        auto *step = qobject_cast<ChassisStep *>(rig.show(kind));
        QVERIFY(step);
        // The tag "chassis 1280x720 English" gives the name
        // "chassis_step_chassis_1280x720_English".
        const QImage image =
            rig.screenshot(QStringLiteral("chassis_step_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QCOMPARE(image.size(), size);

        // Every target the driver needs is inside the window and large enough.
        const QRect window(QPoint(0, 0), size);
        QStringList targets{"flowForward", "flowBack"};
        // Remove and add buttons are expected only where the model allows them: a single field has
        // no remove button, and four fields have no add button.
        for (int i = 0; i < step->chassis()->count(); ++i) {
            targets << QStringLiteral("chassisField_%1").arg(i);
            if (step->chassis()->canRemove())
                targets << QStringLiteral("chassisRemove_%1").arg(i);
        }
        if (step->chassis()->canAdd())
            targets << QStringLiteral("chassisAdd_%1").arg(step->chassis()->count() - 1);
        // Rows below the page's foot are reached by scrolling.
        const QRect page = rig.rectOf("chassisScroller");
        // When the content is taller than the page, the rows needn't lie within the page area. The
        // checks for visibility, for a size of at least 44 by 44 and for lying in the window apply
        // all the same.
        const bool scrolls = rig.find("chassisScroller")->property("interactive").toBool();
        for (const QString &name : targets) {
            const QRect r = rig.rectOf(name);
            QVERIFY2(rig.find(name)->isVisible(), qPrintable(name));
            QVERIFY2(r.height() >= 44 && r.width() >= 44, qPrintable(name));
            if (!name.startsWith("flow"))
                QVERIFY2(page.contains(r) || scrolls, qPrintable(name));
            QVERIFY2(window.contains(r), qPrintable(name));
        }

        // No text is cut: each fits the item that holds it.
        auto fitsIn = [&](const QString &name, const QString &holder) {
            QQuickItem *text = rig.find(name);
            QVERIFY2(text, qPrintable(name));
            // Some texts belong to one step only, such as the bobtail's note, so a hidden one is
            // passed over.
            if (!text->isVisible())
                return;
            // Measures the extent of the drawn text rather than of its item, since text can spill
            // over an item whose own box fits.
            const QRectF r = text->mapRectToScene(
                QRectF(0, 0, text->property("contentWidth").toReal(), text->property("contentHeight").toReal()));
            // One pixel of slack on each side absorbs the rounding between whole-pixel holder
            // rectangles and fractional text sizes.
            QVERIFY2(QRectF(rig.rectOf(holder)).adjusted(-1, -1, 1, 1).contains(r), qPrintable(name));
        };
        fitsIn("chassisTitle", "chassisHeading");
        fitsIn("chassisSubtitle", "chassisHeading");
        fitsIn("chassisNoteText", "chassisNote");
        fitsIn("flowForwardLabel", "flowForward");
        fitsIn("flowForwardIcon", "flowForward");
        // The add button is judged by width instead: the width it asks for may exceed the width it
        // gets by no more than half a pixel.
        const QString add = QStringLiteral("chassisAdd_%1").arg(step->chassis()->count() - 1);
        if (step->chassis()->canAdd())
            QVERIFY(rig.find(add)->implicitWidth() <= rig.find(add)->width() + 0.5);
    }
};

// Supplies main(). The moc file is included after it because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_MAIN(TestChassisScreens)
#include "tst_chassis_screens.moc"
