// The gate notice card in a real window: its four colours and texts, what a tap does
// where, and a long message that scrolls while the title and "OK" stay in view.
#include "fonts.h"
#include "gate_notice.h"
#include "screen_rig.h"
#include "screenshot.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QTest>

// Drives GateNoticeCard through its QML properties in a real window and judges it by item
// properties, by pixels of a grabbed image and by counters that the surrounding page keeps. Each
// test builds a CardFixture, which loads the page, hands over one notice and waits for a frame,
// then looks up parts of the card by object name. The declaration below lets a GateNotice travel
// in a QVariant, both as a column of test data and as the card's "notice" property.
Q_DECLARE_METATYPE(GateNotice)

namespace {
// A white page that counts its taps, with the card over it.
const QByteArray page = R"(
    Item {
        width: 1600; height: 900
        property int pageTaps: 0
        property int dismissals: 0
        Rectangle { anchors.fill: parent; color: "white" }
        MouseArea { anchors.fill: parent; onClicked: parent.pageTaps++ }
        GateNoticeCard { anchors.fill: parent; onDismiss: parent.dismissals++ }
    })";

// The result is in scene coordinates, which is what tapAt and the mouse events on the window take.
QPointF centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// Whether the flat colour is drawn around a point of the screen.
bool drawnAt(const QImage &shot, QPointF scenePoint, QColor colour)
{
    // The square reaches one pixel to each side of the rounded point: (20, 20) covers 19 to 21
    // both ways, so rounding a fractional position cannot miss a flat area.
    return Screenshot::containsColor(shot, QRect(scenePoint.toPoint() - QPoint(1, 1), QSize(3, 3)), colour, 6);
}

// Loads the page and shows one notice on it. If loading fails, root and card stay null and the
// constructor returns early, so a test must check root before it asks for any part.
class CardFixture : public ScreenRig
{
public:
    explicit CardFixture(const GateNotice &notice, QSize size = {1600, 900})
    {
        root = loadItem(page, size);
        if (!root)
            return;
        // The page's own QML size is 1600x900. Without this, a 640x480 window would show only a
        // corner of a large page and the card would never have to shrink.
        root->setSize(size);
        card = find(QStringLiteral("gateNoticeCard"));
        // The notice is set before the waits, so the frame waited for already shows it and a test
        // can grab or tap at once.
        card->setProperty("notice", QVariant::fromValue(notice));
        QTest::qWaitForWindowExposed(h.window());
        h.waitForFrame();
    }
    QQuickItem *part(const char *name) const { return find(QString::fromLatin1(name)); }

    QQuickItem *root = nullptr;
    QQuickItem *card = nullptr;
};
} // namespace

class TestGateNoticeCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this once, before the first test, so each card is built with the fonts already
    // installed.
    void initTestCase() { Fonts::install(); }

    void coloursAndTexts_data();
    void coloursAndTexts();
    void tapsOnCardDismissAndBesideItReachThePage_data();
    void tapsOnCardDismissAndBesideItReachThePage();
    void longMessageScrollsInsideTheCard();
};

void TestGateNoticeCard::coloursAndTexts_data()
{
    QTest::addColumn<GateNotice>("notice");
    // The amber row alone has a message size of 26 instead of 30, which shows that the size comes
    // from the notice and is not fixed in the card.
    QTest::newRow("green") << GateNotice(GateNotice::green, GateNoticeIcon::checkCircle, "Welcome",
                                         "Your pass is verified. The entrance gate is opening - please drive in.", 30);
    QTest::newRow("blue") << GateNotice(GateNotice::blue, GateNoticeIcon::badge, "Port Pass read",
                                        "Please choose a service to continue.", 30);
    QTest::newRow("amber") << GateNotice(GateNotice::amber, GateNoticeIcon::warning, "Movement recorded",
                                         "Your in-gate is recorded, but the entrance gate did not open. Please see "
                                         "the gate attendant.",
                                         26);
    QTest::newRow("red") << GateNotice(GateNotice::red, GateNoticeIcon::cancel, "Not verified",
                                       "This pass could not be verified.", 30);
}

void TestGateNoticeCard::coloursAndTexts()
{
    QFETCH(GateNotice, notice);
    CardFixture f(notice);
    QVERIFY2(f.root, qPrintable(f.h.errors()));
    const QColor colour = notice.color();

    QQuickItem *title = f.part("gateNoticeTitle");
    QCOMPARE(title->property("text").toString(), notice.title());
    QCOMPARE(title->property("color").value<QColor>(), colour);
    // The title keeps 30 pixels in each row, even where the notice asks for a message of 26.
    QCOMPARE(title->property("font").value<QFont>().pixelSize(), 30);
    QVERIFY(title->property("font").value<QFont>().bold());

    QQuickItem *message = f.part("gateNoticeMessage");
    QCOMPARE(message->property("text").toString(), notice.message());
    // The message stays dark grey whatever the notice's colour; only the title, icon, frame and
    // button take that colour.
    QCOMPARE(message->property("color").value<QColor>(), QColor(0xFF222222));
    QCOMPARE(message->property("font").value<QFont>().pixelSize(), notice.messageFontSize());
    QCOMPARE(message->property("font").value<QFont>().weight(), QFont::DemiBold);

    // The icon is a glyph the icon font really has, drawn in the notice colour.
    QQuickItem *icon = f.part("gateNoticeIcon");
    const QFont iconFont = icon->property("font").value<QFont>();
    QCOMPARE(iconFont.pixelSize(), 76);
    QCOMPARE(icon->property("color").value<QColor>(), colour);
    const QString glyph = icon->property("text").toString();
    QCOMPARE(glyph, notice.iconGlyph());
    // toUcs4 joins a surrogate pair into one code point, as an icon may lie beyond 16 bits.
    // value(0) yields 0 for an empty text instead of reading past the end.
    QVERIFY(QFontMetricsF(iconFont).inFontUcs4(glyph.toUcs4().value(0)));

    // What the driver sees: the screen dimmed, the frame and "OK" in the notice colour.
    QQuickItem *frame = f.part("gateNoticeFrame");
    QCOMPARE(frame->width(), 720.0);
    const QImage shot = f.h.grab();
    Screenshot::save(shot, QStringLiteral("gate_notice_") + QTest::currentDataTag());
    // Two pixels in from the left edge at half height lies on the frame's coloured border.
    QVERIFY(drawnAt(shot, frame->mapToScene(QPointF(2, frame->height() / 2)), colour));
    QQuickItem *ok = f.part("gateNoticeOk");
    QCOMPARE(QSizeF(ok->width(), ok->height()), QSizeF(240, 62));
    // Half of the button's height of 62 is 31, and 12 pixels from the left the sample hits the
    // fill rather than the label.
    QVERIFY(drawnAt(shot, ok->mapToScene(QPointF(12, 31)), colour));
    // The middle of the 720 wide frame, 8 pixels down, is already past the border and shows the
    // white inside.
    QVERIFY(drawnAt(shot, frame->mapToScene(QPointF(360, 8)), Qt::white));
    // 255 * (1 - 0.4) = 153 in each channel.
    QVERIFY(drawnAt(shot, QPointF(20, 20), QColor(153, 153, 153))); // white under black at 40 %
}

void TestGateNoticeCard::tapsOnCardDismissAndBesideItReachThePage_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("dismissals");
    QTest::addColumn<int>("pageTaps");
    // In each row one counter is 1 and the other 0, so a tap that is lost fails, and so does one
    // that both the card and the page take.
    QTest::newRow("OK") << "gateNoticeOk" << 1 << 0;
    QTest::newRow("the message") << "gateNoticeMessage" << 1 << 0;
    QTest::newRow("the card's corner") << "corner" << 1 << 0;
    QTest::newRow("the dimmed area beside the card") << "dim" << 0 << 1;
}

void TestGateNoticeCard::tapsOnCardDismissAndBesideItReachThePage()
{
    QFETCH(QString, where);
    CardFixture f(GateNotice(GateNotice::amber, GateNoticeIcon::warning, "Gate did not open",
                             "The exit gate did not open. Please see the gate attendant.", 30));
    QVERIFY2(f.root, qPrintable(f.h.errors()));
    QQuickItem *frame = f.part("gateNoticeFrame");
    QPointF point;
    if (where == QLatin1String("corner"))
        point = frame->mapToScene(QPointF(14, 14));
    else if (where == QLatin1String("dim"))
        point = frame->mapToScene(QPointF(-40, frame->height() / 2));
    else
        point = centreOf(f.part(where.toLatin1().constData()));
    f.tapAt(point);
    // QTEST compares with the column of that name in the current row.
    QTEST(f.root->property("dismissals").toInt(), "dismissals");
    QTEST(f.root->property("pageTaps").toInt(), "pageTaps");
}

void TestGateNoticeCard::longMessageScrollsInsideTheCard()
{
    QStringList sentences;
    for (int i = 1; i <= 30; ++i)
        sentences << QStringLiteral("Sentence %1 of a message far too long for the card.").arg(i);
    const QSize size(640, 480);
    CardFixture f(GateNotice(GateNotice::red, GateNoticeIcon::cancel, "Not verified", sentences.join(' '), 30), size);
    QVERIFY2(f.root, qPrintable(f.h.errors()));
    QQuickItem *frame = f.part("gateNoticeFrame");
    // The frame is 720 wide when there is room; in this window it is 48 narrower than the window,
    // 592.
    QCOMPARE(frame->width(), 640.0 - 48);
    const QRectF window(QPointF(0, 0), QSizeF(size));
    const QRectF card = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    QVERIFY(window.contains(card));
    for (const char *name : {"gateNoticeTitle", "gateNoticeOk", "gateNoticeIcon"}) {
        QQuickItem *item = f.part(name);
        // The parts that do not scroll must lie wholly within the frame, however long the message
        // is.
        QVERIFY2(card.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))), name);
    }
    QQuickItem *area = f.part("gateNoticeMessageArea");
    QVERIFY(area->property("interactive").toBool());
    // Only content taller than its viewport can scroll, so this makes sure that the 30 sentences
    // really overflow.
    QVERIFY(area->property("contentHeight").toReal() > area->height());
    Screenshot::save(f.h.grab(), QStringLiteral("gate_notice_long_message"));

    // A drag scrolls the message and is no tap on the card.
    const QPoint start = centreOf(area).toPoint();
    QTest::mousePress(f.h.window(), Qt::LeftButton, {}, start);
    // Ten moves of 12 pixels, 10 ms apart, add up to 120 pixels upwards, and the release is at
    // that same end point. One big jump would be less like a finger and might not be taken for a
    // drag.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(f.h.window(), start - QPoint(0, step * 12), 10);
    QTest::mouseRelease(f.h.window(), Qt::LeftButton, {}, start - QPoint(0, 120), 10);
    QTRY_VERIFY(area->property("contentY").toReal() > 0);
    // Press and release both fall on the card, where a plain tap would have dismissed it.
    QCOMPARE(f.root->property("dismissals").toInt(), 0);
}

QTEST_MAIN(TestGateNoticeCard)
#include "tst_gate_notice_card.moc"
