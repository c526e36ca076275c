// Driver registration: the card debounce on a manual clock, card answers, the form's
// checks and the submission paths against the fake backend (the "in use" refusal only
// updating an account a card read here resolved to), double taps, Back to Main and late
// answers; then the screen on the real chooser (the card reader reaches its hidden field,
// never the gate) and its screenshots.
#include "app_state.h"
#include "choose_service.h"
#include "clock.h"
#include "driver_registration.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fixture.h"
#include "fonts.h"
#include "gate_fixture.h"
#include "gate_scan_listener.h"
#include "loading_overlay.h"
#include "log_capture.h"
#include "review_support.h"
#include "scanner_wedge.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "translations.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// The tests script answers under these paths and also filter the recorded requests by them, so the
// call a test answers and the call it counts cannot drift apart.
const QString cardPath = QStringLiteral("Auth/TerminalAccess");
const QString registerPath = QStringLiteral("Identity/Register");
const QString updatePath = QStringLiteral("Driver/UpdateDriver");

// Reads the fixture file anew on each call and hands back one named entry. The name is checked
// first because value() on a missing key gives an undefined value, which would turn a misspelt
// name into a strange server answer. qFatal ends the run instead.
QJsonValue answer(const QString &name)
{
    const QJsonObject all = Fixture::json(QStringLiteral("driver_registration/answers.json")).toObject();
    if (!all.contains(name))
        qFatal("no answer %s in driver_registration/answers.json", qPrintable(name));
    return all.value(name);
}

FakeResponse served(const QString &name)
{
    return FakeResponse::json(answer(name));
}

// Alpha Lines, a miscellaneous company (its code in lower case) and Bay Haulage.
QList<CrmModal> companies()
{
    // The ids 1, 7, 3 differ from the positions 0, 1, 2, so a mix-up of id and position shows in
    // the comparisons. The order matters too: companyPickAndToggle picks by position, and several
    // tests expect id 7 for a free name.
    return {CrmModal{1, "Alpha Lines", "ABC"}, CrmModal{7, "Odd Loads", "misc"}, CrmModal{3, "Bay Haulage", "BAY"}};
}

// Built from the state's own key list, so whole-object comparisons cover each key, with an empty
// text standing for "not filled".
QJsonObject emptyDriver()
{
    QJsonObject o;
    for (const QString &key : DriverRegistrationState::driverKeys())
        o.insert(key, QString());
    return o;
}

// Takes the base by value, so the caller's object stays as it was. A key already in the base is
// overwritten, one not in it is added.
QJsonObject with(QJsonObject o, const QJsonObject &set)
{
    for (auto it = set.begin(); it != set.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// One screen's state over the fake backend, the company list and a manual clock.
struct Rig
{
    // Members are built in this order and destroyed in reverse: the scope refers to the backend
    // and must end before it, and the state under test comes last because it uses the clock and
    // the app state.
    FakeBackend backend;
    BackendScope scope{backend};
    ManualClock clock;
    AppState state;
    std::unique_ptr<DriverRegistrationState> reg;

    explicit Rig(const QList<CrmModal> &list = companies())
    {
        // The clock is a static setting of the class, so it is set before the state is made and
        // must not outlive this rig.
        DriverRegistrationState::setClock(&clock);
        state.updateDrayageProviders(list);
        reg = std::make_unique<DriverRegistrationState>();
        reg->setAppState(&state);
    }
    ~Rig()
    {
        // A destructor's body runs before the members are destroyed. Without this explicit reset
        // the clock would be taken away while the state still lives, possibly with a debounce
        // pending.
        reg.reset();
        DriverRegistrationState::setClock(nullptr);
    }

    // The requests sent to exactly this path, in the order the backend recorded them. An empty
    // list means none was sent, so a test checks the size before it calls first().
    QList<FakeRequest> to(const QString &path) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : backend.requests())
            if (r.path == path)
                out << r;
        return out;
    }
    // The full sequence of calls. Comparing it as a whole catches an extra request or a wrong
    // order as well as a missing one.
    QStringList paths() const
    {
        QStringList out;
        for (const FakeRequest &r : backend.requests())
            out << r.path;
        return out;
    }

    // A card read ending with Enter, answered with the named answer; true once it ended.
    bool read(const QString &id, const FakeResponse &response)
    {
        // Scripting the path again gives later reads a new answer, which lets one test read
        // several cards with different results.
        backend.on(cardPath, response);
        // Set up before the input is handed over, because the end of the lookup must not be missed
        // if it is signalled early.
        QSignalSpy ended(reg.get(), &DriverRegistrationState::lookupEnded);
        reg->_handleRFIDInput(id);
        // The count is looked at first: wait() only reacts to a further signal, so one that had
        // already come would cost the full five seconds and then give false.
        return ended.count() > 0 || ended.wait(5000);
    }
    bool read(const QString &id, const QString &name) { return read(id, served(name)); }

    void fill(const QString &first, const QString &last, const QString &licence, const QString &company)
    {
        // Goes through the text controllers, as typing does, and leaves the phone, the email and
        // any account id from an earlier card read alone.
        reg->firstNameController()->setText(first);
        reg->lastNameController()->setText(last);
        reg->driverLicenseController()->setText(licence);
        reg->transportationCompanyController()->setText(company);
    }

    // Submits and waits until the submission ended.
    bool submit()
    {
        // waitFor runs the event loop until the coroutine has finished. The result only tells
        // whether the backend came to rest: it is also true when the form's checks stopped the
        // submission and no request went out.
        QCoro::waitFor(reg->submit());
        return FakeIdle::wait(&backend);
    }
};

} // namespace

// Qt Test runs each private slot as a test, once for each row its _data function adds. The tests
// of the state alone build a fresh Rig, while the last two drive the real screen through
// ScreenRig.
class TestDriverRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(ScreenRig::startCase(50)); }

    // Runs after each data row, also after a failed one. The tests share process-wide objects such
    // as LoadingOverlay::instance(), so a toast or an alert left by one row could otherwise be
    // taken for the next row's result.
    void cleanup() { ScreenRig::resetSingletons(); }

    // Scripts of the hidden field: "k TEXT" a change, "t MS" time passes, "e TEXT" Enter,
    // "n COUNT" the lookups sent so far, "f COUNT" the focus requests so far (a blank
    // Enter gives the field its focus back). The ids looked up, in order, at the end.
    void debounce_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("looked");
        // On the manual clock the changes fall at 0, 120, 419 and 669 ms. Each restarts the wait,
        // so the lookup is due at 969: after 299 ms more (968) there is still none, and the last 1
        // ms brings it. The closing 2000 ms show that no second one follows.
        QTest::newRow("keys under 300 ms apart: one lookup 300 ms after the last")
            << QStringList{"k P", "t 120", "k PP", "t 299", "k PP7", "t 250", "k PP71",
                           "n 0", "t 299", "n 0",  "t 1",   "n 1",   "t 2000"}
            << QStringList{"PP71"};
        // Enter looks the card up at once, without any time passing. The change to PP72 just
        // before it had started a wait, and the count is still 1 after 2000 ms, so Enter must also
        // cancel that wait.
        QTest::newRow("a read ending with Enter: exactly one")
            << QStringList{"k P", "t 20", "k PP", "t 20", "k PP72", "e PP72", "n 1", "t 2000", "n 1"}
            << QStringList{"PP72"};
        // The limit is inclusive: exactly 300 ms of rest sends the lookup, and the next change
        // starts a new read.
        QTest::newRow("a pause of 300 ms ends a read")
            << QStringList{"k PP7", "t 300", "n 1", "k PP73", "t 300", "n 2"} << QStringList{"PP7", "PP73"};
        // The texts are one space, two spaces for Enter, and the empty text. None may lead to a
        // lookup, and only the Enter asks for the focus.
        QTest::newRow("blank reads: none")
            << QStringList{"k  ", "t 1000", "e   ", "f 1", "k ", "t 1000", "n 0"} << QStringList{};
    }

    void debounce()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, looked);
        Rig rig;
        // An unknown card fills in no driver, so the portPass compared at the end can only come
        // from the reads themselves.
        rig.backend.on(cardPath, served("unknownCard"));
        QSignalSpy refocused(rig.reg.get(), &DriverRegistrationState::focusRequested);
        for (const QString &step : script) {
            // Skips the letter and one separating space and keeps the rest untrimmed, which is how
            // a script can hand over blank text: "k  " gives one space, "k " gives the empty text.
            const QString arg = step.mid(2);
            switch (step.at(0).unicode()) {
            case 'k':
                rig.reg->_handleRFIDChange(arg);
                break;
            case 't':
                // The debounce follows this clock only, so real time spent waiting for the backend
                // in an "n" step does not count towards the 300 ms.
                rig.clock.advance(arg.toInt());
                break;
            case 'e':
                rig.reg->_handleRFIDInput(arg);
                break;
            case 'f':
                QCOMPARE(refocused.size(), arg.toInt());
                break;
            case 'n':
                // With an expected count of 0 there is no arrival to wait for. Otherwise the
                // requests must get the time to arrive before they are counted.
                if (arg.toInt() > 0)
                    QVERIFY(rig.backend.waitForRequests(arg.toInt()));
                // Waiting for the wanted number is not enough, as one too many could still be on
                // its way. The count is taken only once the backend is idle, and it must match
                // exactly.
                QVERIFY(FakeIdle::wait(&rig.backend));
                QCOMPARE(rig.to(cardPath).size(), arg.toInt());
                break;
            }
        }
        QVERIFY(FakeIdle::wait(&rig.backend));
        QStringList sent;
        for (const FakeRequest &r : rig.to(cardPath))
            sent << r.json().toObject().value("portPass").toString();
        QCOMPARE(sent, looked);
        // The guard is needed because last() may not be called on an empty list. After an unknown
        // card the form still keeps the id of the newest read.
        if (!looked.isEmpty())
            QCOMPARE(rig.reg->driverData().value("portPass").toString(), looked.last());
    }

    // What each card answer does to a form that already holds a typed first name.
    void cardAnswers_data()
    {
        // An empty toast or alert means that none may appear. An empty logLine only means that the
        // log is not checked for a line.
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QJsonObject>("expected");
        QTest::addColumn<QString>("companyField");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("logLine");

        // What the driver map holds when an answer fills in nothing: the typed first name stays
        // and the id of the card is stored. The company typed in the field is absent here, because
        // a typed text enters the map only when it is synced, picked or typed in free-text mode.
        const QJsonObject typed = with(emptyDriver(), {{"firstName", "Typed"}, {"portPass", "PP9001"}});
        // The id read from the card (portPass) and the port pass number of the record are separate
        // values and must not overwrite each other. The typed first name gives way to the
        // record's, and the company field gets the "CODE (Name)" label.
        QTest::newRow("known driver") << served("found")
                                      << QJsonObject{{"id", "1004"},
                                                     {"portPass", "PP9001"},
                                                     {"portPassNumber", "PP102233"},
                                                     {"firstName", "Harjit"},
                                                     {"lastName", "Gill"},
                                                     {"driverLicenseNumber", "04418207"},
                                                     {"transportationCompanyName", "Alpha Lines"},
                                                     {"transportationCompanyCode", "ABC"},
                                                     {"transportationCompanyId", "301"},
                                                     {"driverPhoneNumber", "6045550188"},
                                                     {"email", "harjit.gill@alpha.example"}}
                                      << "ABC (Alpha Lines)" << DriverRegistrationState::loadedText << ""
                                      << "";
        // The record's company name still goes into the driver map, but its code and id stay empty
        // and the field is not relabelled. Map and field therefore differ until the field is
        // synced.
        QTest::newRow("a company without its code: the field keeps its text")
            << served("foundWithoutCode")
            << with(emptyDriver(), {{"id", "d-1007"},
                                    {"portPass", "PP9001"},
                                    {"firstName", "Lena"},
                                    {"lastName", "Okafor"},
                                    {"driverLicenseNumber", "05522319"},
                                    {"transportationCompanyName", "Alpha Lines"}})
            << "typed co" << DriverRegistrationState::loadedText << ""
            << "";
        // A blocked driver's record is not used at all: the form stays as typed and an error alert
        // takes the place of the toast.
        QTest::newRow("blocked") << served("blocked") << typed << "typed co"
                                 << "" << DriverRegistrationState::blockedText << "";
        QTest::newRow("unknown card") << served("unknownCard") << typed << "typed co"
                                      << ""
                                      << ""
                                      << "";
        // A failed call stays silent for the user. The typed form survives it, and the screen goes
        // on listening for the next card.
        QTest::newRow("failed call") << FakeResponse::raw(500, "text/plain", "down") << typed << "typed co"
                                     << ""
                                     << ""
                                     << "";
        // A wrong type in the answer is treated as an error instead of being converted to true or
        // false: nothing is filled in, and the reason goes to the log only.
        QTest::newRow("success not a truth value") << served("successNotATruthValue") << typed << "typed co"
                                                   << ""
                                                   << ""
                                                   << "Error fetching driver details: success is not a truth value";
        QTest::newRow("blocked not a truth value")
            << served("blockedNotATruthValue") << typed << "typed co"
            << ""
            << ""
            << "Error fetching driver details: isDriverBlocked is not a truth value";
        // One field of the wrong type discards the whole record. The expected map equals that of
        // an unknown card, so no half-filled driver is left behind.
        QTest::newRow("a name that is no text") << served("nameNotAText") << typed << "typed co"
                                                << ""
                                                << ""
                                                << "Error fetching driver details: userData.firstName is not a text";
    }

    void cardAnswers()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QJsonObject, expected);
        QFETCH(QString, companyField);
        QFETCH(QString, toast);
        QFETCH(QString, alert);
        QFETCH(QString, logLine);
        Rig rig;
        LogCapture log;
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        rig.reg->firstNameController()->setText("Typed");
        rig.reg->transportationCompanyController()->setText("typed co");
        // The hidden field holds the id as it would after a real read. Without this text the later
        // check that the field was emptied would prove nothing.
        rig.reg->rfidController()->setText("PP9001");

        QVERIFY(rig.read("PP9001", response));
        QCOMPARE(rig.reg->driverData(), expected);
        QCOMPARE(rig.reg->transportationCompanyController()->text(), companyField);
        // Rows that fill in no licence are left out, since their expected map has only an empty
        // text for it.
        if (!expected.value("driverLicenseNumber").toString().isEmpty())
            QCOMPARE(rig.reg->driverLicenseController()->text(), expected.value("driverLicenseNumber").toString());
        QCOMPARE(rig.reg->firstNameController()->text(), expected.value("firstName").toString());
        // The text is the second argument of the signal. With no toast at all an empty text is
        // compared, which is what the rows without a toast expect.
        QCOMPARE(toasts.isEmpty() ? QString() : toasts.last().at(1).toString(), toast);
        QCOMPARE(ReviewAlerts::top().message, alert);
        if (!alert.isEmpty())
            QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        if (!logLine.isEmpty())
            QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('\n')));
        // The id of a card must not reach the log, whichever way the lookup ended, errors
        // included.
        QVERIFY(!log.contains("PP9001"));
        // Ready for the next read: the badge keeps the id, the field is empty and listens.
        QCOMPARE(rig.reg->lastScannedId(), QString("PP9001"));
        QVERIFY(!rig.reg->isProcessing());
        QVERIFY(rig.reg->rfidController()->text().isEmpty());
        QVERIFY(rig.reg->hasFocus());
        QCOMPARE(rig.to(cardPath).size(), 1);
        // The body is compared as a whole, so the lookup may send nothing besides the id.
        QCOMPARE(rig.to(cardPath).first().json().toObject(), QJsonObject({{"portPass", "PP9001"}}));
    }

    // A card record whose company is not on the list keeps its label in the field, and
    // the submission stores that label as a free name with the miscellaneous company.
    void cardCompanyOffTheList()
    {
        // HBT matches none of the three companies, neither by label nor by name. The whole label
        // thus becomes the name, and code and id come from the "misc" entry with id 7. As the
        // record carries the account d-1002, the form is sent as an update.
        Rig rig;
        QVERIFY(rig.read("PP100871", "foundOffList"));
        QCOMPARE(rig.reg->transportationCompanyController()->text(), QString("HBT (Harbourline Trucking)"));
        rig.backend.on(updatePath, served("updated"));
        QVERIFY(rig.submit());
        QCOMPARE(rig.reg->driverData().value("transportationCompanyName").toString(),
                 QString("HBT (Harbourline Trucking)"));
        QCOMPARE(rig.reg->driverData().value("transportationCompanyCode").toString(), QString("misc"));
        QCOMPARE(rig.reg->driverData().value("transportationCompanyId").toString(), QString("7"));
        QCOMPARE(rig.to(updatePath).size(), 1);
        QCOMPARE(rig.to(updatePath).first().json().toObject().value("companyId").toString(), QString("7"));
        QCOMPARE(rig.to(updatePath).first().json().toObject().value("id").toString(), QString("d-1002"));
    }

    // cards: the answers of the card reads before the tap ("found" resolves account 1004,
    // "foundWithoutAccount" then leaves the form without an id).
    void submission_data()
    {
        // An empty answer name leaves that path unscripted. Several rows script an update answer
        // although paths allows no update: one sent by mistake would then succeed and show up in
        // the sequence of calls and in the alert.
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("registerAnswer");
        QTest::addColumn<QString>("updateAnswer");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QJsonValue>("updatedAccount");
        QTest::addColumn<int>("alertType");
        QTest::addColumn<QString>("message");

        // The second read takes the id out of the form, so the submission registers first. The
        // account 1004 of the first read is still remembered, and only that allows the step on to
        // an update.
        const QStringList two{"found", "foundWithoutAccount"};
        const int ok = int(AlertType::success);
        const int error = int(AlertType::error);
        // With an account id in the form the submission goes straight to the update and never
        // tries to register.
        QTest::newRow("a card's account: update")
            << QStringList{"found"} << ""
            << "updated" << QStringList{updatePath} << QJsonValue("1004") << ok << DriverRegistrationState::updatedText;
        QTest::newRow("update refused") << QStringList{"found"} << ""
                                        << "updateRefused" << QStringList{updatePath} << QJsonValue("1004") << error
                                        << "The account is locked.";
        QTest::newRow("update refused without a text")
            << QStringList{"found"} << ""
            << "updateRefusedWithoutText" << QStringList{updatePath} << QJsonValue("1004") << error
            << DriverRegistrationState::updateFailedText;
        QTest::newRow("new driver") << QStringList{} << "registered"
                                    << "" << QStringList{registerPath} << QJsonValue() << ok
                                    << DriverRegistrationState::registeredText;
        QTest::newRow("in use without data.userId")
            << QStringList{} << "inUseWithoutAccount"
            << "updated" << QStringList{registerPath} << QJsonValue() << error << "Port pass is already in use.";
        // Without a card read there is no account that the refusal could be matched with, so its
        // text is shown and nothing is updated.
        QTest::newRow("in use, no card read")
            << QStringList{} << "inUse"
            << "updated" << QStringList{registerPath} << QJsonValue() << error << "Port pass is already in use.";
        // The card gave the id as the text "1004", the refusal gives the number 1004. Both count
        // as the same account, and the update sends the id in the form the refusal gave it.
        QTest::newRow("IN USE of the account a card read here resolved to")
            << two << "inUseNumericAccount"
            << "updated" << QStringList{registerPath, updatePath} << QJsonValue(1004) << ok
            << DriverRegistrationState::updatedText;
        QTest::newRow("in use of the card's account, update refused")
            << two << "inUseNumericAccount"
            << "updateRefused" << QStringList{registerPath, updatePath} << QJsonValue(1004) << error
            << "The account is locked.";
        // The account in this refusal is not the one the cards gave. An update here would change
        // another driver's record, so only the message appears.
        QTest::newRow("in use of an account no card read here resolved to")
            << two << "inUse"
            << "updated" << QStringList{registerPath} << QJsonValue() << error << "Port pass is already in use.";
        QTest::newRow("another refusal") << QStringList{} << "refused"
                                         << "updated" << QStringList{registerPath} << QJsonValue() << error
                                         << "The phone number is not valid.";
        QTest::newRow("a refusal without a text") << QStringList{} << "refusedWithoutText"
                                                  << "updated" << QStringList{registerPath} << QJsonValue() << error
                                                  << DriverRegistrationState::registrationFailedText;
        // A message of an unexpected shape is not shown in parts: the general submission error
        // stands in for it.
        QTest::newRow("messages as a list") << QStringList{} << "messagesList"
                                            << "updated" << QStringList{registerPath} << QJsonValue() << error
                                            << DriverRegistrationState::submissionErrorText;
    }

    void submission()
    {
        QFETCH(QStringList, cards);
        QFETCH(QString, registerAnswer);
        QFETCH(QString, updateAnswer);
        QFETCH(QStringList, paths);
        QFETCH(QJsonValue, updatedAccount);
        QFETCH(int, alertType);
        QFETCH(QString, message);
        Rig rig;
        // The reads get the ids PP500, PP501 and so on. Each must end before the next starts,
        // because only the newest read's answer is used.
        for (qsizetype i = 0; i < cards.size(); ++i)
            QVERIFY(rig.read(QStringLiteral("PP%1").arg(500 + i), cards.at(i)));
        // These values also test the clean-up on the way out: padding around the name, a licence
        // of seven digits and a company name in lower case.
        if (cards.isEmpty())
            rig.fill("  Gurpreet ", "Kaur", "1234567", "alpha lines");
        rig.reg->phoneController()->setText("6045550101");
        if (!registerAnswer.isEmpty())
            rig.backend.on(registerPath, served(registerAnswer));
        if (!updateAnswer.isEmpty())
            rig.backend.on(updatePath, served(updateAnswer));
        // Drops the card lookups from the record, so that paths() holds only what the submission
        // sends.
        rig.backend.clearRequests();
        QSignalSpy back(rig.reg.get(), &DriverRegistrationState::backRequested);
        const QJsonObject before = rig.reg->driverData();

        QVERIFY(rig.submit());
        QCOMPARE(rig.paths(), paths);
        QVERIFY(!rig.reg->submitting());
        if (cards.isEmpty()) {
            // The padded name arrives trimmed, 1234567 arrives as 01234567, and "alpha lines" has
            // become the id 1 of the list's entry.
            const QJsonObject body = rig.to(registerPath).first().json().toObject();
            QCOMPARE(body.value("firstName").toString(), QString("Gurpreet"));
            QCOMPARE(body.value("driverLicenseNumber").toString(), QString("01234567"));
            QCOMPARE(body.value("companyId").toString(), QString("1"));
            QCOMPARE(body.value("phoneNumber").toString(), QString("6045550101"));
        }
        // The card's record names company id 301, but the list has Alpha Lines under id 1. The
        // list's id is the one sent.
        if (cards == QStringList{"found"}) {
            // The update map of the card's driver, as the backend receives it; the company
            // is the list's entry its label names.
            const QJsonObject expected{{"portPass", "PP500"},
                                       {"id", "1004"},
                                       {"driverLicenseNumber", "04418207"},
                                       {"companyId", "1"},
                                       {"phoneNumber", "6045550101"},
                                       {"firstName", "Harjit"},
                                       {"lastName", "Gill"},
                                       {"isUpdateDriver", true},
                                       {"portPassNumber", "PP102233"},
                                       {"jobTitle", "Truck Driver"}};
            QCOMPARE(rig.to(updatePath).first().json().toObject(), expected);
        }
        if (paths.contains(updatePath)) {
            const QJsonObject body = rig.to(updatePath).first().json().toObject();
            // Compares the JSON values with their types: the text "1004" and the number 1004 are
            // different here, so the form of the id is checked too.
            QCOMPARE(body.value("id"), updatedAccount);
            QCOMPARE(body.value("firstName").toString(), rig.reg->driverData().value("firstName").toString());
            QCOMPARE(body.value("portPass").toString(), rig.reg->driverData().value("portPass").toString());
            QCOMPARE(body.value("jobTitle").toString(), QString("Truck Driver"));
        }
        // The alert may open only after the backend has come to rest, so it is waited for before
        // its fields are read.
        QVERIFY(ReviewAlerts::waitForAlert());
        QCOMPARE(int(ReviewAlerts::top().type), alertType);
        QCOMPARE(ReviewAlerts::top().message, message);
        QCOMPARE(ReviewAlerts::top().buttons, QStringList{"OK"});
        ReviewAlerts::press(0);
        // An id of 0 means that no alert is open. It is polled because closing may take a few
        // turns of the event loop.
        QTRY_COMPARE(ReviewAlerts::top().id, 0);
        // A success's OK ends the screen; an error's only closes, the form stays for another try.
        QCOMPARE(back.count(), alertType == ok() ? 1 : 0);
        if (alertType != ok()) {
            // The submission stores the trimmed text in the driver map, so the earlier value has
            // to be trimmed before the two are compared.
            QCOMPARE(rig.reg->driverData().value("firstName").toString(),
                     before.value("firstName").toString().trimmed());
            QVERIFY(!rig.reg->firstNameController()->text().isEmpty());
        }
    }

    void licence_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<QString>("message");
        // Blank text counts as missing. It is trimmed to the empty text and gets no leading 0.
        QTest::newRow("empty") << "  "
                               << "" << DriverRegistrationState::licenceRequiredText;
        QTest::newRow("a letter") << "1234A678"
                                  << "1234A678" << DriverRegistrationState::licenceDigitsText;
        // Only a text of exactly seven characters gains a 0. Six digits stay as they are and fail
        // on the length, and are not padded further.
        QTest::newRow("six digits") << "123456"
                                    << "123456" << DriverRegistrationState::licenceLengthText;
        // Trimming comes before counting: " 1234567 " has nine characters, seven after the trim,
        // and becomes the eight of 01234567.
        QTest::newRow("seven digits gain a 0") << " 1234567 "
                                               << "01234567"
                                               << "";
        // The 0 is added by length alone, before the digits are checked. 123456A becomes 0123456A,
        // has the right length and is then refused for its letter.
        QTest::newRow("seven with a letter") << "123456A"
                                             << "0123456A" << DriverRegistrationState::licenceDigitsText;
        QTest::newRow("eight digits") << "04512873"
                                      << "04512873"
                                      << "";
        QTest::newRow("nine digits") << "123456789"
                                     << "123456789" << DriverRegistrationState::licenceLengthText;
    }

    // The licence rule, and what a submission shows for it: the licence message in the
    // toast, "This field is required" under an empty field, the normalised licence written
    // back into its field.
    void licence()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalised);
        QFETCH(QString, message);
        QCOMPARE(DriverRegistrationState::_normalizedDriverLicense(typed), normalised);
        QCOMPARE(DriverRegistrationState::_validateDriverLicense(typed), message);

        Rig rig;
        // Scripted for each row, so that a refused licence which was sent all the same would be
        // accepted by the backend and show up in the request list.
        rig.backend.on(registerPath, served("registered"));
        // All the other required fields are valid, so the licence alone decides whether the form
        // is sent.
        rig.fill("Gurpreet", "Kaur", typed, "ABC (Alpha Lines)");
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        QVERIFY(rig.submit());
        // The normalised text is written back even when the form is refused: the user then sees
        // 0123456A, not 123456A.
        QCOMPARE(rig.reg->driverLicenseController()->text(), normalised);
        QCOMPARE(rig.reg->showErrors(), !message.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(rig.to(registerPath).size(), 1);
            QCOMPARE(rig.to(registerPath).first().json().toObject().value("driverLicenseNumber").toString(),
                     normalised);
            // What follows applies to refused licences only.
            return;
        }
        QVERIFY(rig.backend.requests().isEmpty());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(1).toString(), message);
        // Toast and field differ for an empty licence: the toast names the licence, while the
        // field shows the general required text. For the other faults both show the same message.
        QCOMPARE(rig.reg->driverLicenseError(), normalised.isEmpty() ? DriverRegistrationState::requiredText : message);
    }

    // Missing names or company: the inline errors, the red box and the translated toast.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Punjabi") << "Punjabi";
    }

    void requiredFields()
    {
        QFETCH(QString, language);
        Rig rig;
        // The language is set on the rig's own app state, the one given to the state under test,
        // and not on AppState::instance().
        rig.state.updateLanguage(language);
        // A single space counts as a missing name. The licence is valid on purpose, because a
        // wrong one would put its own message in the toast.
        rig.fill(" ", "", "04512873", "");
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        QVERIFY(rig.submit());
        QVERIFY(rig.backend.requests().isEmpty());
        QVERIFY(rig.reg->showErrors());
        QCOMPARE(toasts.size(), 1);
        // Only the toast is translated. The errors under the fields are compared with the fixed
        // texts, in the Punjabi row too.
        QCOMPARE(toasts.first().at(1).toString(),
                 Translations::instance()->getTranslation(DriverRegistrationState::requiredKey, language));
        QCOMPARE(rig.reg->firstNameError(), DriverRegistrationState::requiredText);
        QCOMPARE(rig.reg->lastNameError(), DriverRegistrationState::requiredText);
        QCOMPARE(rig.reg->driverLicenseError(), QString());
        QCOMPARE(rig.reg->company()->errorText(), DriverRegistrationState::requiredText);
        // Typing clears a field's error at once; the next tap starts without errors.
        rig.reg->firstNameController()->setText("Gurpreet");
        // showErrors is still on at this point, so the error must be worked out from the current
        // text and not kept from the last submission.
        QCOMPARE(rig.reg->firstNameError(), QString());
    }

    // The company field's text against the list: label or name in any case picks the
    // entry; anything else is a free name with the miscellaneous company. freeText: typed
    // in the field's free-text mode, where each change is stored at once.
    void company_data()
    {
        QTest::addColumn<QList<CrmModal>>("list");
        QTest::addColumn<bool>("freeText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("stored"); // name, code, id

        // Bay Haulage stands first here, unlike in companies(), so a fallback to the first entry
        // gives BAY and 3 and cannot be confused with a match on Alpha Lines.
        const QList<CrmModal> noMisc{CrmModal{3, "Bay Haulage", "BAY"}, CrmModal{1, "Alpha Lines", "ABC"}};
        QTest::newRow("its label") << companies() << false << "ABC (Alpha Lines)"
                                   << QStringList{"Alpha Lines", "ABC", "1"};
        QTest::newRow("its name in lower case")
            << companies() << false << "alpha lines" << QStringList{"Alpha Lines", "ABC", "1"};
        // Padding and case are ignored for the match, but what is stored is the list's own
        // spelling: "Bay Haulage", not the capitals typed.
        QTest::newRow("a label in capitals, padded")
            << companies() << false << "  BAY (BAY HAULAGE) " << QStringList{"Bay Haulage", "BAY", "3"};
        // The entry is found by its code whatever its case, and the code is stored as the list
        // writes it, "misc". The upper-case MISC is stored only when the list is empty.
        QTest::newRow("free name: the MISC entry")
            << companies() << false << " Sunrise Freight " << QStringList{"Sunrise Freight", "misc", "7"};
        QTest::newRow("free name, no MISC entry: the first")
            << noMisc << false << "Sunrise Freight" << QStringList{"Sunrise Freight", "BAY", "3"};
        // With no entry to borrow from, the code is the fixed MISC and the id stays empty.
        QTest::newRow("free name, empty list")
            << QList<CrmModal>{} << false << "Sunrise Freight" << QStringList{"Sunrise Freight", "MISC", ""};
        // Blank text clears all three keys, so no code or id is left over without a name.
        QTest::newRow("empty") << companies() << false << "   " << QStringList{"", "", ""};
        QTest::newRow("typed free text, trimmed")
            << companies() << true << " Sunrise Freight " << QStringList{"Sunrise Freight", "misc", "7"};
        QTest::newRow("typed free text, empty list")
            << QList<CrmModal>{} << true << "Sunrise" << QStringList{"Sunrise", "MISC", ""};
    }

    void company()
    {
        QFETCH(QList<CrmModal>, list);
        QFETCH(bool, freeText);
        QFETCH(QString, text);
        QFETCH(QStringList, stored);
        Rig rig(list);
        // The switch has to come before the text is set, because changing the mode empties the
        // field.
        if (freeText) {
            rig.reg->company()->toggleMode();
            QVERIFY(rig.reg->company()->isFreeTextMode());
        }
        rig.reg->transportationCompanyController()->setText(text);
        // Outside free-text mode the text reaches the driver map only through this sync. In
        // free-text mode the call is left out on purpose, to show that the change was stored by
        // itself.
        if (!freeText)
            rig.reg->_syncTransportationCompanyFromController();
        const QJsonObject d = rig.reg->driverData();
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QStringList{d.value("transportationCompanyName").toString(),
                              d.value("transportationCompanyCode").toString(),
                              d.value("transportationCompanyId").toString()}),
                 stored);
    }

    // A picked entry and a mode switch store their keys at once.
    void companyPickAndToggle()
    {
        Rig rig;
        // The argument is a zero-based position, not a company id: 2 is the third entry, Bay
        // Haulage, whose id is 3.
        rig.reg->company()->chooseCompany(2);
        QCOMPARE(rig.reg->transportationCompanyController()->text(), QString("BAY (Bay Haulage)"));
        QCOMPARE(rig.reg->driverData().value("transportationCompanyId").toString(), QString("3"));
        rig.reg->company()->toggleMode();
        QVERIFY(rig.reg->transportationCompanyController()->text().isEmpty());
        QCOMPARE(rig.reg->driverData().value("transportationCompanyName").toString(), QString());
        QCOMPARE(rig.reg->driverData().value("transportationCompanyId").toString(), QString());
        QCOMPARE(rig.reg->company()->tipText(),
                 QString("Tip: Click the list icon next to \"Transportation Company Name\" to select from dropdown "
                         "if your company is not found in the list."));
    }

    // A second tap while the first submission runs sends nothing more.
    void doubleTapSendsOne()
    {
        Rig rig;
        // The answer is held back, which keeps the first submission running for as long as the
        // further taps need.
        rig.backend.on(registerPath, served("registered").heldUntilReleased());
        rig.fill("Gurpreet", "Kaur", "04512873", "Alpha Lines");
        // Unlike Rig::submit this does not wait for the end, so the taps below really fall into
        // the running submission.
        rig.reg->_submitForm();
        QVERIFY(rig.backend.waitForHeld(1));
        QVERIFY(rig.reg->submitting());
        rig.reg->_submitForm();
        rig.reg->_submitForm();
        // Gives a stray second request time to arrive. The held answer can keep the backend from
        // becoming idle, so exactly one held request is accepted as well.
        QVERIFY(FakeIdle::wait(&rig.backend) || rig.backend.heldCount() == 1);
        QCOMPARE(rig.to(registerPath).size(), 1);
        QCOMPARE(rig.backend.release(), 1);
        QVERIFY(ReviewAlerts::waitForAlert());
        QCOMPARE(ReviewAlerts::top().message, DriverRegistrationState::registeredText);
        QTRY_VERIFY(!rig.reg->submitting());
        // Counted again after the answer, in case a further tap had been queued and was sent only
        // once the first submission ended.
        QCOMPARE(rig.to(registerPath).size(), 1);
    }

    // "Back to Main" empties the form and sends nothing; during a lookup or a submission
    // nothing of the late answer applies, no alert opens and no further request goes out;
    // a screen destroyed meanwhile leaves nothing behind either.
    void backToMain_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("idle") << "" << false;
        QTest::newRow("a lookup") << "lookup" << false;
        QTest::newRow("a submission") << "submission" << false;
        QTest::newRow("a lookup, screen gone") << "lookup" << true;
        QTest::newRow("a submission, screen gone") << "submission" << true;
    }

    void backToMain()
    {
        QFETCH(QString, during);
        QFETCH(bool, destroy);
        Rig rig;
        // The first read makes 1004 a known account and the second leaves the form without an id.
        // A submission then registers, and its "in use" answer would normally be followed by an
        // update.
        QVERIFY(rig.read("PP500", "found"));
        QVERIFY(rig.read("PP501", "foundWithoutAccount"));
        rig.reg->driverLicenseController()->setText("1234567");
        // Starts a wait that never ends here, as the manual clock stands still. Leaving the screen
        // has to cancel it; otherwise the later advance would send a lookup for PP5.
        rig.reg->_handleRFIDChange("PP5");
        rig.backend.clearRequests();
        // Created after the two reads, because those show toasts of their own.
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        if (during == "lookup") {
            rig.backend.on(cardPath, served("found").heldUntilReleased());
            rig.reg->_handleRFIDInput("PP502");
            QVERIFY(rig.backend.waitForHeld(1));
        } else if (during == "submission") {
            // Answered "in use" by the card's account: it would go on with an update.
            rig.backend.on(registerPath, served("inUseNumericAccount").heldUntilReleased());
            // Scripted so that an update sent after leaving would succeed and be counted.
            rig.backend.on(updatePath, served("updated"));
            rig.reg->_submitForm();
            QVERIFY(rig.backend.waitForHeld(1));
        }
        QSignalSpy back(rig.reg.get(), &DriverRegistrationState::backRequested);
        if (destroy) {
            // Destroys the state while its request is still open, so the late answer arrives with
            // no state left to receive it.
            rig.reg.reset();
        } else {
            rig.reg->_clearAndGoBack();
            QCOMPARE(back.count(), 1);
            QCOMPARE(rig.reg->driverData(), emptyDriver());
            for (TextController *c :
                 {rig.reg->firstNameController(), rig.reg->lastNameController(), rig.reg->driverLicenseController(),
                  rig.reg->phoneController(), rig.reg->emailController(), rig.reg->portPassController(),
                  rig.reg->transportationCompanyController()})
                QVERIFY(c->text().isEmpty());
        }
        // Lets the held answer go only after the form was left. The result is not checked because
        // the idle row holds none.
        rig.backend.release();
        // The pending debounce is gone with the screen.
        rig.clock.advance(1000);
        QVERIFY(FakeIdle::wait(&rig.backend));
        // The one request is the one held back. A second would be an update that went on after
        // leaving, or a lookup from the cancelled wait.
        QCOMPARE(rig.paths().size(), during.isEmpty() ? 0 : 1);
        QCOMPARE(ReviewAlerts::top().id, 0);
        QVERIFY(toasts.isEmpty());
        if (!destroy)
            QCOMPARE(rig.reg->driverData(), emptyDriver());
    }

    // Two reads in flight: only the newest one's answer fills the form, whichever comes last.
    void newestReadWins()
    {
        Rig rig;
        LogCapture log;
        // Holds the answer of the first read, so that the second read can overtake it on the same
        // path.
        rig.backend.on(cardPath, served("foundOffList").heldUntilReleased());
        rig.reg->_handleRFIDInput("PP100871");
        QVERIFY(rig.backend.waitForHeld(1));
        QVERIFY(rig.read("PP102233", "found"));
        QCOMPARE(rig.reg->driverData().value("id").toString(), QString("1004"));
        // A new spy, made once the second read is over, so it can only see the end of the first
        // one. That end is signalled although the answer is dropped.
        QSignalSpy ended(rig.reg.get(), &DriverRegistrationState::lookupEnded);
        QCOMPARE(rig.backend.release(), 1);
        QVERIFY(ended.wait());
        // The late record would have brought the account of another driver. Id, card, name and
        // badge must all still belong to the second read, not to a mix of both.
        QCOMPARE(rig.reg->driverData().value("id").toString(), QString("1004"));
        QCOMPARE(rig.reg->driverData().value("portPass").toString(), QString("PP102233"));
        QCOMPARE(rig.reg->firstNameController()->text(), QString("Harjit"));
        QCOMPARE(rig.reg->lastScannedId(), QString("PP102233"));
        QVERIFY(log.contains("Card lookup answer dropped"));
    }

    // On the real chooser at a scanning terminal, with registration shown: the reader's
    // keys reach the screen's hidden field and its lookup, the gate sees nothing; Back to
    // Main brings the tiles and the gate scanning back.
    void cardReaderOnTheChooser()
    {
        GateFixture gate(QStringLiteral("arm-secret-canary-3318"), QStringLiteral("w7#w"));
        FakePosition position;
        UpdateServiceScope update;
        ManualClock clock;
        ChooseServiceState::setClock(&clock);
        ScannerWedge::setClock(&clock);
        GateScanListenerState::setClock(&clock);
        // The three classes keep a pointer to the local clock. The guard is declared after the
        // clock and so runs before the clock is destroyed, also when a failed check returns early.
        const auto restore = qScopeGuard([] {
            ChooseServiceState::setClock(nullptr);
            ScannerWedge::setClock(nullptr);
            GateScanListenerState::setClock(nullptr);
        });
        ReviewFixtures::serveReferenceLists(gate.backend);
        gate.backend.on(cardPath, served("found"));
        AppState::instance()->updateTerminal(QStringLiteral("Dunmarsh"));
        gate.canaries << "PP700431";
        {
            // The inner block ends the screen before the singletons are reset and the gate fixture
            // is closed.
            ScreenRig rig;
            QVERIFY2(rig.h.loadItem(R"(
                Item {
                    width: 1600; height: 900
                    property Item overlay: layer
                    ChooseService { anchors.fill: parent; anchors.topMargin: 60 }
                    Item { id: layer; anchors.fill: parent; z: 5 }
                })"),
                     qPrintable(rig.h.errors()));
            auto *chooser = rig.find("chooseService")->property("state").value<ChooseServiceState *>();
            // The seven reference lists of the new chooser first.
            QVERIFY(gate.backend.waitForRequests(7));
            QTRY_VERIFY(!chooser->fetching() && !LoadingOverlay::instance()->busy());
            QTRY_VERIFY(rig.find("scannerWedge"));
            QVERIFY(rig.tap("registerDriverButton"));
            QVERIFY(rig.shows("driverRegistration"));
            // With registration open the chooser's scanner element is gone, so a card's keys have
            // only the hidden field to go to.
            QTRY_VERIFY(!rig.find("scannerWedge"));
            QQuickItem *field = rig.find("cardReaderField");
            QTRY_VERIFY(field->hasActiveFocus());
            // Everything started so far must have ended before the records are cleared, or a late
            // request would be counted as part of the card read.
            QVERIFY(FakeIdle::wait(&gate.backend, &gate.exchange));
            gate.backend.clearRequests();
            gate.log.clear();

            Typing::type(rig.window(), "PP700431");
            // The lookup comes from the Enter key: the test does not wait out a debounce. A single
            // request afterwards shows that the typed changes did not add one.
            QTest::keyClick(rig.window(), Qt::Key_Return);
            auto *reg = rig.find("driverRegistration")->property("state").value<DriverRegistrationState *>();
            QTRY_COMPARE(reg->firstNameController()->text(), QString("Harjit"));
            QVERIFY(gate.idle());
            QCOMPARE(gate.backend.requests().size(), 1);
            QCOMPARE(gate.backend.requests().first().json().toObject(), QJsonObject({{"portPass", "PP700431"}}));
            QCOMPARE(reg->lastScannedId(), QString("PP700431"));
            QVERIFY(gate.gateLines().isEmpty());
            QCOMPARE(gate.exchange.connectionCount(), 0);
            // The focus must return after the read, or the next card would go unnoticed.
            QTRY_VERIFY(field->hasActiveFocus());

            QVERIFY(rig.tap("backToMain"));
            QVERIFY(rig.gone("driverRegistration"));
            QVERIFY(chooser->tilesShown());
            QTRY_VERIFY(rig.find("scannerWedge"));
        }
        ScreenRig::resetSingletons();
        const QString problem = gate.finish();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The screen in the kiosk's window: empty, filled from a card and with errors, at
    // both screen sizes (the errors' toast in Punjabi too); every target a finger can hit,
    // the hidden field giving way to a tapped field and taken back by "Resume Scanning",
    // and the success alert's OK bringing the tiles back.
    void screenInTheKiosk_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("1280x720") << QSize(1280, 720) << "English";
        QTest::newRow("1920x1080") << QSize(1920, 1080) << "English";
        QTest::newRow("1280x720 Punjabi") << QSize(1280, 720) << "Punjabi";
    }

    void screenInTheKiosk()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // The row's name becomes part of the screenshot names, with underscores in place of
        // spaces.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        FakeBackend backend;
        BackendScope scope(backend);
        FakePosition position;
        UpdateServiceScope update;
        ReviewFixtures::serveReferenceLists(backend);
        QJsonArray list;
        for (const CrmModal &c : companies())
            list.append(QJsonObject{{"value", c.value},
                                    {"label", c.companyCode},
                                    {"companyName", c.companyName},
                                    {"companyCode", c.companyCode},
                                    {"website", ""},
                                    {"email", ""}});
        // Scripted after the reference lists, so that this path answers with the three companies
        // the test counts on.
        backend.on("CRMCompany/GetAllCompanyTypesSelect/drayageProvider", FakeResponse::json(list));
        backend.on(cardPath, served("found"));
        backend.on(updatePath, served("updated"));
        // Long enough for a toast to be still up when its text is checked and the screenshot is
        // taken. The overlay is shared, so the guard puts the short duration back even if a check
        // fails.
        LoadingOverlay::instance()->setToastDuration(600000);
        const auto restore = qScopeGuard([] { LoadingOverlay::instance()->setToastDuration(50); });

        ScreenRig rig;
        QVERIFY2(rig.loadWindow(size), qPrintable(rig.h.errors()));
        QVERIFY(backend.waitForRequests(7));
        // Three companies show that the list above has been taken over. The overlay and the update
        // service must be done as well, as either could get in the way of the first tap.
        QTRY_VERIFY(AppState::instance()->drayageProviders().size() == 3 && !LoadingOverlay::instance()->busy() &&
                    !update.service->isBusy());
        AppState::instance()->updateLanguage(language);
        QVERIFY(rig.tap("registerDriverButton"));
        QVERIFY(rig.shows("driverRegistration"));
        auto *reg = rig.find("driverRegistration")->property("state").value<DriverRegistrationState *>();
        QQuickItem *cardField = rig.find("cardReaderField");
        QTRY_VERIFY(cardField->hasActiveFocus());
        QVERIFY(rig.showsText(DriverRegistrationState::listeningText));
        QVERIFY(rig.h.waitForFrame());
        Screenshot::save(rig.h.grab(), "driver_registration_empty_" + tag);

        // Every target at least 44 window pixels high.
        for (const char *name : {"backToMain", "registerDriver", "firstNameField", "lastNameField",
                                 "driverLicenseField", "phoneField", "portPassNumberField", "companyDropdown"}) {
            QQuickItem *item = rig.find(name);
            QVERIFY2(item, name);
            // Measured in scene coordinates, so any scaling between the item and the window is
            // included. The item's own height would hide a target that is drawn too small.
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(r.height() >= 44, qPrintable(QStringLiteral("%1: %2").arg(name).arg(r.height())));
        }

        Typing::type(rig.window(), "PP102233");
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_COMPARE(rig.text("scannedBadgeText"), QString("Scanned: PP102233"));
        QTRY_COMPARE(reg->firstNameController()->text(), QString("Harjit"));
        QVERIFY(rig.shows("scannedInfoLine"));
        QTRY_VERIFY(cardField->hasActiveFocus());
        QVERIFY(rig.below(rig.find("driverLicenseField"), "kioskTextInput")->property("text").toString() == "04418207");
        QVERIFY(rig.h.waitForFrame());
        Screenshot::save(rig.h.grab(), "driver_registration_filled_" + tag);

        // A tapped field takes the focus from the card reader; "Resume Scanning" gives it back.
        QVERIFY(rig.tap(rig.below(rig.find("firstNameField"), "kioskTextInput")));
        QTRY_VERIFY(!reg->hasFocus());
        QVERIFY(rig.shows("resumeScanning"));
        QVERIFY(rig.showsText(DriverRegistrationState::inactiveText));
        QVERIFY(rig.h.waitForFrame());
        Screenshot::save(rig.h.grab(), "driver_registration_inactive_" + tag);
        const QQuickItem *resume = rig.find("resumeScanning");
        QVERIFY(resume->mapRectToScene(QRectF(0, 0, resume->width(), resume->height())).height() >= 44);
        QVERIFY(rig.tap("resumeScanning"));
        QTRY_VERIFY(cardField->hasActiveFocus());
        QVERIFY(reg->hasFocus());

        // Errors: an empty last name and a short licence.
        reg->lastNameController()->clear();
        reg->driverLicenseController()->setText("12345");
        QVERIFY(rig.tap("registerDriver"));
        QVERIFY(rig.shows("requiredFieldsBox"));
        QVERIFY(rig.showsText(DriverRegistrationState::requiredText));
        QVERIFY(rig.showsText(DriverRegistrationState::licenceLengthText));
        QCOMPARE(LoadingOverlay::instance()->toastText(), DriverRegistrationState::licenceLengthText);
        if (language != "English") {
            // With the licence corrected only the last name is missing, so the toast changes to
            // the general text, which is translated. In English this step is left out.
            reg->driverLicenseController()->setText("04418207");
            QVERIFY(rig.tap("registerDriver"));
            QTRY_COMPARE(LoadingOverlay::instance()->toastText(),
                         Translations::instance()->getTranslation(DriverRegistrationState::requiredKey, language));
        }
        QVERIFY(rig.h.waitForFrame());
        Screenshot::save(rig.h.grab(), "driver_registration_errors_" + tag);

        // The licence field takes digits only, at most the licence's length.
        reg->driverLicenseController()->clear();
        // The keys go to whichever item has the focus, so the inner text input is focused before
        // typing.
        rig.below(rig.find("driverLicenseField"), "kioskTextInput")->forceActiveFocus();
        // The letter is dropped, which leaves 1234567890, and the input stops after eight digits:
        // 12345678.
        Typing::type(rig.window(), "12a34567890");
        QTRY_COMPARE(reg->driverLicenseController()->text(), QString("12345678"));

        // Complete: the card's account is updated, and the success alert's OK brings the tiles.
        reg->lastNameController()->setText("Gill");
        reg->driverLicenseController()->setText("04418207");
        QVERIFY(rig.tap("registerDriver"));
        QVERIFY(rig.showsText(DriverRegistrationState::updatedText));
        QVERIFY(rig.tap("alertButton_0"));
        QVERIFY(rig.gone("driverRegistration"));
        QVERIFY(rig.shows("chooserTiles"));
    }

private:
    // For the checks in submission(). submission_data has a local constant of the same name, which
    // hides this function there.
    static int ok() { return int(AlertType::success); }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output has
// to be included after it. Without that include the program would not link.
QTEST_MAIN(TestDriverRegistration)
#include "tst_driver_registration.moc"
