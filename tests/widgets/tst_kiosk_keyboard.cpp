// The on-screen keyboard in a real window: the panel a field's hints choose, keys typed into
// real fields with their limits and formatters, hardware keys, shift, the backspace repeat,
// revealing a hidden field, dialogs above the keyboard, and a look at each panel.
#include "clock.h"
#include "dialog_host.h"
#include "key_repeat.h"
#include "kiosk_keyboard.h"
#include "quick_harness.h"
#include "touch_guard.h"

#include <QDir>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/qqml.h>
#include <cmath>

namespace {

// The frame of the kiosk around a page with the field under test and a second field.
QByteArray frameWith(QString field)
{
    // The extra properties go right behind the first brace, so the field text must have one. It
    // must not set these properties itself, because QML refuses to assign a property twice in one
    // object.
    field.insert(field.indexOf('{') + 1, R"( objectName: "field"; x: 40; y: 40; width: 400; height: 60; )");
    // The keyboard's height goes from the host into FitToCanvas as an inset and comes back as
    // canvasInsetBottom, which shortens the page. The order of the page's children matters too:
    // the action key test reaches the second field as parent.children[1].
    return R"(
        KioskKeyboardHost {
            id: host
            anchors.fill: parent
            FitToCanvas {
                id: fit
                anchors.fill: parent
                viewInsetBottom: host.keyboardHeight
                Item {
                    width: fit.canvasSize.width
                    height: fit.canvasSize.height - fit.canvasInsetBottom
                    )" +
           field.toUtf8() +
           R"(
                    TextField { objectName: "other"; x: 600; y: 40; width: 300; height: 60 }
                    Rectangle { objectName: "plain"; x: 1000; y: 40; width: 100; height: 60 }
                }
            }
        })";
}

class Kiosk
{
public:
    bool load(const QString &field, QSize size = {1280, 720})
    {
        root = h.loadItem(frameWith(field), size);
        if (!root || !QTest::qWaitForWindowExposed(h.window()))
            return false;
        h.window()->requestActivate();
        if (!QTest::qWaitForWindowActive(h.window()))
            return false;
        control = root->property("control").value<KioskKeyboardControl *>();
        return control != nullptr;
    }
    QQuickItem *item(const QString &name) const { return h.find(name); }
    QQuickItem *field() const { return item("field"); }
    QString text() const { return field()->property("text").toString(); }
    QQuickItem *panel() const { return item("kioskKeyboard"); }
    QQuickItem *key(const QString &name) const { return panel() ? h.find("key_" + name) : nullptr; }
    QString face(const QString &name) const
    {
        auto *f = panel() ? h.find("face_" + name) : nullptr;
        return f ? f->property("text").toString() : QString();
    }
    QPoint centre(QQuickItem *i) const { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    bool press(const QString &name)
    {
        // The rows are laid out when the frame is made.
        h.waitForFrame();
        QQuickItem *k = key(name);
        if (!k)
            return false;
        pressedAt = centre(k);
        QTest::mousePress(h.window(), Qt::LeftButton, {}, pressedAt);
        return true;
    }
    // A finger on the item, as the driver brings the keyboard up: it comes once the press
    // is delivered.
    void pressOn(QQuickItem *i)
    {
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre(i));
        QCoreApplication::processEvents();
    }
    // The key may be gone by now (the hide key).
    void release() { QTest::mouseRelease(h.window(), Qt::LeftButton, {}, pressedAt); }
    bool tap(const QString &name)
    {
        if (!press(name))
            return false;
        release();
        return true;
    }

    QuickHarness h;
    // Both pointers stay null until load has filled them; they are plain pointers, and the class
    // does not delete them.
    QQuickItem *root = nullptr;
    KioskKeyboardControl *control = nullptr;
    // Window position of the last press, kept so that release needs no key item.
    QPoint pressedAt;
};

} // namespace

class TestKioskKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row. The dialog host is shared by the whole process, and
    // a failed check returns early, so a dialog left open would otherwise show up in the next
    // test.
    void cleanup() { DialogHost::instance()->closeAll(); }

    void heightFor_data()
    {
        QTest::addColumn<double>("windowHeight");
        QTest::addColumn<double>("height");
        // The height is 0.4 of the window's: 900 gives 360 and 720 gives 288. For 600 that would
        // be 240, which is raised to 260, and for 1200 it would be 480, which is cut to 420.
        QTest::newRow("900") << 900.0 << 360.0;
        QTest::newRow("720") << 720.0 << 288.0;
        QTest::newRow("600: at least 260") << 600.0 << 260.0;
        QTest::newRow("1200: at most 420") << 1200.0 << 420.0;
    }
    void heightFor()
    {
        QFETCH(double, windowHeight);
        QFETCH(double, height);
        QCOMPARE(KioskKeyboardControl::heightFor(QSizeF(1600, windowHeight)), height);
    }

    // A field's hints choose the panel, the letter case and the action key.
    void hintsChooseThePanel_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("upperCaseOnly");
        QTest::addColumn<QString>("action");
        const int letters = KioskKeyboardControl::Letters;
        const int digits = KioskKeyboardControl::Digits;
        const int decimal = KioskKeyboardControl::Decimal;
        QTest::newRow("plain") << "TextField {}" << true << letters << false << "Done";
        QTest::newRow("digits") << "TextField { inputMethodHints: Qt.ImhDigitsOnly }" << true << digits << false
                                << "Done";
        QTest::newRow("decimal") << "TextField { inputMethodHints: Qt.ImhFormattedNumbersOnly }" << true << decimal
                                 << false << "Done";
        QTest::newRow("phone") << "TextField { inputMethodHints: Qt.ImhDialableCharactersOnly }" << true << digits
                               << false << "Done";
        QTest::newRow("capitals only") << "TextField { inputMethodHints: Qt.ImhUppercaseOnly }" << true << letters
                                       << true << "Done";
        QTest::newRow("prefers capitals")
            << "TextField { inputMethodHints: Qt.ImhPreferUppercase }" << true << letters << true << "Done";
        QTest::newRow("next") << "TextField { EnterKey.type: Qt.EnterKeyNext }" << true << letters << false << "Next";
        QTest::newRow("search") << "TextField { EnterKey.type: Qt.EnterKeySearch }" << true << letters << false
                                << "Search";
        QTest::newRow("go") << "TextField { EnterKey.type: Qt.EnterKeyGo }" << true << letters << false << "Go";
        QTest::newRow("send") << "TextField { EnterKey.type: Qt.EnterKeySend }" << true << letters << false << "Send";
        QTest::newRow("return is Done") << "TextField { EnterKey.type: Qt.EnterKeyReturn }" << true << letters << false
                                        << "Done";
        QTest::newRow("PIN: obscured digits")
            << "TextField { echoMode: TextInput.Password; inputMethodHints: Qt.ImhDigitsOnly }" << true << digits
            << false << "Done";
        QTest::newRow("multi-line digits")
            << "TextEdit { inputMethodHints: Qt.ImhDigitsOnly }" << true << digits << false << "Done";
        QTest::newRow("marked for no keyboard")
            << "TextField { KioskKeyboardControl.noKeyboard: true }" << false << letters << false << "Done";
        QTest::newRow("read-only") << "TextField { readOnly: true }" << false << letters << true << "Done";
    }
    void hintsChooseThePanel()
    {
        QFETCH(QString, field);
        QFETCH(bool, shows);
        QFETCH(int, layout);
        QFETCH(bool, upperCaseOnly);
        QFETCH(QString, action);
        Kiosk k;
        QVERIFY2(k.load(field), qPrintable(k.h.errors()));
        QVERIFY(!k.control->isVisible());
        k.pressOn(k.field());
        QCOMPARE(k.control->isVisible(), shows);
        QCOMPARE(bool(k.panel()), shows);
        QCOMPARE(k.root->property("keyboardHeight").toDouble(), shows ? 288.0 : 0.0);
        if (!shows)
            return;
        QCOMPARE(int(k.control->layout()), layout);
        QCOMPARE(k.control->upperCaseOnly(), upperCaseOnly);
        QCOMPARE(k.control->actionLabel(), action);
        // What the panel shows for it.
        QCOMPARE(bool(k.key("Q")), layout == KioskKeyboardControl::Letters);
        QCOMPARE(bool(k.key("shift")), layout == KioskKeyboardControl::Letters && !upperCaseOnly);
        QCOMPARE(bool(k.key(".")), layout != KioskKeyboardControl::Digits);
        QCOMPARE(k.face("action"), action);
        // The panel lies over the bottom of the window, full width.
        const QRectF p = k.panel()->mapRectToScene(QRectF(0, 0, k.panel()->width(), k.panel()->height()));
        QCOMPARE(p, QRectF(0, 720 - 288, 1280, 288));
    }

    // A finger rests on a field a while before it lifts, and a text field of the controls
    // takes the focus only then: the keyboard comes up for that tap all the same.
    void aFieldThatTakesTheFocusOnTheRelease()
    {
        Kiosk k;
        QVERIFY2(k.load("TextField {}"), qPrintable(k.h.errors()));
        QTest::mousePress(k.h.window(), Qt::LeftButton, {}, k.centre(k.field()));
        QCoreApplication::processEvents();
        QVERIFY(!k.control->isVisible());
        QTest::mouseRelease(k.h.window(), Qt::LeftButton, {}, k.centre(k.field()));
        QTRY_VERIFY(k.control->isVisible());
        QCOMPARE(k.control->client(), k.field());

        // The tap is over: focus given back in code later brings nothing up.
        k.control->dismiss();
        k.item("other")->forceActiveFocus();
        k.field()->forceActiveFocus();
        QCoreApplication::processEvents();
        QVERIFY(!k.control->isVisible());
    }

    // The keyboard follows the focus and the attached field's hints; it comes up only for a
    // press on a field, never for focus given in code.
    void followsTheFocus()
    {
        Kiosk k;
        QVERIFY2(k.load("TextField { inputMethodHints: Qt.ImhDigitsOnly }"), qPrintable(k.h.errors()));
        k.control->show(); // no field attached yet
        QVERIFY(!k.control->isVisible());

        // Focus alone attaches the field and leaves the keyboard down.
        k.field()->forceActiveFocus();
        QCOMPARE(k.control->client(), k.field());
        QCoreApplication::processEvents();
        QVERIFY(!k.control->isVisible());
        k.pressOn(k.field());
        QVERIFY(k.control->isVisible());
        k.control->detach(k.item("other")); // not the attached one
        QVERIFY(k.control->isVisible());

        // Hints changed while editing switch the panel.
        k.field()->setProperty("inputMethodHints", int(Qt::ImhUppercaseOnly));
        QCOMPARE(k.control->layout(), KioskKeyboardControl::Letters);
        QVERIFY(k.control->upperCaseOnly());
        QTRY_VERIFY(k.key("Q"));

        // Marking the field for no keyboard hides a visible one; a field change keeps it up.
        k.item("other")->forceActiveFocus();
        QVERIFY(k.control->isVisible());
        QCOMPARE(k.control->client(), k.item("other"));
        k.item("other")->setProperty("readOnly", true);
        QVERIFY(!k.control->isVisible());

        // Focus given back in code (a dialog or a list closing) does not bring it up again.
        k.field()->forceActiveFocus();
        QCoreApplication::processEvents();
        QVERIFY(!k.control->isVisible());
        k.pressOn(k.field());
        QVERIFY(k.control->isVisible());
        k.item("plain")->forceActiveFocus(); // no text item: the field is detached
        QVERIFY(!k.control->isVisible());
        QCOMPARE(k.control->client(), nullptr);

        // A field that goes away while edited takes the keyboard with it.
        k.pressOn(k.field());
        QVERIFY(k.control->isVisible());
        delete k.field();
        QVERIFY(!k.control->isVisible());
        QCOMPARE(k.control->client(), nullptr);

        // A field marked to show on focus (the PIN) brings it up as it takes the focus.
        QQuickItem *other = k.item("other");
        other->setProperty("readOnly", false);
        qobject_cast<KioskKeyboardHints *>(qmlAttachedPropertiesObject<KioskKeyboardControl>(other, true))
            ->setShowOnFocus(true);
        other->forceActiveFocus();
        QTRY_VERIFY(k.control->isVisible());
        QCOMPARE(k.control->client(), other);
    }

    // On-screen keys reach a real field as typed, so its own rules apply, and never take
    // its focus.
    void keysReachTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");

        QTest::newRow("upper-casing and length limit")
            << "TextField { maximumLength: 4; onTextEdited: text = text.toUpperCase() }"
            << QStringList{"shift", "Q", "W", "E", "R", "T"} << "QWER";
        QTest::newRow("shift toggles") << "TextField {}" << QStringList{"Q", "shift", "W", "E", "shift", "R"} << "QweR";
        QTest::newRow("digits, signs and space") << "TextField {}" << QStringList{"1", "-", "SPACE", "."} << "1- .";
        QTest::newRow("PIN keeps its real text")
            << "TextField { echoMode: TextInput.Password; inputMethodHints: Qt.ImhDigitsOnly; maximumLength: 5 }"
            << QStringList{"1", "2", "3", "4", "5", "6", "backspace", "9"} << "12349";
        QTest::newRow("validator") << "TextField { validator: IntValidator { bottom: 0; top: 99 } }"
                                   << QStringList{"1", "2", "3"} << "12";
        QTest::newRow("clear") << "TextField { text: \"ABC\" }" << QStringList{"CLEAR", "X"} << "X";
        QTest::newRow("selection replaced")
            << "TextField { text: \"ABCD\"; onActiveFocusChanged: Qt.callLater(select, 1, 3) }" << QStringList{"Z"}
            << "AZD";
        QTest::newRow("accent goes whole") << "TextField { text: \"ae\\u0301\" }" << QStringList{"backspace"} << "a";
        QTest::newRow("emoji goes whole")
            << "TextField { text: \"a\\uD83D\\uDC4D\\uD83C\\uDFFD\" }" << QStringList{"backspace"} << "a";
        QTest::newRow("multi-line: accent in the second paragraph")
            << "TextEdit { text: \"x\\nae\\u0301\"; Component.onCompleted: cursorPosition = length }"
            << QStringList{"backspace"} << "x\na";
        QTest::newRow("multi-line: clear empties every paragraph")
            << "TextEdit { text: \"x\\ny\\nz\"; Component.onCompleted: cursorPosition = 3 }" << QStringList{"CLEAR"}
            << "";
    }
    void keysReachTheField()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        Kiosk k;
        QVERIFY2(k.load(field), qPrintable(k.h.errors()));
        k.pressOn(k.field());
        QVERIFY(k.panel());
        for (const QString &key : keys)
            QVERIFY2(k.tap(key), qPrintable("no key " + key));
        QCOMPARE(k.text(), expected);
        QVERIFY(k.field()->hasActiveFocus());
        QVERIFY(k.control->isVisible());
    }

    // The action key does what Enter does in the field; "Done" on a field that stays where
    // it is puts the keyboard away, the field keeping its focus and its text.
    void actionKeyPerformsTheFieldsAction_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("staysUp");
        QTest::addColumn<int>("accepted");
        QTest::newRow("Next moves on") << R"(TextField { EnterKey.type: Qt.EnterKeyNext
                                                     onAccepted: parent.children[1].forceActiveFocus() })"
                                       << "Next"
                                       << "other" << true << 0;
        QTest::newRow("Done submits and goes down") << R"(TextField { text: "AB"; property int n: 0; onAccepted: n++ })"
                                                    << "Done"
                                                    << "field" << false << 1;
        QTest::newRow("Go submits and stays") << R"(TextField { text: "AB"; EnterKey.type: Qt.EnterKeyGo
                                                              property int n: 0; onAccepted: n++ })"
                                              << "Go"
                                              << "field" << true << 1;
    }
    void actionKeyPerformsTheFieldsAction()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, focused);
        QFETCH(bool, staysUp);
        QFETCH(int, accepted);
        Kiosk k;
        QVERIFY2(k.load(field), qPrintable(k.h.errors()));
        k.pressOn(k.field());
        QCOMPARE(k.face("action"), label);
        const QString text = k.text();
        QVERIFY(k.tap("action"));
        QVERIFY(k.item(focused)->hasActiveFocus());
        QCOMPARE(k.control->client(), k.item(focused));
        QCOMPARE(k.control->isVisible(), staysUp);
        QCOMPARE(k.field()->property("n").toInt(), accepted);
        QCOMPARE(k.text(), text);
    }

    // A hardware key that types a character hides the keyboard and still reaches the field.
    void hardwareKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("hides");
        QTest::addColumn<QString>("arrives");
        QTest::newRow("letter") << int(Qt::Key_A) << true << "a";
        QTest::newRow("digit") << int(Qt::Key_5) << true << "5";
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << false << "";
        QTest::newRow("arrow") << int(Qt::Key_Left) << false << "";
        QTest::newRow("function key") << int(Qt::Key_F5) << false << "";
    }
    void hardwareKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, hides);
        QFETCH(QString, arrives);
        Kiosk k;
        QVERIFY2(k.load("TextField {}"), qPrintable(k.h.errors()));
        k.pressOn(k.field());
        QVERIFY(k.control->isVisible());
        QTest::keyClick(k.h.window(), Qt::Key(key));
        QCOMPARE(k.control->isVisible(), !hides);
        QCOMPARE(k.text(), arrives);
        QVERIFY(k.field()->hasActiveFocus());
        if (hides) {
            // A touch on the field brings it back.
            QTest::mouseClick(k.h.window(), Qt::LeftButton, {}, k.centre(k.field()));
            QTRY_VERIFY(k.control->isVisible());
        }
    }

    // Shift starts on each time the keyboard comes up.
    void shiftStartsOnAtEachShow()
    {
        Kiosk k;
        QVERIFY2(k.load("TextField {}"), qPrintable(k.h.errors()));
        k.pressOn(k.field());
        QCOMPARE(k.face("Q"), "Q");
        QCOMPARE(k.face("shift"), "abc");
        QVERIFY(k.tap("shift"));
        QCOMPARE(k.face("Q"), "q");
        QCOMPARE(k.face("shift"), "ABC");
        QVERIFY(k.tap("Q"));
        // The hide key acts at the touch, but its panel stays in the window, out of sight,
        // until the finger lifts: a key taken away under the finger gets its release without
        // a window.
        QTest::failOnWarning(QRegularExpression("Unexpected nullptr"));
        QVERIFY(k.press("hide"));
        QVERIFY(!k.control->isVisible());
        QVERIFY(k.panel());
        k.release();
        QTRY_VERIFY(!k.panel());
        QVERIFY(k.field()->hasActiveFocus());

        QTest::mouseClick(k.h.window(), Qt::LeftButton, {}, k.centre(k.field()));
        QTRY_VERIFY(k.control->isVisible());
        QTRY_VERIFY(k.panel());
        QCOMPARE(k.face("shift"), "abc");
        QVERIFY(k.tap("Q"));
        QCOMPARE(k.text(), "qQ");
    }

    // Holding backspace deletes once at the touch, then every 70 ms after a 450 ms delay,
    // until released or until the keyboard hides.
    void backspaceRepeat()
    {
        // Hiding the panel under a held key leaves no key without a window.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("nullptr parameter|Binding loop")));
        Kiosk k;
        QVERIFY2(k.load("TextField { text: \"ABCDEFGHIJKLMNOP\" }"), qPrintable(k.h.errors()));
        k.pressOn(k.field());
        ManualClock clock;
        auto *repeat = k.panel()->findChild<KeyRepeat *>("backspaceRepeat");
        QVERIFY(repeat);
        repeat->setClock(&clock);

        QVERIFY(k.press("backspace"));
        QCOMPARE(k.text().size(), 15);
        clock.advance(519);
        QCOMPARE(k.text().size(), 15);
        clock.advance(1); // 520 ms
        QCOMPARE(k.text().size(), 14);
        clock.advance(480); // 1000 ms: 590, 660, 730, 800, 870, 940
        QCOMPARE(k.text().size(), 8);
        k.release();
        QVERIFY(!repeat->isRunning());
        clock.advance(1000);
        QCOMPARE(k.text().size(), 8);

        QVERIFY(k.press("backspace"));
        clock.advance(600); // 520 and 590
        QCOMPARE(k.text().size(), 5);
        k.control->dismiss();
        QVERIFY(!repeat->isRunning());
        clock.advance(1000);
        QCOMPARE(k.text().size(), 5);
        QCOMPARE(clock.pendingTimers(), 0);
        k.release();
        QTRY_VERIFY(!k.panel());
    }

    // The panels' keys stand where their flex puts them: width and left edge as shares of
    // the row (the letter rows add up to 115, the number pad has four places of 10).
    void panelRowsAndWidths_data()
    {
        QTest::addColumn<QString>("hints");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("width"); // -1: no such key
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("rowWidth");
        const QString none = "Qt.ImhNone", caps = "Qt.ImhUppercaseOnly", digits = "Qt.ImhDigitsOnly",
                      decimal = "Qt.ImhFormattedNumbersOnly";
        const double letters = 1280 - 12;
        QTest::newRow("1") << none << "1" << 10 / 115.0 << 0.0 << letters;
        QTest::newRow("backspace") << none << "backspace" << 15 / 115.0 << 100 / 115.0 << letters;
        QTest::newRow("Q") << none << "Q" << 10 / 115.0 << 5 / 115.0 << letters;
        QTest::newRow("P") << none << "P" << 10 / 115.0 << 95 / 115.0 << letters;
        QTest::newRow("A") << none << "A" << 10 / 115.0 << 8 / 115.0 << letters;
        QTest::newRow("Z") << none << "Z" << 10 / 115.0 << 12 / 115.0 << letters;
        QTest::newRow(".") << none << "." << 10 / 115.0 << 92 / 115.0 << letters;
        QTest::newRow("hide") << none << "hide" << 15 / 115.0 << 0.0 << letters;
        QTest::newRow("shift") << none << "shift" << 15 / 115.0 << 15 / 115.0 << letters;
        QTest::newRow("SPACE") << none << "SPACE" << 55 / 115.0 << 30 / 115.0 << letters;
        QTest::newRow("CLEAR") << none << "CLEAR" << 10 / 115.0 << 85 / 115.0 << letters;
        QTest::newRow("action") << none << "action" << 20 / 115.0 << 95 / 115.0 << letters;
        QTest::newRow("capitals: no shift") << caps << "shift" << -1.0 << 0.0 << letters;
        QTest::newRow("capitals: wide SPACE") << caps << "SPACE" << 70 / 115.0 << 15 / 115.0 << letters;
        QTest::newRow("capitals: CLEAR") << caps << "CLEAR" << 10 / 115.0 << 85 / 115.0 << letters;
        QTest::newRow("digit pad 1") << digits << "1" << 0.25 << 0.0 << 640.0;
        QTest::newRow("digit pad backspace") << digits << "backspace" << 0.25 << 0.75 << 640.0;
        QTest::newRow("digit pad CLEAR") << digits << "CLEAR" << 0.25 << 0.75 << 640.0;
        QTest::newRow("digit pad hide") << digits << "hide" << 0.25 << 0.75 << 640.0;
        QTest::newRow("digit pad: empty left of 0") << digits << "0" << 0.25 << 0.25 << 640.0;
        QTest::newRow("digit pad: no point") << digits << "." << -1.0 << 0.0 << 640.0;
        QTest::newRow("digit pad action") << digits << "action" << 0.25 << 0.75 << 640.0;
        QTest::newRow("decimal pad point") << decimal << "." << 0.25 << 0.0 << 640.0;
        QTest::newRow("decimal pad 0") << decimal << "0" << 0.25 << 0.25 << 640.0;
    }
    void panelRowsAndWidths()
    {
        QFETCH(QString, hints);
        QFETCH(QString, key);
        QFETCH(double, width);
        QFETCH(double, left);
        QFETCH(double, rowWidth);
        Kiosk k;
        QVERIFY2(k.load(QString("TextField { inputMethodHints: %1 }").arg(hints)), qPrintable(k.h.errors()));
        k.pressOn(k.field());
        QQuickItem *rows = k.item("keyRows");
        QVERIFY(rows);
        QCOMPARE(rows->width(), rowWidth);
        // Centred in the panel.
        QCOMPARE(rows->mapToScene(QPointF(0, 0)).x(), (1280 - rowWidth) / 2);
        QQuickItem *item = k.key(key);
        if (width < 0) {
            QVERIFY(!item);
            return;
        }
        QVERIFY(item);
        const QRectF r = item->mapRectToItem(rows, QRectF(0, 0, item->width(), item->height()));
        QVERIFY2(std::abs(r.width() - width * rowWidth) < 0.5, qPrintable(QString::number(r.width())));
        QVERIFY2(std::abs(r.left() - left * rowWidth) < 0.5, qPrintable(QString::number(r.left())));
    }

    // A field that the keyboard would cover is scrolled into view; one in view stays put.
    void hiddenFieldIsRevealed()
    {
        QuickHarness h;
        QQuickItem *root = h.loadItem(R"(
            KioskKeyboardHost {
                id: host
                anchors.fill: parent
                FitToCanvas {
                    id: fit
                    anchors.fill: parent
                    viewInsetBottom: host.keyboardHeight
                    Flickable {
                        objectName: "flick"
                        width: fit.canvasSize.width
                        height: fit.canvasSize.height - fit.canvasInsetBottom
                        contentHeight: column.height
                        Column {
                            id: column
                            spacing: 20
                            Repeater {
                                model: 10
                                TextField { objectName: "field" + index; width: 400; height: 70 }
                            }
                        }
                    }
                }
            })",
                                      {1280, 720});
        QVERIFY2(root, qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        auto *flick = h.find("flick");
        auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };

        QTest::mouseClick(h.window(), Qt::LeftButton, {}, h.find("field0")->mapToScene(QPointF(200, 35)).toPoint());
        QTRY_VERIFY(h.find("kioskKeyboard"));
        QVERIFY(h.waitForFrame());
        QVERIFY(h.waitForFrame());
        QCOMPARE(flick->property("contentY").toDouble(), 0.0);

        QQuickItem *last = h.find("field9"); // at 810..880 canvas pixels: under the keyboard
        last->forceActiveFocus();
        const double keyboardTop = 720 - 288;
        QTRY_VERIFY2(sceneRect(last).bottom() <= keyboardTop, qPrintable(QString::number(sceneRect(last).bottom())));
        QVERIFY(sceneRect(last).top() >= 0);
    }

    // In the kiosk's own frame: the page ends above the keyboard and dialogs centre in the
    // space left above it; and a look at each panel under a page.
    void inTheKioskFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hints");
        QTest::newRow("letters") << "letters"
                                 << "Qt.ImhNone";
        QTest::newRow("digits") << "digits"
                                << "Qt.ImhDigitsOnly";
        QTest::newRow("decimal") << "decimal"
                                 << "Qt.ImhFormattedNumbersOnly";
    }
    void inTheKioskFrame()
    {
        QFETCH(QString, name);
        QFETCH(QString, hints);
        // The kiosk frame guards taps on a page just shown: the driver's tap comes after that.
        ManualClock tapClock;
        TouchGuard::instance()->setClock(&tapClock);
        const auto systemClock = qScopeGuard([] { TouchGuard::instance()->setClock(nullptr); });
        QuickHarness h;
        QQuickWindow *window = h.loadWindow(QUrl("qrc:/Kiosk/Main.qml"), {1280, 720});
        QVERIFY2(window, qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *router = h.find("navigationHelper");
        QVERIFY(router);

        QQmlComponent fieldComponent(&h.engine());
        fieldComponent.setData(QString(R"(
            import QtQuick
            import QtQuick.Controls
            TextField {
                x: 120; y: 300; width: 600; height: 70
                font.pixelSize: 28
                placeholderText: "Enter Truck Number"
                inputMethodHints: %1
            })")
                                   .arg(hints)
                                   .toUtf8(),
                               QUrl("qrc:/test/Field.qml"));
        auto *field = qobject_cast<QQuickItem *>(fieldComponent.create());
        QVERIFY2(field, qPrintable(fieldComponent.errorString()));
        field->setParentItem(router);
        QVERIFY(h.waitForFrame());
        tapClock.advance(TouchGuard::settleMs);
        QTest::mouseClick(window, Qt::LeftButton, {}, field->mapToScene(QPointF(300, 35)).toPoint());
        QTRY_VERIFY(h.find("kioskKeyboard"));
        QTest::keyClick(window, Qt::Key_Shift); // no character: the keyboard stays
        QVERIFY(h.find("kioskKeyboard"));

        // The page ends above the keyboard (in window pixels: 720 - 288).
        const QRectF page = router->mapRectToScene(QRectF(0, 0, router->width(), router->height()));
        QVERIFY2(std::abs(page.bottom() - 432) < 0.5, qPrintable(QString::number(page.bottom())));

        QVERIFY(h.waitForFrame());
        const QImage shot = h.grab();
        QCOMPARE(shot.size(), QSize(1280, 720));
        const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
        QDir().mkpath(dir);
        QVERIFY(shot.save(QDir(dir).filePath("keyboard_" + name + ".png")));
        // The panel's background at the bottom corner, the page's white above it.
        QCOMPARE(shot.pixelColor(3, 715).name(), QColor("#E4E9F0").name());
        QCOMPARE(shot.pixelColor(3, 400).name(), QColor("white").name());

        // A dialog with a field centres in the space above the keyboard.
        QQmlComponent dialog(&h.engine());
        dialog.setData(R"(
            import QtQuick
            import QtQuick.Controls
            FocusScope {
                property int dialogId
                Rectangle {
                    objectName: "card"
                    anchors.centerIn: parent
                    width: 500; height: 200
                    TextField { anchors.centerIn: parent; width: 300; focus: true }
                }
            })",
                       QUrl("qrc:/test/Dialog.qml"));
        QVERIFY2(dialog.isReady(), qPrintable(dialog.errorString()));
        DialogHost::instance()->openComponent(&dialog);
        QTRY_VERIFY(h.find("card"));
        QQuickItem *card = h.find("card");
        auto *control = h.find("keyboardHost")->property("control").value<KioskKeyboardControl *>();
        QTRY_VERIFY(control->client() && control->client() != field);
        QVERIFY(control->isVisible());
        QTRY_VERIFY2(std::abs(card->mapToScene(QPointF(250, 100)).y() - 432 / 2.0) < 1,
                     qPrintable(QString::number(card->mapToScene(QPointF(250, 100)).y())));
        DialogHost::instance()->closeAll();
        delete field;
    }
};

QTEST_MAIN(TestKioskKeyboard)
#include "tst_kiosk_keyboard.moc"
