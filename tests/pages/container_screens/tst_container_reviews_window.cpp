// The two container review pages in the kiosk's own window, as the router shows them for
// their kinds: the table of three containers with its cells and sideways strip, no text
// cut and touch targets of at least 44 px (screenshots in English and Punjabi at two
// sizes); the loading overlay over the whole frame while the chain waits, so the top bar's
// Reset takes no tap; a reset that takes the page away mid-chain; previous per visit.
#include "after_acceptance.h"
#include "app_state.h"
#include "clock.h"
#include "container_review_rig.h"
#include "fake_idle.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fonts.h"
#include "navigation_helper.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "translations.h"

#include <QQuickItem>

namespace {
const QString ingatePath = QStringLiteral("Ingate/IngateMultipleEquipment");
const QString outgatePath = QStringLiteral("Outgate/OutgateMultipleEquipment");
const QString yardMovePath = QStringLiteral("YardMove/YardMoveMultipleEquipment");

// The fakes of the window; they outlive it.
struct WindowFakes
{
    FakeBackend backend;
    BackendScope scope{backend};
    FakePosition position;
    UpdateServiceScope update;
    GateRecorder gate;
    ManualClock clock;
};

struct WindowRig : WindowFakes, ScreenRig
{
    WindowRig()
    {
        ReviewFixtures::serveReferenceLists(backend);
        ReviewFixtures::serveDefaults(backend);
        backend.serveReceipts();
        for (const QString &path : {ingatePath, outgatePath, yardMovePath})
            backend.on(path, FakeResponse::json(ReviewFixtures::answer("ingateAccepted")));
        backend.on(receiptsPath, receiptAnswer({QJsonValue(backend.urlOf(FakeReceipts::a4).toString())}));
        ReviewController::setClock(&clock);
    }
    ~WindowRig()
    {
        clock.advance(AfterAcceptance::outgateReceiptWaitMs);
        QTest::qWaitFor([] { return AfterAcceptance::instance()->running() == 0; }, 5000);
        ReviewController::setClock(nullptr);
    }

    bool load(const QString &visit, QSize size)
    {
        ReviewFixtures::apply(*AppState::instance(), visit);
        return loadWindow(size);
    }
    QQuickItem *router() const { return find("navigationHelper"); }
    QQuickItem *page() const { return router() ? router()->property("page").value<QQuickItem *>() : nullptr; }
    // Scrolls the page to its end, where its buttons are; true once a frame shows it.
    bool scrollToButtons()
    {
        auto *flick = page() ? page()->property("flickable").value<QQuickItem *>() : nullptr;
        if (!flick)
            return false;
        flick->setProperty("contentY", qMax<qreal>(0, flick->property("contentHeight").toReal() - flick->height()));
        return h.waitForFrame();
    }
};

} // namespace

class TestContainerReviewsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenRig::startCase(10)); }

    void cleanup() { ScreenRig::resetSingletons(); }

    void screenshots_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const auto &[visit, page] : {std::pair{"containerIngateThree", "containerIngateReview"},
                                          std::pair{"containerOutgateThree", "containerOutgateReview"}})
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
        AppState::instance()->updateLanguage(language);
        QVERIFY2(rig.load(visit, size), qPrintable(rig.h.errors()));
        QVERIFY(rig.shows(page));
        QVERIFY(rig.shows("containerTable"));
        QVERIFY(rig.h.waitForFrame());
        Screenshot::save(rig.h.grab(), "container_review_" + QString::fromLatin1(QTest::currentDataTag()));

        QQuickItem *strip = rig.find("containerTableStrip");
        const QString clipped = ReviewWindow::clippedText(rig.page(), size.width(), strip);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        // The buttons stay at the foot, in the window before any scrolling.
        for (const char *name : {"reviewPrevious", "reviewConfirm"}) {
            QQuickItem *button = rig.find(name);
            const QRectF r = button->mapRectToScene(button->boundingRect());
            QVERIFY2(QRectF(QPointF(0, 0), QSizeF(size)).contains(r), name);
        }
        // The page scrolls down to its buttons.
        QVERIFY(rig.scrollToButtons());
        Screenshot::save(rig.h.grab(), "container_review_" + QString::fromLatin1(QTest::currentDataTag()) + "_end");
        for (const char *name : {"reviewPrevious", "reviewConfirm"}) {
            QQuickItem *button = rig.find(name);
            const QRectF r = button->mapRectToScene(button->boundingRect());
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
            QVERIFY2(r.bottom() <= size.height() && r.right() <= size.width(), name);
            QVERIFY(button->isEnabled());
        }
        QCOMPARE(rig.text("reviewConfirm"), Translations::instance()->getTranslation("review_and_confirm", language));

        // Three rows in list order; the header row over them.
        QCOMPARE(rig.text("containerHeader_0"), QString("Container Number"));
        QCOMPARE(rig.text("containerHeader_8"), QString("Damaged?"));
        const bool ingate = page == "containerIngateReview";
        QCOMPARE(rig.text("containerCell_0_0"), QString(ingate ? "MRDU2045189" : "MRDU3312079"));
        QCOMPARE(rig.text("containerCell_0_2"), QString(ingate ? "HLXU8122408" : "CSLU6004135"));
        QCOMPARE(rig.text("containerCell_8_0"), QString(ingate ? "N/A" : "No"));
        QCOMPARE(rig.text("containerCell_8_1"), QString(ingate ? "Yes" : "N/A"));
        QCOMPARE(rig.find("containerCell_8_2")->property("color").value<QColor>(),
                 QColor(ingate ? "#28A745" : "#BD1826"));
        QCOMPARE(rig.text("containerCell_1_2"), QString(ingate ? "N/A" : "40HC"));

        // The strip scrolls sideways when the table is wider than the page, and only then.
        const qreal overflow = strip->property("contentWidth").toReal() - strip->width();
        strip->setProperty("contentX", qMax<qreal>(0, overflow));
        QCOMPARE(strip->property("contentX").toReal(), qMax<qreal>(0, overflow));
        QCOMPARE(strip->property("interactive").toBool(), true);
    }

    // While the chain waits for the receipts the overlay covers the whole frame: the top
    // bar's Reset and the page's buttons take no tap. Its status reads on a card with a
    // turning ring over the page. Then the receipts page follows.
    void overlayCoversTheTopBar_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void overlayCoversTheTopBar()
    {
        QFETCH(QSize, size);
        WindowRig rig;
        QVERIFY2(rig.load("containerIngateThree", size), qPrintable(rig.h.errors()));
        QVERIFY(rig.shows("containerIngateReview"));
        QVERIFY(rig.scrollToButtons());
        QVERIFY(rig.tap("reviewConfirm"));
        QVERIFY(QTest::qWaitFor([] { return LoadingOverlay::instance()->status() == AfterAcceptance::preparingText; },
                                5000));
        QVERIFY(rig.shows("busyLayer"));
        QVERIFY(rig.shows("busyCard"));
        QCOMPARE(rig.text("busyStatus"), AfterAcceptance::preparingText);
        QQuickItem *card = rig.find("busyCard");
        QQuickItem *spinner = rig.find("busySpinner");
        QVERIFY(spinner->isVisible() && spinner->property("running").toBool());
        const QRectF onScreen = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QVERIFY(QRectF(0, 0, size.width(), size.height()).contains(onScreen));
        for (QQuickItem *part : {spinner, rig.find("busyStatus")})
            QVERIFY(onScreen.contains(part->mapRectToScene(QRectF(0, 0, part->width(), part->height()))));
        QVERIFY(rig.h.waitForFrame());
        const QImage shot = rig.h.grab();
        Screenshot::save(shot, "container_review_preparing_receipts_" + QString::fromLatin1(QTest::currentDataTag()));
        // The card is white under its text, whatever the page shows behind the veil.
        QVERIFY(Screenshot::containsColor(shot, onScreen.toRect().adjusted(4, 4, -4, -4), Qt::white, 4));
        QVERIFY(rig.tap("navResetArea"));
        QVERIFY(rig.tap("reviewPrevious"));
        QVERIFY(rig.h.waitForFrame());
        QCOMPARE(DialogHost::instance()->count(), 0);
        QCOMPARE(AppState::instance()->page(), 2);

        rig.clock.advance(AfterAcceptance::ingateReceiptWaitMs);
        QTRY_COMPARE(AppState::instance()->page(), 999);
        QVERIFY(rig.gone("containerIngateReview"));
        QCOMPARE(AppState::instance()->receiptPdfUrls(), QStringList{rig.backend.urlOf(FakeReceipts::a4).toString()});
        QCOMPARE(rig.router()->property("state").value<NavigationHelperState *>()->pageKind(),
                 NavigationHelperState::PageKind::ReceiptScreen);
    }

    // A reset takes the page away while the chain waits: the chain ends on its own, and the
    // chooser of the next visit stays as it is.
    void resetMidChain()
    {
        WindowRig rig;
        QVERIFY2(rig.load("yardMove", {1280, 720}), qPrintable(rig.h.errors()));
        QVERIFY(rig.shows("containerOutgateReview"));
        AppState::instance()->setReceiptPdfUrls({"https://receipts.example/earlier.pdf"});
        QVERIFY(rig.scrollToButtons());
        QVERIFY(rig.tap("reviewConfirm"));
        QVERIFY(QTest::qWaitFor([] { return LoadingOverlay::instance()->status() == AfterAcceptance::preparingText; },
                                5000));
        AppState::instance()->resetState();
        QVERIFY(rig.gone("containerOutgateReview"));
        rig.clock.advance(AfterAcceptance::outgateReceiptWaitMs);
        QVERIFY(QTest::qWaitFor([] { return AfterAcceptance::instance()->running() == 0; }, 5000));
        QVERIFY(rig.shows("chooseService"));
        QCOMPARE(AppState::instance()->page(), 0);
        QCOMPARE(AppState::instance()->receiptPdfUrls(), QStringList{"https://receipts.example/earlier.pdf"});
        QVERIFY(!rig.backend.requests().isEmpty());
        QCOMPARE(DialogHost::instance()->count(), 0);
        QCOMPARE(rig.gate.calls.size(), 1);
        // The chooser fetches its lists before the test ends.
        QTRY_VERIFY_WITH_TIMEOUT(
            !AppState::instance()->containerSizes().isEmpty() && !LoadingOverlay::instance()->busy(), 5000);
        QVERIFY(FakeIdle::wait(&rig.backend));
    }

    void previous_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<bool>("resumes");
        QTest::newRow("out-gate") << "containerOutgate" << true;
        QTest::newRow("in-gate") << "containerIngate" << true;
        QTest::newRow("last leg of a yard move") << "yardMoveLastLeg" << false;
    }

    void previous()
    {
        QFETCH(QString, visit);
        QFETCH(bool, resumes);
        WindowRig rig;
        QVERIFY2(rig.load(visit, {1280, 720}), qPrintable(rig.h.errors()));
        QVERIFY(rig.scrollToButtons());
        QVERIFY(rig.tap("reviewPrevious"));
        QTRY_COMPARE(AppState::instance()->page(), 1);
        auto *nav = rig.router()->property("state").value<NavigationHelperState *>();
        QCOMPARE(nav->returningFromReview(), resumes);
    }
};

QTEST_MAIN(TestContainerReviewsWindow)
#include "tst_container_reviews_window.moc"
