// The shared text field in a real window: the formatters on typed, pasted and set text,
// the caret, the decoration and the input hints for the on-screen keyboard.
#include "fonts.h"
#include "input_styles.h"
#include "quick_harness.h"
#include "screenshot.h"
#include "text_controller.h"
#include "typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// These tests load KioskTextField from QML into a real window, drive it by keys, clipboard or
// property changes, and read the outcome from the inner item named kioskTextInput. Field bundles
// that setup for all but the edit-handler test: load() must succeed before its two item pointers
// are used, as they are null until then. Slots ending in _data supply the rows that the slot of
// the same name fetches. The inline QML joins a filter with upper-casing, so a single edit can
// both lose and gain characters, and the caret must be checked along with the text.
const QByteArray fieldQml = R"(
Rectangle {
    width: 600; height: 300; color: "white"
    property alias field: field
    KioskTextField {
        id: field
        objectName: "field"
        x: 20; y: 20; width: 400
        hint: "Enter Truck Number"
        upperCase: true
        formatters: [ FilteringTextFormatter { allow: "[A-Za-z0-9ß]" } ]
        inputAction: Qt.EnterKeyNext
    }
})";

struct Field
{
    QuickHarness h;
    QQuickItem *field = nullptr;
    QQuickItem *input = nullptr;

    // Returns false when the QML does not load or either named item is absent, so callers can show
    // h.errors(). QML passed in by a test must give its text field the objectName "field", or the
    // lookup fails.
    bool load(const QByteArray &qml = fieldQml)
    {
        if (!h.loadItem(qml, {600, 300}))
            return false;
        field = h.find("field");
        input = h.find("kioskTextInput");
        if (!field || !input)
            return false;
        // Keys sent to the window go to the item with active focus, and input-method queries go to
        // the focus object, so both need the inner input focused first.
        input->forceActiveFocus();
        return h.waitForFrame();
    }
    // Read from the inner input, not the outer field, so the result is what the editor itself
    // holds after formatting.
    QString text() const { return input->property("text").toString(); }
    int caret() const { return input->property("cursorPosition").toInt(); }
};

} // namespace

class TestKioskTextField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }

    void editing_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretAfter");

        QTest::newRow("typing at the end") << "" << 0 << "abcd"
                                           << ""
                                           << "ABCD" << 4;
        QTest::newRow("typing in the middle") << "ABCD" << 2 << "x"
                                              << ""
                                              << "ABXCD" << 3;
        // The filter drops the blank, leaving 8 of the 9 pasted characters, and the caret ends
        // after the last one.
        QTest::newRow("paste of mixed case") << "" << 0 << ""
                                             << "MsCu 1234"
                                             << "MSCU1234" << 8;
        // The paste first makes "Ax-yB". The hyphen goes, so only two of the three pasted
        // characters count and the caret moves from 1 to 3.
        QTest::newRow("paste in the middle") << "AB" << 1 << ""
                                             << "x-y"
                                             << "AXYB" << 3;
        QTest::newRow("filter runs before upper-casing") << "" << 0 << "a-b c"
                                                         << ""
                                                         << "ABC" << 3;
        // Upper-casing turns this one character into "SS". The caret must advance by the formatted
        // length, from 1 to 3, not by the single key typed.
        QTest::newRow("lengthening character in the middle") << "AB" << 1 << QString::fromUtf8("ß") << ""
                                                             << "ASSB" << 3;
        // After the second key the text is "ASS" with the caret at 3. A caret left at 2 would put
        // the next letter between the two S, giving "ASBS".
        QTest::newRow("typing goes on after the lengthening") << "" << 0 << QString::fromUtf8("aßb") << ""
                                                              << "ASSB" << 4;
    }

    void editing()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QFETCH(int, caretAfter);
        Field f;
        QVERIFY2(f.load(), qPrintable(f.h.errors()));
        f.input->setProperty("text", start);
        // The text has to be in place first: a caret position beyond the end of the current text
        // is not taken, and setting text moves the caret.
        f.input->setProperty("cursorPosition", caret);
        if (!typed.isEmpty())
            Typing::type(f.h.window(), typed);
        if (!pasted.isEmpty()) {
            // The clipboard is shared by the whole process, so it is filled right before the paste
            // that reads it.
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(f.h.window(), QKeySequence::Paste);
        }
        QCOMPARE(f.text(), text);
        QCOMPARE(f.caret(), caretAfter);
    }

    // Text set by the kiosk (its own keyboard, a screen's state) is formatted too, and a
    // screen's text controller follows the field both ways.
    void setTextAndControllerAreFormatted()
    {
        Field f;
        QVERIFY2(f.load(), qPrintable(f.h.errors()));
        f.field->setProperty("text", "msku-1");
        QCOMPARE(f.text(), QString("MSKU1"));

        // The controller owns the text: the field takes it on attaching, formatted, and the
        // formatted text goes back to the controller.
        TextController controller;
        // Filled before attaching and different from the field's "MSKU1", so the next checks show
        // that the controller's text wins over what the field already held.
        controller.setText("tgh-8");
        f.field->setProperty("controller", QVariant::fromValue(&controller));
        QCOMPARE(f.text(), QString("TGH8"));
        QCOMPARE(controller.text(), QString("TGH8"));
        // A change made while attached makes the round trip: the raw text reaches the field, loses
        // its blank, is upper-cased and is written back.
        controller.setText("tgh 9");
        QCOMPARE(f.text(), QString("TGH9"));
        QCOMPARE(controller.text(), QString("TGH9"));
        // Now the other direction: a key typed in the window has to reach the controller, already
        // upper-cased.
        Typing::type(f.h.window(), "z");
        QCOMPARE(controller.text(), QString("TGH9Z"));
    }

    // A screen's edit handler reads the controller: it holds the typed text by then.
    void anEditHandlerReadsTheTypedText()
    {
        QuickHarness h;
        QQuickItem *root = h.loadItem(R"(
Rectangle {
    width: 600; height: 200
    property var seen: []
    TextController { id: ctl }
    KioskTextField {
        objectName: "field"; width: 400; controller: ctl; upperCase: true
        onTextEdited: seen.push(ctl.text)
    }
})",
                                      {600, 200});
        QVERIFY2(root, qPrintable(h.errors()));
        h.find("kioskTextInput")->forceActiveFocus();
        QVERIFY(h.waitForFrame());
        Typing::type(h.window(), "ab");
        // One entry per key. Had the signal come before the controller was updated, the list would
        // lag by one edit, as "" and "A"; lower-case entries would mean the handler ran before
        // formatting.
        QCOMPARE(root->property("seen").toStringList(), QStringList({"A", "AB"}));
    }

    // What the on-screen keyboard reads from the focused field.
    void inputHints_data()
    {
        QTest::addColumn<QByteArray>("properties");
        // Bits that must be present in the field's hints; further bits are allowed, since the test
        // masks the value before comparing.
        QTest::addColumn<int>("hintsSet");
        QTest::addColumn<int>("enterKey");

        QTest::newRow("upper-case field asks for capitals")
            << QByteArray("upperCase: true; inputAction: Qt.EnterKeyNext") << int(Qt::ImhUppercaseOnly)
            << int(Qt::EnterKeyNext);
        QTest::newRow("number field") << QByteArray("inputMethodHints: Qt.ImhDigitsOnly") << int(Qt::ImhDigitsOnly)
                                      << int(Qt::EnterKeyDefault);
        QTest::newRow("search action") << QByteArray("inputAction: Qt.EnterKeySearch") << int(Qt::ImhNone)
                                       << int(Qt::EnterKeySearch);
    }

    void inputHints()
    {
        QFETCH(QByteArray, properties);
        QFETCH(int, hintsSet);
        QFETCH(int, enterKey);
        Field f;
        // The row's text is spliced in as QML source, so it must be valid property bindings
        // separated by semicolons.
        QVERIFY2(f.load("Item { width: 600; height: 300; KioskTextField { objectName: \"field\"; width: 300; " +
                        properties + " } }"),
                 qPrintable(f.h.errors()));
        // The platform's input method queries the focus object, so the hints matter only if that
        // is the inner input and not the outer field.
        QCOMPARE(QGuiApplication::focusObject(), f.input);
        const int hints = f.input->inputMethodQuery(Qt::ImHints).toInt();
        QCOMPARE(hints & hintsSet, hintsSet);
        // ImhNone is zero, so the masked comparison above holds for whatever hints are set. This
        // row therefore checks directly that capitals are not asked for.
        if (hintsSet == int(Qt::ImhNone))
            QVERIFY(!(hints & Qt::ImhUppercaseOnly));
        QCOMPARE(f.input->inputMethodQuery(Qt::ImEnterKeyType).toInt(), enterKey);
    }

    void decoration_data()
    {
        QTest::addColumn<QString>("hint");
        // The expected error text; empty means that no error is to be shown.
        QTest::addColumn<QString>("error");

        QTest::newRow("hint") << "Enter Truck Number"
                              << "";
        QTest::newRow("empty hint is required") << ""
                                                << "This field is required";
    }

    void decoration()
    {
        QFETCH(QString, hint);
        QFETCH(QString, error);
        // The decoration computed in C++ also supplies the expected colours, so the QML field is
        // held to the same values as the style code.
        const InputDecoration d = InputStyles::inputField(hint);
        QCOMPARE(d.hintText, hint);
        QCOMPARE(d.errorText, error);

        Field f;
        QVERIFY2(f.load("Rectangle { width: 600; height: 200; color: \"white\"; KioskTextField { objectName: "
                        "\"field\"; x: 20; y: 20; width: 400; hint: \"" +
                        hint.toUtf8() + "\" } }"),
                 qPrintable(f.h.errors()));
        QCOMPARE(f.input->property("placeholderText").toString(), hint);
        auto *errorLabel = f.h.find("kioskTextFieldError");
        QVERIFY(errorLabel);
        QCOMPARE(errorLabel->isVisible(), !error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(errorLabel->property("text").toString(), error);
        // An error shows as a red box; without one the box is grey, and accent red while
        // the field has the focus.
        auto *box = f.h.find("kioskTextFieldBox");
        QVERIFY(box);
        // The border is a grouped object with its own colour property. The lambda reads it afresh
        // on each call, so the same check works before and after the focus changes.
        auto borderColor = [box] {
            return box->property("border").value<QObject *>()->property("color").value<QColor>();
        };
        // load() has given the input the focus, yet the error colour takes precedence over the
        // focused one.
        QCOMPARE(borderColor(), error.isEmpty() ? d.focusedBorderColor : d.errorColor);
        QVERIFY(f.h.waitForFrame());
        const QImage image = f.h.grab();
        Screenshot::save(image, QStringLiteral("text_field_%1").arg(error.isEmpty() ? "hint" : "required"));
        // A strip 3 wide and 8 high at the middle of the left edge, in window coordinates. For a
        // box 60 high it spans 26 to 34, well away from the corners.
        const QRect edge = box->mapRectToScene(QRectF(0, box->height() / 2 - 4, 3, 8)).toRect();
        QVERIFY(Screenshot::containsColor(image, edge, borderColor(), 12));
        // Losing the focus changes the border only when there is no error.
        f.input->setFocus(false);
        QCOMPARE(borderColor(), error.isEmpty() ? d.borderColor : d.errorColor);
    }
};

QTEST_MAIN(TestKioskTextField)
#include "tst_kiosk_text_field.moc"
