// The page router: the page table, the actions, the returning-from-review mark, the
// view keeping a page while its kind stays, and a new page taking no tap at once.
#include "app_state.h"
#include "navigation_helper.h"
#include "screen_rig.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>

using Kind = NavigationHelperState::PageKind;
// The kind column of pageTable_data() and the matching fetch in pageTable() carry this enumeration
// as a typed test value, so QMetaType has to know it.
Q_DECLARE_METATYPE(NavigationHelperState::PageKind)

class TestNavigationHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Feeds pageTable(): the inputs are page number, movement code and equipment code, and the
    // expected results are a kind and whether the page table has a matching row. The flag is
    // needed because ChooseService is both the proper answer for page 0 and the answer when
    // nothing matches, so the kind alone cannot tell the two apart.
    void pageTable_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("movement");
        QTest::addColumn<QString>("equipment");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("inTable");
        // Page 0 is the chooser whatever the codes say: OUT-GATE with TRAILER would lead to
        // TrailerOutgateReview on page 2, yet here it must not matter.
        QTest::newRow("0 any") << 0 << "OUT-GATE"
                               << "TRAILER" << Kind::ChooseService << true;
        QTest::newRow("1 in") << 1 << "IN-GATE"
                              << "" << Kind::IngateFlowController << true;
        QTest::newRow("1 out") << 1 << "OUT-GATE"
                               << "" << Kind::OutgateFlowController << true;
        QTest::newRow("1 yard") << 1 << "YARD-MOVE"
                                << "" << Kind::YardMoveFlowController << true;
        QTest::newRow("1 none") << 1 << ""
                                << "" << Kind::ChooseService << false;
        // Codes are matched by exact case. A lower-case movement finds no row, so the result is
        // the chooser with the flag false rather than IngateFlowController.
        QTest::newRow("1 lower") << 1 << "in-gate"
                                 << "" << Kind::ChooseService << false;
        QTest::newRow("2 in container") << 2 << "IN-GATE"
                                        << "CONTAINER" << Kind::ContainerIngateReview << true;
        QTest::newRow("2 in trailer") << 2 << "IN-GATE"
                                      << "TRAILER" << Kind::TrailerIngateReview << true;
        QTest::newRow("2 in straight") << 2 << "IN-GATE"
                                       << "STRAIGHT_TRUCK" << Kind::StraightTruckIngateReview << true;
        // Passenger vehicles share a single review kind for both directions; the OUT-GATE row
        // further down expects the same PassengerVehicleReview.
        QTest::newRow("2 in passenger") << 2 << "IN-GATE"
                                        << "PASSENGER_VEHICLE" << Kind::PassengerVehicleReview << true;
        QTest::newRow("2 in bobtail") << 2 << "IN-GATE"
                                      << "BOBTAIL" << Kind::TruckIngateReview << true;
        QTest::newRow("2 out container") << 2 << "OUT-GATE"
                                         << "CONTAINER" << Kind::ContainerOutgateReview << true;
        QTest::newRow("2 out trailer") << 2 << "OUT-GATE"
                                       << "TRAILER" << Kind::TrailerOutgateReview << true;
        QTest::newRow("2 out passenger") << 2 << "OUT-GATE"
                                         << "PASSENGER_VEHICLE" << Kind::PassengerVehicleReview << true;
        QTest::newRow("2 out straight") << 2 << "OUT-GATE"
                                        << "STRAIGHT_TRUCK" << Kind::StraightTruckOutgateReview << true;
        QTest::newRow("2 out bobtail") << 2 << "OUT-GATE"
                                       << "BOBTAIL" << Kind::TruckOutgateReview << true;
        // A yard move of a trailer is reviewed as ContainerOutgateReview, not as
        // TrailerOutgateReview, so the movement has to be considered along with the equipment.
        QTest::newRow("2 yard trailer") << 2 << "YARD-MOVE"
                                        << "TRAILER" << Kind::ContainerOutgateReview << true;
        QTest::newRow("2 none") << 2 << ""
                                << "CONTAINER" << Kind::ChooseService << false;
        QTest::newRow("999 container") << 999 << ""
                                       << "CONTAINER" << Kind::ReceiptScreen << true;
        QTest::newRow("999 trailer") << 999 << "IN-GATE"
                                     << "TRAILER" << Kind::ReceiptScreen << true;
        // Page 999 has a receipt screen for CONTAINER and TRAILER only among the equipment tried
        // here. STRAIGHT_TRUCK finds no row, which is the case
        // receiptsOfOtherEquipmentResetLater() follows through the state.
        QTest::newRow("999 straight") << 999 << "IN-GATE"
                                      << "STRAIGHT_TRUCK" << Kind::ChooseService << false;
        QTest::newRow("3") << 3 << "IN-GATE"
                           << "CONTAINER" << Kind::ChooseService << false;
        QTest::newRow("-1") << -1 << ""
                            << "" << Kind::ChooseService << false;
    }

    void pageTable()
    {
        QFETCH(int, page);
        QFETCH(QString, movement);
        QFETCH(QString, equipment);
        QFETCH(Kind, kind);
        QFETCH(bool, inTable);
        // Starts as the opposite of the expected value, so a pageFor() that forgets to write its
        // out parameter fails the second comparison, whether a match was expected or not.
        bool found = !inTable;
        QCOMPARE(NavigationHelperState::pageFor(page, movement, equipment, &found), kind);
        QCOMPARE(found, inTable);
    }

    // Every kind has a row, and its name comes from the enumeration.
    void everyKindHasARowAndItsName()
    {
        // Walks the enumeration through its meta-object, so a newly added kind is checked without
        // touching this test. If it has no row in the page table, the failure message gives its
        // key.
        const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
        for (int i = 0; i < kinds.keyCount(); ++i) {
            const auto kind = Kind(kinds.value(i));
            const auto &table = NavigationHelperState::pageTable();
            QVERIFY2(std::any_of(table.begin(), table.end(), [kind](const auto &row) { return row.kind == kind; }),
                     kinds.key(i));
            QCOMPARE(NavigationHelperState::nameOf(kind), QString(kinds.key(i)));
        }
        // One sample kind for each of the four roles; viewShowsEveryRow() relies on roleOf() to
        // decide which checks a page gets.
        QCOMPARE(NavigationHelperState::roleOf(Kind::ChooseService), NavigationHelperState::PageRole::Chooser);
        QCOMPARE(NavigationHelperState::roleOf(Kind::YardMoveFlowController), NavigationHelperState::PageRole::Flow);
        QCOMPARE(NavigationHelperState::roleOf(Kind::PassengerVehicleReview), NavigationHelperState::PageRole::Review);
        QCOMPARE(NavigationHelperState::roleOf(Kind::ReceiptScreen), NavigationHelperState::PageRole::Receipts);
    }

    void actions()
    {
        // The state is declared before the navigation object, here and in the tests below, so it
        // is destroyed after the object that was given its address.
        AppState s(nullptr);
        NavigationHelperState nav;
        nav.setAppState(&s);
        QCOMPARE(nav.pageKind(), Kind::ChooseService);
        // The movement has to be there before continueAction(): page 1 alone does not choose a
        // flow, the movement type does.
        s.updateMovementType("IN-GATE");
        nav.continueAction();
        QCOMPARE(s.page(), 1);
        QCOMPARE(nav.pageKind(), Kind::IngateFlowController);
        QVERIFY(!nav.returningFromReview());
        nav.toStart();
        QCOMPARE(s.page(), 0);
        // Goes back to page 1 directly, without setting the movement again. The
        // ContainerIngateReview expected below therefore also shows that toStart() left IN-GATE in
        // place.
        s.updatePageInfo(1);
        s.updateEquipmentType("CONTAINER");
        nav.toReview();
        QCOMPARE(nav.pageKind(), Kind::ContainerIngateReview);
    }

    void previousPassesTheMarkOnce()
    {
        AppState s(nullptr);
        s.updateMovementType("IN-GATE");
        s.updateEquipmentType("TRAILER");
        // The state already stands on the review page when it is handed over, so setAppState() has
        // to work out the kind from the present values instead of waiting for a change.
        s.updatePageInfo(2);
        NavigationHelperState nav;
        nav.setAppState(&s);
        QCOMPARE(nav.pageKind(), Kind::TrailerIngateReview);

        // Attached after the setup, so the count covers previous() alone. Setting the mark must
        // not send a notification of its own; otherwise page 2 would be rebuilt and could use up
        // the mark before page 1 sees it.
        QSignalSpy changes(&s, &AppState::changed);
        nav.previous();
        QCOMPARE(changes.count(), 1); // only the page change notifies
        QCOMPARE(s.page(), 1);
        QCOMPARE(nav.pageKind(), Kind::IngateFlowController);
        // The mark has moved: the navigation object holds it for the page just built, while the
        // state's own already reads false. The key stays in the equipment details even after that.
        QVERIFY(nav.returningFromReview());
        QVERIFY(!s.returningFromReview()); // consumed while building page 1
        QVERIFY(s.equipmentDetails().contains("returningFromReview"));
        // A notification without a page change builds again. The state has no mark left to pass
        // on, so the navigation object's copy drops to false and page 1 counts as returned to for
        // one build only.
        s.notify();
        QVERIFY(!nav.returningFromReview());
    }

    void receiptsDoneResets()
    {
        AppState s(nullptr);
        // The terminal is set so that the reset has something to spare: receiptsDone() must clear
        // the equipment and return to page 0, but keep the terminal.
        s.updateTerminal("Tamsel");
        s.updateEquipmentType("CONTAINER");
        s.setReceiptPdfUrls({"https://r/1.pdf"});
        s.updatePageInfo(999);
        NavigationHelperState nav;
        nav.setAppState(&s);
        QCOMPARE(nav.pageKind(), Kind::ReceiptScreen);
        QCOMPARE(nav.pdfUrls(), QStringList({"https://r/1.pdf"}));
        nav.receiptsDone();
        QCOMPARE(s.page(), 0);
        QCOMPARE(s.terminal(), QString("Tamsel"));
        QVERIFY(s.equipmentType().isEmpty());
    }

    void receiptsWithoutUrls()
    {
        // The receipt kind follows from page and equipment, not from the receipts themselves, so
        // the screen must also come up without any URL.
        AppState s(nullptr);
        s.updateEquipmentType("CONTAINER");
        s.updatePageInfo(999);
        NavigationHelperState nav;
        nav.setAppState(&s);
        QCOMPARE(nav.pageKind(), Kind::ReceiptScreen);
        QVERIFY(!nav.hasPdfUrls());
    }

    void receiptsOfOtherEquipmentResetLater()
    {
        AppState s(nullptr);
        s.updateTerminal("Dunmarsh");
        s.updateEquipmentType("STRAIGHT_TRUCK");
        NavigationHelperState nav;
        nav.setAppState(&s);
        s.updatePageInfo(999);
        // The chooser shows at once; the reset runs on the event loop, not inside the build.
        QCOMPARE(nav.pageKind(), Kind::ChooseService);
        // Still 999 here, because the reset is only queued. The next check has to spin the event
        // loop until the page becomes 0; a plain comparison would run too early.
        QCOMPARE(s.page(), 999);
        QTRY_COMPARE(s.page(), 0);
        QCOMPARE(s.terminal(), QString("Dunmarsh"));
        QVERIFY(s.equipmentType().isEmpty());
        QCOMPARE(nav.pageKind(), Kind::ChooseService);
    }

    void unknownPageChooserLeadsIntoTheFlow()
    {
        AppState s(nullptr);
        // Page 7 has no row in the table. Unlike the 999 case above, the way out tested here is
        // the user's own continueAction(), which must go to page 1 and not to 8.
        s.updatePageInfo(7);
        NavigationHelperState nav;
        nav.setAppState(&s);
        QCOMPARE(nav.pageKind(), Kind::ChooseService);
        nav.continueAction();
        // No movement type was set, so the check is on the page number and not on a flow kind.
        QCOMPARE(s.page(), 1);
    }

    void viewKeepsThePageWhileItsKindStays()
    {
        ScreenRig rig;
        QVERIFY(rig.loadItem("NavigationHelper { width: 1600; height: 800 }"));
        auto *loader = rig.find("pageLoader");
        QVERIFY(loader);
        // Object identity is what this test measures: the loader's item must be the same pointer
        // after a change that keeps the kind, and another one after a change of kind.
        QObject *first = loader->property("item").value<QObject *>();
        QVERIFY(first);
        AppState::instance()->updateLanguage("French"); // same kind: same page object
        QCOMPARE(loader->property("item").value<QObject *>(), first);
        // The movement goes in while page 0 still ignores it, so the step to page 1 resolves
        // straight to OutgateFlowController.
        AppState::instance()->updateMovementType("OUT-GATE");
        AppState::instance()->updatePageInfo(1);
        QObject *flow = loader->property("item").value<QObject *>();
        // The loader may have dropped the first page by now, so the old pointer is only compared,
        // never followed.
        QVERIFY(flow && flow != first);
        QCOMPARE(flow->objectName(), QString("outgateFlowController"));
        // Layout: 7 % margins left and right, 40 at the top.
        QCOMPARE(loader->x(), 1600 * 0.07);
        QCOMPARE(loader->y(), 40.0);
    }

    // Each row of the table shows its kind in the real view, with the actions of its role;
    // two kinds that share a placeholder still get a fresh page each.
    void viewShowsEveryRow()
    {
        // The view reads the shared state, so each row is played by changing the singleton while
        // one and the same view stays loaded.
        AppState *s = AppState::instance();
        ScreenRig rig;
        QVERIFY(rig.loadItem("NavigationHelper { width: 1600; height: 800 }"));
        auto *loader = rig.find("pageLoader");
        QObject *before = nullptr;
        // Empty until the first row is done. An empty optional equals no kind and the null page
        // pointer equals no page, so the identity checks below also hold for the first row.
        std::optional<Kind> beforeKind;
        for (const auto &row : NavigationHelperState::pageTable()) {
            const QString name = NavigationHelperState::nameOf(row.kind);
            // A row may leave the movement or the equipment open; it is then shown with a null
            // string, so nothing left by the row before it can help it match.
            s->updateMovementType(row.movement ? movementTypeCode(*row.movement) : QString());
            s->updateEquipmentType(row.equipment ? equipmentTypeCode(*row.equipment) : QString());
            // The page number goes last, once both codes are in place.
            s->updatePageInfo(row.page);
            QObject *page = loader->property("item").value<QObject *>();
            QVERIFY2(page, qPrintable(name));
            const NavigationHelperState::PageRole role = NavigationHelperState::roleOf(row.kind);
            if (row.kind == Kind::ChooseService) {
                QVERIFY(rig.find("chooseService"));
            } else if (row.kind == Kind::ReceiptScreen) {
                QCOMPARE(page->objectName(), QString("receiptScreen"));
                // Both sides are truth values: the page object must be kept exactly when the
                // previous row had the same kind. Two ReceiptScreen rows in succession share one
                // object, while coming from a different kind needs a new one.
                QVERIFY2((page == before) == (beforeKind == row.kind), qPrintable(name));
            } else if (role == NavigationHelperState::PageRole::Flow) {
                // The flows have their own pages, named after their kind.
                QCOMPARE(page->objectName(), name.at(0).toLower() + name.mid(1));
            } else if (role == NavigationHelperState::PageRole::Review) {
                // A review kind shows its page (named after its kind), or the review frame
                // with its own map until the page is built.
                const bool pending = page->objectName() == QLatin1String("pendingReview");
                // The two cases spell the name differently. The pending frame carries the kind's
                // name as it is, such as TruckOutgateReview, while a built page has it as object
                // name with a small first letter, truckOutgateReview.
                QCOMPARE(pending ? page->property("pageName").toString() : page->objectName(),
                         pending ? name : name.at(0).toLower() + name.mid(1));
                QVERIFY2((page == before) == (beforeKind == row.kind), qPrintable(name));
            } else {
                QVERIFY2(page->property("title").toString().startsWith(name), qPrintable(name));
                QVERIFY2((page == before) == (beforeKind == row.kind), qPrintable(name));
            }
            // Indexed by the number of the role, so the list must follow the order of PageRole:
            // index 2 is the review button, 3 the receipt one. A new role needs an entry here, or
            // at() goes out of range.
            const QString action = QStringList{"", "", "reviewPrevious", "receiptSkipButton"}.at(int(role));
            if (!action.isEmpty())
                QVERIFY2(rig.find(action), qPrintable(name + " " + action));
            before = page;
            beforeKind = row.kind;
        }
    }

    // The second tap of a double tap lands on a button of the page that the first one
    // brought: it does nothing, and a deliberate tap once the page settled does its work.
    void aNewPageTakesNoTapAtOnce_data()
    {
        // Each row goes from one page to another, taps the named button too early, then taps it
        // again. With 1, 2, reviewPrevious, 1 the early tap must leave page 2 standing and the
        // later one must lead back to page 1.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("then");
        QTest::addColumn<qint64>("after");
        // Three delays for two buttons make six rows. The longest, 450 ms, is the strictest, as
        // the new page must still be refusing taps then.
        for (qint64 ms : {80, 200, 450}) {
            QTest::addRow("review's previous, %lld ms", ms) << 1 << 2 << "reviewPrevious" << 1 << ms;
            QTest::addRow("receipt page's skip, %lld ms", ms) << 2 << 999 << "receiptSkipButton" << 0 << ms;
        }
    }

    void aNewPageTakesNoTapAtOnce()
    {
        QFETCH(int, from);
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(int, then);
        QFETCH(qint64, after);
        AppState *s = AppState::instance();
        s->updateMovementType("IN-GATE");
        // IN-GATE with CONTAINER has a row for pages 1, 2 and 999, so one setup serves both
        // buttons.
        s->updateEquipmentType("CONTAINER");
        s->updatePageInfo(from);
        ScreenRig rig;
        QVERIFY(rig.loadItem("NavigationHelper { width: 1600; height: 800 }"));
        // The page changes only after the view is loaded, so the button arrives on a live window,
        // as it does after a first tap.
        s->updatePageInfo(page);
        QVERIFY(rig.shows(button));
        // Taken once the button shows, and used for both taps, so that they differ in time and not
        // in place.
        const QPointF place = rig.centreOf(button);
        rig.tapAfter(after, place);
        // A frame passes before the check, which gives a wrongly accepted tap the chance to show
        // up as a page change.
        QVERIFY(rig.h.waitForFrame());
        QCOMPARE(s->page(), page);
        // The same spot must work now. Without this step the test would also pass if the tap had
        // missed the button or the button were dead.
        rig.tapAt(place);
        QTRY_COMPARE(s->page(), then);
    }
};

// The tests load QML items into a window, so they need the GUI application object this macro
// creates.
QTEST_MAIN(TestNavigationHelper)
#include "tst_navigation_helper.moc"
