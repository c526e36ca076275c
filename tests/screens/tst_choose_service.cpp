// The service chooser: the reference lists against the fake backend, the tiles and the
// forward button in the kiosk's window, the terminal from the PC's position, the update
// check with its messages and restart, and the lists fetched again after a reset.
#include "app_state.h"
#include "choose_service.h"
#include "clock.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "navigation_helper.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "translations.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

// Exercises the service chooser in two ways: as a bare ChooseServiceState with a local AppState,
// and inside the kiosk window through KioskRig, where the shared AppState is used. Canned answers
// are registered by short call name, the chooser is run, and the resulting lists are flattened to
// one line for comparison. The chooser's clock is set through a static function, so a test that
// installs its own must take it out again before that clock is destroyed. Fakes and answers have
// to be in place before the chooser starts, because its fetch, update check and position query
// follow from that. The metatype declarations let the fakes' types travel through test data
// columns.
Q_DECLARE_METATYPE(PositionReading)
Q_DECLARE_METATYPE(UpdaterStatus)

namespace {

// The seven reference calls in the order the chooser makes them: short name and path.
const QList<QPair<QString, QString>> kCalls{
    {"customers", "CRMCompany/GetAllCompanyRolesSelect/customer"},
    {"drayage", "CRMCompany/GetAllCompanyTypesSelect/drayageProvider"},
    {"terminals", "CRMCompany/GetAllCompanyTypesSelect/containerTerminal"},
    {"lines", "CRMCompany/GetAllCompanyTypesSelect/steamshipLine"},
    {"rail", "CRMCompany/GetAllCompanyTypesSelect/railRoad"},
    {"sizes", "ConfigCache"},
    {"yard", "ConfigCache/YardLocation"},
};

// The website is empty but present on purpose: one row of referenceLists removes the key
// altogether and expects the whole answer to be refused.
QJsonObject company(int value, const QString &code)
{
    return QJsonObject{{"value", value},          {"label", code}, {"companyName", code + " Co"},
                       {"companyCode", code},     {"website", ""}, {"email", "desk@example.org"},
                       {"isForwarderOnly", false}};
}

// Numbers the companies from 1 in the order given, so {"L1", "L2"} yields values 1 and 2.
QJsonArray companies(const QStringList &codes)
{
    QJsonArray out;
    int value = 1;
    for (const QString &code : codes)
        out.append(company(value++, code));
    return out;
}

// The id doubles as the name, and the description is derived from it: "20GP" gets "20GP entry".
QJsonArray configs(const QString &type, const QStringList &ids)
{
    QJsonArray out;
    for (const QString &id : ids)
        out.append(QJsonObject{{"type", type}, {"id", id}, {"name", id}, {"description", id + " entry"}});
    return out;
}

using Answers = QMap<QString, FakeResponse>;

// Good answers for every call; a test replaces some of them.
Answers goodAnswers()
{
    // The keys must match the short names in kCalls, since serve() looks the answers up by them.
    // Two lines and one rail road are enough to show the order of the merged list, R1,L1,L2.
    return Answers{
        {"customers", FakeResponse::json(companies({"C1", "C2"}))},
        {"drayage", FakeResponse::json(companies({"D1"}))},
        {"terminals", FakeResponse::json(companies({"T1"}))},
        {"lines", FakeResponse::json(companies({"L1", "L2"}))},
        {"rail", FakeResponse::json(companies({"R1"}))},
        {"sizes", FakeResponse::json(configs("ContainerSize", {"20GP", "40HC"}))},
        {"yard", FakeResponse::json(configs("YardLocation", {"DUNMARSH"}))},
    };
}

// Walks kCalls rather than the map, so each path gets an answer. A name absent from the map is
// served a default-constructed FakeResponse, and a key that is not in kCalls is ignored.
void serve(FakeBackend &backend, const Answers &answers)
{
    for (const auto &[name, path] : kCalls)
        backend.on(path, answers.value(name));
}

// Keeps the order of the list, so a comparison also catches entries in the wrong place. An empty
// list gives an empty string.
QString codes(const QList<CrmModal> &list)
{
    QStringList out;
    for (const CrmModal &m : list)
        out << m.companyCode;
    return out.join(',');
}

// The five lists as one line: "customers=C1,C2; drayage=D1; ...".
QString listsOf(const AppState &s)
{
    // Rail roads have no entry of their own because they show up inside lines, and the yard answer
    // does not appear at all. The arg() call with several strings replaces all the markers in one
    // pass, so a code containing a percent sign is not expanded again.
    return QStringLiteral("customers=%1; drayage=%2; terminals=%3; lines=%4; sizes=%5")
        .arg(codes(s.customers()), codes(s.drayageProviders()), codes(s.containerTerminals()),
             codes(s.steamshipLines()), s.containerSizeIds().join(','));
}

// Gives each list a single entry starting with O. After a run, an O code means the list was left
// alone, which an empty starting list could not tell apart from one that was cleared.
void fillOld(AppState &s)
{
    const auto one = [](const QString &code) { return QList<CrmModal>{CrmModal{9, code + " Co", code}}; };
    s.updateCustomers(one("OC"));
    s.updateDrayageProviders(one("OD"));
    s.updateContainerTerminals(one("OT"));
    s.updateSteamshipLines(one("OL"));
    s.updateContainerSizes({ConfigModal{"OS"}});
}

// The fakes and clock behind the kiosk's window; a base of KioskRig, so they outlive it.
struct KioskPeers
{
    // Must come before scope, which is built from it; members are destroyed in reverse, so the
    // scope also ends first.
    FakeBackend backend;
    BackendScope scope{backend};
    FakePosition position;
    UpdateServiceScope update;
    ManualClock clock;
};

// The kiosk's window over a fake backend, position and update service, with the chooser's
// timers on a hand-driven clock.
struct KioskRig : KioskPeers, ScreenRig
{
    // Runs once both bases are built but before load() shows a window, so a chooser created there
    // finds its answers and the manual clock ready.
    KioskRig()
    {
        serve(backend, goodAnswers());
        ChooseServiceState::setClock(&clock);
    }
    // The body runs before the bases are destroyed, so the static clock pointer is cleared while
    // the clock it points to still exists.
    ~KioskRig() { ChooseServiceState::setClock(nullptr); }

    // Shows the window and waits until the chooser's start-up work is done.
    bool load(QSize size = {1600, 900}) { return loadWindow(size) && settle(); }
    // Polls for up to 5 seconds until a chooser exists and fetch, overlay and update service are
    // all at rest, then waits for one more frame. The position query is not part of the condition,
    // so tests of the terminal wait for it separately with QTRY_COMPARE.
    bool settle()
    {
        return QTest::qWaitFor(
                   [this] {
                       // Looked up anew on each poll, because the view may not exist yet or may
                       // have been replaced since the last one.
                       ChooseServiceState *c = chooser();
                       return c && !c->fetching() && !LoadingOverlay::instance()->busy() && !update.service->isBusy();
                   },
                   5000) &&
               h.waitForFrame();
    }
    // Returns null while the chooser is not on screen; tests use that to see that it has gone. The
    // pointer belongs to the view, so do not keep it across a page change.
    ChooseServiceState *chooser() const
    {
        QQuickItem *view = find("chooseService");
        return view ? view->property("state").value<ChooseServiceState *>() : nullptr;
    }
    // Null when the navigation helper is not found, as with chooser().
    NavigationHelperState *router() const
    {
        QQuickItem *nav = find("navigationHelper");
        return nav ? nav->property("state").value<NavigationHelperState *>() : nullptr;
    }
};

} // namespace

// Qt Test runs each private slot as a case, and a slot with a _data twin once for each row of it.
// A failed QVERIFY or QCOMPARE returns from the slot at once, so clean-up has to sit in
// destructors, scope guards or cleanup().
class TestChooseService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Toasts of one case must not stand in the screenshots of the next.
        QVERIFY(ScreenRig::startCase(50));
    }

    // Called after each case and after each data row, so windowed tests can use
    // AppState::instance() without inheriting the page, lists or language of the one before.
    void cleanup() { ScreenRig::resetSingletons(); }

    // Each expected line shows how far the handling got. The order is customers, drayage,
    // terminals, lines with rail roads, sizes: what was handled before a bad answer is new, and
    // what comes from there on keeps its O code.
    void referenceLists_data()
    {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QString>("lists");

        const QString allNew = "customers=C1,C2; drayage=D1; terminals=T1; lines=R1,L1,L2; sizes=20GP,40HC";
        const QString allOld = "customers=OC; drayage=OD; terminals=OT; lines=OL; sizes=OS";
        Answers a = goodAnswers();
        QTest::newRow("every list, rail roads in front") << a << allNew;

        // Each row starts again from the good answers, so the changes of earlier rows do not add
        // up.
        a = goodAnswers();
        a["customers"] = FakeResponse::json(QJsonArray());
        QTest::newRow("an empty answer keeps its list")
            << a << "customers=OC; drayage=D1; terminals=T1; lines=R1,L1,L2; sizes=20GP,40HC";

        // The rail answer still holds R1, yet the old OL stays: rail roads are only put in front
        // of steamship lines that arrived, and never form the list alone.
        a = goodAnswers();
        a["lines"] = FakeResponse::json(QJsonArray());
        QTest::newRow("no steamship lines: rail roads unused")
            << a << "customers=C1,C2; drayage=D1; terminals=T1; lines=OL; sizes=20GP,40HC";

        // The reverse of the row above: an empty rail answer does not hold back the steamship
        // lines, which are stored alone.
        a = goodAnswers();
        a["rail"] = FakeResponse::json(QJsonArray());
        QTest::newRow("no rail roads") << a
                                       << "customers=C1,C2; drayage=D1; terminals=T1; lines=L1,L2; sizes=20GP,40HC";

        // Customers come before drayage and are already stored when the 500 is handled. Everything
        // from drayage on stays old, although the later answers were good.
        a = goodAnswers();
        a["drayage"] = FakeResponse::json(QJsonObject{{"message", "down"}}, 500);
        QTest::newRow("failure map stops the run")
            << a << "customers=C1,C2; drayage=OD; terminals=OT; lines=OL; sizes=OS";

        // Only the second company lacks the key, but C1 is not stored either: the list is taken
        // whole or not at all. The run ends there too, so the later lists stay old.
        a = goodAnswers();
        QJsonArray noWebsite = companies({"C1", "C2"});
        QJsonObject second = noWebsite.at(1).toObject();
        second.remove("website");
        noWebsite.replace(1, second);
        a["customers"] = FakeResponse::json(noWebsite);
        QTest::newRow("customer without website stores nothing") << a << allOld;

        // Valid JSON, but a string where a list is expected. Customers and drayage were handled
        // earlier and are new.
        a = goodAnswers();
        a["terminals"] = FakeResponse::json(QJsonValue("maintenance"));
        QTest::newRow("text answer stops the run")
            << a << "customers=C1,C2; drayage=D1; terminals=OT; lines=OL; sizes=OS";

        // The entry has nothing but a value, and that is text instead of a number. The good
        // steamship answer is lost with it, and the run ends before the sizes.
        a = goodAnswers();
        a["rail"] = FakeResponse::json(QJsonArray{QJsonObject{{"value", "R"}}});
        QTest::newRow("malformed rail road keeps the lines")
            << a << "customers=C1,C2; drayage=D1; terminals=T1; lines=OL; sizes=OS";

        // Sizes are the last of the compared lists, so only they keep the old entry.
        a = goodAnswers();
        a["sizes"] = FakeResponse::json(QJsonArray{42});
        QTest::newRow("size that is not an object")
            << a << "customers=C1,C2; drayage=D1; terminals=T1; lines=R1,L1,L2; sizes=OS";

        // Status 200 and the JSON content type do not help when the body is cut off. It is the
        // first answer handled, so nothing is stored.
        a = goodAnswers();
        a["customers"] = FakeResponse::raw(200, "application/json", "[{\"value\": 1,");
        QTest::newRow("broken body stops the run") << a << allOld;
    }

    // Runs one fetch against lists that already hold old entries. QCoro::waitFor keeps the event
    // loop turning until the coroutine ends, so the results can be compared directly afterwards.
    void referenceLists()
    {
        QFETCH(Answers, answers);
        QFETCH(QString, lists);
        FakeBackend backend;
        BackendScope scope(backend);
        serve(backend, answers);
        AppState state;
        fillOld(state);
        ChooseServiceState chooser;
        chooser.setAppState(&state);

        QCoro::waitFor(chooser.fetchAllConfigData());
        QCOMPARE(listsOf(state), lists);
        // The answers are all fetched before any is handled.
        QCOMPARE(backend.requests().size(), kCalls.size());
        // Must hold for the rows that stop early as well; a flag left set would keep
        // KioskRig::settle() waiting until its timeout.
        QVERIFY(!chooser.fetching());
    }

    // Each call goes out only once the one before has been answered, in the fixed order.
    void callsOneAfterTheOther()
    {
        // With each answer held back 80 ms, calls sent together would arrive almost at the same
        // moment, while calls in sequence arrive at least one delay apart.
        FakeBackend backend;
        BackendScope scope(backend);
        constexpr int answerDelayMs = 80;
        Answers answers = goodAnswers();
        for (auto it = answers.begin(); it != answers.end(); ++it)
            it.value() = it.value().delayed(answerDelayMs);
        serve(backend, answers);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        // Connected before the fetch starts so that the first request is timed too; otherwise the
        // number of arrivals would not match kCalls.
        connect(&backend, &FakeBackend::requestReceived, this,
                [&](const FakeRequest &) { arrivals << clock.elapsed(); });

        AppState state;
        ChooseServiceState chooser;
        chooser.setAppState(&state);
        QCoro::waitFor(chooser.fetchAllConfigData());

        QStringList paths;
        // The type parameter is appended whenever a request carries one, so a type on a call that
        // should have none fails the comparison as well.
        for (const FakeRequest &r : backend.requests())
            paths << r.path + (r.queryValue("type").isNull() ? QString() : "?type=" + r.queryValue("type"));
        QStringList expected;
        // kCalls holds bare paths, but the sizes call goes out with a type parameter, which is
        // added here. The yard call is expected without one.
        for (const auto &[name, path] : kCalls)
            expected << (name == "sizes" ? path + "?type=ContainerSize" : path);
        QCOMPARE(paths, expected);
        QCOMPARE(arrivals.size(), kCalls.size());
        // The 5 ms of slack absorbs timer rounding: a gap of 75 ms passes, 74 ms fails and the
        // message names the call.
        for (qsizetype i = 1; i < arrivals.size(); ++i)
            QVERIFY2(arrivals.at(i) - arrivals.at(i - 1) >= answerDelayMs - 5,
                     qPrintable(QStringLiteral("call %1 came %2 ms after the one before")
                                    .arg(i)
                                    .arg(arrivals.at(i) - arrivals.at(i - 1))));
        // Rail roads are requested after the steamship lines but stand before them in the list, so
        // call order and list order differ.
        QCOMPARE(codes(state.steamshipLines()), QString("R1,L1,L2"));
    }

    // Being offline does not end the run at the first call: each of the calls is tried and shows
    // its own message, while no request reaches the backend.
    void offlineChangesNothing()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        serve(backend, goodAnswers());
        scope.connectivity().set(Connectivity::Offline);
        AppState state;
        fillOld(state);
        ChooseServiceState chooser;
        chooser.setAppState(&state);
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);

        QCoro::waitFor(chooser.fetchAllConfigData());
        QCOMPARE(listsOf(state), QString("customers=OC; drayage=OD; terminals=OT; lines=OL; sizes=OS"));
        QVERIFY(backend.requests().isEmpty());
        QStringList texts;
        for (const QList<QVariant> &t : toasts)
            texts << t.at(1).toString();
        // Builds a list with one copy of the message for each entry of kCalls, so both a missing
        // and an extra toast fail.
        QCOMPARE(texts, QStringList(kCalls.size(), "No internet connection!"));
    }

    // A reading with usable coordinates replaces the terminal, even one picked by hand. No
    // position, a failure and coordinates that are not numbers all leave it as it was.
    void terminalFromPosition_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<PositionReading>("reading");
        QTest::addColumn<QString>("after");

        QTest::newRow("nearest site replaces a hand-picked one")
            << "Dunmarsh" << FakePosition::at(49.0190, -123.1620) << "Tamsel";
        QTest::newRow("position on a site") << "" << FakePosition::at(49.28731, -123.11056) << "Pellory";
        QTest::newRow("no position keeps the terminal") << "Dunmarsh" << FakePosition::none() << "Dunmarsh";
        QTest::newRow("failure keeps the terminal") << "Pellory" << FakePosition::failure() << "Pellory";
        QTest::newRow("no site for the position keeps the terminal")
            << "Pellory" << FakePosition::notANumber() << "Pellory";
    }

    // Calls the detection directly instead of start(), so no lists are fetched and no update check
    // runs; hence no backend is set up here.
    void terminalFromPosition()
    {
        QFETCH(QString, before);
        QFETCH(PositionReading, reading);
        QFETCH(QString, after);
        FakePosition position;
        position.set(reading);
        AppState state;
        state.updateTerminal(before);
        ChooseServiceState chooser;
        chooser.setAppState(&state);
        QCoro::waitFor(chooser._getCurrentLocation());
        QCOMPARE(state.terminal(), after);
    }

    // Every new chooser sets the terminal again; closing reprint detects it again, closing
    // registration does not.
    void newChooserSetsTheTerminal()
    {
        KioskRig rig;
        // Set before load(), because the chooser asks for the position while it starts up.
        rig.position.set(FakePosition::at(49.0190, -123.1620));
        QVERIFY(rig.load());
        AppState *s = AppState::instance();
        QCOMPARE(s->terminal(), QString("Tamsel"));

        // Sets a different terminal by hand, so that seeing Tamsel again can only come from a new
        // detection.
        s->updateTerminal("Dunmarsh");
        s->updateMovementType("IN-GATE");
        s->updatePageInfo(1);
        // Waits until the old chooser is gone; otherwise settle() could find it still on screen
        // and report it as the new one.
        QTRY_VERIFY(!rig.chooser());
        s->updatePageInfo(0);
        QVERIFY(rig.settle());
        // The chooser detects it after its first frame.
        QTRY_COMPARE(s->terminal(), QString("Tamsel"));

        ChooseServiceState *chooser = rig.chooser();
        s->updateTerminal("Dunmarsh");
        // Counting the queries proves that registration asked for nothing. Comparing the terminal
        // alone could pass simply because an answer had not arrived yet.
        const int asked = rig.position.asked();
        chooser->_showDriverRegistration();
        chooser->_hideDriverRegistration();
        QVERIFY(rig.h.waitForFrame());
        QCOMPARE(rig.position.asked(), asked);
        QCOMPARE(s->terminal(), QString("Dunmarsh"));
        chooser->_showPrintReceipts();
        QCOMPARE(chooser->view(), ChooseServiceState::View::Reprint);
        chooser->_hidePrintReceipts();
        QTRY_COMPARE(s->terminal(), QString("Tamsel"));
    }

    void tileStartsItsServiceAfterTheDelay()
    {
        KioskRig rig;
        QVERIFY(rig.load());
        AppState *s = AppState::instance();
        QQuickItem *inGate = rig.find("tile_IN-GATE");
        QQuickItem *outGate = rig.find("tile_OUT-GATE");
        QVERIFY(inGate && outGate);
        // Taken before the taps, so an increase of exactly one shows that two taps led to a single
        // visit.
        const quint64 generation = s->visitGeneration();

        rig.tap(inGate);
        rig.tap(outGate);
        // The last tile tapped shows as chosen at once; nothing has started yet.
        QCOMPARE(rig.chooser()->chosenLabel(), QString("OUT-GATE"));
        // The border is a grouped QML property and is read as an object of its own. Width 4 marks
        // the chosen tile, 2 any other.
        QCOMPARE(outGate->property("border").value<QObject *>()->property("width").toReal(), 4.0);
        QCOMPARE(inGate->property("border").value<QObject *>()->property("width").toReal(), 2.0);
        // Both taps happen at the same clock time, since the clock only moves by advance(). This
        // stops 1 ms short of the delay; the second advance ends at twice the delay minus 1, past
        // both deadlines.
        rig.clock.advance(ChooseServiceState::submitDelayMs - 1);
        QCOMPARE(s->page(), 0);
        QVERIFY(s->movementType().isEmpty());
        QCOMPARE(s->visitGeneration(), generation);

        // Both taps' timers fall due; the flow starts once, with the label chosen last, as
        // a new visit: what an earlier one started may no longer write.
        rig.clock.advance(ChooseServiceState::submitDelayMs);
        QCOMPARE(s->visitGeneration(), generation + 1);
        QCOMPARE(s->movementType(), QString("OUT-GATE"));
        QCOMPARE(s->page(), 1);
        QCOMPARE(rig.router()->pageKind(), NavigationHelperState::PageKind::OutgateFlowController);
    }

    // A visit left by going back to the chooser does not reset the state; the next tile
    // starts a new visit, and one driver's chassis must not fill the next driver's.
    void newVisitEmptiesTheChassis()
    {
        ManualClock clock;
        ChooseServiceState::setClock(&clock);
        // Runs even when a comparison returns early. It is declared after the clock, so the static
        // pointer is cleared before the clock is destroyed.
        const auto restore = qScopeGuard([] { ChooseServiceState::setClock(nullptr); });
        AppState s;
        s.updateChassisNumbers({"CHS1001", "CHS1002"});
        s.updateChassisDataIngate(QJsonArray{QJsonObject{{"chassisNo", "CHS1001"}, {"needsAutoOutgate", false}}});
        s.updateTerminal("TERMINAL A");
        ChooseServiceState chooser;
        chooser.setAppState(&s);
        chooser.chooseService("OUT-GATE");
        clock.advance(ChooseServiceState::submitDelayMs);
        QCOMPARE(s.movementType(), QString("OUT-GATE"));
        QCOMPARE(s.chassisNumbers(), QStringList());
        QCOMPARE(s.chassisDataIngate(), QJsonArray());
        // The terminal belongs to the kiosk rather than to the visit, so it has to survive the
        // clearing of the chassis.
        QCOMPARE(s.terminal(), QString("TERMINAL A"));
    }

    void forwardWithoutTileAsksForOne_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("French") << "French";
    }

    // The language changes after the window is loaded, so the message has to follow the language
    // at the time of the tap.
    void forwardWithoutTileAsksForOne()
    {
        QFETCH(QString, language);
        KioskRig rig;
        QVERIFY(rig.load());
        AppState::instance()->updateLanguage(language);
        // Created after load(), so toasts shown during start-up are not counted.
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        QVERIFY(rig.tap("progressContinue"));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(1).toString(), Translations::instance()->getTranslation("select_a_service", language));
        QCOMPARE(AppState::instance()->page(), 0);
        QVERIFY(rig.find("chooseService"));
    }

    // firstMs is the whole time the first message stays when nothing replaces it. laterText is
    // filled only where a second message takes its place, and an empty firstText means no bar is
    // shown.
    void updateCheck_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<UpdaterStatus>("status");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("restartSucceeds");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<int>("firstMs");
        QTest::addColumn<int>("restarts");
        QTest::addColumn<QString>("laterText");

        // The 4 is the next patch number that updateCheck() gives the fake updater; change the two
        // together.
        const QString ready = "Update ready. Restarting to install Patch 4 pending.";
        QTest::newRow("up to date") << true << UpdaterStatus::upToDate << false << true << "" << 0 << 0 << "";
        QTest::newRow("updater missing") << false << UpdaterStatus::upToDate << false << true
                                         << AppUpdateService::notInstalledMessage << 8000 << 0 << "";
        QTest::newRow("server unavailable") << true << UpdaterStatus::unavailable << false << true
                                            << AppUpdateService::serverUnavailableMessage << 8000 << 0 << "";
        // The status says up to date, but the updater throws before it counts, so the failure
        // message is expected.
        QTest::newRow("check failed") << true << UpdaterStatus::upToDate << true << true
                                      << ChooseServiceState::checkFailedText << 6000 << 0 << "";
        QTest::newRow("patch ready, restart")
            << true << UpdaterStatus::restartRequired << false << true << ready << 3000 << 1 << "";
        // The restart is still tried once; its failure replaces the notice with the second
        // message.
        QTest::newRow("patch ready, restart fails") << true << UpdaterStatus::restartRequired << false << false << ready
                                                    << 3000 << 1 << ChooseServiceState::restartFailedText;
    }

    void updateCheck()
    {
        QFETCH(bool, present);
        QFETCH(UpdaterStatus, status);
        QFETCH(bool, throws);
        QFETCH(bool, restartSucceeds);
        QFETCH(QString, firstText);
        QFETCH(int, firstMs);
        QFETCH(int, restarts);
        QFETCH(QString, laterText);
        FakeBackend backend;
        BackendScope scope(backend);
        serve(backend, goodAnswers());
        FakePosition position;
        UpdateServiceScope update;
        // The updater and restart fakes must be set up before start(), which begins the check.
        update.updater->present = present;
        update.updater->status = status;
        update.updater->throwOnStatus = throws;
        update.updater->current = 3;
        update.updater->next = 4;
        update.restart->succeed = restartSucceeds;
        ManualClock clock;
        ChooseServiceState::setClock(&clock);
        auto restoreClock = qScopeGuard([] { ChooseServiceState::setClock(nullptr); });

        AppState state;
        ChooseServiceState chooser;
        chooser.setAppState(&state);
        chooser.start();
        // The check runs after the first frame; without a window, on the event loop.
        QTRY_VERIFY(update.service->phase() != AppUpdatePhase::idle && !update.service->isBusy());
        QTRY_COMPARE(chooser.snackText(), firstText);
        QCOMPARE(chooser.snackVisible(), !firstText.isEmpty());

        // The restart, when there is one, comes 2 seconds after the notice.
        clock.advance(ChooseServiceState::restartWaitMs - 1);
        QCOMPARE(update.restart->calls, 0);
        clock.advance(1);
        QTRY_COMPARE(update.restart->calls, restarts);
        // Gives queued work a turn after the restart, so that a failure message following it is in
        // place before the text is compared.
        QTest::qWait(5);
        const QString shown = laterText.isEmpty() ? firstText : laterText;
        QCOMPARE(chooser.snackText(), shown);

        // The bar stays for its time, then goes.
        if (!shown.isEmpty()) {
            // restartWaitMs has already passed on the clock: a message of 8000 ms with a wait of
            // 2000 ms has 6000 ms left. A failed restart shows its message at this very moment, so
            // that one still has its full time ahead.
            const int left =
                laterText.isEmpty() ? firstMs - ChooseServiceState::restartWaitMs : ChooseServiceState::restartFailedMs;
            clock.advance(left - 1);
            QVERIFY(chooser.snackVisible());
            clock.advance(1);
        }
        QVERIFY(!chooser.snackVisible());
        QVERIFY(chooser.snackText().isEmpty());
        // start() also fetches the lists; this lets the fetch end before the fakes it uses go out
        // of scope.
        QTRY_VERIFY(!chooser.fetching());
    }

    // A restart waits while the driver is busy at the chooser and runs once the tiles
    // show again; a waiting restart shows no failure. A chosen tile and a chooser that is
    // gone allow none.
    void restartWaitsForTheTiles()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        serve(backend, goodAnswers());
        FakePosition position;
        UpdateServiceScope update;
        update.updater->status = UpdaterStatus::restartRequired;
        update.updater->next = 1;
        // Keeps the status check unfinished, so registration can be opened while the check is
        // still running.
        update.updater->holdStatus = true;
        ManualClock clock;
        ChooseServiceState::setClock(&clock);
        auto restoreClock = qScopeGuard([] { ChooseServiceState::setClock(nullptr); });

        AppState state;
        // Held by pointer so that the test can destroy this chooser halfway and look at the
        // permission afterwards.
        auto chooser = std::make_unique<ChooseServiceState>();
        chooser->setAppState(&state);
        chooser->start();
        QVERIFY(update.service->restartAllowed());
        QTRY_VERIFY(update.service->isBusy());
        chooser->_showDriverRegistration();
        QVERIFY(!update.service->restartAllowed());
        update.updater->holdStatus = false;
        Q_EMIT update.updater->released();
        QTRY_COMPARE(update.service->phase(), AppUpdatePhase::restartRequired);
        QTRY_VERIFY(chooser->snackVisible());
        // The usual wait passes while registration is open, and still no restart is made.
        clock.advance(ChooseServiceState::restartWaitMs);
        QTest::qWait(5);
        QCOMPARE(update.restart->calls, 0);
        // The notice goes after its time and leaves an empty bar, so a postponed restart is not
        // reported as a failed one.
        clock.advance(ChooseServiceState::restartNoticeMs);
        QVERIFY(!chooser->snackVisible());

        // Going back to the tiles releases the waiting restart without any further advance of the
        // clock.
        chooser->_hideDriverRegistration();
        QVERIFY(update.service->restartAllowed());
        QTRY_COMPARE(update.restart->calls, 1);
        QTRY_VERIFY(!chooser->fetching());
        chooser.reset();
        QVERIFY(!update.service->restartAllowed());

        ChooseServiceState other;
        other.setAppState(&state);
        other.start();
        QVERIFY(update.service->restartAllowed());
        // Permission is withdrawn as soon as a tile is chosen, not when the submit delay ends; the
        // clock has not moved in between.
        other.chooseService("IN-GATE");
        QVERIFY(!update.service->restartAllowed());
        // Lets the second chooser's check run to its end.
        QTRY_VERIFY(!update.service->isBusy() && other.snackVisible());
        clock.advance(ChooseServiceState::restartWaitMs);
        QTest::qWait(5);
        // Still the one restart from the first chooser: the second one's notice ran its wait
        // without adding another.
        QCOMPARE(update.restart->calls, 1);
        QTRY_VERIFY(!other.fetching());
    }

    // A reset that leaves the chooser on screen fetches the emptied lists again.
    void resetOnTheChooserFetchesAgain()
    {
        KioskRig rig;
        QVERIFY(rig.load());
        AppState *s = AppState::instance();
        QCOMPARE(codes(s->customers()), QString("C1,C2"));
        rig.backend.clearRequests();
        // Replaces the earlier customers answer. C3 differs from what start-up stored, so its
        // arrival proves a new fetch and not a leftover list.
        rig.backend.on(kCalls.at(0).second, FakeResponse::json(companies({"C3"})));

        QVERIFY(rig.tap("navResetArea"));
        QVERIFY(rig.shows("alertButton_0"));
        QVERIFY(rig.tap("alertButton_0"));
        QTRY_COMPARE(codes(s->customers()), QString("C3"));
        QVERIFY(rig.settle());
        QCOMPARE(listsOf(*s), QString("customers=C3; drayage=D1; terminals=T1; lines=R1,L1,L2; sizes=20GP,40HC"));
        // The requests were cleared after start-up, so this counts the reset alone: one full run.
        QCOMPARE(rig.backend.requests().size(), kCalls.size());
    }

    // A page that ends with two resets, as the receipt page does (its own, then its
    // completion's): the chooser they bring fetches the lists once, not once per reset.
    void resetsBeforeTheFirstFrameFetchOnce()
    {
        KioskRig rig;
        AppState *s = AppState::instance();
        // Puts the kiosk on a flow page before the window opens. That is why loadWindow() is used
        // here instead of load(), which would wait for a chooser.
        s->updateMovementType("IN-GATE");
        s->updatePageInfo(1);
        QVERIFY(rig.loadWindow());
        QVERIFY(rig.shows("ingateFlowController"));
        rig.backend.clearRequests();
        s->resetState();
        // The first reset brings the chooser at once, with no frame awaited, so the second reset
        // meets it before it has been drawn.
        QVERIFY(rig.chooser());
        s->resetState();
        QTRY_COMPARE_WITH_TIMEOUT(
            listsOf(*s), QString("customers=C1,C2; drayage=D1; terminals=T1; lines=R1,L1,L2; sizes=20GP,40HC"), 10000);
        QVERIFY(rig.settle());
        // Waits until the backend is idle, so that a second run would be counted too, giving 14
        // requests instead of 7.
        QVERIFY(FakeIdle::wait(&rig.backend));
        QCOMPARE(rig.backend.requests().size(), kCalls.size());
    }

    void screenshot_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x900") << QSize(1600, 900);
        QTest::newRow("1280x720") << QSize(1280, 720);
    }

    void screenshot()
    {
        QFETCH(QSize, size);
        KioskRig rig;
        rig.position.set(FakePosition::at(49.28731, -123.11056));
        QVERIFY(rig.load(size));
        QVERIFY(rig.tap("tile_IN-GATE"));
        QVERIFY(rig.h.waitForFrame());
        // A toast still showing could cover part of the picture; the frame after it makes sure the
        // grab no longer contains it.
        QTRY_VERIFY(!LoadingOverlay::instance()->toastVisible());
        QVERIFY(rig.h.waitForFrame());
        const QImage image = rig.h.grab();
        Screenshot::save(image, QStringLiteral("choose_service_%1").arg(QTest::currentDataTag()));
        // With equal sizes, a pixel in the image matches a scene coordinate, and the colour checks
        // below depend on that.
        QCOMPARE(image.size(), size);

        // The bar's red runs along the top; the chosen tile's border is dark red.
        QVERIFY(Screenshot::containsColor(image, QRect(size.width() / 2, 2, 40, 4), QColor(0xFFBD1826), 4));
        QQuickItem *tile = rig.find("tile_IN-GATE");
        const QRect tileRect = tile->mapRectToScene(tile->boundingRect()).toRect();
        // Samples 3 by 3 pixels at the middle of the tile's left edge, which lies within the 4
        // wide border of a chosen tile.
        QVERIFY(Screenshot::containsColor(image, QRect(tileRect.left(), tileRect.center().y(), 3, 3),
                                          QColor(0xFFB71C1C), 8));
        // Everything the driver needs is inside the window: the step line's forward button too.
        QQuickItem *forward = rig.find("progressContinue");
        const QRectF f = forward->mapRectToScene(forward->boundingRect());
        QVERIFY2(f.bottom() <= size.height(), qPrintable(QString::number(f.bottom())));
    }
};

// Supplies main() for the test program. The .moc include below is needed because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestChooseService)
#include "tst_choose_service.moc"
