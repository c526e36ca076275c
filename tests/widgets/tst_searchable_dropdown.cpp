// The searchable drop-down: which entries match, when the pick list shows, and choosing
// one in a real window.
#include "fonts.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "searchable_dropdown.h"
#include "typing.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QStringList names = {"Maersk Drayage", "Pacific Hauling", "Coast to Coast Trucking", "MISC"};
const QStringList codes = {"MAED", "PHL", "CTC", "MISC"};

const QByteArray pageQml = R"(
Rectangle {
    id: page
    width: 1000; height: 700; color: "white"
    property var chosen: null
    property int clears: 0
    SearchableDropdown {
        objectName: "dropdown"
        x: 40; y: 40; width: 500
        hintText: "Transportation company"
        items: [
            { companyName: "Maersk Drayage", companyCode: "MAED" },
            { companyName: "Pacific Hauling", companyCode: "PHL" },
            { companyName: "Coast to Coast Trucking", companyCode: "CTC" },
            { companyName: "MISC", companyCode: "MISC" }
        ]
        itemLabel: c => c.companyName
        itemSearchText: c => c.companyCode
        onSelected: item => page.chosen = item
        onClear: { page.clears++; field.text = "" }
    }
    Rectangle { objectName: "below"; x: 40; y: 120; width: 500; height: 200; color: "#EEEEEE" }
    DialogHostView { anchors.fill: parent; z: 10 }
})";

struct DropdownPage : ScreenRig
{
    QQuickItem *root = nullptr;
    QQuickItem *input = nullptr;

    bool load()
    {
        root = loadItem(pageQml, {1000, 700});
        input = find("kioskTextInput");
        return root && input;
    }

    QStringList rows()
    {
        QStringList out;
        for (int i = 0; auto *row = h.find(QStringLiteral("pickRow_%1").arg(i)); ++i)
            out << row->property("label").toString();
        return out;
    }
};

} // namespace

class TestSearchableDropdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Fonts::install(); }
    void cleanup() { ScreenRig::resetSingletons(); }

    void matching_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("empty offers all") << "" << QList<int>{0, 1, 2, 3};
        QTest::newRow("three blanks offer all") << "   " << QList<int>{0, 1, 2, 3};
        QTest::newRow("three letters in mixed case") << "hAU" << QList<int>{1};
        QTest::newRow("name in lower case") << "coast" << QList<int>{2};
        QTest::newRow("company code") << "phl" << QList<int>{1};
        QTest::newRow("name or code, list order") << "m" << QList<int>{0, 3};
        QTest::newRow("blanks are part of the query") << "st t" << QList<int>{2};
        QTest::newRow("a leading blank is kept") << " haul" << QList<int>{1};
        QTest::newRow("a trailing blank is kept") << "misc " << QList<int>{};
        QTest::newRow("nothing matches") << "zzz" << QList<int>{};
    }

    void matching()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, expected);
        QCOMPARE(SearchableDropdownState::matching(names, codes, query), expected);
    }

    // The list shows while the field has the focus and something matches; a choice puts
    // the entry's label into the field and shuts the list until the next edit.
    void choosingSetsTheField()
    {
        SearchableDropdownState state;
        TextController controller;
        state.setController(&controller);
        state.setLabels(names);
        state.setSearchTexts(codes);
        QVERIFY(!state.isOpen());
        state.setActive(true);
        QVERIFY(state.isOpen());
        QCOMPARE(state.suggestions()->count(), 4);

        controller.setText("ctc");
        QCOMPARE(state.suggestions()->indices(), QList<int>{2});
        QSignalSpy chosen(&state, &SearchableDropdownState::chosen);
        state.choose(0);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 2);
        QCOMPARE(controller.text(), names.at(2));
        QVERIFY(!state.isOpen());

        controller.setText("Coast");
        state.edited();
        QVERIFY(state.isOpen());
        controller.setText("zzz");
        QVERIFY(!state.isOpen());
        state.choose(0); // no such row: nothing happens
        QCOMPARE(chosen.size(), 1);
        controller.setText("");
        QVERIFY(state.isOpen());
        state.setActive(false);
        QVERIFY(!state.isOpen());
    }

    void inAWindow()
    {
        DropdownPage p;
        QVERIFY2(p.load(), qPrintable(p.h.errors()));
        QVERIFY(!p.find("pickList"));

        // Coming into the empty field offers every company.
        p.tap(p.input);
        QVERIFY(QTest::qWaitFor([&p] { return p.rows().size() == 4; }, 3000));

        // Typing filters, and the keys keep going to the field.
        Typing::type(p.h.window(), "pA");
        QCOMPARE(p.h.window()->activeFocusItem(), p.input);
        QVERIFY(QTest::qWaitFor([&p] { return p.rows() == QStringList{"Pacific Hauling"}; }, 3000));
        Typing::type(p.h.window(), "c");
        QCOMPARE(p.input->property("text").toString(), QString("pAc"));
        QVERIFY(QTest::qWaitFor([&p] { return p.rows() == QStringList{"Pacific Hauling"}; }, 3000));

        // The list lies under the field, over what is below it.
        auto *box = p.find("pickListBox");
        QVERIFY(box);
        const QRectF boxRect = box->mapRectToScene(box->boundingRect());
        const QRectF fieldRect = p.input->mapRectToScene(p.input->boundingRect());
        QVERIFY(boxRect.top() >= fieldRect.bottom());
        QCOMPARE(boxRect.left(), fieldRect.left());
        QVERIFY(p.h.waitForFrame());
        const QImage image = p.h.grab();
        Screenshot::save(image, "searchable_dropdown_open");
        // The grey block below the field is covered by the white list.
        QVERIFY(!Screenshot::containsColor(image, boxRect.adjusted(4, 4, -4, -4).toRect(), QColor("#EEEEEE"), 0));

        p.tap(p.find("pickRow_0"));
        QCOMPARE(p.input->property("text").toString(), QString("Pacific Hauling"));
        const QVariantMap chosen = p.root->property("chosen").toMap();
        QCOMPARE(chosen.value("companyCode").toString(), QString("PHL"));
        QVERIFY(p.gone("pickList"));
        QCOMPARE(p.h.window()->activeFocusItem(), p.input);

        // The clear button is the caller's: here it empties the field, and the list offers
        // all again once the driver types.
        // It is tapped near the edge of its area, which stays a 44 px touch target where
        // the 1600 x 900 canvas shrinks to 1280 x 720.
        auto *clear = p.find("dropdownClear");
        QVERIFY(clear && clear->isVisible());
        auto *clearArea = p.find("dropdownClearArea");
        QVERIFY(clearArea);
        const double smallestScale = 720.0 / 900.0;
        const QRectF areaRect = clearArea->mapRectToScene(clearArea->boundingRect());
        QVERIFY2(areaRect.width() * smallestScale >= 44 && areaRect.height() * smallestScale >= 44,
                 qPrintable(QString("%1 x %2").arg(areaRect.width()).arg(areaRect.height())));
        const QPointF crossCentre = clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2));
        p.tapAt(crossCentre + QPointF(0, 22 / smallestScale - 1));
        QCOMPARE(p.root->property("clears").toInt(), 1);
        QCOMPARE(p.input->property("text").toString(), QString());
        Typing::type(p.h.window(), "a");
        const QStringList withA = {"Maersk Drayage", "Pacific Hauling", "Coast to Coast Trucking"};
        QVERIFY(QTest::qWaitFor([&p, &withA] { return p.rows() == withA; }, 3000));

        // A tap beside the list shuts it and the field keeps its text.
        p.tapAt(QPointF(900, 650));
        QVERIFY(p.gone("pickList"));
        QCOMPARE(p.input->property("text").toString(), QString("a"));
    }
};

QTEST_MAIN(TestSearchableDropdown)
#include "tst_searchable_dropdown.moc"
