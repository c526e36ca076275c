// The race rule of the steps with lookups: one lookup at a time, a result only for the
// card it was asked for while that card holds the number, nothing once the step went
// Back or is gone; and the card model's texts and serials as cards come and go.
#include "card_text_model.h"
#include "flow_step.h"
#include "ingate_flow_state.h"
#include "lookup_guard.h"

#include <QSignalSpy>
#include <QTest>

namespace {

enum Field { Number, Line };

// A visit with three containers, a step over it and its cards.
struct Rig
{
    IngateFlowState visit;
    FlowStep *step = new FlowStep(StepContext{&visit});
    CardTextModel cards{{"number", "line"}, &visit};
    LookupGuard guard{step, &cards, Number};

    Rig()
    {
        visit.updateEquipmentType(EquipmentType::container);
        visit.addEquipment();
        visit.addEquipment();
        for (const char *n : {"AAAU1111111", "BBBU2222222", "CCCU3333333"}) {
            cards.appendCard({QString::fromLatin1(n), QStringLiteral("line of ") + QLatin1String(n).left(4)});
            const int i = cards.count() - 1;
            visit.updateEquipmentAtIndex(
                i, visit.equipmentList().at(i).copyWith({.equipmentNumber = QString::fromLatin1(n)}));
        }
    }
    ~Rig() { delete step; }

    // What the step's remove does: the card, then the item.
    void remove(int row)
    {
        cards.removeCard(row);
        visit.removeEquipment(row);
    }
};

} // namespace

class TestLookupGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneLookupAtATime()
    {
        Rig r;
        QSignalSpy busy(&r.guard, &LookupGuard::busyChanged);
        auto first = r.guard.begin(1, "BBBU2222222");
        QVERIFY(first);
        QVERIFY(r.guard.busy());
        // A second lookup, on any card, is refused while the first runs.
        QVERIFY(!r.guard.begin(0, "AAAU1111111"));
        QVERIFY(!r.guard.begin(1, "BBBU2222222"));
        first->finish();
        QVERIFY(!r.guard.busy());
        // Finished: it still names its card.
        QCOMPARE(first->cardRow(), std::optional<int>(1));
        {
            auto second = r.guard.begin(0, "AAAU1111111");
            QVERIFY(second);
            // Moved into the coroutine frame, it still holds the guard.
            auto moved = std::move(*second);
            QVERIFY(r.guard.busy());
        }
        // Going out of scope ends it: every way out of a lookup frees the step.
        QVERIFY(!r.guard.busy());
        QCOMPARE(busy.size(), 4);
        // No card there, or a step no longer shown: refused.
        QVERIFY(!r.guard.begin(3, "X"));
        QVERIFY(!r.guard.begin(-1, "X"));
        r.step->retire();
        QVERIFY(!r.guard.begin(0, "AAAU1111111"));
    }

    void theResultFollowsItsCard_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("cardRow"); // -1: dropped
        QTest::addColumn<int>("visitIndex");
        QTest::newRow("nothing changed") << 1 << "" << 1 << 1;
        QTest::newRow("a card above removed") << 1 << "remove 0" << 0 << 0;
        QTest::newRow("a card below removed") << 1 << "remove 2" << 1 << 1;
        QTest::newRow("its own card removed") << 1 << "remove 1" << -1 << -1;
        QTest::newRow("the number typed over") << 1 << "type" << -1 << 1;
        QTest::newRow("the number only padded") << 1 << "pad" << 1 << 1;
        QTest::newRow("the item changed") << 1 << "item" << 1 << -1;
        QTest::newRow("Back") << 1 << "back" << -1 << 1;
        QTest::newRow("the step left the screen") << 1 << "retire" << -1 << 1;
        QTest::newRow("left, then a card above removed") << 1 << "retire, remove 0" << -1 << -1;
    }
    void theResultFollowsItsCard()
    {
        QFETCH(int, row);
        QFETCH(QString, change);
        QFETCH(int, cardRow);
        QFETCH(int, visitIndex);
        Rig r;
        auto lookup = r.guard.begin(row, r.cards.text(row, Number));
        QVERIFY(lookup);
        for (const QString &c : change.split(", ", Qt::SkipEmptyParts)) {
            if (c.startsWith("remove"))
                r.remove(c.back().digitValue());
            else if (c == "type")
                r.cards.setText(row, Number, "BBBU22222");
            else if (c == "pad")
                r.cards.setText(row, Number, " BBBU2222222 ");
            else if (c == "item")
                r.visit.updateEquipmentAtIndex(row,
                                               r.visit.equipmentList().at(row).copyWith({.equipmentStatus = "LOADED"}));
            else if (c == "back")
                r.step->back();
            else if (c == "retire")
                r.step->retire();
        }
        QCOMPARE(lookup->cardRow().value_or(-1), cardRow);
        QCOMPARE(lookup->visitIndex().value_or(-1), visitIndex);
    }

    void aGoneStepLeavesNothingToApply()
    {
        IngateFlowState visit;
        visit.updateEquipmentType(EquipmentType::container);
        auto *step = new FlowStep(StepContext{&visit});
        auto *cards = new CardTextModel({"number"}, &visit, step);
        auto *guard = new LookupGuard(step, cards, 0, step);
        cards->appendCard({"AAAU1111111"});
        auto lookup = guard->begin(0, "AAAU1111111");
        QVERIFY(lookup);
        delete step;
        QVERIFY(!lookup->cardRow());
        // The item is still where the lookup found it: a write kept after the screen may land.
        QCOMPARE(lookup->visitIndex(), std::optional<int>(0));
        lookup->finish(); // the guard is gone: nothing to tell
    }

    void cardsKeepTheirTextsAndSerials()
    {
        Rig r;
        const quint64 first = r.cards.serial(0), third = r.cards.serial(2);
        QSignalSpy removed(&r.cards, &QAbstractItemModel::rowsRemoved);
        r.remove(1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(r.cards.count(), 2);
        QCOMPARE(r.cards.texts(0), QStringList({"AAAU1111111", "line of AAAU"}));
        QCOMPARE(r.cards.texts(1), QStringList({"CCCU3333333", "line of CCCU"}));
        QCOMPARE(r.cards.rowOf(first), std::optional<int>(0));
        QCOMPARE(r.cards.rowOf(third), std::optional<int>(1));
        // The view's roles: the item of the row from the visit, and a controller per field.
        const QHash<int, QByteArray> roles = r.cards.roleNames();
        QCOMPARE(roles.value(CardTextModel::ItemRole), QByteArray("item"));
        QCOMPARE(roles.value(CardTextModel::FirstFieldRole + 1), QByteArray("line"));
        QCOMPARE(r.cards.data(r.cards.index(1), CardTextModel::ItemRole).value<EquipmentData>().equipmentNumber,
                 QStringLiteral("CCCU3333333"));
        auto *line = r.cards.data(r.cards.index(1), CardTextModel::FirstFieldRole + 1).value<TextController *>();
        QVERIFY(line);
        QCOMPARE(line, r.cards.controllerAt(1, "line"));
        QCOMPARE(line->text(), QStringLiteral("line of CCCU"));

        r.cards.insertCard(0, {"NEWU0000000"});
        QCOMPARE(r.cards.texts(0), QStringList({"NEWU0000000", ""}));
        QCOMPARE(r.cards.rowOf(third), std::optional<int>(2));
    }
};

QTEST_GUILESS_MAIN(TestLookupGuard)
#include "tst_lookup_guard.moc"
