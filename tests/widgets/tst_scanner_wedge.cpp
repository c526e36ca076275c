// The scanner wedge: its timing rules on a hand-driven clock (what is passed on, what is
// logged, which Enter is consumed), and in a real window that each key is seen once, that
// the Enter of a read is consumed and that typing still reaches the focused field.
#include "clock.h"
#include "key_hub.h"
#include "log_capture.h"
#include "quick_harness.h"
#include "scanner_wedge.h"
#include "typing.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// One step of a key script: time passes, then (unless it is a pause) one key event.
struct Step
{
    qint64 advanceMs = 0;
    QEvent::Type type = QEvent::KeyPress;
    int key = 0;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
    bool pause = false;
};
using Script = QList<Step>;

Step key(qint64 afterMs, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return Step{afterMs, QEvent::KeyPress, key, text, mods};
}

// Each character gapMs after the previous key (the first one firstGapMs after it).
Script chars(const QString &text, qint64 gapMs, qint64 firstGapMs = -1)
{
    Script out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        out << key(i == 0 && firstGapMs >= 0 ? firstGapMs : gapMs, c.toUpper().unicode(), QString(c));
    }
    return out;
}

// Characters with the given gaps before each one (the first gap is before the first).
Script charsWithGaps(const QString &text, const QList<qint64> &gaps)
{
    Script out;
    for (qsizetype i = 0; i < text.size(); ++i)
        out << key(gaps.value(i), text.at(i).toUpper().unicode(), QString(text.at(i)));
    return out;
}

Step enter(qint64 afterMs = 10)
{
    return key(afterMs, Qt::Key_Return, QStringLiteral("\r"));
}

Step pause(qint64 ms)
{
    Step s;
    s.advanceMs = ms;
    s.pause = true;
    return s;
}

QString wedgeLine(const QString &rest)
{
    return QStringLiteral("Scanner wedge: ") + rest;
}

const QString readOf8In70 = wedgeLine("read 8 characters in 70ms (10ms average, widest gap 10ms)");

} // namespace

Q_DECLARE_METATYPE(Script)

class TestScannerWedge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*.debug=true")); }

    void timing_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QStringList>("scans");
        // For each Enter in the script, whether it was consumed: "C" consumed, "-" passed on.
        QTest::addColumn<QString>("enters");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("burst of eight, 10 ms apart")
            << (chars("AB12cd-9", 10) << enter()) << QStringList{"AB12cd-9"} << "C" << QStringList{readOf8In70};

        QTest::newRow("blanks are kept, nothing is trimmed")
            << (chars(" PP 1002 ", 10) << enter()) << QStringList{" PP 1002 "} << "C"
            << QStringList{wedgeLine("read 9 characters in 80ms (10ms average, widest gap 10ms)")};

        QTest::newRow("mean gap exactly at the limit")
            << (chars("ABCDEFGH", 80) << enter()) << QStringList{"ABCDEFGH"} << "C"
            << QStringList{wedgeLine("read 8 characters in 560ms (80ms average, widest gap 80ms)")};

        QTest::newRow("mean gap just over the limit")
            << (charsWithGaps("ABCDEFGH", {0, 80, 80, 80, 80, 80, 80, 81}) << enter()) << QStringList() << "-"
            << QStringList{wedgeLine("ignored 8 characters averaging 80ms per character, slower than the 80ms "
                                     "limit - that is someone typing, not a scanner")};

        QTest::newRow("someone typing")
            << (chars("ABCDEFGHIJ", 250) << enter(300)) << QStringList() << "-"
            << QStringList{wedgeLine("ignored 10 characters averaging 250ms per character, slower than the 80ms "
                                     "limit - that is someone typing, not a scanner")};

        QTest::newRow("a pause inside a fast burst counts only in the mean")
            << (charsWithGaps("ABCDEFGH", {0, 10, 10, 10, 300, 10, 10, 10}) << enter()) << QStringList{"ABCDEFGH"}
            << "C" << QStringList{wedgeLine("read 8 characters in 360ms (51ms average, widest gap 300ms)")};

        QTest::newRow("a pause of 1.6 s starts a new read")
            << (chars("ABCDEFGHJ", 10) << chars("12345678", 10, 1600) << enter()) << QStringList{"12345678"} << "C"
            << QStringList{wedgeLine("abandoned 9 characters after 1500ms of silence - no Enter arrived. Is the "
                                     "scanner configured to send a suffix?"),
                           readOf8In70};

        QTest::newRow("stray typing before a read is dropped without a line")
            << (chars("abc", 10) << chars("ABCDEFGH", 10, 1600) << enter()) << QStringList{"ABCDEFGH"} << "C"
            << QStringList{readOf8In70};

        QTest::newRow("no Enter: thrown away after 1.5 s of silence")
            << (chars("ABCDEFGH", 10) << pause(1499) << pause(1) << enter()) << QStringList() << "-"
            << QStringList{wedgeLine("abandoned 8 characters after 1500ms of silence - no Enter arrived. Is the "
                                     "scanner configured to send a suffix?")};

        QTest::newRow("Enter just inside the silence still ends the read")
            << (chars("ABCDEFGH", 10) << enter(1499)) << QStringList{"ABCDEFGH"} << "C" << QStringList{readOf8In70};

        QTest::newRow("bare Enter") << Script{enter(), enter(2000)} << QStringList() << "--" << QStringList();

        QTest::newRow("seven characters are too few")
            << (chars("ABCDEFG", 10) << enter() << chars("ABCDEFGH", 10) << enter()) << QStringList{"ABCDEFGH"} << "-C"
            << QStringList{wedgeLine("dropped a read of 7 characters on Enter - shorter than 8 characters"),
                           readOf8In70};

        QTest::newRow("the keypad's Enter ends a read")
            << (chars("ABCDEFGH", 10) << key(10, Qt::Key_Enter, "\r", Qt::KeypadModifier)) << QStringList{"ABCDEFGH"}
            << "C" << QStringList{readOf8In70};

        // Shift, Tab, arrows, Backspace and Escape neither add a character nor move the
        // timing: the widest gap is from A to B, 200 ms, not from the Shift.
        Script mixed{key(0, Qt::Key_A, "A", Qt::ShiftModifier),
                     key(100, Qt::Key_Shift, QString(), Qt::ShiftModifier),
                     key(100, Qt::Key_B, "B", Qt::ShiftModifier),
                     key(5, Qt::Key_Tab, "\t"),
                     key(5, Qt::Key_Left),
                     key(0, Qt::Key_C, "c"),
                     key(5, Qt::Key_Backspace, "\b"),
                     key(5, Qt::Key_Escape, "\x1b"),
                     key(0, Qt::Key_Control, QString(), Qt::ControlModifier),
                     key(10, Qt::Key_D, "\x04", Qt::ControlModifier)};
        mixed << chars("DEFGH", 10, 0) << enter();
        QTest::newRow("modifiers and control keys are ignored")
            << mixed << QStringList{"ABcDEFGH"} << "C"
            << QStringList{wedgeLine("read 8 characters in 270ms (38ms average, widest gap 200ms)")};

        // A held key repeats; the repeats and every key release add nothing.
        Script held{key(0, Qt::Key_A, "A")};
        for (int i = 0; i < 3; ++i) {
            Step repeat = key(10, Qt::Key_A, "A");
            repeat.autoRepeat = true;
            held << repeat;
        }
        Step release = key(0, Qt::Key_A, "A");
        release.type = QEvent::KeyRelease;
        held << release << chars("BCDEFGH", 10) << enter();
        QTest::newRow("auto-repeat and key releases add nothing")
            << held << QStringList{"ABCDEFGH"} << "C"
            << QStringList{wedgeLine("read 8 characters in 100ms (14ms average, widest gap 40ms)")};
    }

    void timing()
    {
        QFETCH(Script, script);
        QFETCH(QStringList, scans);
        QFETCH(QString, enters);
        QFETCH(QStringList, lines);
        LogCapture log;
        ManualClock clock;
        QStringList got;
        QString enterVerdicts;
        {
            ScannerWedgeState wedge([&got](const QString &text) { got << text; }, ScannerWedgeState::Limits{}, &clock);
            for (const Step &step : script) {
                clock.advance(step.advanceMs);
                if (step.pause)
                    continue;
                QKeyEvent event(step.type, step.key, step.modifiers, step.text, step.autoRepeat);
                const bool consumed = wedge.onKey(&event);
                if (step.type == QEvent::KeyPress && !step.autoRepeat && ScannerWedgeState::isEnterKey(&event))
                    enterVerdicts += consumed ? u'C' : u'-';
                else
                    QVERIFY2(!consumed, "only an Enter may be consumed");
            }
        }
        QCOMPARE(got, scans);
        QCOMPARE(enterVerdicts, enters);
        QCOMPARE(log.lines(QStringLiteral("kiosk.gate")), lines);
        // The wedge's idle timer goes with it.
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // In a real window: the wedge and a focused field side by side, keys sent to the window
    // as the hardware sends them.
    void inAWindow_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("scanned");
        QTest::newRow("scanner burst") << 5 << true;
        QTest::newRow("someone typing") << 200 << false;
    }

    void inAWindow()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, scanned);
        ManualClock clock;
        ScannerWedge::setClock(&clock);
        const auto restore = qScopeGuard([] { ScannerWedge::setClock(nullptr); });
        QuickHarness h;
        QVERIFY2(h.loadItem(R"(
            Item {
                objectName: "root"
                width: 400; height: 200
                property int accepted: 0
                ScannerWedge { objectName: "wedge" }
                TextInput {
                    objectName: "field"; width: 300; height: 40; focus: true
                    onAccepted: parent.accepted++
                }
            })",
                            {400, 200}),
                 qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        auto *wedge = h.find<ScannerWedge>("wedge");
        QQuickItem *field = h.find("field");
        QVERIFY(wedge && field);
        field->forceActiveFocus();
        QSignalSpy scans(wedge, &ScannerWedge::scan);

        const QString card = QStringLiteral("PP100234");
        for (QChar c : card) {
            clock.advance(gapMs);
            Typing::type(h.window(), QString(c));
        }
        QTest::keyClick(h.window(), Qt::Key_Return);

        // Each key once: the read and the field hold the card once, not doubled.
        QCOMPARE(field->property("text").toString(), card);
        QCOMPARE(scans.size(), scanned ? 1 : 0);
        if (scanned)
            QCOMPARE(scans.at(0).at(0).toString(), card);
        // The Enter of a read goes no further; the Enter of typing reaches the field.
        QCOMPARE(h.find("root")->property("accepted").toInt(), scanned ? 0 : 1);

        // Gone from the screen, the wedge hears nothing more and the field gets every key.
        delete wedge;
        Typing::type(h.window(), card);
        QTest::keyClick(h.window(), Qt::Key_Return);
        QCOMPARE(field->property("text").toString(), card + card);
        QCOMPARE(h.find("root")->property("accepted").toInt(), scanned ? 1 : 2);
        QCOMPARE(scans.size(), scanned ? 1 : 0);
    }
};

QTEST_MAIN(TestScannerWedge)
#include "tst_scanner_wedge.moc"
