// The driver lookup step against the fake backend: card reads and manual entries with
// what each answer leaves in the visit, Skip, late answers that must change nothing, and
// the step in the kiosk's frame with a card reader typing into the hidden field.
#include "custom_alert.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fixture.h"
#include "flow_step_host.h"
#include "flow_walk.h"
#include "fonts.h"
#include "framed_step_rig.h"
#include "ingate_flow_controller.h"
#include "ingate_flow_state.h"
#include "loading_overlay.h"
#include "port_pass_lookup_screen.h"
#include "screenshot.h"
#include "step_kind.h"
#include "truck_number_screen.h"
#include "typing.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

using Step = PortPassLookupScreenState;

// The same string is the scanned text and the answer's portPassNumber, so most rows can't tell the
// two keys apart. The numeric row does: it answers 102233 and expects portPassNumber "102233"
// while portPass stays "PP102233".
const QString kCard = QStringLiteral("PP102233");

// Each level falls back to an empty object, so a misspelt name doesn't fail here: it gives {} and
// the test runs on with an empty answer.
QJsonObject fixture(const char *name)
{
    return Fixture::json("backend/driver_lookups.json")
        .toObject()
        .value("terminalAccess")
        .toObject()
        .value(QLatin1String(name))
        .toObject();
}

// The found answer with its driver record changed.
QJsonObject foundWith(const QJsonObject &changes, const QStringList &removed = {})
{
    // QJsonObject hands out copies of nested objects, not references. The user record therefore
    // has to be taken out, changed and put back level by level, or the change would be lost.
    QJsonObject answer = fixture("sevenCharacterLicence");
    QJsonObject data = answer.value("data").toObject();
    QJsonObject user = data.value("userData").toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        user.insert(it.key(), it.value());
    // Removal comes after the inserts, so a key named in both lists ends up absent. Absent and
    // null are different cases, and null has to be passed as a change.
    for (const QString &key : removed)
        user.remove(key);
    data.insert("userData", user);
    answer.insert("data", data);
    return answer;
}

// The found answer with its data changed.
QJsonObject foundData(const QJsonObject &data)
{
    // The whole data object is swapped, not merged: a key that isn't passed, such as userData, is
    // absent from the answer. The top level keeps what the fixture has there.
    QJsonObject answer = fixture("sevenCharacterLicence");
    answer.insert("data", data);
    return answer;
}

// The fake backend and a visit, with the step on a manual clock.
struct Lookup
{
    // The order of members matters. The scope refers to the backend, and the step is built last
    // from the addresses of visit, app and clock. Destruction runs in reverse, so the step goes
    // first, while all it points to still exists.
    FakeBackend backend;
    BackendScope scope{backend};
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    std::unique_ptr<Step> step = std::make_unique<Step>(StepContext{&visit, &app, &clock});

    void answer(const FakeResponse &response) { backend.on("Auth/TerminalAccess", response); }
    // Runs the action and waits until its lookup ended.
    bool lookUp(const std::function<void()> &action)
    {
        // The spy has to exist before the action runs, or an end signalled inside the action would
        // be missed and the wait would time out. The result is false if no end comes within 5
        // seconds.
        QSignalSpy ended(step.get(), &Step::lookupEnded);
        action();
        // Without a connection the lookup ends before the action returns.
        return !ended.isEmpty() || ended.wait(5000);
    }
};

// For a card read, Found and NotFound both write to the visit and continue. Blocked and Malformed
// leave the visit as it was, raise an alert and stay on the step.
enum class Outcome { Found, NotFound, Blocked, Malformed };

// The fake backend behind the framed step, a base of the rig so it outlives the window.
struct LookupPeers
{
    FakeBackend backend;
    BackendScope scope{backend};
};

// LookupPeers has to stay the first base: bases are destroyed in reverse order, so the framed rig
// is gone before the backend that its step talks to.
struct LookupRig : LookupPeers, FramedStepRig
{
    // The rect is in scene coordinates, rounded to whole pixels. An item that isn't found gives a
    // null rect, and QRect::contains refuses a null rect, so a wrong name fails the containment
    // checks instead of passing them.
    QRect rectOf(const QString &objectName) const
    {
        QQuickItem *item = find(objectName);
        return item ? item->mapRectToScene(item->boundingRect()).toRect() : QRect();
    }
};

} // namespace

// The macro specialises a Qt template and so must stand at global scope, after the unnamed
// namespace is closed. Test data travels in variants, which need the type registered.
Q_DECLARE_METATYPE(Outcome)

class TestPortPassLookupScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Fonts::install();
        LoadingOverlay::instance()->setToastDuration(10);
    }
    // The blocked and malformed rows end with their alert still open, and later rows expect no
    // alert or exactly one. The shared overlay and dialog host therefore have to start fresh for
    // each row.
    void cleanup() { ScreenRig::resetSingletons(); }

    void cardReads_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<Outcome>("outcome");
        // Found: the driver map's keys that the lookup must have written.
        QTest::addColumn<QJsonObject>("expected");
        // What cardAccountId() must return afterwards: the id of the answered user as text, or an
        // empty string when the lookup found nobody or was refused.
        QTest::addColumn<QString>("accountId");

        // The licence is expected with a zero in front: seven characters are filled up to eight,
        // so 4418207 becomes 04418207. transportationNumber is written as an empty string, which
        // means that a found card also overwrites that key.
        const QJsonObject sevenFound{
            {"driverId", "d-1004"},
            {"portPass", kCard},
            {"portPassNumber", "PP102233"},
            {"driverLicenseNumber", "04418207"},
            {"transportationType", "TRUCK"},
            {"transportationCompanyName", "Qorb Drayage"},
            {"transportationCompanyCode", "QORB"},
            {"transportationCompanyId", "301"},
            {"transportationNumber", ""},
            {"driverPhoneNumber", "6045550188"},
            {"email", "harjit.gill@qorb.example"},
            {"firstName", "Harjit"},
            {"lastName", "Gill"},
        };
        // Starts from the full expected map and replaces single keys, so each row states just what
        // its changed answer makes different.
        auto found = [&](const QJsonObject &changes) {
            QJsonObject m = sevenFound;
            for (auto it = changes.begin(); it != changes.end(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        // An unknown card writes this one key. The other keys of an earlier driver stay in the
        // map, which the comparison with the merged map checks.
        const QJsonObject onlyPass{{"portPass", kCard}};

        QTest::newRow("found, 7-character licence") << FakeResponse::json(fixture("sevenCharacterLicence")) << false
                                                    << Outcome::Found << sevenFound << "d-1004";
        // Six characters stay as they are: the zero is added for a length of seven, not to fill
        // every shorter licence up to eight.
        QTest::newRow("found, 6 kept") << FakeResponse::json(foundWith({{"driverLicenseNumber", "123456"}})) << false
                                       << Outcome::Found << found({{"driverLicenseNumber", "123456"}}) << "d-1004";
        QTest::newRow("found, 8 kept") << FakeResponse::json(foundWith({{"driverLicenseNumber", "04512873"}})) << false
                                       << Outcome::Found << found({{"driverLicenseNumber", "04512873"}}) << "d-1004";
        // An absent licence must stay an empty string and not turn into "0", and a null email
        // reads as an empty string instead of making the answer malformed.
        QTest::newRow("found, licence absent and fields null")
            << FakeResponse::json(foundWith({{"email", QJsonValue::Null}}, {"driverLicenseNumber"})) << false
            << Outcome::Found << found({{"driverLicenseNumber", ""}, {"email", ""}}) << "d-1004";
        // Some backends send ids, codes and numbers as JSON numbers.
        QTest::newRow("found, numeric fields read as text")
            << FakeResponse::json(foundWith({{"companyId", 301},
                                             {"phoneNumber", 6045550188.0},
                                             {"driverLicenseNumber", 4418207},
                                             {"portPassNumber", 102233}}))
            << false << Outcome::Found
            << found({{"transportationCompanyId", "301"},
                      {"driverPhoneNumber", "6045550188"},
                      {"driverLicenseNumber", "04418207"},
                      {"portPassNumber", "102233"}})
            << "d-1004";
        // The id lands in two places, the driverId key and the visit's account id, and both must
        // hold the text "1004".
        QTest::newRow("found, a numeric account id") << FakeResponse::json(foundWith({{"id", 1004}})) << false
                                                     << Outcome::Found << found({{"driverId", "1004"}}) << "1004";

        QTest::newRow("not found") << FakeResponse::json(fixture("unknownCard")) << false << Outcome::NotFound
                                   << onlyPass << "";
        // A server error is treated like an unknown card: the scanned text is stored and the step
        // continues without an alert.
        QTest::newRow("not found, a 500") << FakeResponse::json(QJsonObject{{"message", "boom"}}, 500) << false
                                          << Outcome::NotFound << onlyPass << "";
        // The backend is set up with a found answer on purpose. If a request got through in spite
        // of the lost connection, the row would end as Found and fail.
        QTest::newRow("not found, no connection")
            << FakeResponse::json(fixture("sevenCharacterLicence")) << true << Outcome::NotFound << onlyPass << "";

        QTest::newRow("blocked") << FakeResponse::json(fixture("blocked")) << false << Outcome::Blocked << QJsonObject()
                                 << "";

        // A complete driver record, so that the next row is malformed for one reason alone, the
        // kind of isDriverBlocked.
        const QJsonObject user = fixture("sevenCharacterLicence").value("data").toObject().value("userData").toObject();
        // The text "true" must not be read as a blocked driver or as an unblocked one: a flag of
        // the wrong kind spoils the whole answer.
        QTest::newRow("malformed, isDriverBlocked a text")
            << FakeResponse::json(foundData({{"isDriverBlocked", "true"}, {"userData", user}})) << false
            << Outcome::Malformed << QJsonObject() << "";
        QTest::newRow("malformed, no userData") << FakeResponse::json(foundData({{"isDriverBlocked", false}})) << false
                                                << Outcome::Malformed << QJsonObject() << "";
        // Numbers and null are accepted where a text belongs, as rows above show. A list or a
        // truth value is not, and one such field is enough to reject the answer, with none of the
        // good fields stored.
        QTest::newRow("malformed, a list where a text belongs")
            << FakeResponse::json(foundWith({{"firstName", QJsonArray{"Harjit"}}})) << false << Outcome::Malformed
            << QJsonObject() << "";
        QTest::newRow("malformed, a truth value where a text belongs")
            << FakeResponse::json(foundWith({{"companyCode", true}})) << false << Outcome::Malformed << QJsonObject()
            << "";
        QTest::newRow("malformed, success a text")
            << FakeResponse::json(QJsonObject{{"success", "true"}, {"data", QJsonObject{{"isDriverBlocked", false}}}})
            << false << Outcome::Malformed << QJsonObject() << "";
    }

    void cardReads()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, offline);
        QFETCH(Outcome, outcome);
        QFETCH(QJsonObject, expected);
        QFETCH(QString, accountId);

        Lookup l;
        l.answer(response);
        // The connection is dropped after the step was built but before the read, so the step has
        // to look at the connectivity at the time of the lookup.
        if (offline)
            l.scope.connectivity().set(Connectivity::Offline);
        // An earlier driver of this visit, to see what a result keeps.
        l.visit.updateDriverDetailsMap(QJsonObject{{"firstName", "EARLIER"}, {"driverId", "d-0001"}});
        // Taken after the earlier driver was stored. An unknown card must keep "EARLIER" and
        // "d-0001", while a found one must replace both.
        const QJsonObject before = l.visit.driverDetails();
        QSignalSpy continued(l.step.get(), &FlowStep::continueRequested);
        QSignalSpy statuses(LoadingOverlay::instance(), &LoadingOverlay::shown);

        // The read arrives with blanks and a tab around it. The remembered id and the request
        // below must both hold the bare "PP102233".
        QVERIFY(l.lookUp([&] { l.step->_handleRFIDInput("  " + kCard + " \t"); }));
        QVERIFY(!l.step->isProcessing());
        QCOMPARE(l.step->lastScannedId(), kCard);
        QVERIFY(!LoadingOverlay::instance()->busy());
        // Without a connection there is no request to look at, and the status text isn't checked
        // either.
        if (!offline) {
            QCOMPARE(l.backend.requests().size(), 1);
            QCOMPARE(l.backend.lastRequest().json(), QJsonValue(QJsonObject{{"portPass", kCard}}));
            QVERIFY(!statuses.isEmpty());
            QCOMPARE(statuses.last().first().toString(), Step::processingStatus + kCard);
        }

        const QJsonObject after = l.visit.driverDetails();
        switch (outcome) {
        case Outcome::Found:
        case Outcome::NotFound: {
            QCOMPARE(l.visit.isDriverFound(), outcome == Outcome::Found);
            // Checked next to the found flag because the two are stored apart from the driver map,
            // so comparing the map alone would not notice a stale value.
            QCOMPARE(l.visit.cardAccountId(), accountId);
            QJsonObject want = before;
            for (auto it = expected.begin(); it != expected.end(); ++it)
                want.insert(it.key(), it.value());
            // The whole map is compared, so an extra key that the lookup wrote would fail the row
            // as well as a wrong value.
            QCOMPARE(after, want);
            QCOMPARE(FramedStepRig::alertMessage(), QString());
            // Continues 300 ms after storing, once.
            l.clock.advance(299);
            QCOMPARE(continued.size(), 0);
            // The manual clock makes the border exact: nothing at 299 ms, one continue at 300 ms.
            l.clock.advance(1);
            QCOMPARE(continued.size(), 1);
            l.clock.advance(1000);
            QCOMPARE(continued.size(), 1);
            break;
        }
        // A refused answer must leave no trace in the visit: the earlier driver stays whole, the
        // found flag stays false and no continue is pending, even a second later. The malformed
        // text ends with the scanned id, the blocked one stands alone.
        case Outcome::Blocked:
        case Outcome::Malformed:
            QCOMPARE(after, before);
            QVERIFY(!l.visit.isDriverFound());
            QCOMPARE(FramedStepRig::alertMessage(),
                     outcome == Outcome::Blocked ? Step::blockedText : Step::errorText + kCard);
            l.clock.advance(1000);
            QCOMPARE(continued.size(), 0);
            break;
        }
        // Ready for the next read: the field is empty and has the focus.
        QVERIFY(l.step->hasFocus());
        QCOMPARE(l.step->rfidController()->text(), QString());
    }

    void blankReadsAndReadsDuringALookupSendNothing()
    {
        Lookup l;
        // The delay keeps the first lookup open while the second read below comes in.
        l.answer(FakeResponse::json(fixture("unknownCard")).delayed(150));
        l.step->rfidController()->setText("   ");
        l.step->setHasFocus(false); // Enter took the focus
        // The spy is created after the focus was taken away, so it counts just what the blank read
        // itself does, which must be nothing.
        QSignalSpy look(l.step.get(), &Step::lookChanged);
        l.step->_handleRFIDInput("  \t ");
        // A check that nothing was sent means little right after the call. Waiting for the backend
        // to be idle first gives a wrong request the time to show up.
        QVERIFY(FakeIdle::wait(&l.backend));
        QCOMPARE(l.backend.requests().size(), 0);
        QCOMPARE(look.size(), 0);
        QVERIFY(!l.step->hasFocus());
        // A blank read returns before the clean-up that follows a lookup, so the field keeps its
        // three blanks and the focus stays lost.
        QCOMPARE(l.step->rfidController()->text(), QString("   "));

        // One read at a time: a second one while the first is looked up is dropped.
        QVERIFY(l.lookUp([&] {
            l.step->_handleRFIDInput(kCard);
            QVERIFY(l.step->isProcessing());
            l.step->_handleRFIDInput("PP999999");
        }));
        // The end of the first lookup doesn't prove that the second read sent nothing, so the
        // backend must settle before the requests are counted.
        QVERIFY(FakeIdle::wait(&l.backend));
        QCOMPARE(l.backend.requests().size(), 1);
        // The stored pass is that of the first read. The dropped one must not replace it when the
        // answer arrives.
        QCOMPARE(l.visit.driverDetails().value("portPass"), QJsonValue(kCard));
    }

    void theBlockedAlertsOkRefocuses()
    {
        Lookup l;
        l.answer(FakeResponse::json(fixture("blocked")));
        QVERIFY(l.lookUp([&] { l.step->_handleRFIDInput("PP101552"); }));
        // The alert is already open when the lookup reports its end, so no waiting is needed here.
        QCOMPARE(DialogHost::instance()->count(), 1);
        l.step->setHasFocus(false); // the alert took it
        // The lookup has its own refocus at the end. With the spy created after it, the one signal
        // counted below comes from closing the alert.
        QSignalSpy refocused(l.step.get(), &Step::focusRequested);
        // There is no window in this test, so the alert is closed through the host, with the
        // result 0 in place of a tap on its button.
        DialogHost::instance()->close(DialogHost::instance()->topId(), 0);
        QCOMPARE(refocused.size(), 1);
        QVERIFY(l.step->hasFocus());
    }

    void manualEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("found");
        // A manual entry differs from a card read in what it writes: a found driver leaves
        // portPass out, and a malformed answer empties it.
        QTest::addColumn<QJsonObject>("expected"); // the keys written over the earlier map
        QTest::addColumn<int>("delayMs");          // until it continues

        const QJsonObject user = fixture("sevenCharacterLicence").value("data").toObject().value("userData").toObject();
        // The typed text is a licence, not a pass, so portPass is not among the written keys and
        // "PP-EARLIER" must survive.
        QTest::newRow("found keeps the port pass")
            << " 4418207 " << FakeResponse::json(fixture("sevenCharacterLicence")) << true
            << QJsonObject{{"driverId", "d-1004"},
                           {"portPassNumber", "PP102233"},
                           {"driverLicenseNumber", "04418207"},
                           {"transportationType", "TRUCK"},
                           {"transportationCompanyName", "Qorb Drayage"},
                           {"transportationCompanyCode", "QORB"},
                           {"transportationCompanyId", "301"},
                           {"transportationNumber", ""},
                           {"driverPhoneNumber", "6045550188"},
                           {"email", "harjit.gill@qorb.example"},
                           {"firstName", "Harjit"},
                           {"lastName", "Gill"}}
            << Step::continueDelayMs;
        // The blanks around the text stay in the stored pass, unlike a card read, which is trimmed
        // first.
        QTest::newRow("not found stores the text as typed")
            << " pp77 " << FakeResponse::json(fixture("unknownCard")) << false << QJsonObject{{"portPass", " pp77 "}}
            << Step::continueDelayMs;
        // Here userData is a text instead of a map. A card read would raise an alert and stay. The
        // manual entry empties the pass and continues at once, hence the delay of 0.
        QTest::newRow("malformed counts as Skip")
            << "PP102233" << FakeResponse::json(foundData({{"isDriverBlocked", false}, {"userData", "Harjit"}}))
            << false << QJsonObject{{"portPass", ""}} << 0;
    }

    void manualEntries()
    {
        QFETCH(QString, typed);
        QFETCH(FakeResponse, response);
        QFETCH(bool, found);
        QFETCH(QJsonObject, expected);
        QFETCH(int, delayMs);

        Lookup l;
        l.answer(response);
        // Puts a pass from an earlier, unsuccessful lookup into the visit, so each row shows
        // whether portPass is kept, replaced or emptied.
        l.visit.updatePortPassLookupResult(QJsonObject{{"portPass", "PP-EARLIER"}}, false);
        const QJsonObject before = l.visit.driverDetails();
        QSignalSpy continued(l.step.get(), &FlowStep::continueRequested);
        QSignalSpy look(l.step.get(), &Step::lookChanged);
        l.step->manualController()->setText(typed);
        QVERIFY(l.lookUp([&] { l.step->_submit(); }));

        // Sent untrimmed; the card panel kept its look.
        QCOMPARE(l.backend.lastRequest().json(), QJsonValue(QJsonObject{{"portPass", typed}}));
        // No lookChanged at all during a manual lookup: the processing look belongs to card reads.
        QCOMPARE(look.size(), 0);
        QCOMPARE(l.visit.isDriverFound(), found);
        // The account id stays empty even in the found row. It belongs to a driver identified by
        // card, and the same answer to a card read sets it to "d-1004".
        QCOMPARE(l.visit.cardAccountId(), QString());
        QJsonObject want = before;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            want.insert(it.key(), it.value());
        QCOMPARE(l.visit.driverDetails(), want);
        // With a delay of 0 the continue must already have been emitted when the lookup ended, so
        // the clock isn't moved before the count.
        if (delayMs > 0) {
            l.clock.advance(delayMs - 1);
            QCOMPARE(continued.size(), 0);
            l.clock.advance(1);
        }
        QCOMPARE(continued.size(), 1);
        l.clock.advance(1000);
        QCOMPARE(continued.size(), 1);
    }

    void anEmptyManualEntryOnlyToasts()
    {
        Lookup l;
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        l.step->_submit();
        QCOMPARE(toasts.size(), 1);
        // The toast's text is the second argument of the signal.
        QCOMPARE(toasts.first().at(1).toString(), Step::emptyManualText);
        QVERIFY(FakeIdle::wait(&l.backend));
        QCOMPARE(l.backend.requests().size(), 0);
    }

    void skipKeepsTheOtherKeysOfAnEarlierLookup()
    {
        Lookup l;
        l.answer(FakeResponse::json(fixture("sevenCharacterLicence")));
        QVERIFY(l.lookUp([&] { l.step->_handleRFIDInput(kCard); }));
        QCOMPARE(l.visit.cardAccountId(), QString("d-1004"));
        // The clock has not moved since the card read, so its continue is still 300 ms away. The
        // spy sees both that one and the one from Skip, if both were to fire.
        QSignalSpy continued(l.step.get(), &FlowStep::continueRequested);
        // The bar's button is Skip and is always enabled.
        QCOMPARE(l.step->continueLabel(), QString("Skip"));
        QVERIFY(l.step->canProceed() && !l.step->isLoading());
        // The bar's forward button does the skipping. It continues without a delay, empties
        // portPass and clears the found flag and the account id, but the name and driverId of the
        // read card stay in the map.
        l.step->forward();
        QCOMPARE(continued.size(), 1);
        const QJsonObject map = l.visit.driverDetails();
        QCOMPARE(map.value("portPass"), QJsonValue(""));
        QCOMPARE(map.value("firstName"), QJsonValue("Harjit"));
        QCOMPARE(map.value("driverId"), QJsonValue("d-1004"));
        QVERIFY(!l.visit.isDriverFound());
        QCOMPARE(l.visit.cardAccountId(), QString());
        // The card read's pending continue is gone with it.
        l.clock.advance(1000);
        QCOMPARE(continued.size(), 1);
    }

    // Four interruptions for each kind of lookup and one for manual entries alone make nine rows.
    // The edited row has no card twin because a card lookup doesn't depend on the manual field.
    void lateAnswersChangeNothing_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("interruption");
        for (bool card : {true, false}) {
            const char *kind = card ? "card" : "manual";
            QTest::newRow(qPrintable(QString("%1, Back").arg(kind))) << card << "back";
            QTest::newRow(qPrintable(QString("%1, Skip").arg(kind))) << card << "skip";
            QTest::newRow(qPrintable(QString("%1, step replaced").arg(kind))) << card << "replaced";
            QTest::newRow(qPrintable(QString("%1, step deleted").arg(kind))) << card << "deleted";
        }
        QTest::newRow("manual, text edited") << false << "edited";
    }

    void lateAnswersChangeNothing()
    {
        QFETCH(bool, card);
        QFETCH(QString, interruption);
        FakeBackend backend;
        BackendScope scope(backend);
        // The answer is held back for 150 ms so that the interruption happens while the request is
        // under way. The answer is a found driver, so if it were applied late it would change the
        // map, the flag or the account id.
        backend.on("Auth/TerminalAccess", FakeResponse::json(fixture("sevenCharacterLicence")).delayed(150));
        IngateFlowState visit;
        AppState app;
        ManualClock clock;
        FlowStepHost host(StepContext{&visit, &app, &clock});
        // The host's signal is watched as well as the step's, since this spy still works after the
        // step was deleted.
        QSignalSpy hostContinued(&host, &FlowStepHost::continueRequested);
        // The QPointer turns null when the step is destroyed, which lets the checks at the end
        // skip a step that is gone.
        QPointer<Step> step = qobject_cast<Step *>(host.show(StepKind::PortPassLookup));
        QVERIFY(step);
        QSignalSpy continued(step.data(), &FlowStep::continueRequested);

        if (card) {
            step->_handleRFIDInput(kCard);
        } else {
            step->manualController()->setText(kCard);
            step->_submit();
        }
        const QJsonObject before = visit.driverDetails();
        if (interruption == "back")
            step->back();
        else if (interruption == "skip")
            step->_skip();
        else if (interruption == "replaced")
            host.show(StepKind::VehicleType);
        else if (interruption == "deleted")
            delete step.data();
        else if (interruption == "edited")
            step->manualController()->setText(kCard + "9");
        const bool skipped = interruption == "skip";
        // Skip changes the map itself by emptying the pass, so the late answer is measured against
        // the state right after the interruption, not against the state before it.
        const QJsonObject atInterruption = visit.driverDetails();

        // The request has to reach the backend first. Otherwise the backend could look idle before
        // the answer was even due, and the test would pass without a late answer.
        QVERIFY(backend.waitForRequests(1));
        QVERIFY(FakeIdle::wait(&backend));
        // One second is well past the 300 ms delay, so a continue that the late answer had
        // scheduled would fire here.
        clock.advance(1000);
        QCOMPARE(visit.driverDetails(), atInterruption);
        QVERIFY(!visit.isDriverFound());
        QCOMPARE(visit.cardAccountId(), QString());
        QCOMPARE(FramedStepRig::alertMessage(), QString());
        if (step)
            QCOMPARE(continued.size(), skipped ? 1 : 0);
        // Skip continues once by itself. With any other interruption the flow must not move on,
        // whatever the answer says.
        QCOMPARE(hostContinued.size(), skipped ? 1 : 0);
        if (!skipped)
            QCOMPARE(atInterruption, before);
    }

    // The two steps in the in-gate flow: the card's driver and the truck number reach the
    // hand-over, the number upper-cased there.
    void inTheIngateFlow()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("Auth/TerminalAccess", FakeResponse::json(fixture("sevenCharacterLicence")));
        ManualClock clock;
        FlowRig<IngateFlowControllerState> rig(false,
                                               placeholdersBut({StepKind::PortPassLookup, StepKind::TruckNumber}));
        // The controller needs the manual clock before the lookup step is shown. Otherwise
        // advancing it below would not release the step's delayed continue.
        rig.controller.setClock(&clock);
        QVERIFY(rig.walk.choose("semiTruck"));
        auto *lookup = qobject_cast<Step *>(rig.walk.shown());
        QVERIFY(lookup);
        QSignalSpy ended(lookup, &Step::lookupEnded);
        lookup->_handleRFIDInput(kCard);
        // The end of the lookup doesn't change the shown step. The flow moves on when the clock
        // passes the continue delay.
        QVERIFY(ended.wait());
        clock.advance(Step::continueDelayMs);
        QCOMPARE(rig.walk.stepName(), QString("DriverFormScreen"));
        QVERIFY(rig.walk.choose("continue"));
        auto *truck = qobject_cast<TruckNumberScreenState *>(rig.walk.shown());
        QVERIFY(truck);
        // Typed in lower case with blanks at both ends, and expected as "TRK 77" after the
        // hand-over: the outer blanks go, the inner one stays.
        truck->numberController()->setText(" trk 77 ");
        truck->forward();
        QCOMPARE(rig.walk.stepName(), QString("EquipmentTypeScreen"));
        QVERIFY(rig.walk.choose("trailer"));
        QVERIFY(rig.walk.choose("continue"));
        QVERIFY(rig.walk.completed());
        // The app's map wraps the driver one level deeper, under a key of the same name.
        const QJsonObject driver = rig.app.driverDetails().value("driverDetails").toObject();
        QCOMPARE(driver.value("portPass"), QJsonValue(kCard));
        QCOMPARE(driver.value("driverLicenseNumber"), QJsonValue("04418207"));
        QCOMPARE(driver.value("transportationNumber"), QJsonValue("TRK 77"));
    }

    void inTheKiosksFrame()
    {
        LookupRig rig;
        QVERIFY2(rig.load({1280, 720}, 1), qPrintable(rig.h.errors()));
        // The answer takes 100 ms, which leaves time to type a second read while the first is
        // looked up.
        rig.backend.on("Auth/TerminalAccess", FakeResponse::json(fixture("unknownCard")).delayed(100));
        auto *step = qobject_cast<Step *>(rig.show(StepKind::PortPassLookup));
        QVERIFY(step);
        QQuickItem *field = rig.find("cardReaderField");
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(step->hasFocus());
        // The button may be absent or just hidden while the field listens. Both count as not
        // offered.
        QVERIFY(rig.gone("tapToScan", 0) || !rig.find("tapToScan")->isVisible());

        // A read, and a second one at once while the first is looked up: one lookup.
        QSignalSpy ended(step, &Step::lookupEnded);
        Typing::type(rig.window(), kCard);
        QVERIFY(!rig.keyboardShown());
        QTest::keyClick(rig.window(), Qt::Key_Return);
        // Enter takes the focus from the field at once, so the characters typed next don't land in
        // it and can't mix with the card being looked up.
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(step->isProcessing());
        Typing::type(rig.window(), "PP999999");
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QVERIFY(ended.wait());
        QVERIFY(FakeIdle::wait(&rig.backend));
        QCOMPARE(rig.backend.requests().size(), 1);
        QCOMPARE(rig.backend.lastRequest().json(), QJsonValue(QJsonObject{{"portPass", kCard}}));
        QCOMPARE(rig.visit.driverDetails().value("portPass"), QJsonValue(kCard));
        // Ready for the next read: focused again and empty, the keyboard never came up.
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!rig.keyboardShown());

        Typing::type(rig.window(), "PP100871");
        // Ends the read with the keypad's Enter instead of Return. Both keys must submit.
        QTest::keyClick(rig.window(), Qt::Key_Enter);
        QVERIFY(ended.wait());
        QCOMPARE(rig.backend.requests().size(), 2);
        QCOMPARE(rig.backend.lastRequest().json(), QJsonValue(QJsonObject{{"portPass", "PP100871"}}));
        QTRY_VERIFY(field->hasActiveFocus());

        // A blank read: nothing sent, and the panel asks for a tap.
        Typing::type(rig.window(), "   ");
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QVERIFY(rig.shows("tapToScan"));
        QVERIFY(rig.showsText("Focus lost - click button below to continue scanning"));
        QVERIFY(FakeIdle::wait(&rig.backend));
        // Still the two earlier requests, so the blank read sent nothing.
        QCOMPARE(rig.backend.requests().size(), 2);
        QVERIFY(rig.tap("tapToScan"));
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(rig.gone("tapToScan") || !rig.find("tapToScan")->isVisible());
        QVERIFY(rig.showsText("Please scan your Port-Pass or enter Port-Pass ID / Driver License below"));

        // The manual field takes the focus and brings the keyboard; "Tap to Scan Card" hides it.
        QVERIFY(rig.tap(ScreenRig::below(rig.find("manualField"), "kioskTextInput")));
        QTRY_VERIFY(rig.keyboardShown());
        // The step's own focus flag has to follow the real focus, because the panel decides by it
        // whether to offer "Tap to Scan Card".
        QVERIFY(!step->hasFocus());
        QVERIFY(rig.shows("tapToScan"));
        // The field and its lookup button are brought above the keyboard.
        QTRY_VERIFY(rig.rectOf("lookupScroller").contains(rig.rectOf("getDriverDetails")));
        QVERIFY(rig.rectOf("lookupScroller").contains(rig.rectOf("manualField")));
        // The keyboard leaves little room: the driver scrolls up to the button.
        QQuickItem *scroller = rig.find("lookupScroller");
        // The position is worked out in the coordinates of the content item, since contentY is
        // measured there and not in the window.
        auto *content = scroller->property("contentItem").value<QQuickItem *>();
        // Puts the button 8 pixels below the top edge of the scroller, as the driver would by
        // dragging.
        scroller->setProperty("contentY", rig.find("tapToScan")->mapToItem(content, QPointF(0, 0)).y() - 8);
        // The new scroll position has to be laid out before the button's place is measured and
        // tapped.
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(rig.rectOf("lookupScroller").contains(rig.rectOf("tapToScan")));
        QVERIFY(rig.tap("tapToScan"));
        QTRY_VERIFY(field->hasActiveFocus());
        QTRY_VERIFY(!rig.keyboardShown());

        // A blocked driver: the alert, and after its OK the next read is caught.
        rig.backend.on("Auth/TerminalAccess", FakeResponse::json(fixture("blocked")));
        // The earlier reads left their pass in the map. Neither the blocked read nor its alert may
        // change it.
        const QJsonObject before = rig.visit.driverDetails();
        Typing::type(rig.window(), "PP101552");
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QVERIFY(ended.wait());
        QVERIFY(rig.shows("alertButton_0"));
        QCOMPARE(rig.text("alertMessage"), Step::blockedText);
        QCOMPARE(rig.visit.driverDetails(), before);
        QVERIFY(rig.tap("alertButton_0"));
        QVERIFY(rig.gone("customAlert"));
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(step->hasFocus());
        // The same blocked card again: the read has to be caught after the alert, without a tap on
        // the panel first.
        Typing::type(rig.window(), "PP101552");
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QVERIFY(ended.wait());
        // Four in all: the first card, "PP100871" and the blocked card twice. The dropped second
        // read and the blank one don't count.
        QCOMPARE(rig.backend.requests().size(), 4);
        QVERIFY(!rig.keyboardShown());
    }

    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("look");
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
            for (const char *look : {"focused", "focus lost", "processing"})
                QTest::newRow(qPrintable(QString("%1x%2 %3").arg(size.width()).arg(size.height()).arg(look)))
                    << size << QString(look);
    }

    void screenshots()
    {
        QFETCH(QSize, size);
        QFETCH(QString, look);
        LookupRig rig;
        QVERIFY2(rig.load(size, 1), qPrintable(rig.h.errors()));
        // The long delay keeps the processing look on screen until the picture and the
        // measurements are taken.
        rig.backend.on("Auth/TerminalAccess", FakeResponse::json(fixture("unknownCard")).delayed(400));
        auto *step = qobject_cast<Step *>(rig.show(StepKind::PortPassLookup));
        QVERIFY(step);
        QTRY_VERIFY(rig.find("cardReaderField")->hasActiveFocus());
        QSignalSpy ended(step, &Step::lookupEnded);
        // Enter on the empty field counts as a blank read, which is the shortest way to lose the
        // focus.
        if (look == "focus lost") {
            QTest::keyClick(rig.window(), Qt::Key_Return);
            QVERIFY(rig.shows("tapToScan"));
        } else if (look == "processing") {
            Typing::type(rig.window(), kCard);
            QTest::keyClick(rig.window(), Qt::Key_Return);
            QVERIFY(rig.showsText("Processing..."));
            QVERIFY(rig.showsText(Step::processingStatus + kCard));
        }
        // The row's name becomes part of the picture's name with blanks turned into underscores,
        // for example port_pass_lookup_1280x720_focus_lost.
        const QImage image =
            rig.screenshot(QStringLiteral("port_pass_lookup_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QCOMPARE(image.size(), size);

        // The red border marks the listening panel only.
        const QRect panel = rig.rectOf("cardPanel");
        // A strip 3 pixels wide and 8 high at the middle of the left edge: it catches the border
        // but stays clear of the rounded or decorated parts and the panel's content.
        const QRect leftEdge(panel.left(), panel.center().y() - 4, 3, 8);
        // Checked both ways: the colour must be there when focused and must be absent in the other
        // two looks.
        QCOMPARE(Screenshot::containsColor(image, leftEdge, QColor(0xFFBD1826), 16), look == "focused");

        // Everything inside the window, targets large enough.
        const QRect window(QPoint(0, 0), size);
        QStringList targets{"getDriverDetails", "flowForward", "flowBack", "manualField"};
        // The scan button is offered in this look alone, so elsewhere its rect would not be a fair
        // check.
        if (look == "focus lost")
            targets << "tapToScan";
        for (const QString &name : targets) {
            const QRect r = rig.rectOf(name);
            QVERIFY2(window.contains(r), qPrintable(name));
            QVERIFY2(r.height() >= 44 && r.width() >= 44, qPrintable(name));
        }
        // Lets the delayed answer arrive before the rig is torn down, so the row doesn't end with
        // a request under way.
        if (look == "processing")
            QVERIFY(ended.wait());
    }
};

// The class has Q_OBJECT in a .cpp file, so the generated moc code has to be included after it, or
// its meta-object would be undefined at link time.
QTEST_MAIN(TestPortPassLookupScreen)
#include "tst_port_pass_lookup_screen.moc"
