// The type-ahead field: suggestions recomputed only once typing pauses (on a hand-driven
// clock), at once on focus, the no-suggestions text, and in a real window a pick that
// sets the text without running the edit handler.
#include "clock.h"
#include "dialog_host.h"
#include "fonts.h"
#include "quick_harness.h"
#include "type_ahead.h"
#include "typing.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QStringList lines{"MRD (Meridian Ocean Lines)", "HLX (Halcyon Express)", "CSL (Corvid Sea Lines)"};

QList<Suggestion> matching(const QString &text)
{
    QList<Suggestion> out;
    for (const QString &l : lines)
        if (l.contains(text, Qt::CaseInsensitive))
            out.append({l, l.left(3)});
    return out;
}

} // namespace

class TestTypeAheadField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }
    void cleanup() { DialogHost::instance()->closeAll(); }

    void suggestionsFollowOnceTypingPauses()
    {
        ManualClock clock;
        TextController text;
        TypeAheadState state;
        state.setClock(&clock);
        state.setController(&text);
        int computed = 0;
        state.setProvider([&](const QString &t) {
            ++computed;
            return matching(t);
        });

        // Taking the focus offers the list for what the field holds, at once.
        state.setActive(true);
        QCOMPARE(computed, 1);
        QVERIFY(state.isOpen());
        QCOMPARE(state.suggestions()->count(), 3);

        // Keystrokes 200 ms apart: nothing is computed until 300 ms after the last.
        for (const char *t : {"l", "li", "lin"}) {
            text.setText(QString::fromLatin1(t));
            state.edited();
            clock.advance(200);
        }
        QCOMPARE(computed, 1);
        QVERIFY(state.isPending());
        clock.advance(99);
        QCOMPARE(computed, 1);
        clock.advance(1);
        QCOMPARE(computed, 2);
        QCOMPARE(state.suggestions()->labels(), QStringList({"MRD (Meridian Ocean Lines)", "CSL (Corvid Sea Lines)"}));

        // Leaving the field drops a computation still due.
        text.setText("x");
        state.edited();
        state.setActive(false);
        clock.advance(1000);
        QCOMPARE(computed, 2);
        QVERIFY(!state.isOpen());
    }

    void noSuggestionsText()
    {
        ManualClock clock;
        TextController text;
        TypeAheadState state;
        state.setClock(&clock);
        state.setController(&text);
        state.setProvider(matching);
        state.setActive(true);

        text.setText("zzz");
        state.edited();
        clock.advance(TypeAheadState::debounceMs);
        // Nothing found and no text given: no list.
        QVERIFY(!state.isOpen());
        state.setNoSuggestionsText("No items found!");
        QVERIFY(state.isOpen());
        QVERIFY(state.showsNoSuggestions());

        text.setText("hl");
        state.edited();
        clock.advance(TypeAheadState::debounceMs);
        QVERIFY(state.isOpen());
        QVERIFY(!state.showsNoSuggestions());
    }

    void aPickIsNotAnEdit()
    {
        QuickHarness h;
        QVERIFY2(h.loadItem(R"qml(
Rectangle {
    id: page
    width: 800; height: 600; color: "white"
    property int edits: 0
    property string pickedValue
    property string pickedLabel
    TypeAheadField {
        objectName: "lineField"
        x: 40; y: 40; width: 500
        hint: "Select Shipping Line"
        noSuggestionsText: "No items found!"
        suggest: text => ["MRD (Meridian Ocean Lines)", "HLX (Halcyon Express)"]
            .filter(l => l.toLowerCase().includes(text.toLowerCase()))
            .map(l => ({ label: l, value: l.substring(0, 3) }))
        onEdited: page.edits++
        onPicked: (value, label) => { page.pickedValue = value; page.pickedLabel = label }
    }
    DialogHostView { anchors.fill: parent }
})qml",
                            {800, 600}),
                 qPrintable(h.errors()));
        QQuickItem *page = h.window()->contentItem()->childItems().value(0);
        QQuickItem *input = h.find("kioskTextInput");
        QVERIFY(page && input);
        input->forceActiveFocus();
        QVERIFY(h.waitForFrame());
        // Focus offers every line.
        QTRY_VERIFY(h.find("pickRow_1"));

        Typing::type(h.window(), "hal");
        QCOMPARE(page->property("edits").toInt(), 3);
        QTRY_VERIFY(!h.find("pickRow_1"));
        QQuickItem *row = h.find("pickRow_0");
        QVERIFY(row);
        QVERIFY(h.waitForFrame());
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());

        QTRY_COMPARE(page->property("pickedValue").toString(), QStringLiteral("HLX"));
        QCOMPARE(page->property("pickedLabel").toString(), QStringLiteral("HLX (Halcyon Express)"));
        QCOMPARE(input->property("text").toString(), QStringLiteral("HLX (Halcyon Express)"));
        QCOMPARE(page->property("edits").toInt(), 3);
        QTRY_VERIFY(!h.find("pickList"));

        // Typing what matches nothing shows the no-suggestions text, not a row.
        input->setProperty("text", QString());
        Typing::type(h.window(), "q");
        QTRY_VERIFY(h.find("pickListEmptyText") && h.find("pickListEmptyText")->isVisible());
        QCOMPARE(h.find("pickListEmptyText")->property("text").toString(), QStringLiteral("No items found!"));
        QVERIFY(!h.find("pickRow_0"));
    }

    // The clear cross is small; its tap area is what must stay a 44 px touch target where
    // the 1600 x 900 canvas shrinks to 1280 x 720, and a tap near its edge clears.
    void theClearCrossIsATouchTargetOnTheSmallestScreen()
    {
        QuickHarness h;
        QVERIFY2(h.loadItem(R"qml(
Rectangle {
    id: page
    width: 800; height: 600; color: "white"
    property int clears: 0
    TypeAheadField {
        x: 40; y: 40; width: 500
        clearable: true
        hint: "Select Shipping Line"
        suggest: text => []
        onCleared: page.clears++
    }
    DialogHostView { anchors.fill: parent }
})qml",
                            {800, 600}),
                 qPrintable(h.errors()));
        QQuickItem *page = h.window()->contentItem()->childItems().value(0);
        QQuickItem *input = h.find("kioskTextInput");
        QVERIFY(page && input);
        input->setProperty("text", QStringLiteral("MRD (Meridian Ocean Lines)"));
        QTRY_VERIFY(h.find("typeAheadClearArea"));
        QVERIFY(h.waitForFrame());
        QQuickItem *area = h.find("typeAheadClearArea");
        const QRectF r = area->mapRectToScene(area->boundingRect());
        const double smallestScale = 720.0 / 900.0;
        QVERIFY2(r.width() * smallestScale >= 44 && r.height() * smallestScale >= 44,
                 qPrintable(QString("%1 x %2").arg(r.width()).arg(r.height())));
        QQuickItem *cross = h.find("typeAheadClear");
        const QPointF centre = cross->mapToScene(QPointF(cross->width() / 2, cross->height() / 2));
        // 22 window pixels beside the cross's centre on the smallest screen.
        const QPoint nearEdge = (centre + QPointF(0, 22 / smallestScale - 1)).toPoint();
        QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, nearEdge);
        QTRY_COMPARE(page->property("clears").toInt(), 1);
    }
};

QTEST_MAIN(TestTypeAheadField)
#include "tst_type_ahead_field.moc"
