// The review frame in the kiosk's own window: pages with their real maps, previous through
// the router, no text cut and touch targets of at least 44 px (screenshots in English and
// Punjabi at two sizes), and OK of a success that ends on the chooser with its lists filled.
#include "app_state.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "fonts.h"
#include "loading_overlay.h"
#include "review_support.h"
#include "review_test_page.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "translations.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

namespace {

// The fakes of the frame's window; they outlive it.
struct FrameFakes
{
    FakeBackend backend;
    BackendScope scope{backend};
    FakePosition position;
    UpdateServiceScope update;
    GateRecorder gate;
};

// The kiosk window over the fake backend, with a visit on the review page.
struct FrameRig : FrameFakes, ScreenRig
{
    explicit FrameRig(int listDelayMs = 0)
    {
        ReviewFixtures::serveReferenceLists(backend, listDelayMs);
        ReviewFixtures::serveDefaults(backend);
        backend.on(ReviewTestPage::movementPath, FakeResponse::json(ReviewFixtures::answer("movementAccepted")));
    }

    bool load(const QString &visit, QSize size)
    {
        ReviewFixtures::apply(*AppState::instance(), visit);
        return loadWindow(size);
    }
    // The router's page.
    QQuickItem *page() const
    {
        QQuickItem *router = find("navigationHelper");
        return router ? router->property("page").value<QQuickItem *>() : nullptr;
    }
};

} // namespace

class TestReviewFrame : public QObject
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
        for (const auto &[visit, page] :
             {std::pair{"truckIngate", "truckIngateReview"}, std::pair{"truckOutgate", "truckOutgateReview"}})
            for (const char *language : {"English", "Punjabi"})
                for (QSize size : {QSize(1280, 720), QSize(1920, 1080)})
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1_%2_%3x%4").arg(visit, language).arg(size.width()).arg(size.height())))
                        << visit << page << language << size;
    }

    void screenshots()
    {
        QFETCH(QString, visit);
        QFETCH(QString, page);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        FrameRig rig;
        AppState::instance()->updateLanguage(language);
        QVERIFY2(rig.load(visit, size), qPrintable(rig.h.errors()));
        QQuickItem *frame = rig.page();
        QVERIFY(frame);
        QCOMPARE(frame->objectName(), page);
        QVERIFY(rig.h.waitForFrame());
        const QImage image = rig.h.grab();
        Screenshot::save(image, "review_frame_" + QString::fromLatin1(QTest::currentDataTag()));

        QCOMPARE(rig.h.find("headerTitle")->property("text").toString(),
                 Translations::instance()->getTranslation("please_review_and_confirm", language));
        QCOMPARE(rig.h.find("headerUnderline")->width(), 175.0);
        const QString clipped = ReviewWindow::clippedText(frame, size.width());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));

        QQuickItem *previous = rig.h.find("reviewPrevious");
        QQuickItem *confirm = rig.h.find("reviewConfirm");
        QCOMPARE(confirm->property("text").toString(),
                 Translations::instance()->getTranslation("review_and_confirm", language));
        for (QQuickItem *button : {previous, confirm}) {
            const QRectF r = button->mapRectToScene(button->boundingRect());
            QVERIFY2(r.height() >= 44 && r.width() >= 44, qPrintable(button->objectName()));
            QVERIFY2(r.bottom() <= size.height() && r.right() <= size.width(), qPrintable(button->objectName()));
        }
        QVERIFY(previous->isEnabled());
        QVERIFY(confirm->isEnabled());
        // The company reads code and name; both truck visits name a customer and chassis.
        QCOMPARE(rig.h.find("row_Company")->property("value").toString(), QString("XYZ1 (SAMPLE HAULING)"));
        QVERIFY(rig.h.find("row_Chassis Number")->isVisible());
        QVERIFY(rig.h.find("row_Customer")->isVisible());
    }

    void previousGoesBackThroughTheRouter()
    {
        FrameRig rig;
        QVERIFY2(rig.load("trailerOutgate", {1280, 720}), qPrintable(rig.h.errors()));
        QCOMPARE(rig.page()->objectName(), QString("trailerOutgateReview"));
        QCOMPARE(rig.h.find("row_Trailer Number")->property("value").toString(), QString("TRL58821"));
        QVERIFY(rig.tap("reviewPrevious"));
        QTRY_COMPARE(AppState::instance()->page(), 1);
        QVERIFY(rig.gone("trailerOutgateReview"));
    }

    // OK of a success shows the chooser first and resets the visit after that frame: the
    // chooser's lists are filled in the end, however fast the backend answers.
    void okOfASuccessEndsOnTheChooser_data()
    {
        QTest::addColumn<int>("listDelayMs");
        QTest::newRow("lists answered at once") << 0;
        QTest::newRow("lists answered later") << 60;
    }

    void okOfASuccessEndsOnTheChooser()
    {
        QFETCH(int, listDelayMs);
        FrameRig rig(listDelayMs);
        AppState *state = AppState::instance();
        QVERIFY2(rig.load("truckIngate", {1280, 720}), qPrintable(rig.h.errors()));
        // The test page stands in the frame's place, a child of the router's page.
        auto *page = new ReviewTestPage(rig.page());
        page->confirm();
        QVERIFY(ReviewAlerts::waitForAlert());
        QVERIFY(rig.shows("alertButton_0"));
        const quint64 generation = state->visitGeneration();
        QVERIFY(rig.tap("alertButton_0"));
        QVERIFY(rig.shows("chooseService"));
        QTRY_COMPARE(state->visitGeneration(), generation + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!state->customers().isEmpty() && !state->containerSizes().isEmpty() &&
                                     !LoadingOverlay::instance()->busy(),
                                 5000);
        QCOMPARE(state->page(), 0);
        QCOMPARE(rig.gate.calls.size(), 1);
        QCOMPARE(DialogHost::instance()->count(), 0);
    }
};

QTEST_MAIN(TestReviewFrame)
#include "tst_review_frame.moc"
