// The shared screen parts and button styles in a real window: header, top-bar pill,
// step line and the styled buttons.
#include "app_state.h"
#include "button_styles.h"
#include "fonts.h"
#include "progress_bar.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "translations.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

// Loads small QML scenes into a ScreenRig window and checks them by item properties, by the pixels
// of a grabbed image and by taps. Slots with a matching _data slot run once for each row of its
// table, while stepCount works on the state objects alone, without a window. Fonts and
// translations are prepared once before the first test, and the shared singletons are reset after
// each row. Declaring ButtonStyle as a metatype lets it travel through such a table.
Q_DECLARE_METATYPE(ButtonStyle)

namespace {

// An item's own position is relative to its parent, so a nested item has to be mapped to the scene
// before its area can be looked up in a grab of the whole window. toRect rounds to whole numbers,
// so an edge can move by up to half a unit.
QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(item->boundingRect()).toRect();
}

} // namespace

class TestScreenParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenRig::startCase()); }

    // Qt Test calls this after every data row, also after a failed one. progressLine needs it,
    // since it changes the page and the language on the shared AppState.
    void cleanup() { ScreenRig::resetSingletons(); }

    void header()
    {
        ScreenRig rig;
        QuickHarness &h = rig.h;
        QVERIFY2(h.loadItem(R"(
            Rectangle { width: 800; height: 200; color: "white"
                HeaderWidget { x: 20; y: 20; title: Translations.getTranslation("choose_a_service", "Punjabi"); underlineWidth: 175 }
            })",
                            {800, 200}),
                 qPrintable(h.errors()));
        // Geometry is read only after a frame has been drawn, so that text sizes and layout have
        // settled.
        QVERIFY(h.waitForFrame());
        auto *title = h.find("headerTitle");
        auto *bar = h.find("headerUnderline");
        // The width comes from underlineWidth in the scene; the height, gap and font checked below
        // are the widget's own.
        QCOMPARE(bar->width(), 175.0);
        QCOMPARE(bar->height(), 7.0);
        // Measures the gap from the lower edge of the title to the top of the bar. Both y values
        // are taken as they are, so this holds only while the two items share a parent.
        QCOMPARE(bar->y() - (title->y() + title->height()), 4.0);
        QCOMPARE(bar->x(), title->x());
        const QFont font = title->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 35);
        QCOMPARE(font.weight(), QFont::DemiBold);
        // QFont only repeats the family that was asked for. QFontInfo names the one really used,
        // so a fallback font shows up here.
        QCOMPARE(QFontInfo(font).family(), QString("Poppins"));

        const QImage image = h.grab();
        Screenshot::save(image, "header_punjabi");
        QVERIFY(Screenshot::containsColor(image, sceneRect(bar), QColor(0xFFBB101E), 4));
        // The Gurmukhi title draws ink.
        QVERIFY(Screenshot::containsInk(image, sceneRect(title), Qt::black, Qt::white));
    }

    void pill_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("caption");
        // True only where the value is one of the options: "German" against English, Punjabi and
        // French gives false, and the pill then has no arrow and opens no list.
        QTest::addColumn<bool>("choice");

        const QStringList languages = {"English", "Punjabi", "French"};
        QTest::newRow("value among the options") << "French"
                                                 << "Language" << languages << "French"
                                                 << "Language:" << true;
        QTest::newRow("value not among the options") << "German"
                                                     << "Language" << languages << "German"
                                                     << "Language:" << false;
        // An empty value is shown as three dots, so the pill never stands blank.
        QTest::newRow("empty value, no options") << ""
                                                 << "Terminal" << QStringList() << "..."
                                                 << "Terminal:" << false;
        // An empty caption means that the caption item must be hidden, not that a lone colon is
        // shown.
        QTest::newRow("no label") << "IN-GATE"
                                  << "" << QStringList() << "IN-GATE"
                                  << "" << false;
    }

    void pill()
    {
        QFETCH(QString, value);
        QFETCH(QString, label);
        QFETCH(QStringList, options);
        QFETCH(QString, shown);
        QFETCH(QString, caption);
        QFETCH(bool, choice);
        ScreenRig rig;
        QuickHarness &h = rig.h;
        // The handler pushes into the array in place, which emits no change signal; that is
        // enough, as the test reads the array afterwards. The z value keeps the dialog host above
        // the pill.
        QQuickItem *root = h.loadItem(R"(
            Rectangle { width: 800; height: 400; color: "#BD1826"
                property alias pill: pill
                property var chosen: []
                PillStyleWidget { id: pill; objectName: "pill"; x: 40; y: 30; onChanged: option => parent.chosen.push(option) }
                DialogHostView { anchors.fill: parent; z: 10 }
            })",
                                      {800, 400});
        QVERIFY2(root, qPrintable(h.errors()));
        QQuickItem *pill = h.find("pill");
        // Value, label and options are set after loading, so the pill has to follow later changes
        // and not just its starting values.
        pill->setProperty("value", value);
        pill->setProperty("label", label);
        pill->setProperty("options", options);
        QVERIFY(h.waitForFrame());

        QCOMPARE(h.find("pillValue")->property("text").toString(), shown);
        QCOMPARE(h.find("pillArrow")->isVisible(), choice);
        QCOMPARE(h.find("pillCaption")->isVisible(), !caption.isEmpty());
        if (!caption.isEmpty())
            QCOMPARE(h.find("pillCaption")->property("text").toString(), caption);
        auto *body = h.find("pillBody");
        // Without a caption the body moves to the left edge and leaves no gap.
        if (caption.isEmpty())
            QCOMPARE(body->x(), 0.0);
        const QImage image = h.grab();
        // Row names become file names, with blanks turned into underscores: "no label" gives
        // pill_no_label.
        Screenshot::save(image, QStringLiteral("pill_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(Screenshot::containsColor(image, sceneRect(body), QColor(0xFF88101A), 4));

        QVERIFY(rig.tap(body));
        if (!choice) {
            QVERIFY(!h.find("pickList"));
            return;
        }
        // Rows count from zero, so pickRow_2 is the last of the three languages.
        QVERIFY(rig.shows("pickRow_2"));
        QCOMPARE(h.find("pickRow_1")->property("label").toString(), QString("Punjabi"));
        Screenshot::save(h.grab(), "pill_options_open");
        QVERIFY(rig.tap(h.find("pickRow_1")));
        // Comparing the whole list also catches a choice that is reported twice.
        QCOMPARE(root->property("chosen").toStringList(), QStringList{"Punjabi"});
        QVERIFY(rig.gone("pickList"));
    }

    void stepCount_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fraction");

        QTest::newRow("service chooser") << 0 << "Step 1 of 7" << 1.0 / 7;
        QTest::newRow("page 2") << 2 << "Step 3 of 7" << 3.0 / 7;
        // Pages count from zero and steps from one. Page 999 would give 1000 / 7, about 143 times
        // the bar, so the fraction stops at 1.0 while the text still says step 1000.
        QTest::newRow("receipt page stays in the bar") << 999 << "Step 1000 of 7" << 1.0;
    }

    void stepCount()
    {
        QFETCH(int, page);
        QFETCH(QString, text);
        QFETCH(double, fraction);
        // A local state is used here instead of the singleton. It is declared before the indicator
        // and so outlives it, which matters because the indicator is given its address.
        AppState state;
        ProgressIndicatorState indicator;
        indicator.setAppState(&state);
        QCOMPARE(indicator.stepText(), QString("Step 1 of 7"));
        state.updatePageInfo(page);
        QCOMPARE(indicator.stepText(), text);
        QCOMPARE(indicator.fraction(), fraction);
    }

    void progressLine()
    {
        ScreenRig rig;
        QuickHarness &h = rig.h;
        QQuickItem *root = h.loadItem(R"(
            Rectangle { width: 1200; height: 300; color: "white"
                property int continued: 0
                property int previous: 0
                ProgressIndicatorWidget { x: 40; y: 40; width: 1100
                    onContinue: () => parent.continued++
                    onPrevious: () => parent.previous++ }
            })",
                                      {1200, 300});
        QVERIFY2(root, qPrintable(h.errors()));
        QVERIFY(h.waitForFrame());
        auto *fill = h.find("progressFill");
        QCOMPARE(h.find("progressStepText")->property("text").toString(), QString("Step 1 of 7"));
        // One step of seven on a 300 wide track is about 42.9, whatever the widget's own width of
        // 1100. Page 2 below gives three steps, about 128.6.
        QCOMPARE(fill->width(), 300.0 / 7);
        QCOMPARE(h.find("progressTrack")->height(), 10.0);

        // The widget follows the singleton. Text and width are read straight after the call, so an
        // animated fill would fail here.
        AppState::instance()->updatePageInfo(2);
        QCOMPARE(h.find("progressStepText")->property("text").toString(), QString("Step 3 of 7"));
        QCOMPARE(fill->width(), 900.0 / 7);

        auto *previous = h.find("progressPrevious");
        auto *next = h.find("progressContinue");
        QCOMPARE(previous->property("text").toString(), QString("Previous"));
        QCOMPARE(next->property("text").toString(), QString("Save and Proceed"));
        AppState::instance()->updateLanguage("Punjabi");
        QCOMPARE(previous->property("text").toString(),
                 Translations::instance()->getTranslation("previous", "Punjabi"));
        QCOMPARE(next->property("text").toString(),
                 Translations::instance()->getTranslation("save_and_proceed", "Punjabi"));
        // The grab has to show the new page and language, so another frame is awaited first.
        QVERIFY(h.waitForFrame());
        const QImage image = h.grab();
        Screenshot::save(image, "progress_line_punjabi");
        QVERIFY(Screenshot::containsColor(image, sceneRect(fill), QColor(0xFFBD1826), 4));

        // The buttons are tapped an unequal number of times, so swapped signals would give the
        // wrong counts.
        QVERIFY(rig.tap(next));
        QVERIFY(rig.tap(previous));
        QVERIFY(rig.tap(previous));
        QCOMPARE(root->property("continued").toInt(), 1);
        QCOMPARE(root->property("previous").toInt(), 2);
    }

    void buttonStyles_data()
    {
        // Each row pairs a QML expression, kept as text, with the C++ value it must match. This
        // checks that QML sees the same style as C++.
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<ButtonStyle>("expected");

        QTest::newRow("mainButton") << QByteArray("ButtonStyles.mainButton") << ButtonStyles::mainButton();
        QTest::newRow("mainButtonSubmit")
            << QByteArray("ButtonStyles.mainButtonSubmit") << ButtonStyles::mainButtonSubmit();
        QTest::newRow("actionButton") << QByteArray("ButtonStyles.actionButton") << ButtonStyles::actionButton();
        QTest::newRow("outline") << QByteArray("ButtonStyles.getCustomOutlineButton()")
                                 << ButtonStyles::getCustomOutlineButton();
    }

    void buttonStyles()
    {
        QFETCH(QByteArray, style);
        QFETCH(ButtonStyle, expected);
        ScreenRig rig;
        QuickHarness &h = rig.h;
        // The style text is joined in without quotes, so QML evaluates it as an expression. The
        // two closing braces end the button and the rectangle.
        QVERIFY2(h.loadItem("Rectangle { width: 600; height: 200; color: \"#F4F4F4\"\n"
                            "KioskButton { objectName: \"button\"; x: 40; y: 40; text: \"Print Receipts\"; "
                            "buttonStyle: " +
                                style + " } }",
                            {600, 200}),
                 qPrintable(h.errors()));
        QVERIFY(h.waitForFrame());
        auto *button = h.find("button");
        QCOMPARE(button->property("leftPadding").toReal(), expected.paddingLeft);
        QCOMPARE(button->property("rightPadding").toReal(), expected.paddingRight);
        QCOMPARE(button->property("topPadding").toReal(), expected.paddingTop);
        QCOMPARE(button->property("bottomPadding").toReal(), expected.paddingBottom);
        const QFont font = button->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), expected.fontPixelSize);
        // QCOMPARE wants the same type on both sides, hence the cast of the weight.
        QCOMPARE(int(font.weight()), expected.fontWeight);

        const QImage image = h.grab();
        Screenshot::save(image, QStringLiteral("button_%1").arg(QTest::currentDataTag()));
        const QRect face = sceneRect(button);
        // The fill shows inside the padding, the border at the edge, the text in its colour.
        QVERIFY(Screenshot::containsColor(image, QRect(face.left() + 6, face.center().y(), 4, 1), expected.fill, 6));
        // A style without a border has no edge colour to look for. The strip covers the two
        // outermost columns at mid height, away from the corners.
        if (expected.borderWidth > 0)
            QVERIFY(Screenshot::containsColor(image, QRect(face.left(), face.center().y(), 2, 1), expected.borderColor,
                                              40));
        // The search starts after the left padding and leaves out four pixels on the other sides,
        // so that the border is not taken for text.
        QVERIFY(Screenshot::containsInk(image, face.adjusted(int(expected.paddingLeft), 4, -4, -4), expected.textColor,
                                        expected.fill));
    }
};

QTEST_MAIN(TestScreenParts)
#include "tst_screen_parts.moc"
