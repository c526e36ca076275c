// The trailer out-gate step through its state, against the fake backend on loopback: the
// plate lookup with its request, item and notices; failures and malformed answers; status
// and seal; when the driver may go on (the race rule with an answer held back and a late
// answer after the step went are in tst_card_step.cpp). Then the step inside the out-gate
// flow, and in a real offscreen window with screenshots of an open and a found trailer.
#include "app_state.h"
#include "backend_http.h"
#include "blank_items.h"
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
#include "trailer_outgate_screen.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using S = TrailerOutgateScreenState;
namespace T = TrailerOutgateTexts;

namespace {

// Shared by the tests as the key under which an answer is registered with the fake backend. A
// later registration for the same path takes over from the earlier one, which the tests with two
// lookups rely on.
const QString yardPath = QStringLiteral("Equipment/FindEquipmentOnYard");
const QString plate = QStringLiteral("AB-1234");

// The id is a JSON number here and is expected as the text "9202" in the item. The seal comes in
// as "currentSealNumber"; another record below uses "sealNumber", and both end up in the item's
// sealNumber.
const QJsonObject loadedRecord{
    {"equipmentId", 9202},   {"equipmentNumber", "TRL77120"},   {"equipmentStatus", "LOADED"},
    {"lastCustomer", "WTE"}, {"lastReferenceNumber", "BKG-77"}, {"currentSealNumber", "SL4410"}};

// One trailer step on its own visit and backend, always working on row 0. Card texts and the
// visit's item are separate: text() reads what the driver sees, item() what is stored, and many
// checks below depend on the two differing.
struct Rig : StepRig<S>
{

    // The equipment type is set before make(), so the step is built on a visit that already has
    // its trailer row. Pass false to change the list first and call make() yourself.
    explicit Rig(bool start = true)
    {
        visit.updateEquipmentType(EquipmentType::trailer);
        if (start)
            make();
    }

    // Changes the card text only. The item follows when validate(), sealEdited() or Continue takes
    // the text over.
    void type(int field, const QString &text) { step->cards()->setText(0, field, text); }
    QString text(int field) const { return step->cards()->text(0, field); }
    // value(0) gives a default item for an empty list instead of asserting, so this can be called
    // after the list was cleared.
    EquipmentData item() const { return visit.equipmentList().value(0); }

    // True means that the lookup ran to its end, not that it found a trailer: it is also true for
    // a blank plate and for each failure in failures().
    bool validate() { return runsToEnd(step->validate(0)); }
    // Registers the answer before the lookup starts, then takes isOnYard as the sign of success.
    // It is true even for a record that does not let the driver on, such as one with the status
    // "GONE".
    bool find(const QJsonObject &record = loadedRecord)
    {
        backend.on(yardPath, FakeResponse::json(found(record)));
        type(S::PlateField, plate);
        return validate() && item().isOnYard;
    }
};

} // namespace

// QTest runs the private slots in order of declaration, with cleanup() after each test function
// and each data row. A slot named like a test plus "_data" supplies that test's rows.
class TestTrailerOutgateScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    void cleanup() { endStepTest(); }

    void aFreshVisitCannotGoOn()
    {
        Rig r;
        QCOMPARE(r.visit.equipmentList().size(), 1);
        QCOMPARE(r.item(), BlankItems::blank("TRAILER"));
        QVERIFY(!r.step->canProceed());
        QVERIFY(!r.step->isLoading());

        // Collects notices from here on, in order, each as its kind and its text. Two spaces count
        // as no plate: the lookup gives the first toast and the refused Continue the second.
        Notices seen;
        r.type(S::PlateField, "  ");
        QVERIFY(r.validate());
        QCOMPARE(r.forward(), 0);
        QCOMPARE(seen.seen, QStringList({"toast: " + T::enterPlate, "toast: " + T::validateAll}));
        // The wait comes before the check so that a request sent by mistake has time to arrive; an
        // empty list read at once would prove little.
        QVERIFY(FakeIdle::wait(&r.backend));
        QVERIFY(r.backend.requests().isEmpty());
        QCOMPARE(r.item(), BlankItems::blank("TRAILER"));
    }

    void anEmptyListKeepsForwardDisabled()
    {
        // The list has to be emptied before the step is made. The step must cope with having no
        // card and must not add a trailer of its own.
        Rig r(false);
        r.visit.clearEquipmentList();
        r.make();
        QCOMPARE(r.step->cards()->count(), 0);
        QVERIFY(r.visit.equipmentList().isEmpty());
        QVERIFY(!r.step->canProceed());
        Notices seen;
        QCOMPARE(r.forward(), 0);
        QCOMPARE(seen.seen, QStringList{"toast: " + T::validateAll});
    }

    void aTrailerOnTheYardIsStored()
    {
        Rig r;
        Notices seen;
        // The spy must exist before the lookup, since the overlay is gone again by the time
        // validate() returns. The signal's first argument is the text shown.
        QSignalSpy overlay(LoadingOverlay::instance(), &LoadingOverlay::shown);
        r.backend.on(yardPath, FakeResponse::json(found(loadedRecord)));
        // The spaces around the plate must reach neither the request nor the item: both are
        // compared with the bare "AB-1234".
        r.type(S::PlateField, " " + plate + " ");
        QVERIFY(r.validate());

        QCOMPARE(r.backend.requests().size(), 1);
        QCOMPARE(r.backend.requests().first().json(), QJsonValue(QJsonObject{{"licensePlate", plate}}));
        QCOMPARE(overlay.first().first().toString(), T::validating);
        // The record holds no plate, so the expected item is the parsed record plus the trimmed
        // plate. Comparing whole items also catches a field changed by accident.
        const EquipmentData expected =
            EquipmentData::fromYard(loadedRecord, "TRAILER").value().copyWith({.licensePlate = plate});
        QCOMPARE(r.item(), expected);
        QCOMPARE(r.item().equipmentId, QStringLiteral("9202"));
        QCOMPARE(r.text(S::SealField), QStringLiteral("SL4410"));
        QCOMPARE(seen.seen, QStringList{"success: " + T::found});
        QVERIFY(openAlerts().isEmpty());
        QVERIFY(r.step->canProceed());
        QVERIFY(!r.step->isValidating());
        QVERIFY(!LoadingOverlay::instance()->busy());

        // A plate edit after the find changes nothing.
        r.type(S::PlateField, "ZZ-9");
        QCOMPARE(r.item(), expected);
        QVERIFY(r.step->canProceed());
        // Continue stores the seal field but not the plate field: the item keeps "AB-1234"
        // although the card now reads "ZZ-9".
        QCOMPARE(r.forward(), 1);
        QCOMPARE(r.item().sealNumber, QStringLiteral("SL4410"));
        QCOMPARE(r.item().licensePlate, plate);
    }

    void failures_data()
    {
        QTest::addColumn<QJsonValue>("body"); // "down": the backend is not there
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("alert");
        // Only a text in "errors" is passed on to the driver. An empty list, a null entry or no
        // list at all falls back to the plain not-on-yard alert. "success": false is enough for a
        // failure, even with status 200.
        QTest::newRow("errors [X]") << json(R"({"success":false,"errors":["Not on yard"]})") << 404
                                    << T::refused(plate, "Not on yard");
        QTest::newRow("errors []") << json(R"({"success":false,"errors":[]})") << 404 << T::notOnYard(plate);
        QTest::newRow("errors [null]") << json(R"({"success":false,"errors":[null]})") << 404 << T::notOnYard(plate);
        QTest::newRow("no errors") << json(R"({"success":false})") << 200 << T::notOnYard(plate);
        // These answers claim success but have the wrong shape. The alert then names what was
        // wrong, and nothing of the answer may reach the item.
        QTest::newRow("data a list") << json(R"({"success":true,"data":[{"equipmentNumber":"X"}]})") << 200
                                     << T::failed(plate, "the yard record is a list, not a map");
        QTest::newRow("a number as status") << json(R"({"success":true,"data":{"equipmentStatus":1}})") << 200
                                            << T::failed(plate, "Yard record: \"equipmentStatus\" must be a text");
        QTest::newRow("a bare list") << json(R"([])") << 200
                                     << T::failed(plate, "the yard answer is a list, not a map");
        // An unreachable backend gives the same alert as an unknown plate. The status 0 is not
        // used for this row.
        QTest::newRow("backend down") << QJsonValue("down") << 0 << T::notOnYard(plate);
    }
    void failures()
    {
        QFETCH(QJsonValue, body);
        QFETCH(int, status);
        QFETCH(QString, alert);
        // The successful find has to come first, while the backend still answers; only then is the
        // answer replaced or the address changed.
        Rig r;
        // A trailer found before: a failure leaves it as it was.
        QVERIFY(r.find());
        const EquipmentData before = r.item();
        if (body == QJsonValue("down"))
            BackendHttp::setBaseUrl(downUrl());
        else
            r.backend.on(yardPath, FakeResponse::json(body, status));
        QVERIFY(r.validate());
        QTRY_COMPARE(openAlerts(), QStringList{alert});
        // Row 0 is the alert just checked, as the comparison above allows only one to be open.
        const QVariantMap shown =
            DialogHost::instance()->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole).toMap();
        QCOMPARE(shown.value("type").toInt(), int(AlertType::error));
        QCOMPARE(shown.value("buttonTexts").toStringList(), QStringList{"OK"});
        QCOMPARE(r.item(), before);
        // The trailer found earlier still counts, so a failed second lookup does not block the
        // driver.
        QVERIFY(r.step->canProceed());
        QVERIFY(!r.step->isValidating());
        QVERIFY(!LoadingOverlay::instance()->busy());
    }

    void statusAndSeal()
    {
        Rig r;
        QVERIFY(r.find());
        QCOMPARE(r.item().equipmentStatus, QStringLiteral("LOADED"));
        QCOMPARE(r.item().sealNumber, QStringLiteral("SL4410"));
        r.type(S::SealField, " SL99 ");
        // Setting the text alone leaves the item's seal at "SL4410"; this call stores it, trimmed
        // from " SL99 " to "SL99".
        r.step->sealEdited(0);
        QCOMPARE(r.item().sealNumber, QStringLiteral("SL99"));

        // EMPTY empties the field and the item's seal.
        r.step->setStatus(0, "EMPTY");
        QCOMPARE(r.item().equipmentStatus, QStringLiteral("EMPTY"));
        QCOMPARE(r.item().sealNumber, QString());
        QCOMPARE(r.text(S::SealField), QString());
        // LOADED again: an empty seal field, no seal stored.
        r.step->setStatus(0, "LOADED");
        QCOMPARE(r.text(S::SealField), QString());
        QCOMPARE(r.item().sealNumber, QString());
        // A loaded trailer's typed seal stays in the field across a tap on LOADED and is
        // stored by Continue.
        r.type(S::SealField, "SL5");
        r.step->setStatus(0, "LOADED");
        // The item's seal is still empty from the EMPTY tap. Choosing the status that is already
        // set neither stores nor clears the typed text.
        QCOMPARE(r.item().sealNumber, QString());
        QCOMPARE(r.text(S::SealField), QStringLiteral("SL5"));
        r.step->setStatus(0, "FULL"); // never offered
        // setStatus() ignores "FULL", though a yard record may bring that status in, as the table
        // below shows.
        QCOMPARE(r.item().equipmentStatus, QStringLiteral("LOADED"));
        QCOMPARE(r.forward(), 1);
        QCOMPARE(r.item().sealNumber, QStringLiteral("SL5"));
    }

    // The seal column is what the item holds after Continue was tried, whether or not it was let
    // through. The seal field shows for LOADED and FULL and stays hidden for the other statuses.
    void whetherTheDriverMayGoOn_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("canProceed");
        QTest::addColumn<QString>("seal"); // stored by Continue
        QTest::addColumn<bool>("sealShown");
        QTest::newRow("LOADED") << loadedRecord << true << "SL4410" << true;
        QTest::newRow("FULL") << QJsonObject{{"equipmentNumber", "TRL1"}, {"equipmentStatus", "FULL"}} << true << ""
                              << true;
        // A seal that came with an EMPTY record survives Continue although its field is hidden.
        // Only a tap on EMPTY clears it.
        QTest::newRow("EMPTY with a seal")
            << QJsonObject{{"equipmentNumber", "TRL1"}, {"equipmentStatus", "EMPTY"}, {"sealNumber", "SL8"}} << true
            << "SL8" << false;
        // A missing status and an empty one differ: without the key the driver may go on, while an
        // empty text blocks until a status is tapped.
        QTest::newRow("no status") << QJsonObject{{"equipmentNumber", "TRL1"}} << true << "" << false;
        QTest::newRow("an empty status") << QJsonObject{{"equipmentNumber", "TRL1"}, {"equipmentStatus", ""}} << false
                                         << "" << false;
        QTest::newRow("an odd status") << QJsonObject{{"equipmentNumber", "TRL1"}, {"equipmentStatus", "GONE"}} << false
                                       << "" << false;
        // A good status is not enough, as the trailer also needs a number. The seal field depends
        // on the status alone and shows even so.
        QTest::newRow("no trailer number") << QJsonObject{{"equipmentStatus", "LOADED"}} << false << "" << true;
    }
    void whetherTheDriverMayGoOn()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, canProceed);
        QFETCH(QString, seal);
        QFETCH(bool, sealShown);
        Rig r;
        QVERIFY(r.find(record));
        QCOMPARE(r.step->canProceed(), canProceed);
        QCOMPARE(r.step->sealShown(0), sealShown);
        Notices seen;
        QCOMPARE(r.forward(), canProceed ? 1 : 0);
        QCOMPARE(seen.seen, canProceed ? QStringList() : QStringList{"toast: " + T::validateAll});
        QCOMPARE(r.item().sealNumber, seal);
        // A status tap cannot supply a missing trailer number, so the recovery below applies only
        // to the rows blocked by their status.
        if (!canProceed && r.item().equipmentNumber.isEmpty())
            return;
        if (!canProceed) {
            // An empty status selects nothing: a tap on a status lets the driver on.
            r.step->setStatus(0, "EMPTY");
            QVERIFY(r.step->canProceed());
            QCOMPARE(r.forward(), 1);
        }
    }

    void anotherTrailerBringsItsOwnSeal()
    {
        Rig r;
        QVERIFY(r.find());
        // Only typed, never stored. The next find must overwrite the field even with an empty
        // seal, or Continue would put "SL-TYPED" on TRL2.
        r.type(S::SealField, "SL-TYPED");
        // The driver looks up another plate: its trailer has no seal of its own.
        const QJsonObject other{{"equipmentNumber", "TRL2"}, {"equipmentStatus", "LOADED"}};
        QVERIFY(r.find(other));
        // isOnYard was already true from the first find, so the number is what shows that the
        // second record replaced the first.
        QCOMPARE(r.item().equipmentNumber, QStringLiteral("TRL2"));
        QCOMPARE(r.text(S::SealField), QString());
        QCOMPARE(r.forward(), 1);
        QCOMPARE(r.item().sealNumber, QString());
    }

    void rowsRestoredFromReviewOpenFound()
    {
        Rig r(false);
        r.visit.clearEquipmentList();
        r.visit.addEquipmentWithData(EquipmentData{.equipmentNumber = "TRL77120",
                                                   .equipmentType = "TRAILER",
                                                   .equipmentStatus = "LOADED",
                                                   .sealNumber = "SL4410",
                                                   .licensePlate = plate,
                                                   .isOnYard = true});
        // The cards are filled from the stored row, plate first and seal second. No answer is
        // registered and no lookup made: the row's own data must be enough to go on.
        r.make();
        QCOMPARE(r.step->cards()->texts(0), QStringList({plate, "SL4410"}));
        QVERIFY(r.step->canProceed());
        QCOMPARE(r.forward(), 1);
    }

    // Inside the out-gate flow: the trailer found goes to review as the trailer row.
    void inTheOutgateFlow()
    {
        // The backend and its scope are declared before the flow and so outlive it.
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on(yardPath, FakeResponse::json(found(loadedRecord)));
        FlowRig<OutgateFlowControllerState> rig(false, placeholdersBut({StepKind::TrailerOutgate}));
        rig.walk.walk({"semiTruck", "found", "continue", "continue", "trailer"});
        auto *step = qobject_cast<S *>(rig.walk.shown());
        QVERIFY(step);
        QTRY_COMPARE(step->cards()->count(), 1);
        // Without a lookup the flow must stay on this step; the same call completes it further
        // down.
        step->forward();
        QVERIFY(!rig.walk.completed());
        step->cards()->setText(0, S::PlateField, plate);
        // The polling below runs the event loop, during which the flow could delete the step. The
        // guarded pointer turns null then, so the check fails instead of reading a dead object.
        QPointer<S> alive(step);
        // A QCoro task starts at once and runs on when the returned task is dropped, so the test
        // polls for the result. The step is passed as a parameter, which is copied into the
        // coroutine's frame.
        auto run = [](S *s) -> QCoro::Task<> { co_await s->validate(0); };
        run(step);
        QTRY_VERIFY(alive && alive->canProceed());
        step->cards()->setText(0, S::SealField, "SL5");
        step->forward();
        QVERIFY(rig.walk.completed());
        // The row uses other names than the item: the number becomes "trailerNumber" and the
        // record's "lastCustomer" becomes "customerName". The seal is the typed "SL5", not the
        // record's "SL4410".
        const QJsonObject row = rig.app.visitEquipment().value("data").toArray().first().toObject();
        QCOMPARE(row.value("trailerNumber"), QJsonValue("TRL77120"));
        QCOMPARE(row.value("licensePlate"), QJsonValue(plate));
        QCOMPARE(row.value("sealNumber"), QJsonValue("SL5"));
        QCOMPARE(row.value("isOnYard"), QJsonValue(true));
        QCOMPARE(row.value("customerName"), QJsonValue("WTE"));
    }

    // The tag of each size also goes into the screenshot names, which keeps the pictures apart.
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
        backend.on(yardPath, FakeResponse::json(found(loadedRecord)));
        FlowStepRig rig;
        rig.visit.updateEquipmentType(EquipmentType::trailer);
        QVERIFY2(rig.load(size, 6), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<S *>(rig.show(StepKind::TrailerOutgate));
        QVERIFY(step);
        QVERIFY(rig.shows("license-plate-field-0"));
        QVERIFY(rig.showsText("Trailer Details - Outgate"));
        // The found panel exists from the start and is only hidden, so it can be looked up before
        // the lookup has run.
        QVERIFY(!rig.find("trailerFound_0")->isVisible());
        QVERIFY(!rig.find("flowForward")->isEnabled());
        rig.screenshot(QStringLiteral("trailer_outgate_open_%1").arg(QTest::currentDataTag()));

        // Typing filters and upper-cases; Enter validates.
        QQuickItem *input = ScreenRig::below(rig.find("license-plate-field-0"), "kioskTextInput");
        QVERIFY(input);
        input->forceActiveFocus();
        // The space and the underscore are dropped, the hyphen stays and the letters go to upper
        // case: "ab-12 3_4" becomes "AB-1234".
        Typing::type(rig.window(), "ab-12 3_4");
        QCOMPARE(step->cards()->text(0, S::PlateField), plate);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_VERIFY(rig.find("trailerFound_0")->isVisible());
        // The panel may show before the lookup has quite ended, so the end is waited for
        // separately.
        QTRY_VERIFY(!step->isValidating());
        QVERIFY(rig.showsText("ON YARD"));
        QVERIFY(rig.showsText("Trailer Found on Yard"));
        QVERIFY(rig.find("sealRow_0")->isVisible());
        QVERIFY(rig.find("yardRow_Seal #")->isVisible());
        QVERIFY(rig.find("yardRow_Trailer #")->isVisible());
        QVERIFY(rig.find("yardRow_Customer")->isVisible());
        QVERIFY(rig.find("flowForward")->isEnabled());
        rig.window()->contentItem()->forceActiveFocus();
        rig.screenshot(QStringLiteral("trailer_outgate_validated_%1").arg(QTest::currentDataTag()));

        // The seal takes letters and digits only, upper-cased, and the box follows it.
        QQuickItem *seal = ScreenRig::below(rig.find("seal-field-0"), "kioskTextInput");
        seal->forceActiveFocus();
        // The typing is added to the "SL4410" from the record. Unlike the plate, the seal drops
        // the hyphen, so "-x" adds just "X".
        Typing::type(rig.window(), "-x");
        QCOMPARE(step->cards()->text(0, S::SealField), QStringLiteral("SL4410X"));
        QTRY_VERIFY(rig.showsText("SL4410X"));

        // EMPTY hides the seal field and the "Seal #" row; LOADED shows an empty field.
        QVERIFY(rig.tap(ScreenRig::below(rig.find("trailerStatus_0"), "status_EMPTY")));
        QTRY_VERIFY(!rig.find("sealRow_0")->isVisible());
        QVERIFY(!rig.find("yardRow_Seal #")->isVisible());
        QVERIFY(rig.tap(ScreenRig::below(rig.find("trailerStatus_0"), "status_LOADED")));
        QTRY_VERIFY(rig.find("sealRow_0")->isVisible());
        QCOMPARE(step->cards()->text(0, S::SealField), QString());
        // The row follows the stored seal, not the status: EMPTY cleared the seal, so going back
        // to LOADED does not bring the row back.
        QVERIFY(!rig.find("yardRow_Seal #")->isVisible());

        const QRect window(QPoint(0, 0), size);
        // LOADED is chosen again by now, so the seal field is on screen to be measured. Each
        // control must lie wholly inside the window and be at least 44 by 44.
        for (const char *name : {"license-plate-field-0", "validate_0", "seal-field-0", "status_EMPTY"}) {
            const QRect r = rig.rectOf(QString::fromLatin1(name));
            QVERIFY2(window.contains(r), name);
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
        }
        // The bar follows the card inside the scrolling area: scrolled to the end (again
        // while the column settles), it comes into view.
        QQuickItem *scroller = rig.find("outgateCards");
        // This check also scrolls. It works out the end afresh on each call: content of 900 in a
        // view of 720 gives 180, and content shorter than the view gives 0 instead of a negative
        // offset.
        const auto barInView = [&] {
            scroller->setProperty("contentY",
                                  qMax(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
            return window.contains(rig.rectOf("flowForward"));
        };
        QTRY_VERIFY(barInView());
        // One more frame may still change the content height, so the position is set and checked
        // again before the tap needs the bar in view.
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(barInView());
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(continued.size(), 1);
    }
};

// The test class is declared in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestTrailerOutgateScreen)
#include "tst_trailer_outgate_screen.moc"
