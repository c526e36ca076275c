// The passenger-vehicle details step: what Continue stores and when it hands over, the
// company as pick list or free text over the drayage providers, capitals from a hardware
// keyboard, the step inside the in-gate and out-gate flows, and screenshots.
#include "driver_details_screen.h"
#include "flow_step_rig.h"
#include "flow_walk.h"
#include "fonts.h"
#include "ingate_flow_controller.h"
#include "loading_overlay.h"
#include "outgate_flow_controller.h"
#include "screenshot.h"
#include "step_kind.h"
#include "typing.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Holds the three objects a step works on. context() hands out their bare addresses, so a Visit
// must outlive the step built from it and stay where it is. The tests declare the Visit first and
// the step second, which makes the step go first at the end of the scope.
struct Visit
{
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    StepContext context() { return StepContext{&visit, &app, &clock}; }
};

// Each entry is id, name, code. Two codes read "misc" when case is ignored, ids 9 and 3, so a
// free-text company that ends with "misc" and "9" proves that the first match in list order wins,
// not the lowest id and not the exact capitals.
const QList<CrmModal> kWithMisc{{1, "Alpha Haul", "ALP"}, {9, "Miscellaneous", "misc"}, {3, "Cee Cartage", "MISC"}};
// Without a "misc" code the free-text fallback takes the first entry, here ALP with id 1.
const QList<CrmModal> kWithoutMisc{{1, "Alpha Haul", "ALP"}, {2, "Beta Freight", "BET"}};

// The names are the list names used in company_data(). A name not known here gives the empty list,
// which is what the "empty" rows rely on, so a misspelt name would quietly test the empty case.
QList<CrmModal> companiesOf(const QString &name)
{
    if (name == "lower-case misc")
        return kWithMisc;
    if (name == "no misc")
        return kWithoutMisc;
    return {};
}

// The five fields other than the company, as a driver fills them.
void fillPerson(DriverDetailsScreenState &s)
{
    // Setting a controller's text bypasses the keyboard and its capitals, and mixed case stays as
    // given. The values are therefore written here exactly as they are to be stored. The company
    // is left out because the tests vary it.
    s.licensePlateController()->setText("PV 2024");
    s.driverLicenseController()->setText("08123456");
    s.firstNameController()->setText("PAT");
    s.lastNameController()->setText("NG");
}

// Puts the visit's eight passenger values in one object, so a single compare covers them together
// and a failure shows which differs. The keys double as the field names of requiredFields(). The
// id is text: "2", not 2.
QJsonObject passengerFields(const IngateFlowState &v)
{
    return {{"licensePlate", v.licensePlate()}, {"driverLicense", v.driverLicense()},
            {"firstName", v.firstName()},       {"lastName", v.lastName()},
            {"company", v.company()},           {"companyCode", v.companyCode()},
            {"companyId", v.companyId()},       {"note", v.note()}};
}

// The overlay is shared by the whole process, so a toast can outlast the step that raised it.
LoadingOverlay *overlay()
{
    return LoadingOverlay::instance();
}

} // namespace

// Every test builds its own visit or rig, so what passes from one to the next is limited to
// process-wide objects such as the overlay, which cleanup() resets.
class TestDriverDetailsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fonts go in once, before the first window is laid out, because the size and truncation
    // checks of screenshots() depend on text widths.
    void initTestCase() { Fonts::install(); }
    // Qt Test runs this after each data row as well as after each plain test, so toasts of one row
    // are not counted in the next.
    void cleanup() { ScreenRig::resetSingletons(); }

    // The six texts go in trimmed with one update, the company's code and id as the pick
    // left them; a second tap hands over nothing more.
    void fillAndContinue()
    {
        Visit v;
        v.visit.updateVehicleType(VehicleType::passengerVehicle);
        v.app.updateDrayageProviders(kWithoutMisc);
        DriverDetailsScreenState s(v.context());
        s.start();
        QSignalSpy continued(&s, &FlowStep::continueRequested);
        // The argument is a position in the list, not an id: 1 is the second entry, Beta Freight,
        // whose id is 2.
        s.passengerSection()->chooseCompany(1);
        // Blanks and a tab stand before and after the values to show trimming at both ends, while
        // the blank inside "PV 2024" has to survive.
        s.licensePlateController()->setText("  PV 2024 ");
        s.driverLicenseController()->setText("\t08123456");
        s.firstNameController()->setText("PAT ");
        s.lastNameController()->setText(" NG");
        s.noteController()->setText("  DELIVERY FOR DOCK 3  ");
        // Attached after the pick and the typing, because the pick writes to the visit too. From
        // here on the spy counts just what Continue stores, which must arrive as a single update
        // of all the fields.
        QSignalSpy changed(&v.visit, &IngateFlowState::changed);
        QSignalSpy toasts(overlay(), &LoadingOverlay::toasted);
        s.forward();
        // Stands for a double tap: the step has handed over once and must neither signal nor store
        // again.
        s.forward();
        QCOMPARE(continued.size(), 1);
        QCOMPARE(changed.size(), 1);
        // The company is stored as the field shows it, "BET (Beta Freight)", and not as the bare
        // name "Beta Freight". Code and id come from the pick.
        QCOMPARE(passengerFields(v.visit), QJsonObject({{"licensePlate", "PV 2024"},
                                                        {"driverLicense", "08123456"},
                                                        {"firstName", "PAT"},
                                                        {"lastName", "NG"},
                                                        {"company", "BET (Beta Freight)"},
                                                        {"companyCode", "BET"},
                                                        {"companyId", "2"},
                                                        {"note", "DELIVERY FOR DOCK 3"}}));
        // The ignored second tap is silent as well.
        QCOMPARE(toasts.size(), 0);
    }

    // Five required fields, each once with blanks and once empty, make ten rows that must be
    // refused. Two more rows show that the note may be left out.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("continues");
        // Qt Test turns a streamed C string into a QString, so these literals fit the QString
        // columns.
        for (const char *field : {"licensePlate", "driverLicense", "firstName", "lastName", "company"}) {
            QTest::newRow(qPrintable(QString("%1 blanks").arg(field))) << field << "   \t " << false;
            QTest::newRow(qPrintable(QString("%1 empty").arg(field))) << field << "" << false;
        }
        QTest::newRow("note empty") << "note"
                                    << "" << true;
        QTest::newRow("note blanks") << "note"
                                     << "   " << true;
    }

    void requiredFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, continues);
        Visit v;
        v.visit.updateVehicleType(VehicleType::passengerVehicle);
        DriverDetailsScreenState s(v.context());
        s.start();
        QSignalSpy continued(&s, &FlowStep::continueRequested);
        // Everything is filled first and one field is then overwritten, so a refusal can come from
        // that field alone.
        fillPerson(s);
        s.companyController()->setText("ACME");
        s.noteController()->setText("N");
        // A name that matches none of the five falls through to the note, so a row for a further
        // field needs its own branch here.
        TextController *edited = field == "licensePlate"    ? s.licensePlateController()
                                 : field == "driverLicense" ? s.driverLicenseController()
                                 : field == "firstName"     ? s.firstNameController()
                                 : field == "lastName"      ? s.lastNameController()
                                 : field == "company"       ? s.companyController()
                                                            : s.noteController();
        edited->setText(value);
        // Listening starts after the edits, so the count belongs to Continue alone.
        QSignalSpy toasts(overlay(), &LoadingOverlay::toasted);
        s.forward();
        QCOMPARE(continued.size(), continues ? 1 : 0);
        // Stored trimmed either way; the driver stays to correct it.
        QCOMPARE(passengerFields(v.visit).value(field).toString(), QString());
        QCOMPARE(toasts.size(), continues ? 0 : 1);
        if (!continues) {
            // The signal carries the kind of toast first and its text second.
            QCOMPARE(toasts.first().at(1).toString(), DriverDetailsScreenState::incompletePassengerText);
            // Corrected on the same step, it goes on.
            edited->setText("X");
            // A refused Continue must not use up the step's one hand-over, otherwise the driver
            // could correct the field and still be stuck.
            s.forward();
            QCOMPARE(continued.size(), 1);
        }
    }

    // Each row is a small script of company actions. The "stored" triple is name, code and id
    // right after the script, the "afterContinue" triple the same once Continue has run. A lone
    // "-" there means that Continue is refused.
    void company_data()
    {
        QTest::addColumn<QString>("companies");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("fieldAfter");
        // What the visit holds once the script ran, and after Continue (a "-" for a
        // Continue that does not go on).
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("afterContinue");
        for (const QString list : {"lower-case misc", "no misc", "empty"}) {
            const bool empty = list == "empty";
            // Free text still needs a company code. It is the first entry whose code is "misc" in
            // any case, else the first entry of the list, else the fixed "MISC" with id "0" when
            // the list is empty. For the three lists that gives misc/9, ALP/1 and MISC/0.
            const QString fallbackCode = list == "lower-case misc" ? "misc" : list == "no misc" ? "ALP" : "MISC";
            const QString fallbackId = list == "lower-case misc" ? "9" : list == "no misc" ? "1" : "0";
            // The trailing blank stays in the visit while the driver types and goes when Continue
            // trims: "ACME CARGO " becomes "ACME CARGO".
            QTest::newRow(qPrintable(list + ": free text"))
                << list << QStringList{"toggle", "type:ACME CARGO "} << "ACME CARGO "
                << QStringList{"ACME CARGO ", fallbackCode, fallbackId}
                << QStringList{"ACME CARGO", fallbackCode, fallbackId};
            // Switching the mode empties name, code and id together, so going back to the pick
            // list leaves no company and Continue is refused.
            QTest::newRow(qPrintable(list + ": free text toggled back"))
                << list << QStringList{"toggle", "type:ACME", "toggle"} << "" << QStringList{"", "", ""}
                << QStringList{"-"};
            // The remaining rows pick by position, which an empty list cannot serve.
            if (empty)
                continue;
            // A pick stores the bare name "Alpha Haul" while the field shows "ALP (Alpha Haul)".
            // Continue then writes the field's text over the name and leaves code and id alone,
            // hence the two different triples.
            QTest::newRow(qPrintable(list + ": pick"))
                << list << QStringList{"pick:0"} << "ALP (Alpha Haul)" << QStringList{"Alpha Haul", "ALP", "1"}
                << QStringList{"ALP (Alpha Haul)", "ALP", "1"};
            QTest::newRow(qPrintable(list + ": pick, then toggle"))
                << list << QStringList{"pick:1", "toggle"} << "" << QStringList{"", "", ""} << QStringList{"-"};
            QTest::newRow(qPrintable(list + ": pick, then clear"))
                << list << QStringList{"pick:1", "clear"} << "" << QStringList{"", "", ""} << QStringList{"-"};
            // In pick-list mode typing is a search and does not reach the visit, so the pick
            // stands until Continue. Then the typed name is stored together with the picked code
            // and id.
            QTest::newRow(qPrintable(list + ": pick, then edited by hand"))
                << list << QStringList{"pick:0", "type:Alpha Haulage"} << "Alpha Haulage"
                << QStringList{"Alpha Haul", "ALP", "1"} << QStringList{"Alpha Haulage", "ALP", "1"};
            // The switch drops the pick, and the typed name gets the fallback code. With the "no
            // misc" list the fallback equals the dropped pick, ALP/1, so it is the "lower-case
            // misc" row, with misc/9, that tells the two apart.
            QTest::newRow(qPrintable(list + ": pick, then free text"))
                << list << QStringList{"pick:0", "toggle", "type:OWN"} << "OWN"
                << QStringList{"OWN", fallbackCode, fallbackId} << QStringList{"OWN", fallbackCode, fallbackId};
        }
    }

    void company()
    {
        QFETCH(QString, companies);
        QFETCH(QStringList, script);
        QFETCH(QString, fieldAfter);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, afterContinue);
        Visit v;
        v.visit.updateVehicleType(VehicleType::passengerVehicle);
        v.app.updateDrayageProviders(companiesOf(companies));
        DriverDetailsScreenState s(v.context());
        s.start();
        QSignalSpy continued(&s, &FlowStep::continueRequested);
        PassengerVehicleSectionState *section = s.passengerSection();
        // Guards the pick steps below: their positions make sense only if the section offers the
        // whole list.
        QCOMPARE(section->companyEntries().size(), companiesOf(companies).size());
        for (const QString &step : script) {
            // "pick:" and "type:" are both five characters long, which is why mid(5) yields the
            // argument of either. A step that matches no branch does nothing, so a typing error in
            // a script would go unnoticed here.
            if (step == "toggle")
                section->toggleCompanyMode();
            else if (step == "clear")
                section->clearCompany();
            else if (step.startsWith("pick:"))
                section->chooseCompany(step.mid(5).toInt());
            else if (step.startsWith("type:"))
                s.companyController()->setText(step.mid(5));
        }
        QCOMPARE(s.companyController()->text(), fieldAfter);
        // Checked before the other fields are filled and before Continue, to see what the company
        // actions alone leave in the visit.
        QCOMPARE(QStringList({v.visit.company(), v.visit.companyCode(), v.visit.companyId()}), stored);

        // With the other required fields filled, the company alone decides whether Continue goes
        // on.
        fillPerson(s);
        s.forward();
        if (afterContinue == QStringList{"-"}) {
            QCOMPARE(continued.size(), 0);
            QCOMPARE(overlay()->toastText(), DriverDetailsScreenState::incompletePassengerText);
        } else {
            QCOMPARE(continued.size(), 1);
            QCOMPARE(QStringList({v.visit.company(), v.visit.companyCode(), v.visit.companyId()}), afterContinue);
        }
    }

    // A driver who comes back sees what he entered; the mode starts as a pick list.
    void prefillFromTheVisit()
    {
        Visit v;
        v.visit.updateVehicleType(VehicleType::passengerVehicle);
        // No providers are set in this test, so a code worked out anew would come with id "0".
        // Seeing "9" after Continue shows that the stored values were kept.
        v.visit.updatePassengerDetails(PassengerDetails{.licensePlate = "PV9",
                                                        .driverLicense = "08123456",
                                                        .firstName = "ANN",
                                                        .lastName = "LEE",
                                                        .company = "OWN CO",
                                                        .companyCode = "MISC",
                                                        .companyId = "9",
                                                        .note = "GATE 2"});
        DriverDetailsScreenState s(v.context());
        // Building the step leaves the fields empty. It is start() that copies the visit into
        // them, so start() has to run before anything is typed.
        QCOMPARE(s.licensePlateController()->text(), QString());
        s.start();
        QCOMPARE(QStringList({s.licensePlateController()->text(), s.driverLicenseController()->text(),
                              s.firstNameController()->text(), s.lastNameController()->text(),
                              s.companyController()->text(), s.noteController()->text()}),
                 QStringList({"PV9", "08123456", "ANN", "LEE", "OWN CO", "GATE 2"}));
        // The mode is not derived from the stored company: "OWN CO" is on no list, and the section
        // still opens as a pick list.
        QVERIFY(!s.passengerSection()->isFreeTextCompany());
        QVERIFY(s.isPassengerVehicle());
        QCOMPARE(s.title(), QString("Passenger Vehicle Details"));
        // Continue keeps the stored code and id.
        s.forward();
        QCOMPARE(v.visit.companyCode(), QString("MISC"));
        QCOMPARE(v.visit.companyId(), QString("9"));
    }

    // Back stores nothing of the fields; a step no longer shown does not hand over.
    void backStoresNothing()
    {
        Visit v;
        v.visit.updateVehicleType(VehicleType::passengerVehicle);
        DriverDetailsScreenState s(v.context());
        s.start();
        QSignalSpy continued(&s, &FlowStep::continueRequested);
        QSignalSpy back(&s, &FlowStep::backRequested);
        fillPerson(s);
        s.back();
        QCOMPARE(back.size(), 1);
        // Typed values of the person stay in the fields until Continue, so leaving by Back finds
        // the visit untouched.
        QCOMPARE(v.visit.licensePlate(), QString());
        // The company is filled in next, which completes the form. What holds the following
        // Continue back can then be nothing but the retirement.
        s.retire();
        s.companyController()->setText("ACME");
        s.forward();
        QCOMPARE(continued.size(), 0);
        QCOMPARE(v.visit.licensePlate(), QString());
    }

    // The other branch: Continue asks for a truck number and a driver map.
    void truckBranchToast()
    {
        Visit v;
        // The step reads the visit's vehicle type to choose its branch, and with it the title and
        // the rule that Continue applies.
        v.visit.updateVehicleType(VehicleType::semiTruck);
        DriverDetailsScreenState s(v.context());
        s.start();
        QVERIFY(!s.isPassengerVehicle());
        QCOMPARE(s.title(), QString("Driver Details"));
        QSignalSpy continued(&s, &FlowStep::continueRequested);
        s.forward();
        QCOMPARE(continued.size(), 0);
        QCOMPARE(overlay()->toastText(), DriverDetailsScreenState::incompleteTruckText);
        // The truck branch checks the visit itself, not the passenger fields, so the test writes
        // the truck number and the driver map straight into it and continues on the same step.
        v.visit.updateTruckNumber("TRK1");
        v.visit.updateDriverDetailsMap(QJsonObject{{"firstName", "A"},
                                                   {"lastName", "B"},
                                                   {"driverLicenseNumber", "08123456"},
                                                   {"transportationCompanyName", "C"}});
        s.forward();
        QCOMPARE(continued.size(), 1);
        // The passenger fields are not touched for a truck.
        QCOMPARE(v.visit.licensePlate(), QString());
    }

    // In the kiosk's frame: lower case typed on a hardware keyboard shows and is stored in
    // capitals everywhere but the pick list's search, and a pick from the list.
    void inAWindow()
    {
        FlowStepRig rig;
        // Visit and providers are set before the step is shown, so it starts on the passenger
        // branch with the list in place.
        rig.visit.updateVehicleType(VehicleType::passengerVehicle);
        rig.app.updateDrayageProviders(kWithMisc);
        QVERIFY2(rig.load({1280, 720}, 1), qPrintable(rig.h.errors()));
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        // The rig returns the general step type. The cast gives null if another kind is shown,
        // hence the check right after it.
        auto *step = qobject_cast<DriverDetailsScreenState *>(rig.show(StepKind::DriverDetails));
        QVERIFY(step);
        QVERIFY(rig.shows("passengerVehicleSection"));
        QVERIFY(rig.showsText("Passenger Vehicle Details"));

        // Object name and lower-case text per field. The apostrophe shows that capitals leave
        // other characters as they are: "o'neil" becomes "O'NEIL".
        const QList<std::pair<QString, QString>> typed{{"licensePlateField", "pv 2024"},
                                                       {"driverLicenseField", "d1234567"},
                                                       {"firstNameField", "pat"},
                                                       {"lastNameField", "o'neil"},
                                                       {"noteField", "dock b"}};
        for (const auto &[name, text] : typed) {
            // Keys go to the window and from there to whatever has the focus, so each field has to
            // be tapped before the typing.
            QVERIFY(rig.tap(name));
            Typing::type(rig.window(), text);
            // The named item is the field's frame, and the text lives in the "kioskTextInput"
            // inside it.
            QCOMPARE(ScreenRig::below(rig.find(name), "kioskTextInput")->property("text").toString(), text.toUpper());
        }
        QCOMPARE(step->lastNameController()->text(), QString("O'NEIL"));

        // The pick list's search keeps the case typed; a pick shows its display text.
        QQuickItem *dropdown = rig.find("companyDropdown");
        // The dropdown pointer found above is good only while the pick list is shown. After the
        // switch to free text the item is gone and must be looked up again.
        QVERIFY(rig.tap(ScreenRig::below(dropdown, "kioskTextInput")));
        Typing::type(rig.window(), "alp");
        QCOMPARE(step->companyController()->text(), QString("alp"));
        QVERIFY(rig.shows("pickRow_0"));
        QVERIFY(rig.tap("pickRow_0"));
        // Polled, because the display text may arrive after the tap has been handled.
        QTRY_COMPARE(step->companyController()->text(), QString("ALP (Alpha Haul)"));
        QCOMPARE(rig.visit.companyCode(), QString("ALP"));
        QCOMPARE(rig.visit.companyId(), QString("1"));
        // The clear action empties the field and the company.
        QVERIFY(rig.tap(ScreenRig::below(dropdown, "dropdownClear")));
        QCOMPARE(step->companyController()->text(), QString());
        QCOMPARE(rig.visit.companyCode(), QString());

        // Free text: capitals, and the list's "MISC" company, found in any case.
        QVERIFY(rig.tap("companyModeToggle"));
        QVERIFY(rig.shows("companyFreeText"));
        QVERIFY(rig.gone("companyDropdown"));
        QVERIFY(rig.tap(ScreenRig::below(rig.find("companyFreeText"), "kioskTextInput")));
        Typing::type(rig.window(), "own co");
        // Free text reaches the visit as it is typed, already in capitals and before Continue.
        QCOMPARE(rig.visit.company(), QString("OWN CO"));
        // The entry "misc" with id 9 stands before "MISC" with id 3, and the stored code keeps the
        // spelling of the list.
        QCOMPARE(rig.visit.companyCode(), QString("misc"));
        QCOMPARE(rig.visit.companyId(), QString("9"));

        // Two real taps on the button must still give a single hand-over.
        QVERIFY(rig.tap("flowForward"));
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(continued.size(), 1);
        QCOMPARE(passengerFields(rig.visit), QJsonObject({{"licensePlate", "PV 2024"},
                                                          {"driverLicense", "D1234567"},
                                                          {"firstName", "PAT"},
                                                          {"lastName", "O'NEIL"},
                                                          {"company", "OWN CO"},
                                                          {"companyCode", "misc"},
                                                          {"companyId", "9"},
                                                          {"note", "DOCK B"}}));
    }

    // Two window sizes times four looks make eight rows. The row name also becomes the picture's
    // name, so it has to stay unique.
    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("look");
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
            for (const char *look : {"empty", "filled", "free text", "toast"})
                QTest::newRow(qPrintable(QString("%1x%2 %3").arg(size.width()).arg(size.height()).arg(look)))
                    << size << QString(look);
    }

    void screenshots()
    {
        QFETCH(QSize, size);
        QFETCH(QString, look);
        // A toast of an earlier case would show in this one's picture.
        QTRY_VERIFY_WITH_TIMEOUT(!overlay()->toastVisible(), 5000);
        FlowStepRig rig;
        rig.visit.updateVehicleType(VehicleType::passengerVehicle);
        rig.app.updateDrayageProviders(kWithMisc);
        QVERIFY2(rig.load(size, 1), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<DriverDetailsScreenState *>(rig.show(StepKind::DriverDetails));
        QVERIFY(step);
        if (look != "empty") {
            // The "toast" look passes through here too: it starts as a filled form and loses its
            // company further down.
            fillPerson(*step);
            step->noteController()->setText("DELIVERY FOR DOCK 3, ASK FOR THE SHIPPING OFFICE");
            if (look == "free text") {
                step->passengerSection()->toggleCompanyMode();
                step->companyController()->setText("OWN COMPANY LTD");
            } else {
                step->passengerSection()->chooseCompany(0);
            }
        }
        if (look == "toast") {
            // An emptied company is enough to have Continue refused, so the picture shows the
            // toast over an otherwise complete form.
            step->companyController()->clear();
            step->forward();
            QVERIFY(overlay()->toastVisible());
        }
        // Blanks of the row name become underscores, as in "driver_details_1280x720_free_text".
        const QImage image =
            rig.screenshot(QStringLiteral("driver_details_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QCOMPARE(image.size(), size);

        // Every field and button is inside the window and large enough for a finger.
        const QRect window(QPoint(0, 0), size);
        // The company field has a different object name in each mode, and just the one shown can
        // be measured.
        const QStringList fields{"licensePlateField",
                                 "driverLicenseField",
                                 "firstNameField",
                                 "lastNameField",
                                 look == "free text" ? "companyFreeText" : "companyDropdown",
                                 "noteField"};
        for (const QString &name : fields + QStringList{"flowForward", "flowBack", "companyModeToggle"}) {
            const QRect r = rig.rectOf(name);
            // Checked on its own first, so an item without a size is reported by name and not as a
            // too small one.
            QVERIFY2(!r.isEmpty(), qPrintable(name));
            QVERIFY2(r.height() >= 44 && r.width() >= 44,
                     qPrintable(QString("%1 %2x%3").arg(name).arg(r.width()).arg(r.height())));
        }
        // The whole form shows above the bar without scrolling at either size.
        const QRect bar = rig.rectOf("flowNavigationButtons");
        for (const QString &name : fields) {
            const QRect r = rig.rectOf(name);
            // QRect::bottom() is the last row inside the rectangle, so a field may touch the bar:
            // top 100 and height 44 give 143, which passes with a bar that starts at 144.
            QVERIFY2(window.contains(r) && r.bottom() < bar.top(), qPrintable(name));
        }
        // No label is cut.
        for (const char *label : {"License Plate", "Driver License", "First Name", "Last Name", "Company", "Note",
                                  "Passenger Vehicle Information", "Passenger Vehicle Details"}) {
            QQuickItem *text = rig.findText(label);
            QVERIFY2(text, label);
            // Qt Quick sets "truncated" on a text that was elided or did not fit, which the size
            // checks above cannot see.
            QVERIFY2(!text->property("truncated").toBool(), label);
        }
    }

    // In the in-gate flow over the placeholders: the hand-over carries the note.
    void ingateHandOver()
    {
        // Just the driver details step is the real one, and placeholders stand in for the others.
        // What arrives in AppState in the end thus went through this step and the flow's own
        // hand-over.
        FlowRig<IngateFlowControllerState> rig(false, placeholdersBut({StepKind::DriverDetails}));
        rig.app.updateDrayageProviders(kWithoutMisc);
        rig.controller.start();
        // Attached before the choice that leads to the step, otherwise its start could be missed.
        QSignalSpy started(rig.controller.host(), &FlowStepHost::stepStarted);
        QVERIFY(rig.walk.choose("passengerVehicle"));
        QCOMPARE(rig.walk.stepName(), QString("DriverDetailsScreen"));
        auto *step = qobject_cast<DriverDetailsScreenState *>(rig.walk.shown());
        QVERIFY(step);
        // start() copies the visit into the fields, so the test waits for it before it fills them.
        QVERIFY(started.wait(3000));
        fillPerson(*step);
        step->passengerSection()->toggleCompanyMode();
        step->companyController()->setText("OWN CO");
        step->noteController()->setText("DOCK 3");
        step->forward();
        QVERIFY(rig.walk.completed());
        const QJsonObject driver = rig.app.driverDetails().value("driverDetails").toObject();
        QCOMPARE(driver.value("passengerNote"), QJsonValue("DOCK 3"));
        // The hand-over uses the truck's key names for a car: the plate travels as
        // "transportationNumber".
        QCOMPARE(driver.value("transportationNumber"), QJsonValue("PV 2024"));
        QCOMPARE(driver.value("transportationCompanyName"), QJsonValue("OWN CO"));
        // The free-text company takes the first entry, ALP with id 1, because this list holds no
        // "misc" code.
        QCOMPARE(driver.value("transportationCompanyCode"), QJsonValue("ALP"));
        QCOMPARE(driver.value("transportationCompanyId"), QJsonValue("1"));
        QCOMPARE(rig.app.equipmentType(), QString("PASSENGER_VEHICLE"));
    }

    // In the out-gate flow, after the plate lookup found nothing: the plate stands in the
    // form and the hand-over says the plate was not found.
    void outgateAfterPlateNotFound()
    {
        FlowRig<OutgateFlowControllerState> rig(false, placeholdersBut({StepKind::DriverDetails}));
        rig.controller.start();
        QSignalSpy started(rig.controller.host(), &FlowStepHost::stepStarted);
        QCOMPARE(rig.walk.walk({"passengerVehicle", "notFound"}), QList<int>({1, 2}));
        auto *step = qobject_cast<DriverDetailsScreenState *>(rig.walk.shown());
        QVERIFY(step);
        QVERIFY(started.wait(3000));
        // The plate was not typed in this step. It came through the visit from the lookup step
        // before it, which is why the lines below fill the other fields and leave it alone.
        QCOMPARE(step->licensePlateController()->text(), CannedPlaceholderStep::Canned::passengerPlate);
        step->driverLicenseController()->setText("08123456");
        step->firstNameController()->setText("ANN");
        step->lastNameController()->setText("LEE");
        step->passengerSection()->toggleCompanyMode();
        step->companyController()->setText("OWN CO");
        step->forward();
        QVERIFY(rig.walk.completed());
        const QJsonObject holder = rig.app.driverDetails();
        // Compared with a JSON false, so a missing key would fail as well: it reads as undefined,
        // not as false.
        QCOMPARE(holder.value("isPlateFound"), QJsonValue(false));
        QCOMPARE(holder.value("driverDetails").toObject().value("transportationNumber"),
                 QJsonValue(CannedPlaceholderStep::Canned::passengerPlate));
        // An empty list: the company goes with "MISC".
        QCOMPARE(holder.value("driverDetails").toObject().value("transportationCompanyCode"), QJsonValue("MISC"));
        // No providers were set in this test, so the id is the fixed "0" that goes with an empty
        // list.
        QCOMPARE(holder.value("driverDetails").toObject().value("transportationCompanyId"), QJsonValue("0"));
    }
};

// Supplies main() with an application object, which the windows and the event loop need. The
// Q_OBJECT class is defined in a .cpp, so its meta-object code has to be included after it.
QTEST_MAIN(TestDriverDetailsScreen)
#include "tst_driver_details_screen.moc"
