// The expanded container card of the in-gate step through its state, against the fake
// backend on loopback: the release-reference cache (one request per line, retries, the
// prefetch, late answers), the pick lists of line, reference, size and from location,
// what a pick stores, and "Continue to Review" with its checks, the pre-submission check
// and the copy into the items. Then the card in a real offscreen window, with screenshots
// of an EMPTY and a LOADED card with an open list.
#include "app_state.h"
#include "backend_http.h"
#include "config_modal.h"
#include "container_ingate_screen.h"
#include "crm_modal.h"
#include "custom_alert.h"
#include "data_formatters.h"
#include "detached_task.h"
#include "dialog_host.h"
#include "equipment_texts.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "flow_step_host.h"
#include "fonts.h"
#include "framed_step_rig.h"
#include "ingate_flow_state.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "log.h"
#include "release_reference_cache.h"
#include "screenshot.h"
#include "step_kind.h"
#include "step_test_support.h"
#include "typing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <qcorotimer.h>
#include <stdexcept>

using S = ContainerIngateScreenState;
namespace T = ContainerIngateTexts;

namespace {

// The handler compares these with the path of a request, which carries no query: the perPage
// parameter is read separately through queryValue.
const QString refPath = QStringLiteral("Terminal/GetMovementReferences");
const QString yardPath = QStringLiteral("Equipment/FindEquipmentOnYard");
const QString systemPath = QStringLiteral("Equipment/FindEquipmentOnSystem");
// Worked through, the letters count 13, 30, 28 and 32 and the digits 3, 0, 5, 4, 3, 8, weighted 1,
// 2, 4 and so on up to 512. The sum is 6185, and 6185 mod 11 is 3, the last digit. A changed
// number needs a new last digit, or the validation in the window test no longer opens the card.
const QString valid = QStringLiteral("CSQU3054383"); // its check digit is right

// Wraps the data in the envelope of a successful answer. Tests that need a broken envelope, or a
// key beside "data", write the whole body themselves.
FakeResponse ok(const QJsonValue &data)
{
    return FakeResponse::json(QJsonObject{{"success", true}, {"data", data}});
}

// The release references of one line as the backend lists them.
QJsonArray mrdReferences()
{
    // Each entry stands for one case of pickReference: two sizes, of which the first is taken; no
    // terminal; an unlisted terminal with no sizes and no type; and a number that occurs twice, so
    // that only the terminal in the label tells the two apart. Tests also rely on the order and on
    // the count of four.
    return json(R"([
        {"referenceNumber": "REL-MRD-0012", "releaseTerminal": "DUN", "releaseType": "EMPTY RELEASE",
         "containerSizes": [{"code": "40HC"}, {"code": "40GP"}]},
        {"referenceNumber": "REL-MRD-0019", "releaseType": "EMPTY RELEASE", "containerSizes": [{"code": "20GP"}]},
        {"referenceNumber": "REL-MRD-0033", "releaseTerminal": "PELLORY", "containerSizes": []},
        {"referenceNumber": "REL-MRD-0033", "releaseTerminal": "DUN", "releaseType": "STREET TURN",
         "containerSizes": [{"code": "20GP"}]}
    ])")
        .toArray();
}

// 120 references of one line; the odd ones name no terminal.
QJsonArray manyReferences()
{
    QJsonArray out;
    // The number is padded to four digits, so 7 becomes REL-MRD-0007. The expected lists in
    // referenceSuggestions_data build their texts by the same rule, with " (DUN)" after the even
    // ones.
    for (int i = 1; i <= 120; ++i) {
        QJsonObject entry{{"referenceNumber", QStringLiteral("REL-MRD-%1").arg(i, 4, 10, QLatin1Char('0'))}};
        if (i % 2 == 0)
            entry.insert("releaseTerminal", "DUN");
        out.append(entry);
    }
    return out;
}

// The label is what a row of the list shows, the value is what a pick hands on. They are the same
// for references, while for lines and terminals the value is the bare code.
QStringList labels(const QList<Suggestion> &list)
{
    QStringList out;
    for (const Suggestion &s : list)
        out.append(s.label);
    return out;
}

QStringList values(const QList<Suggestion> &list)
{
    QStringList out;
    for (const Suggestion &s : list)
        out.append(s.value);
    return out;
}

// Answers the reference requests per line (an empty list for a line without an answer)
// and every other path by its route (404 without one); records the lines asked for.
struct Backend
{
    // Declared before the scope that refers to it: members go in reverse order, so the scope ends
    // while the backend still exists.
    FakeBackend backend;
    BackendScope scope{backend};
    QHash<QString, FakeResponse> byLine;
    QHash<QString, FakeResponse> routes;

    Backend()
    {
        // The two tables are read when a request arrives, not when the handler is set. A test can
        // therefore add or replace answers after the rig is built, as aFailedAnswerIsAskedAgain
        // does between two fetches. The handler holds a pointer to this object, so the object must
        // stay where it was built.
        backend.setHandler([this](const FakeRequest &r) {
            // A line without an entry gets a successful empty list, which the cache keeps like any
            // other usable answer. A test of a failure must insert the failing answer itself.
            if (r.path == refPath)
                return byLine.value(r.json().toObject().value("SSLineCode").toString(), ok(QJsonArray{}));
            return routes.value(r.path, FakeResponse::json(json(R"({"success":false,"errors":["Not found"]})"), 404));
        });
    }
    QStringList linesAsked() const
    {
        // Keeps the order of arrival and keeps repeats, so comparing with a list of one line also
        // proves that no second request was sent.
        QStringList out;
        for (const FakeRequest &r : backend.requests())
            if (r.path == refPath)
                out.append(r.json().toObject().value("SSLineCode").toString());
        return out;
    }
};

void fillLists(AppState &app)
{
    // The suggestion tests expect the entries in this order. Note that Pellory has the code PEL:
    // "PELLORY" in the references is no listed code, and one pick depends on that.
    app.updateSteamshipLines({CrmModal{201, "Meridian Ocean Lines", "MRD"}, CrmModal{202, "Halcyon Express", "HLX"},
                              CrmModal{203, "Corvid Sea Lines", "CSL"}});
    app.updateContainerTerminals({CrmModal{501, "Dunmarsh Terminal", "DUN"}, CrmModal{502, "Pellory Terminal", "PEL"},
                                  CrmModal{503, "Tamsel Terminal", "TAM"}});
}

// A looked-up container as a number found nowhere leaves it.
EquipmentData lookedUp(const QString &number = valid, const QString &status = QStringLiteral("EMPTY"))
{
    // The members not named here keep their defaults, so the container has no size, line,
    // reference or weights. It passes the check for a validated number but not yet the one for a
    // size.
    return EquipmentData{
        .equipmentNumber = number, .equipmentType = "CONTAINER", .equipmentStatus = status, .isLookedUp = true};
}

// A container visit with the given items, its step, the lists and the backend.
struct Rig : Backend
{
    // The step gets pointers to the visit and the app, so both must outlive it. The destructor
    // sees to that by deleting the step before any member goes, and the base class keeps the
    // backend up until the very end.
    IngateFlowState visit;
    AppState app;
    // Turns null when a test deletes the step itself. The destructor then deletes a null pointer,
    // which does nothing, and a test can ask whether the step is still there.
    QPointer<S> step;
    // Counts the runs of the check set by passingCheck; it stays 0 while the real check is in use.
    int checks = 0;

    explicit Rig(const QList<EquipmentData> &items = {lookedUp()})
    {
        visit.updateEquipmentType(EquipmentType::container);
        // The first item overwrites index 0 and the others are appended, so the visit has exactly
        // as many containers as were given. sizes() relies on this when it expects a list of one.
        for (int i = 0; i < items.size(); ++i) {
            if (i == 0)
                visit.updateEquipmentAtIndex(0, items.at(0));
            else
                visit.addEquipmentWithData(items.at(i));
        }
        fillLists(app);
        // The step is built but not started. The prefetch belongs to start(), so tests that don't
        // call it see no reference request except the ones they cause.
        step = new S(StepContext{&visit, &app, nullptr});
    }
    ~Rig()
    {
        // Dialogs and overlay are singletons that outlive the rig. Whatever a failed test left
        // open would otherwise show up in the openAlerts() or busy() of the next one.
        DialogHost::instance()->closeAll();
        delete step.data();
        LoadingOverlay::instance()->dismiss();
    }

    // Returns a copy as stored now, so it must be read again after each change. An index outside
    // the list gives a default item instead of an assertion.
    EquipmentData item(int i = 0) const { return visit.equipmentList().value(i); }
    QString text(int card, S::Field field) const { return step->cards()->text(card, field); }
    void setText(int card, S::Field field, const QString &t) { step->cards()->setText(card, field, t); }
    // Runs the event loop until the task has ended. A task whose answer is held back would not end
    // here; those tests use pickLine or forward and release the answer themselves.
    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
    // A check that counts its runs and finds nothing.
    void passingCheck()
    {
        // Takes the place of the real check, so no reference request is made on Continue. A test
        // that doesn't call this runs the real check against the fake backend.
        step->setSubmissionCheck([this](AppState *, QJsonArray) -> QCoro::Task<std::optional<QString>> {
            ++checks;
            co_return std::nullopt;
        });
    }
    // Runs Continue until it ended or shows an alert.
    bool continueToReview() { return runsToEnd(step->validateAndContinue()); }
};

} // namespace

// Every test builds its own rig or backend, so tests share no visit, cache or answers. What they
// do share is global: the base URL, the dialogs and the overlay. A function ending in _data fills
// the table for the function of the same name, which then runs once per row.
class TestContainerIngateCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startStepCase(); }
    // QTest calls this after every row, also after a failed one, so the reset does not depend on a
    // test reaching its end.
    void cleanup() { endStepTest(); }

    // The cache.

    void theCacheAsksOncePerLine()
    {
        Backend b;
        IngateFlowState visit;
        // The cache keeps its lists in the visit, not in itself, so the visit must be the older of
        // the two. This is also what lets an answer survive the cache.
        ReleaseReferenceCache cache(&visit);
        QSignalSpy changed(&cache, &ReleaseReferenceCache::changed);
        b.byLine.insert("MRD", ok(mrdReferences()));
        QCoro::waitFor(cache.fetch("MRD"));
        // Finds the line cached and returns without a request and without a signal, which the two
        // counts below show.
        QCoro::waitFor(cache.fetch("MRD"));
        QCOMPARE(b.backend.requests().size(), 1);
        const FakeRequest r = b.backend.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.queryValue("perPage"), QStringLiteral("1000"));
        // The whole body is compared, so an additional key would fail here too.
        QCOMPARE(r.json(), QJsonValue(QJsonObject{{"type", "RELEASE"}, {"SSLineCode", "MRD"}}));
        // The visit holds the array just as the backend sent it. Sizes, terminals and release
        // types are read from it later, when a reference is picked.
        QCOMPARE(visit.referenceNumbersByLine().value("MRD"), mrdReferences());
        QVERIFY(cache.isCached("MRD"));
        QVERIFY(!cache.isLoading("MRD"));
        // Loading began and ended: the card looked twice.
        QCOMPARE(changed.size(), 2);
    }

    void aFailedAnswerIsAskedAgain_data()
    {
        // An answer is usable when the request succeeded, the body is a map, success is true and
        // data, if there, is a list. Each row breaks one of these. A missing "data" is not among
        // them: referenceSuggestions shows that it counts as an empty list.
        QTest::addColumn<FakeResponse>("first");
        QTest::addColumn<bool>("down");
        QTest::newRow("status 500") << FakeResponse::json(json(R"({"success":false,"errors":["boom"]})"), 500) << false;
        QTest::newRow("success false") << FakeResponse::json(json(R"({"success":false})")) << false;
        QTest::newRow("data not a list") << FakeResponse::json(json(R"({"success":true,"data":{"a":1}})")) << false;
        QTest::newRow("a list, not a map") << FakeResponse::json(json(R"([{"success":true}])")) << false;
        // The body is cut off in the middle of a key although the status is 200, so the status
        // alone must not decide whether an answer is usable.
        QTest::newRow("a body that is no JSON") << FakeResponse::raw(200, "application/json", "{\"succ") << false;
        QTest::newRow("backend down") << FakeResponse() << true;
    }
    void aFailedAnswerIsAskedAgain()
    {
        QFETCH(FakeResponse, first);
        QFETCH(bool, down);
        Backend b;
        IngateFlowState visit;
        ReleaseReferenceCache cache(&visit);
        b.byLine.insert("MRD", first);
        // Sends the request to an address other than the fake backend's. It is therefore missing
        // from linesAsked(), which is why that row expects one request at the end and not two.
        if (down)
            BackendHttp::setBaseUrl(downUrl());
        QCoro::waitFor(cache.fetch("MRD"));
        QVERIFY(!cache.isCached("MRD"));
        QVERIFY(!cache.isLoading("MRD"));
        // Nothing may be stored for the line, not even an empty list: that would count as cached,
        // and the next selection would not ask again.
        QVERIFY(visit.referenceNumbersByLine().isEmpty());

        // The next selection asks again, and a usable answer stays.
        BackendHttp::setBaseUrl(b.backend.baseUrl());
        b.byLine.insert("MRD", ok(mrdReferences()));
        QCoro::waitFor(cache.fetch("MRD"));
        // The first of the two requests is the failed one. With the backend down it was not
        // recorded, and only the retry is seen.
        QCOMPARE(b.linesAsked(), down ? QStringList{"MRD"} : QStringList({"MRD", "MRD"}));
        QCOMPARE(visit.referenceNumbersByLine().value("MRD"), mrdReferences());
    }

    void thePrefetchAsksOnceForEachLineWithoutWaiting()
    {
        Backend b;
        IngateFlowState visit;
        ReleaseReferenceCache cache(&visit);
        // Held answers keep both lines loading for as long as the test wants, so the state in
        // between can be looked at without depending on timing.
        b.byLine.insert("MRD", ok(mrdReferences()).heldUntilReleased());
        b.byLine.insert("HLX", ok(QJsonArray{}).heldUntilReleased());
        // Lines are trimmed before they are compared, and blank ones are dropped: the three
        // spellings of MRD become one request, the two blanks none, and HLX one. That makes the
        // two held requests awaited below.
        cache.prefetch({" MRD", "MRD ", "", "  ", "HLX", "MRD"});
        // Returned at once: both are on their way.
        QVERIFY(b.backend.waitForHeld(2));
        QVERIFY(cache.isLoading("MRD") && cache.isLoading("HLX"));
        QCOMPARE(b.backend.release(), 2);
        QTRY_VERIFY(cache.isCached("MRD") && cache.isCached("HLX"));
        // Gives a surplus request the time to arrive before the requests are counted.
        QVERIFY(FakeIdle::wait(&b.backend));
        // Both on their way at once: which arrives first is the network's choice.
        QStringList asked = b.linesAsked();
        asked.sort();
        QCOMPARE(asked, QStringList({"HLX", "MRD"}));
        QVERIFY(cache.loadingLines().isEmpty());
    }

    void aLateAnswerStillFillsTheVisit_data()
    {
        QTest::addColumn<bool>("wholeStep");
        QTest::newRow("the cache went") << false;
        QTest::newRow("the step went") << true;
    }
    void aLateAnswerStillFillsTheVisit()
    {
        QFETCH(bool, wholeStep);
        Rig r;
        r.byLine.insert("MRD", ok(mrdReferences()).heldUntilReleased());
        // On the heap, because the test destroys it while its request is on its way.
        auto *cache = new ReleaseReferenceCache(&r.visit);
        // In the first case the step's own cache sends the request and the one made above stays
        // idle. In the other the request comes from the cache above, detached, since waiting for a
        // held answer would not end.
        if (wholeStep)
            r.step->pickLine(0, "MRD");
        else
            runDetached("test fetch", cache->fetch("MRD"), lcFlow());
        QVERIFY(r.backend.waitForHeld());
        // Both are deleted in both rows. The rows differ only in which of them had asked.
        delete cache;
        delete r.step.data();
        QCOMPARE(r.backend.release(), 1);
        // The visit is all that is left to take the answer. It arrives through the event loop, so
        // the test has to wait for it.
        QTRY_COMPARE(r.visit.referenceNumbersByLine().value("MRD"), mrdReferences());
    }

    void theStepPrefetchesTheLinesItsItemsCarry()
    {
        // Two spellings of one line and a container without a line: trimmed and without repeats,
        // one request remains. No answer was set for MRD, so it gets an empty list, and that
        // counts as cached.
        EquipmentData a = lookedUp();
        a.line = "MRD";
        EquipmentData b = lookedUp("MRDU2045189");
        b.line = " MRD ";
        Rig r({a, b, lookedUp("HLXU8122408")});
        r.step->start();
        QTRY_VERIFY(r.step->references()->isCached("MRD"));
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.linesAsked(), QStringList{"MRD"});
    }

    void aLineALookupWroteIsFetchedOnlyWhenSelected()
    {
        // The container has no line yet, so start() finds nothing to prefetch. The line appears
        // only later, through the lookup.
        Rig r({EquipmentData{.equipmentType = "CONTAINER"}});
        r.step->start();
        // In place before the lookup, so a fetch that came too early would succeed and show in the
        // cache as well as in linesAsked().
        r.byLine.insert("MRD", ok(mrdReferences()));
        // Written out in full because isTurnaround stands beside "data", where ok() cannot put it.
        r.routes.insert(systemPath, FakeResponse::json(json(R"({"success":true,"isTurnaround":true,
            "data":{"equipmentNumber":"HLXU4402150","equipmentStatus":"EMPTY","line":"MRD","equipmentSize":"40HC"}})")));
        r.setText(0, S::NumberField, "HLXU4402150");
        r.run(r.step->validate(0));
        QCOMPARE(r.item(0).line, QStringLiteral("MRD"));
        QCOMPARE(r.text(0, S::LineField), QStringLiteral("MRD (Meridian Ocean Lines)"));
        QVERIFY(FakeIdle::wait(&r.backend));
        // The lookup has put the line into the item and into the field, but that is no selection.
        // Only selectLine and pickLine lead to a request here.
        QVERIFY(r.linesAsked().isEmpty());
        // The field takes input, but offers nothing and says nothing until the line is chosen.
        QVERIFY(r.step->referenceEnabled(0));
        QVERIFY(r.step->referenceSuggestions(0, "").isEmpty());
        // Blank, since nothing is known about the line's references yet. The text that there are
        // none would be wrong.
        QCOMPARE(r.step->referenceEmptyText(0), QString());

        r.run(r.step->selectLine(0, "MRD"));
        QCOMPARE(r.linesAsked(), QStringList{"MRD"});
        // All four entries are offered, including both with the number REL-MRD-0033: the list does
        // not merge equal numbers.
        QCOMPARE(r.step->referenceSuggestions(0, "").size(), 4);
    }

    // Suggestions.

    void referenceSuggestions_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("emptyText");

        // The list is cut after 50 entries in the backend's order, REL-MRD-0001 to REL-MRD-0050.
        // Odd numbers have no terminal and therefore no brackets.
        QStringList first50;
        for (int i = 1; i <= 50; ++i)
            first50.append(QStringLiteral("REL-MRD-%1").arg(i, 4, 10, QLatin1Char('0')) +
                           (i % 2 == 0 ? QStringLiteral(" (DUN)") : QString()));
        // "mrd-011" is looked for anywhere in the number, in any case. Of 0001 to 0120 it fits
        // just 0110 to 0119; 0011 does not fit, because "mrd-001" comes first there.
        QStringList elevens;
        for (int i = 110; i <= 119; ++i)
            elevens.append(QStringLiteral("REL-MRD-0%1").arg(i) + (i % 2 == 0 ? QStringLiteral(" (DUN)") : QString()));

        // The empty text belongs to the line, not to the list shown: once a usable answer is
        // cached it is set, even while there are suggestions.
        QTest::newRow("120 cached, blank") << ok(manyReferences()) << "" << first50 << T::noReferences;
        QTest::newRow("120 cached, blanks only") << ok(manyReferences()) << "   " << first50 << T::noReferences;
        QTest::newRow("narrowed, small letters") << ok(manyReferences()) << "mrd-011" << elevens << T::noReferences;
        QTest::newRow("narrowed, blanks around")
            << ok(manyReferences()) << " rel-mrd-0120 " << QStringList{"REL-MRD-0120 (DUN)"} << T::noReferences;
        // The terminal in the display text is not searched.
        QTest::newRow("matching nothing") << ok(manyReferences()) << "DUN" << QStringList{} << T::noReferences;
        QTest::newRow("a line without references") << ok(QJsonArray{}) << "" << QStringList{} << T::noReferences;
        // Success without any data is taken as a line with no references. Compare the last row,
        // where data is there but of the wrong kind and nothing is cached.
        QTest::newRow("success without data")
            << FakeResponse::json(json(R"({"success":true})")) << "" << QStringList{} << T::noReferences;
        // The number and the string are skipped, and the one usable entry is still offered instead
        // of the whole answer being refused.
        QTest::newRow("entries that are no maps")
            << ok(json(R"([7, "x", {"referenceNumber": "R1"}])")) << "" << QStringList{"R1"} << T::noReferences;
        // A failure leaves the empty text blank, so the driver is not told that the line has no
        // references when the backend merely did not answer.
        QTest::newRow("a failed answer") << FakeResponse::json(json(R"({"success":false})"), 500) << "" << QStringList{}
                                         << "";
        QTest::newRow("data not a list") << FakeResponse::json(json(R"({"success":true,"data":"x"})")) << ""
                                         << QStringList{} << "";
    }
    void referenceSuggestions()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QFETCH(QString, emptyText);
        Rig r;
        // No line yet: nothing, no text, and the field takes no input.
        QVERIFY(!r.step->referenceEnabled(0));
        QVERIFY(r.step->referenceSuggestions(0, typed).isEmpty());
        QCOMPARE(r.step->referenceEmptyText(0), QString());

        r.byLine.insert("MRD", answer);
        // Selects and waits for the line's answer, so the list can be read right after. pickLine
        // does the same without waiting.
        r.run(r.step->selectLine(0, "MRD"));
        QVERIFY(r.step->referenceEnabled(0));
        const QList<Suggestion> got = r.step->referenceSuggestions(0, typed);
        QCOMPARE(labels(got), shown);
        // A pick hands on the display text.
        QCOMPARE(values(got), shown);
        QCOMPARE(r.step->referenceEmptyText(0), emptyText);
        // The view's form.
        QCOMPARE(r.step->referenceSuggestionsFor(0, typed).size(), shown.size());
    }

    void nothingWhileTheLineLoads()
    {
        Rig r;
        r.byLine.insert("MRD", ok(manyReferences()).heldUntilReleased());
        // One signal is expected when loading begins and one when it ends, and referenceRevision
        // counts the same two. The view needs the second to fill a list that was empty while
        // loading.
        QSignalSpy refreshed(r.step.data(), &S::referencesChanged);
        r.step->pickLine(0, "MRD");
        QVERIFY(r.backend.waitForHeld());
        // The line is stored before the answer comes, so a slow backend does not hold back the
        // selection.
        QCOMPARE(r.item(0).line, QStringLiteral("MRD"));
        QVERIFY(r.step->referenceEnabled(0));
        QVERIFY(r.step->referenceSuggestions(0, "").isEmpty());
        QCOMPARE(r.step->referenceEmptyText(0), QString());
        QCOMPARE(refreshed.size(), 1);
        r.backend.release();
        QTRY_COMPARE(refreshed.size(), 2);
        // 120 references came, and the list stops at its limit.
        QCOMPARE(r.step->referenceSuggestions(0, "").size(), S::maxReferenceSuggestions);
        QCOMPARE(r.step->referenceRevision(), 2);
    }

    void lineSuggestions_data()
    {
        // The filter looks into the name and the display text, in any case, and keeps the order of
        // the app's list. Unlike the filters for references and from locations it does not trim
        // what was typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        const QStringList all{"MRD", "HLX", "CSL"};
        QTest::newRow("blank: every line") << "" << all;
        QTest::newRow("by name, any case") << "hALc" << QStringList{"HLX"};
        QTest::newRow("by code") << "csl" << QStringList{"CSL"};
        QTest::newRow("inside the name") << "sea" << QStringList{"CSL"};
        QTest::newRow("several") << "lines" << QStringList({"MRD", "CSL"});
        // As typed, not trimmed.
        QTest::newRow("a blank inside the name") << " ocean" << QStringList{"MRD"};
        // The name starts with "Hal", and in the display text a bracket stands before it, so a
        // blank followed by "hal" occurs nowhere.
        QTest::newRow("a leading blank before a name") << " hal" << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        // The text a pick or a lookup left in the field offers that line.
        QTest::newRow("the display text shown") << "CSL (Corvid Sea Lines)" << QStringList{"CSL"};
    }
    void lineSuggestions()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        Rig r;
        const QList<Suggestion> got = r.step->lineSuggestions(typed);
        // The value is the bare code that selectLine takes; the label adds the name in brackets.
        QCOMPARE(values(got), codes);
        for (const Suggestion &s : got)
            QVERIFY2(s.label.startsWith(s.value + " ("), qPrintable(s.label));
        QCOMPARE(r.step->lineSuggestionsFor(typed).size(), codes.size());
    }

    void aCodeListedTwiceShowsAsItsFirstEntry()
    {
        Rig r;
        // "co" occurs only in the name of the last entry. The list still shows NPR once, with the
        // name of its first entry, so that the suggestion and the label stored by selectLine
        // agree.
        r.app.updateSteamshipLines({CrmModal{401, "Northern Prairie Rail", "NPR"}, CrmModal{201, "Meridian", "MRD"},
                                    CrmModal{402, "Northern Prairie Rail Co", "NPR"}});
        QCOMPARE(labels(r.step->lineSuggestions("co")),
                 QStringList{"NPR (Northern Prairie Rail)"}); // the second NPR entry matched
        r.run(r.step->selectLine(0, "NPR"));
        QCOMPARE(r.item(0).lineLabel, QStringLiteral("NPR (Northern Prairie Rail)"));
        // A code no entry has changes nothing.
        r.run(r.step->selectLine(0, "ZZZ"));
        // ZZZ left the earlier selection alone. Had it been treated as a selection, the line would
        // be ZZZ or empty now.
        QCOMPARE(r.item(0).line, QStringLiteral("NPR"));
    }

    void fromLocationSuggestions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // Other than the line and reference fields, this one offers nothing until something is
        // typed.
        QTest::newRow("blank: no list") << "" << QStringList{};
        QTest::newRow("blanks: no list") << "   " << QStringList{};
        QTest::newRow("a code, small letters") << " dun " << QStringList{"DUN"};
        QTest::newRow("by display text") << "terminal" << QStringList({"DUN", "PEL", "TAM"});
        // The text runs from the code across the bracket into the name, so it is found only in the
        // whole display text.
        QTest::newRow("the whole display text") << "pel (pellory" << QStringList{"PEL"};
        QTest::newRow("nothing") << "zz" << QStringList{};
    }
    void fromLocationSuggestions()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        Rig r;
        QCOMPARE(values(r.step->fromLocationSuggestions(typed)), codes);
    }

    void atMostFiftyTerminals()
    {
        Rig r;
        QList<CrmModal> many;
        for (int i = 0; i < 70; ++i)
            many.append(CrmModal{i, QStringLiteral("Terminal %1").arg(i), QStringLiteral("T%1").arg(i)});
        r.app.updateContainerTerminals(many);
        // 70 terminals match. The first ones in the app's order are kept, so T0 leads the list.
        QCOMPARE(r.step->fromLocationSuggestions("terminal").size(), S::maxLocationSuggestions);
        QCOMPARE(r.step->fromLocationSuggestions("terminal").first().label, QStringLiteral("T0 (Terminal 0)"));
    }

    // Selections and edits.

    void pickingAReference_data()
    {
        // The columns from "reference" to "releaseType" are what the item stores, "fromText" is
        // what the field shows. They differ where the code is a listed terminal: DUN is stored and
        // its display text shown.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("releaseType");
        QTest::addColumn<QString>("fromText");
        // Before each pick the card holds size 45HC and from location TAM.
        QTest::newRow("a listed terminal in brackets, with sizes") << "REL-MRD-0012 (DUN)"
                                                                   << "REL-MRD-0012"
                                                                   << "40HC"
                                                                   << "DUN"
                                                                   << "EMPTY RELEASE"
                                                                   << "DUN (Dunmarsh Terminal)";
        // The TAM chosen before must go. A reference without a terminal would otherwise be sent
        // with a from location that does not belong to it.
        QTest::newRow("no release terminal empties the from location") << "REL-MRD-0019"
                                                                       << "REL-MRD-0019"
                                                                       << "20GP"
                                                                       << ""
                                                                       << "EMPTY RELEASE"
                                                                       << "";
        // PELLORY is no listed code, so it is stored and shown as it came. An empty list of sizes
        // says nothing about the size, so 45HC stays.
        QTest::newRow("an unlisted terminal, no sizes, no release type") << "REL-MRD-0033 (PELLORY)"
                                                                         << "REL-MRD-0033"
                                                                         << "45HC"
                                                                         << "PELLORY"
                                                                         << ""
                                                                         << "PELLORY";
        // The whole label is matched, not just the number. With the number alone the entry before
        // it would be found, and its PELLORY would be taken in place of DUN.
        QTest::newRow("the same number at another terminal") << "REL-MRD-0033 (DUN)"
                                                             << "REL-MRD-0033"
                                                             << "20GP"
                                                             << "DUN"
                                                             << "STREET TURN"
                                                             << "DUN (Dunmarsh Terminal)";
        // The number is still cut out of the label, giving REL-MRD-0099, but without an entry
        // there is nothing to take over for size, from location or release type.
        QTest::newRow("no cached entry: the reference alone") << "REL-MRD-0099 (DUN)"
                                                              << "REL-MRD-0099"
                                                              << "45HC"
                                                              << "TAM"
                                                              << ""
                                                              << "TAM (Tamsel Terminal)";
    }
    void pickingAReference()
    {
        QFETCH(QString, label);
        QFETCH(QString, reference);
        QFETCH(QString, size);
        QFETCH(QString, from);
        QFETCH(QString, releaseType);
        QFETCH(QString, fromText);
        Rig r;
        // setSize stores only what is offered, and without this list 45HC would not be.
        r.app.updateContainerSizes({ConfigModal{"20GP"}, ConfigModal{"40HC"}, ConfigModal{"45HC"}});
        r.byLine.insert("MRD", ok(mrdReferences()));
        r.run(r.step->selectLine(0, "MRD"));
        // After the line, because selecting a line empties size and from location.
        r.step->setSize(0, "45HC");
        r.step->pickFromLocation(0, "TAM");
        QCOMPARE(r.text(0, S::FromLocationField), QStringLiteral("TAM (Tamsel Terminal)"));

        r.step->pickReference(0, label);
        const EquipmentData item = r.item(0);
        QCOMPARE(item.referenceNumber, reference);
        QCOMPARE(item.referenceNumberLabel, label);
        QCOMPARE(item.equipmentSize, size);
        QCOMPARE(item.fromLocation, from);
        QCOMPARE(item.releaseType, releaseType);
        QCOMPARE(item.line, QStringLiteral("MRD"));
        QCOMPARE(r.text(0, S::ReferenceField), label);
        QCOMPARE(r.text(0, S::FromLocationField), fromText);
    }

    void selectingALineEmptiesTheRelease()
    {
        Rig r;
        r.app.updateContainerSizes({ConfigModal{"40HC"}});
        r.byLine.insert("MRD", ok(mrdReferences()));
        r.run(r.step->selectLine(0, "MRD"));
        r.step->pickReference(0, "REL-MRD-0012 (DUN)");
        // setText changes only the text on the card. textEdited is what writes it into the item,
        // as the view does after each edit.
        r.setText(0, S::MaxWeightField, "30480");
        r.step->textEdited(0, S::MaxWeightField);
        QCOMPARE(r.item(0).equipmentSize, QStringLiteral("40HC"));

        // The same line again: reference, size and from location go; the weights stay.
        r.run(r.step->selectLine(0, "MRD"));
        // The copy taken here does not follow the visit, so it is read again after clearLine
        // below.
        EquipmentData item = r.item(0);
        QCOMPARE(item.line, QStringLiteral("MRD"));
        QCOMPARE(item.lineLabel, QStringLiteral("MRD (Meridian Ocean Lines)"));
        QCOMPARE(item.referenceNumber, QString());
        QCOMPARE(item.referenceNumberLabel, QString());
        QCOMPARE(item.equipmentSize, QString());
        QCOMPARE(item.fromLocation, QString());
        QCOMPARE(item.maxWeight, QStringLiteral("30480"));
        QCOMPARE(r.text(0, S::ReferenceField), QString());
        QCOMPARE(r.text(0, S::FromLocationField), QString());
        QCOMPARE(r.text(0, S::LineField), QStringLiteral("MRD (Meridian Ocean Lines)"));
        // Cached: no second request.
        QCOMPARE(r.linesAsked(), QStringList{"MRD"});

        // The clear button empties the line too, and asks nothing.
        r.step->pickReference(0, "REL-MRD-0012 (DUN)");
        r.step->clearLine(0);
        item = r.item(0);
        QCOMPARE(item.line, QString());
        QCOMPARE(item.lineLabel, QString());
        QCOMPARE(item.referenceNumber, QString());
        QCOMPARE(item.equipmentSize, QString());
        QCOMPARE(item.fromLocation, QString());
        QCOMPARE(r.text(0, S::LineField), QString());
        QCOMPARE(r.text(0, S::ReferenceField), QString());
        // An emptied line takes the reference field out of use, as on a card that never had one.
        QVERIFY(!r.step->referenceEnabled(0));
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(r.linesAsked(), QStringList{"MRD"});
    }

    void typedTexts_data()
    {
        // An int, because textEdited takes the field as a number; setText needs the enum, hence
        // the cast in the test.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        // The key under which toMap() lists the member to be compared.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("from location: a code in small letters") << int(S::FromLocationField) << "dun"
                                                                << "fromLocation"
                                                                << "DUN";
        QTest::newRow("from location: a display text in any case")
            << int(S::FromLocationField) << "  pel (PELLORY terminal) "
            << "fromLocation"
            << "PEL";
        QTest::newRow("from location: unlisted, trimmed") << int(S::FromLocationField) << " Gravel Pit "
                                                          << "fromLocation"
                                                          << "Gravel Pit";
        // A part of a code is a suggestion at most. Typing "DU" on the way to "DUN" must not store
        // a terminal the driver has not named.
        QTest::newRow("from location: a part of a code") << int(S::FromLocationField) << "DU"
                                                         << "fromLocation"
                                                         << "DU";
        // One edit of the reference writes two members: the code without its brackets, and the
        // label exactly as typed. This row and the next look at one each.
        QTest::newRow("reference: its code") << int(S::ReferenceField) << "REL-9 (DUN)"
                                             << "referenceNumber"
                                             << "REL-9";
        QTest::newRow("reference: its label untrimmed") << int(S::ReferenceField) << " REL-9 (DUN)"
                                                        << "referenceNumberLabel"
                                                        << " REL-9 (DUN)";
        QTest::newRow("max weight") << int(S::MaxWeightField) << "30480"
                                    << "maxWeight"
                                    << "30480";
        QTest::newRow("tare") << int(S::TareField) << "3900"
                              << "tare"
                              << "3900";
        QTest::newRow("seal") << int(S::SealField) << "SL-1, SL-2"
                              << "sealNumber"
                              << "SL-1, SL-2";
        // The line waits for a pick, since selecting one also empties the release. A typed line
        // reaches the item only when Continue copies the card.
        QTest::newRow("the line: nothing until a pick") << int(S::LineField) << "MRD"
                                                        << "line"
                                                        << "";
        // The number stays what was looked up while the driver types.
        QTest::newRow("the number: nothing") << int(S::NumberField) << "ABCU1"
                                             << "equipmentNumber" << valid;
    }
    void typedTexts()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        Rig r;
        r.setText(0, S::Field(field), typed);
        r.step->textEdited(0, field);
        QCOMPARE(r.item(0).toMap().value(key).toString(), stored);
    }

    void eachEditCopiesTheItemStoredNow()
    {
        Rig r;
        r.app.updateContainerSizes({ConfigModal{"40HC"}});
        // A lookup result lands while the card shows its older item.
        EquipmentData found = r.item(0);
        found.customerName = "WTE";
        found.referenceNumber = "BKG-1";
        found.isScheduled = true;
        // Written straight into the visit, behind the step's back. Every edit below must start
        // from this item; one that started from an older copy would wipe out the customer, the
        // booking and the schedule mark.
        r.visit.updateEquipmentAtIndex(0, found);

        // Four different ways of editing follow, each with its own write to the visit: a typed
        // text, the size, the status and a from location.
        r.setText(0, S::TareField, "3900");
        r.step->textEdited(0, S::TareField);
        r.step->setSize(0, "40HC");
        r.step->setStatus(0, "LOADED");
        r.step->pickFromLocation(0, "DUN");
        const EquipmentData item = r.item(0);
        QCOMPARE(item.customerName, QStringLiteral("WTE"));
        QCOMPARE(item.referenceNumber, QStringLiteral("BKG-1"));
        QVERIFY(item.isScheduled);
        QCOMPARE(item.tare, QStringLiteral("3900"));
        QCOMPARE(item.equipmentSize, QStringLiteral("40HC"));
        QCOMPARE(item.equipmentStatus, QStringLiteral("LOADED"));
        QCOMPARE(item.fromLocation, QStringLiteral("DUN"));
        // Clearing is an edit like the others: the from location goes from item and field, and the
        // rest of the looked-up item stays.
        r.step->clearFromLocation(0);
        QCOMPARE(r.item(0).fromLocation, QString());
        QCOMPARE(r.text(0, S::FromLocationField), QString());
        QCOMPARE(r.item(0).customerName, QStringLiteral("WTE"));
    }

    void sizes()
    {
        Rig r;
        QSignalSpy changed(r.step.data(), &S::sizeChoicesChanged);
        // These three stand in until the app has a list of sizes.
        QCOMPARE(r.step->sizeChoices(), QStringList({"20", "40", "45"}));
        r.step->setSize(0, "40");
        QCOMPARE(r.item(0).equipmentSize, QStringLiteral("40"));
        QCOMPARE(r.step->shownSize(r.item(0).equipmentSize, r.step->sizeChoices()), QStringLiteral("40"));
        // Not offered: not stored.
        r.step->setSize(0, "99");
        QCOMPARE(r.item(0).equipmentSize, QStringLiteral("40"));
        r.app.updateContainerSizes({ConfigModal{"20GP"}, ConfigModal{"40HC"}});
        QVERIFY(!changed.isEmpty());
        QCOMPARE(r.step->sizeChoices(), QStringList({"20GP", "40HC"}));
        // A stored size that is no choice shows the hint.
        QCOMPARE(r.step->shownSize(r.item(0).equipmentSize, r.step->sizeChoices()), QString());
        // An empty size is accepted although it is not in the list; this is how a size is taken
        // back.
        r.step->setSize(0, "");
        QCOMPARE(r.item(0).equipmentSize, QString());
        // Bad indices change nothing.
        r.step->setSize(5, "20GP");
        r.step->pickReference(-1, "X");
        r.step->textEdited(3, S::TareField);
        r.step->clearLine(9);
        QCOMPARE(r.visit.equipmentList().size(), 1);
    }

    // Continue.

    void continueChecks_data()
    {
        QTest::addColumn<QList<EquipmentData>>("items");
        QTest::addColumn<QString>("toast"); // empty: passes on to the check

        // Passes every check. Each item below takes one thing away from it, so a failing row
        // points to a single check.
        EquipmentData complete = lookedUp();
        complete.equipmentSize = "40HC";
        complete.line = "MRD";
        complete.referenceNumber = "REL-MRD-0012";
        complete.maxWeight = "30480";
        complete.tare = "3900";
        EquipmentData noSize = complete;
        noSize.equipmentSize.clear();
        // Both weights are gone, to show which of the two is asked for first.
        EquipmentData noWeights = complete;
        noWeights.maxWeight.clear();
        noWeights.tare.clear();
        EquipmentData noTare = complete;
        noTare.tare.clear();
        EquipmentData noLine = complete;
        noLine.line.clear();
        EquipmentData noReference = complete;
        noReference.referenceNumber.clear();
        EquipmentData half = complete;
        half.equipmentStatus = "HALF";
        EquipmentData notLookedUp = complete;
        notLookedUp.isLookedUp = false;
        EquipmentData noNumber = complete;
        noNumber.equipmentNumber = "   ";
        // Has a size but no line, reference or weights, which for a loaded container is enough to
        // reach the submission check.
        EquipmentData loadedBare = lookedUp(valid, "LOADED");
        loadedBare.equipmentSize = "40HC";
        EquipmentData fullBare = loadedBare;
        fullBare.equipmentStatus = "full";

        // The toast ends with the container's number counted from 1, so a fault in the item at
        // index 1 reads "2".
        QTest::newRow("only the second without a size") << QList<EquipmentData>{complete, noSize} << T::needSize + "2";
        QTest::newRow("EMPTY without weights: max weight first")
            << QList<EquipmentData>{noWeights} << T::needMaxWeight + "1";
        QTest::newRow("EMPTY without tare") << QList<EquipmentData>{noTare} << T::needTare + "1";
        QTest::newRow("EMPTY without line") << QList<EquipmentData>{noLine} << T::needLine + "1";
        QTest::newRow("EMPTY without reference") << QList<EquipmentData>{noReference} << T::needReference + "1";
        QTest::newRow("an unknown status") << QList<EquipmentData>{complete, half} << T::needStatus + "2";
        QTest::newRow("not validated") << QList<EquipmentData>{notLookedUp} << T::needValidation + "1";
        QTest::newRow("a blank number") << QList<EquipmentData>{complete, noNumber} << T::needNumber + "2";
        // The containers are checked one after another. The missing weight of the first is
        // reported although the second lacks even its number.
        QTest::newRow("the first failure wins") << QList<EquipmentData>{noWeights, noNumber} << T::needMaxWeight + "1";
        QTest::newRow("LOADED and FULL need no line, reference or weights")
            << QList<EquipmentData>{loadedBare, fullBare} << "";
        QTest::newRow("complete") << QList<EquipmentData>{complete} << "";
    }
    void continueChecks()
    {
        QFETCH(QList<EquipmentData>, items);
        QFETCH(QString, toast);
        Rig r(items);
        r.passingCheck();
        // Collects the notices from here on, so it has to exist before Continue runs.
        Notices seen;
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        QVERIFY(r.continueToReview());
        if (toast.isEmpty()) {
            // One run covers the whole visit, also with two containers in it.
            QCOMPARE(r.checks, 1);
            QCOMPARE(moves.size(), 1);
            QVERIFY(seen.seen.isEmpty());
        } else {
            QCOMPARE(seen.seen, QStringList{"toast: " + toast});
            // A toast means the submission check was not started, so a card that is plainly
            // incomplete costs no request.
            QCOMPARE(r.checks, 0);
            QCOMPARE(moves.size(), 0);
        }
        QVERIFY(openAlerts().isEmpty());
        QVERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(!r.step->isLoading());
    }

    void continueCopiesTheCardsIntoTheItems()
    {
        // LOADED, so that no weights are asked for, and marked as a turnaround, which Continue
        // turns into confirmTurnAround. The OLD values show that a text on the card wins over the
        // stored one.
        EquipmentData turnaround = lookedUp("HLXU4402150", "LOADED");
        turnaround.isTurnaround = true;
        turnaround.equipmentSize = "40HC";
        turnaround.line = "OLD";
        turnaround.referenceNumber = "OLD-REF";
        turnaround.fromLocation = "OLD-LOC";
        EquipmentData keeps = lookedUp(valid, "LOADED");
        keeps.equipmentSize = "20GP";
        keeps.line = "HLX";
        keeps.referenceNumber = "BKG-2";
        keeps.fromLocation = "PEL";
        Rig r({turnaround, keeps});
        r.passingCheck();
        r.setText(0, S::NumberField, " HLXU4402150 ");
        // With a blank at its end: the code comes out clean as "MRD", while the label is kept as
        // typed.
        r.setText(0, S::LineField, "MRD (Meridian Ocean Lines) ");
        r.setText(0, S::ReferenceField, "BKG-1 (DUN)");
        r.setText(0, S::MaxWeightField, " 30480 ");
        r.setText(0, S::TareField, " 3900");
        r.setText(0, S::SealField, " SL1 ");
        r.setText(0, S::FromLocationField, "DUN (Dunmarsh Terminal)");
        // Card 2's empty texts keep its line, reference and from location.
        for (S::Field f : {S::LineField, S::ReferenceField, S::FromLocationField})
            r.setText(1, f, "");
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        QVERIFY(r.continueToReview());
        QCOMPARE(moves.size(), 1);

        const EquipmentData a = r.item(0);
        QCOMPARE(a.equipmentNumber, QStringLiteral("HLXU4402150"));
        QCOMPARE(a.line, QStringLiteral("MRD"));
        QCOMPARE(a.lineLabel, QStringLiteral("MRD (Meridian Ocean Lines) "));
        QCOMPARE(a.referenceNumber, QStringLiteral("BKG-1"));
        QCOMPARE(a.referenceNumberLabel, QStringLiteral("BKG-1 (DUN)"));
        QCOMPARE(a.maxWeight, QStringLiteral("30480"));
        QCOMPARE(a.tare, QStringLiteral("3900"));
        QCOMPARE(a.sealNumber, QStringLiteral("SL1"));
        QCOMPARE(a.fromLocation, QStringLiteral("DUN"));
        QVERIFY(a.confirmTurnAround);
        const EquipmentData b = r.item(1);
        QCOMPARE(b.line, QStringLiteral("HLX"));
        // The empty text wrote neither a line nor a label, so the label the item never had stays
        // empty.
        QCOMPARE(b.lineLabel, QString());
        QCOMPARE(b.referenceNumber, QStringLiteral("BKG-2"));
        QCOMPARE(b.fromLocation, QStringLiteral("PEL"));
        QVERIFY(!b.confirmTurnAround);
    }

    void theCheckStopsTheDriver_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lineText"); // typed, never picked
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("reason");
        // The card lets a loaded container through without a line, but the submission check does
        // not. This is why the line is marked as required for every status.
        QTest::newRow("LOADED without a line")
            << "LOADED"
            << ""
            << "" << false << "Shipping Line is required and must come from the list.";
        QTest::newRow("a typed line that is not listed")
            << "LOADED"
            << "ZZZ (Nowhere Lines)"
            << "" << false << "Shipping Line must be selected from the list.";
        QTest::newRow("EMPTY with a reference the line does not list")
            << "EMPTY"
            << "MRD (Meridian Ocean Lines)"
            << "REL-MRD-0099" << false << "Reference Number must be selected from the list for empty containers.";
        // When the references cannot be read, the driver is stopped. An unverified reference does
        // not pass as if it had been found.
        QTest::newRow("EMPTY with the backend down")
            << "EMPTY"
            << "MRD (Meridian Ocean Lines)"
            << "REL-MRD-0012" << true << "Unable to verify Reference Number from the list right now. Please try again.";
    }
    void theCheckStopsTheDriver()
    {
        QFETCH(QString, status);
        QFETCH(QString, lineText);
        QFETCH(QString, reference);
        QFETCH(bool, down);
        QFETCH(QString, reason);
        // Line and reference are left out of the item and stand only in the texts. The EMPTY rows
        // would otherwise end in a toast, so reaching the alert shows that Continue took them from
        // the card.
        EquipmentData item = lookedUp(valid, status);
        item.equipmentSize = "40HC";
        item.maxWeight = "30480";
        item.tare = "3900";
        Rig r({item});
        r.byLine.insert("MRD", ok(mrdReferences()));
        r.setText(0, S::LineField, lineText);
        r.setText(0, S::ReferenceField, reference);
        if (down)
            BackendHttp::setBaseUrl(downUrl());
        // The overlay comes and goes within Continue, so the test records its signal instead of
        // looking at it afterwards.
        QSignalSpy overlay(LoadingOverlay::instance(), &LoadingOverlay::shown);
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        QVERIFY(r.continueToReview());
        QCOMPARE(openAlerts(), QStringList{"Container " + valid + ": " + reason});
        const QVariantMap alert =
            DialogHost::instance()->data(DialogHost::instance()->index(0), DialogHost::PropertiesRole).toMap();
        QCOMPARE(alert.value("type").toInt(), int(AlertType::error));
        QCOMPARE(alert.value("buttonTexts").toStringList(), QStringList{"OK"});
        QVERIFY(!overlay.isEmpty());
        QCOMPARE(overlay.first().first().toString(), T::validatingSelections);
        QVERIFY(!LoadingOverlay::instance()->busy());
        // Continue may still be waiting for the alert. Closing it lets the rest run, and only then
        // does it mean something that no move was requested.
        DialogHost::instance()->close(DialogHost::instance()->topId(), 0);
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(moves.size(), 0);
        // Only the copy changed the visit; the driver is still on the step and may try again.
        QCOMPARE(r.item(0).line, EquipmentTexts::extractCode(lineText));
        QCOMPARE(r.item(0).referenceNumber, reference);
        QCOMPARE(r.item(0).equipmentSize, QStringLiteral("40HC"));
        QVERIFY(!r.step->isLoading());
        QVERIFY(!r.step->isContinuing());
    }

    void aCheckThatThrowsShowsTheNotice_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::newRow("a standard exception") << true;
        QTest::newRow("anything else") << false;
    }
    void aCheckThatThrowsShowsTheNotice()
    {
        QFETCH(bool, standard);
        EquipmentData loaded = lookedUp(valid, "LOADED");
        // The size gets the container past the card's own checks; without it a toast would come
        // and the check would not run at all.
        loaded.equipmentSize = "40HC";
        Rig r({loaded});
        // The flag lives in the lambda object, not in the coroutine, and is read after the sleep.
        // The step must therefore keep the check for as long as it runs.
        r.step->setSubmissionCheck([standard](AppState *, QJsonArray) -> QCoro::Task<std::optional<QString>> {
            // Makes the check throw after it was suspended, so the exception comes back through
            // the awaited task and not straight out of the call.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (standard)
                throw std::runtime_error("reference list unreadable");
            // An int carries no message and is not caught as a std::exception. The notice then
            // ends in "unknown error".
            throw 42;
        });
        Notices seen;
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        QVERIFY(r.continueToReview());
        QCOMPARE(seen.seen, QStringList{"error: " + T::validationFailed +
                                        (standard ? QStringLiteral("reference list unreadable")
                                                  : QStringLiteral("unknown error"))});
        QCOMPARE(moves.size(), 0);
        QVERIFY(openAlerts().isEmpty());
        QVERIFY(!LoadingOverlay::instance()->busy());
        QVERIFY(!r.step->isLoading());
        QVERIFY(!r.step->isContinuing());
    }

    void aStatusFromTheScheduleIsSentAsWhatItNames()
    {
        // The schedule writes "empty ": the rows, the condition step and the in-gate body
        // must all take it as EMPTY.
        const QJsonObject record{{"equipmentNumber", "CSLU6004135"},
                                 {"equipmentStatus", "empty "},
                                 {"line", "MRD"},
                                 {"equipmentSize", "40HC"},
                                 {"maxWeight", 30480},
                                 {"tare", 3900},
                                 {"lastReferenceNumber", "REL-MRD-0012"}};
        // A record can be refused, so the result is tested before it is used.
        const Result<EquipmentData> scheduled = EquipmentData::fromSchedule(record, "CONTAINER");
        QVERIFY(scheduled);
        // Changes the two named members and keeps the rest. Both must arrive in the body at the
        // end.
        const EquipmentData item = scheduled->copyWith({.isDamaged = true, .releaseType = "EMPTY RELEASE"});
        Rig r({item});
        r.byLine.insert("MRD", ok(mrdReferences()));
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        // No check was set, so the real one runs: the reference must be in the answer for MRD, as
        // REL-MRD-0012 is.
        QVERIFY(r.continueToReview());
        QCOMPARE(moves.size(), 1);
        // The real check asked for the line's references.
        QCOMPARE(r.linesAsked(), QStringList{"MRD"});
        QCOMPARE(r.item(0).equipmentStatus, QStringLiteral("EMPTY"));
        // This asks about the status of the container; the item itself is filled.
        QVERIFY(r.item(0).isEmpty());

        const QJsonArray rows = r.visit.buildEquipmentDetailsList();
        QCOMPARE(rows.first().toObject().value("equipmentStatus").toString(), QStringLiteral("EMPTY"));
        // The rows are handed on as the visit builds them, so the test follows the status through
        // every stage up to the body.
        const Result<QJsonObject> body =
            DataFormatters::containerIngateV2Formatter(QJsonObject{{"containersList", rows}});
        QVERIFY2(body, qPrintable(body.error()));
        // The formatter sorts the rows by status into two lists. A container whose status was not
        // recognised would be missing from the second or turn up in this one.
        QCOMPARE(body->value("loadedContainerList").toArray().size(), 0);
        const QJsonArray empties = body->value("emptyContainerList").toArray();
        QCOMPARE(empties.size(), 1);
        QCOMPARE(empties.first().toObject().value("isDamaged"), QJsonValue(true));
        QCOMPARE(empties.first().toObject().value("releaseType"), QJsonValue("EMPTY RELEASE"));
        QCOMPARE(empties.first().toObject().value("referenceNumber"), QJsonValue("REL-MRD-0012"));
    }

    void aDoubleTapRunsOneCheck()
    {
        EquipmentData complete = lookedUp();
        complete.equipmentSize = "40HC";
        complete.line = "MRD";
        complete.referenceNumber = "REL-MRD-0012";
        complete.maxWeight = "30480";
        complete.tare = "3900";
        Rig r({complete});
        // Held, so that the check is surely still running when the other taps come.
        r.byLine.insert("MRD", ok(mrdReferences()).heldUntilReleased());
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        r.step->forward();
        QVERIFY(r.backend.waitForHeld());
        QVERIFY(r.step->isLoading());
        QCOMPARE(LoadingOverlay::instance()->status(), T::validatingSelections);
        // More taps, Validate and add while the check runs: nothing.
        r.step->forward();
        r.step->forward();
        r.step->validateContainerNumber(0);
        r.step->addContainer();
        // addContainer would have made it two.
        QCOMPARE(r.visit.equipmentList().size(), 1);
        QCOMPARE(r.backend.release(), 1);
        QTRY_COMPARE(moves.size(), 1);
        // The wait above ends with the first move. This one gives a second run the time to appear
        // before the count is repeated.
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(moves.size(), 1);
        // Counts requests of every kind, so it also shows that Validate started no lookup.
        QCOMPARE(r.backend.requests().size(), 1);
        QVERIFY(!r.step->isLoading());
    }

    void aLateCheckAnswerCallsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the step is destroyed") << "destroy";
        QTest::newRow("Back") << "back";
        QTest::newRow("the step left the screen") << "retire";
    }
    void aLateCheckAnswerCallsNothing()
    {
        QFETCH(QString, how);
        EquipmentData complete = lookedUp();
        complete.equipmentSize = "40HC";
        complete.line = "MRD";
        complete.referenceNumber = "REL-MRD-0099"; // not listed: the check would stop it
        complete.maxWeight = "30480";
        complete.tare = "3900";
        Rig r({complete});
        r.byLine.insert("MRD", ok(mrdReferences()).heldUntilReleased());
        Notices seen;
        QSignalSpy moves(r.step.data(), &FlowStep::continueRequested);
        QSignalSpy backs(r.step.data(), &FlowStep::backRequested);
        // Starts Continue without waiting for it; the check then stands still at the held answer.
        r.step->forward();
        QVERIFY(r.backend.waitForHeld());
        if (how == "destroy") {
            delete r.step.data();
            // Destroying the step takes the overlay down at once, before the answer is released.
            // It covers the screen, and no step would be left to remove it.
            QVERIFY(!LoadingOverlay::instance()->busy());
        } else if (how == "back") {
            r.step->back();
            QCOMPARE(backs.size(), 1);
        } else {
            r.step->retire();
        }
        // The answer is still delivered. It would make the check refuse the reference, so the
        // missing alert proves that the result was dropped and not merely that it was good.
        QCOMPARE(r.backend.release(), 1);
        QVERIFY(FakeIdle::wait(&r.backend));
        QCOMPARE(moves.size(), 0);
        QVERIFY(openAlerts().isEmpty());
        QVERIFY(seen.seen.isEmpty());
        QVERIFY(!LoadingOverlay::instance()->busy());
        // Null in the row that destroyed the step. In the other rows Continue must still come to
        // its end, or the step would count as continuing for good.
        if (r.step)
            QTRY_VERIFY(!r.step->isContinuing());
    }

    // The marks, the reference hint and the fields shown follow the status as Continue
    // does: what a card marks required is what Continue asks for.
    void theCardFollowsTheStatus_data()
    {
        // The item has a size and a line but no reference or weights, so an EMPTY card fails at
        // the reference, which is asked for before the weights.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("details");  // reference, max weight and tare required
        QTest::addColumn<bool>("loaded");   // the seal shows, the from location does not
        QTest::addColumn<QString>("toast"); // Continue without reference and weights
        QTest::newRow("EMPTY") << "EMPTY" << true << false << T::needReference + "1";
        // Blanks and small letters count as EMPTY here too, so marks and checks cannot disagree
        // over the spelling.
        QTest::newRow("empty, as the backend wrote it") << " empty " << true << false << T::needReference + "1";
        QTest::newRow("LOADED") << "LOADED" << false << true << "";
        QTest::newRow("FULL") << "full" << false << true << "";
        // Without a status neither set of rules applies: nothing but number and line is marked,
        // the seal is hidden and the from location shows. Continue asks for the status first.
        QTest::newRow("no status") << "" << false << false << T::needStatus + "1";
    }
    void theCardFollowsTheStatus()
    {
        QFETCH(QString, status);
        QFETCH(bool, details);
        QFETCH(bool, loaded);
        QFETCH(QString, toast);
        EquipmentData item = lookedUp(valid, status);
        item.equipmentSize = "40HC";
        item.line = "MRD";
        Rig r({item});
        QVERIFY(r.step->fieldRequired(0, S::NumberField));
        // Also for LOADED, where no toast asks for it: the submission check does.
        QVERIFY(r.step->fieldRequired(0, S::LineField));
        for (const S::Field f : {S::ReferenceField, S::MaxWeightField, S::TareField})
            QCOMPARE(r.step->fieldRequired(0, f), details);
        QVERIFY(!r.step->fieldRequired(0, S::SealField));
        QVERIFY(!r.step->fieldRequired(0, S::FromLocationField));
        QCOMPARE(r.step->referenceHint(0), details ? T::referenceHint : T::optionalReferenceHint);
        QCOMPARE(r.step->fieldShown(0, S::SealField), loaded);
        // Seal and from location exclude each other; exactly one of them is on the card.
        QCOMPARE(r.step->fieldShown(0, S::FromLocationField), !loaded);
        QVERIFY(r.step->fieldShown(0, S::MaxWeightField));
        // No card there: nothing marked.
        QVERIFY(!r.step->fieldRequired(1, S::ReferenceField));

        // The rows that pass the card's checks must not depend on the backend, so the submission
        // check is replaced.
        r.passingCheck();
        Notices seen;
        QVERIFY(r.continueToReview());
        QCOMPARE(seen.seen, toast.isEmpty() ? QStringList() : QStringList{"toast: " + toast});
        QTRY_VERIFY(!r.step->isContinuing());
    }

    // In a window.

    void theCardInAWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void theCardInAWindow()
    {
        QFETCH(QSize, size);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        Backend b;
        // Held until the test has seen the card in the state of a loading line.
        b.byLine.insert("MRD", ok(mrdReferences()).heldUntilReleased());
        FramedStepRig rig;
        rig.visit.updateEquipmentType(EquipmentType::container);
        fillLists(rig.app);
        rig.app.updateContainerSizes(
            {ConfigModal{"20GP"}, ConfigModal{"40GP"}, ConfigModal{"40HC"}, ConfigModal{"45HC"}});
        QVERIFY2(rig.load(size, 5), qPrintable(rig.h.errors()));
        auto *step = qobject_cast<S *>(rig.show(StepKind::ContainerIngate));
        QVERIFY(step);

        // A number found nowhere with a right check digit: the card opens, EMPTY.
        step->cards()->setText(0, S::NumberField, valid);
        // No route is set for the lookups, so they get the 404 of the handler, and the number
        // counts as found nowhere.
        QVERIFY(rig.tap("validate_0"));
        QTRY_VERIFY(rig.find("containerDetails_0")->isVisible());
        QTRY_VERIFY(!step->isValidating());
        QVERIFY(rig.shows("containerFromLocation_0"));
        QVERIFY(!rig.find("containerSeal_0")->isVisible());
        // The red mark of a field is on the label above it.
        const auto marked = [&rig](const char *field) {
            // Goes up to the parent of the field and takes its first child. This holds as long as
            // the label is the first item there; another item placed before it would be read in
            // its place.
            return rig.find(QString::fromLatin1(field))
                ->parentItem()
                ->childItems()
                .first()
                ->property("required")
                .toBool();
        };
        QVERIFY(marked("containerReference_0") && marked("containerMaxWeight_0") && marked("containerTare_0"));
        QVERIFY(marked("containerLine_0"));
        QCOMPARE(rig.find("containerReference_0")->property("hint").toString(), T::referenceHint);

        // The reference field takes no input until the card has a line.
        QQuickItem *reference = rig.find("containerReference_0");
        // The control is what gets enabled or disabled, the input inside it is what takes the
        // focus. The test needs both.
        QQuickItem *referenceInput = ScreenRig::below(reference, "kioskTextInput");
        QVERIFY(reference && referenceInput);
        QVERIFY(!reference->isEnabled());
        // The tap itself is carried out; it just must not bring the focus to a disabled field.
        QVERIFY(rig.tap(referenceInput));
        QVERIFY(!referenceInput->hasActiveFocus());

        // The line list: every line on focus.
        QQuickItem *lineInput = ScreenRig::below(rig.find("containerLine_0"), "kioskTextInput");
        QVERIFY(rig.tap(lineInput));
        // Rows count from 0, so this one is the third and last of the app's lines.
        QVERIFY(rig.shows("pickRow_2"));
        QCOMPARE(rig.find("pickRow_0")->property("label").toString(), QStringLiteral("MRD (Meridian Ocean Lines)"));
        rig.screenshot("container_card_empty_line_list_" + tag);
        QVERIFY(rig.tap("pickRow_0"));
        QVERIFY(b.backend.waitForHeld());
        QTRY_COMPARE(rig.visit.equipmentList().at(0).line, QStringLiteral("MRD"));
        QCOMPARE(ScreenRig::below(rig.find("containerLine_0"), "kioskTextInput")->property("text").toString(),
                 QStringLiteral("MRD (Meridian Ocean Lines)"));

        // Enabled now; while the line loads, the busy overlay keeps the driver waiting.
        QTRY_VERIFY(reference->isEnabled());
        QVERIFY(LoadingOverlay::instance()->busy());
        QVERIFY(step->referenceSuggestions(0, "").isEmpty());
        // The answer comes: the reference list offers the line's references.
        QCOMPARE(b.backend.release(), 1);
        QTRY_VERIFY(!LoadingOverlay::instance()->busy());
        // The overlay covers the card while it is busy. A frame is awaited after it ended, so the
        // tap below reaches the field.
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(rig.tap(referenceInput));
        QTRY_VERIFY(referenceInput->hasActiveFocus());
        // The fourth row, so all four references are offered, also the number that occurs twice.
        QVERIFY(rig.shows("pickRow_3"));
        QCOMPARE(rig.find("pickRow_0")->property("label").toString(), QStringLiteral("REL-MRD-0012 (DUN)"));
        QCOMPARE(rig.find("pickRow_1")->property("label").toString(), QStringLiteral("REL-MRD-0019"));
        rig.screenshot("container_card_empty_reference_list_" + tag);
        QVERIFY(rig.tap("pickRow_0"));
        QTRY_COMPARE(rig.visit.equipmentList().at(0).referenceNumber, QStringLiteral("REL-MRD-0012"));
        // The pick filled the size from the first entry of containerSizes, and the from location
        // checked next from releaseTerminal, though the driver touched neither.
        QTRY_COMPARE(rig.text("choiceDropDownText"), QStringLiteral("40HC"));
        QCOMPARE(ScreenRig::below(rig.find("containerFromLocation_0"), "kioskTextInput")->property("text").toString(),
                 QStringLiteral("DUN (Dunmarsh Terminal)"));
        QVERIFY(rig.gone("pickList"));

        // Typing a weight writes it (digits only).
        QQuickItem *maxInput = ScreenRig::below(rig.find("containerMaxWeight_0"), "kioskTextInput");
        maxInput->forceActiveFocus();
        // The letter in the middle is dropped by the field and the digits after it still go in,
        // which leaves 30480.
        Typing::type(rig.window(), "30a480");
        QTRY_COMPARE(rig.visit.equipmentList().at(0).maxWeight, QStringLiteral("30480"));

        // The keyboard goes with the focus; back at the top of the card.
        rig.find("containerTitle")->forceActiveFocus();
        QTRY_VERIFY(!rig.keyboardShown());
        // Typing further down may have scrolled the cards. The status buttons must be in view to
        // be tapped.
        rig.find("containerCards")->setProperty("contentY", 0);
        QVERIFY(rig.h.waitForFrame());

        // LOADED: the seal shows, the from location goes, and the size list opens.
        QVERIFY(rig.tap("status_LOADED"));
        QTRY_VERIFY(rig.find("containerSeal_0")->isVisible());
        QVERIFY(!rig.find("containerFromLocation_0")->isVisible());
        // The marks change with the status on the open card, without it being built anew.
        QVERIFY(!marked("containerReference_0") && !marked("containerMaxWeight_0") && !marked("containerTare_0"));
        QVERIFY(marked("containerLine_0"));
        QCOMPARE(rig.find("containerReference_0")->property("hint").toString(), T::optionalReferenceHint);
        QVERIFY(rig.h.waitForFrame());
        QVERIFY(rig.tap("choiceDropDownArea"));
        // The fourth of the four sizes set at the start; the row tapped below is the second, 40GP.
        QVERIFY(rig.shows("pickRow_3"));
        rig.screenshot("container_card_loaded_size_list_" + tag);
        QVERIFY(rig.tap("pickRow_1"));
        QTRY_COMPARE(rig.visit.equipmentList().at(0).equipmentSize, QStringLiteral("40GP"));
        QVERIFY(rig.gone("pickList"));

        // Everything to tap is inside the window and at least 44 px high.
        const QRect window(QPoint(0, 0), size);
        // The clear button can be found here because the line has a text. It has to lie inside the
        // window like the rest but is let off the height.
        for (const char *name : {"containerLine_0", "containerReference_0", "containerSize_0", "containerSeal_0",
                                 "containerMaxWeight_0", "containerTare_0", "typeAheadClear"}) {
            QQuickItem *item = rig.find(QString::fromLatin1(name));
            QVERIFY2(item, name);
            // Turned into window coordinates, so scrolling and nesting are taken into account. The
            // whole rectangle must lie inside, not just its middle.
            const QRect r = item->mapRectToScene(item->boundingRect()).toRect();
            QVERIFY2(window.contains(r), name);
            QVERIFY2(r.height() >= 44 || QByteArray(name) == "typeAheadClear",
                     qPrintable(QStringLiteral("%1 is %2 px high").arg(name).arg(r.height())));
        }
        rig.screenshot("container_card_loaded_" + tag);

        // The line's clear button empties the line; the reference field takes no input again.
        QQuickItem *clear = ScreenRig::below(rig.find("containerLine_0"), "typeAheadClear");
        QVERIFY(clear);
        QVERIFY(rig.tap(clear));
        QTRY_COMPARE(rig.visit.equipmentList().at(0).line, QString());
        // Emptied together with the line, since the reference was chosen from that line's list.
        QCOMPARE(rig.visit.equipmentList().at(0).referenceNumber, QString());
        QTRY_VERIFY(!reference->isEnabled());
        QCOMPARE(lineInput->property("text").toString(), QString());
        // With no text left there is nothing to clear, and the button is gone.
        QVERIFY(!ScreenRig::below(rig.find("containerLine_0"), "typeAheadClear"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; without that the test would not link.
QTEST_MAIN(TestContainerIngateCard)
#include "tst_container_ingate_card.moc"
