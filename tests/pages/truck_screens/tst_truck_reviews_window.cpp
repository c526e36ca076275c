// The trailer, truck and straight-truck review pages in the kiosk's own window, as the
// router shows them for their kinds: the panels with their rows, no text cut and touch
// targets of at least 44 px (screenshots in English and Punjabi at two sizes), a confirm
// by taps that ends on the chooser without a receipt page, and previous through the router.
#include "app_state.h"
#include "fake_backend.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "navigation_helper.h"
#include "review_support.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "translations.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

namespace {

// The fakes of the window; they outlive it.
struct WindowFakes
{
    // Declared ahead of scope, which is built from it; members are destroyed in reverse, so the
    // scope ends while the backend still exists.
    FakeBackend backend;
    BackendScope scope{backend};
    FakePosition position;
    UpdateServiceScope update;
    GateRecorder gate;
};

// The order of the bases matters: WindowFakes is built before ScreenRig and destroyed after it, so
// the window can still reach its backend, position, updater and gate while it closes.
struct WindowRig : WindowFakes, ScreenRig
{
    // Answers are scripted before load() creates the window, so its first calls already find them.
    // The trailer and straight-truck movements set here are accepted; confirmByTaps relies on the
    // trailer out-gate one.
    WindowRig()
    {
        ReviewFixtures::serveReferenceLists(backend);
        ReviewFixtures::serveDefaults(backend);
        backend.on("Ingate/IngateMultipleEquipment", FakeResponse::json(ReviewFixtures::answer("trailerIngated")));
        backend.on("Outgate/OutgateMultipleEquipment", FakeResponse::json(ReviewFixtures::answer("trailerOutgated")));
        backend.on("Ingate/IngateStraightTruck", FakeResponse::json(ReviewFixtures::answer("straightTruckIngated")));
        backend.on("Outgate/OutgateStraightTruck", FakeResponse::json(ReviewFixtures::answer("straightTruckOutgated")));
    }
    // Fills the AppState singleton before the window loads, so the router finds the visit already
    // in place. A language has to be set before this call too. On false, the callers print
    // h.errors().
    bool load(const QJsonObject &visit, QSize size)
    {
        ReviewFixtures::apply(*AppState::instance(), visit);
        return loadWindow(size);
    }
    QQuickItem *router() const { return find("navigationHelper"); }
    // Asks the router afresh on each call, since the page it holds changes as the flow moves; null
    // when there is no router or it holds no page.
    QQuickItem *page() const { return router() ? router()->property("page").value<QQuickItem *>() : nullptr; }
    // Scrolls the page to its end, where its buttons are; true once a frame shows it.
    bool scrollToButtons()
    {
        auto *flick = page() ? page()->property("flickable").value<QQuickItem *>() : nullptr;
        if (!flick)
            return false;
        // The end is contentHeight less the visible height: 900 px of content in a 600 px view
        // scrolls to 300. Content of 500 px would give -100, which qMax turns into 0 so that a
        // short page stays at its top.
        flick->setProperty("contentY", qMax<qreal>(0, flick->property("contentHeight").toReal() - flick->height()));
        return h.waitForFrame();
    }
    QString rowValue(const QString &name) const
    {
        QQuickItem *row = find(name);
        return row ? row->property("value").toString() : QStringLiteral("<none>");
    }
};

// The straight-truck out-gate with seals that need splitting and a blank reference.
QJsonObject straightOutgate()
{
    // QJsonObject and QJsonArray hand out copies, so a changed row has to be put back level by
    // level: row into data, data into equipment, equipment into the visit. Leave out one step and
    // the change is lost. The new data array holds this one row only.
    QJsonObject visit = ReviewFixtures::visit("straightTruckOutgate");
    QJsonObject equipment = visit.value("equipment").toObject();
    QJsonObject row = equipment.value("data").toArray().first().toObject();
    // Both values test the display rules: the empty piece between the commas must vanish, giving
    // "S1, S2", and a reference of blanks alone must show as "-".
    row.insert("sealNumber", "S1,,S2");
    row.insert("referenceNumber", "  ");
    equipment.insert("data", QJsonArray{row});
    visit.insert("equipment", equipment);
    return visit;
}

QJsonObject visitNamed(const QString &name)
{
    return name == QLatin1String("straightTruckOutgate") ? straightOutgate() : ReviewFixtures::visit(name);
}

// Pairs the fixture name of a visit with the object name of the page the router must show for it.
// Both data functions loop over this list, so a pair added here gets screenshot and previous rows
// at once; its own row checks must be added in screenshots(), where the last else takes any
// unnamed visit.
const QList<std::pair<const char *, const char *>> kPages{
    {"trailerIngate", "trailerIngateReview"},
    {"trailerOutgate", "trailerOutgateReview"},
    {"truckIngate", "truckIngateReview"},
    {"truckOutgate", "truckOutgateReview"},
    {"straightTruckIngate", "straightTruckIngateReview"},
    {"straightTruckOutgate", "straightTruckOutgateReview"},
};

} // namespace

class TestTruckReviewsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenRig::startCase(10)); }
    // AppState and the other singletons outlive each rig; without this reset the language and
    // visit of one row would carry over into the next, such as Punjabi into an English row.
    void cleanup() { ScreenRig::resetSingletons(); }

    // Six pages, two languages and two sizes make 24 rows. The tag, for instance
    // "trailerIngateReview_English_1280x720", also goes into the screenshot's name, so it must
    // stay unique and usable in a file name.
    void screenshots_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const auto &[visit, page] : kPages)
            for (const char *language : {"English", "Punjabi"})
                for (QSize size : {QSize(1280, 720), QSize(1920, 1080)})
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1_%2_%3x%4").arg(page, language).arg(size.width()).arg(size.height())))
                        << visit << page << language << size;
    }
    void screenshots()
    {
        QFETCH(QString, visit);
        QFETCH(QString, page);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        WindowRig rig;
        // Set before the load, so the page is built in the tested language and not switched
        // afterwards.
        AppState::instance()->updateLanguage(language);
        QVERIFY2(rig.load(visitNamed(visit), size), qPrintable(rig.h.errors()));
        QVERIFY(rig.shows(page));
        // Text widths and button positions are only worth measuring once a frame has been laid
        // out.
        QVERIFY(rig.h.waitForFrame());
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        Screenshot::save(rig.h.grab(), "truck_review_" + tag);
        // Comes back empty when nothing is cut; otherwise its text becomes the failure message.
        const QString clipped = ReviewWindow::clippedText(rig.page(), size.width());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        QCOMPARE(rig.text("headerTitle"),
                 Translations::instance()->getTranslation("please_review_and_confirm", language));
        QCOMPARE(rig.rowValue("row_Company"), visit.startsWith("straight") ? QString("HBT (HARBOURLINE TRUCKING)")
                                                                           : QString("XYZ1 (SAMPLE HAULING)"));

        // Each page's own rows.
        const bool straight = visit.startsWith("straight");
        // Checks both directions: the details panel must exist on the two straight-truck pages and
        // must not exist on the other four.
        QCOMPARE(rig.find("straightTruckDetails") != nullptr, straight);
        if (visit == "trailerIngate") {
            QCOMPARE(rig.rowValue("row_Trailer Number"), QString("TRL58821"));
            QCOMPARE(rig.rowValue("row_Equipment Status"), QString("EMPTY"));
            // This row is built but hidden, so the test looks at isVisible(); find() has to return
            // an item here. The seal detail of the straight-truck in-gate is different: there the
            // item itself must be missing.
            QVERIFY(!rig.find("row_Chassis Number")->isVisible());
        } else if (visit == "trailerOutgate") {
            QCOMPARE(rig.rowValue("row_Seal Number(s)"), QString("SL1, SL2"));
            QCOMPARE(rig.rowValue("row_Reference #"), QString("BKG-1200"));
        } else if (visit == "truckIngate") {
            QCOMPARE(rig.rowValue("row_Chassis Number"), QString("ABC1, DEF2"));
            QCOMPARE(rig.rowValue("row_Customer"), QString("WTE"));
            QVERIFY(!rig.find("row_Trailer Number")->isVisible());
        } else if (visit == "truckOutgate") {
            QCOMPARE(rig.rowValue("row_Chassis Number"), QString("CHZ40021"));
            QCOMPARE(rig.rowValue("row_Customer"), QString("LGR"));
        } else if (visit == "straightTruckIngate") {
            QCOMPARE(rig.rowValue("row_Truck Number"), QString());
            QCOMPARE(rig.rowValue("detail_Equipment Number"), QString("ST900"));
            QCOMPARE(rig.rowValue("detail_Reference Number"), QString("BKG-4"));
            QVERIFY(!rig.find("detail_Seal Numbers"));
            QVERIFY(rig.showsText("Straight Truck Details"));
        } else {
            QCOMPARE(rig.rowValue("detail_Seal Numbers"), QString("S1, S2"));
            QCOMPARE(rig.rowValue("detail_Reference Number"), QString("-"));
            QCOMPARE(rig.rowValue("detail_Equipment Status"), QString("EMPTY"));
            QVERIFY(!rig.find("row_Seal Number(s)")->isVisible());
        }

        // The buttons stay at the foot, in the window before any scrolling.
        for (const char *name : {"reviewPrevious", "reviewConfirm"}) {
            // Measured in scene coordinates before scrollToButtons(), so a button that only comes
            // into view by scrolling fails here. The second loop repeats the measurement at the
            // end of the page and adds the 44 px minimum.
            QQuickItem *button = rig.find(name);
            const QRectF r = button->mapRectToScene(button->boundingRect());
            QVERIFY2(QRectF(QPointF(0, 0), QSizeF(size)).contains(r), name);
        }
        QVERIFY(rig.scrollToButtons());
        Screenshot::save(rig.h.grab(), "truck_review_" + tag + "_end");
        for (const char *name : {"reviewPrevious", "reviewConfirm"}) {
            QQuickItem *button = rig.find(name);
            const QRectF r = button->mapRectToScene(button->boundingRect());
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
            QVERIFY2(r.bottom() <= size.height() && r.right() <= size.width(), name);
            QVERIFY2(button->isEnabled(), name);
        }
        QCOMPARE(rig.text("reviewConfirm"), Translations::instance()->getTranslation("review_and_confirm", language));
    }

    // A trailer out-gate confirmed by taps: the success alert, and its OK ends on the chooser
    // with the visit reset; no receipt page comes.
    void confirmByTaps()
    {
        WindowRig rig;
        AppState *state = AppState::instance();
        QVERIFY2(rig.load(ReviewFixtures::visit("trailerOutgate"), {1280, 720}), qPrintable(rig.h.errors()));
        QVERIFY(rig.shows("trailerOutgateReview"));
        QVERIFY(rig.scrollToButtons());
        QVERIFY(rig.tap("reviewConfirm"));
        QVERIFY(ReviewAlerts::waitForAlert());
        QCOMPARE(ReviewAlerts::top().message, QString("Trailer TRL58821 Outgated Successfully!"));
        QVERIFY(rig.shows("alertButton_0"));
        QVERIFY(rig.h.waitForFrame());
        Screenshot::save(rig.h.grab(), "truck_review_trailer_outgated");
        QCOMPARE(rig.gate.calls.size(), 1);
        // While the success alert is open the movement has already been accepted, so a second
        // confirm must not be possible.
        QVERIFY(!rig.find("reviewConfirm")->isEnabled());
        // Read before OK is tapped, because the reset raises the counter by one; read afterwards,
        // it might already include that step.
        const quint64 generation = state->visitGeneration();
        QVERIFY(rig.tap("alertButton_0"));
        QVERIFY(rig.shows("chooseService"));
        QTRY_COMPARE(state->visitGeneration(), generation + 1);
        QCOMPARE(state->page(), 0);
        QVERIFY(!rig.find("receiptScreen"));
        // The chooser loads its lists once it appears. Waiting for the container sizes and an idle
        // overlay keeps the rig, and the backend in it, alive until those calls are done.
        QTRY_VERIFY_WITH_TIMEOUT(!state->containerSizes().isEmpty() && !LoadingOverlay::instance()->busy(), 5000);
    }

    void previous_data()
    {
        QTest::addColumn<QString>("visit");
        for (const auto &[visit, page] : kPages)
            QTest::newRow(page) << QString::fromLatin1(visit);
    }
    // previous marks the visit as returning and goes back to the flow's last step.
    void previous()
    {
        QFETCH(QString, visit);
        WindowRig rig;
        QVERIFY2(rig.load(visitNamed(visit), {1280, 720}), qPrintable(rig.h.errors()));
        QVERIFY(rig.scrollToButtons());
        QVERIFY(rig.tap("reviewPrevious"));
        // Polled, as the page index may change only after the tap has been handled.
        QTRY_COMPARE(AppState::instance()->page(), 1);
        // The page index alone would not tell a return from a first visit to the step, so the
        // router's own flag is checked as well.
        QVERIFY(rig.router()->property("state").value<NavigationHelperState *>()->returningFromReview());
    }
};

// QTEST_MAIN supplies main() with an application object. The moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestTruckReviewsWindow)
#include "tst_truck_reviews_window.moc"
