// The same visit walked again and again in one kiosk window, as a kiosk that runs for
// days walks it: from the second walk on, a visit leaves no object behind below the
// window, the engine, the application or the shared singletons, no item on the window and
// no connection to their signals. The first walk may leave what lives on (singletons made
// on first use, the views' compiled types).
#include "app_state.h"
#include "live_census.h"
#include "screen_rig.h"
#include "visit_walk.h"

#include <QTest>

namespace {
// "what n -> m" for each name whose count differs.
void compare(const QString &what, const std::map<QString, int> &before, const std::map<QString, int> &after,
             QStringList &out)
{
    std::map<QString, int> names = before;
    for (const auto &[name, n] : after)
        names.emplace(name, 0);
    for (const auto &[name, unused] : names) {
        const auto b = before.find(name);
        const auto a = after.find(name);
        const int nb = b == before.end() ? 0 : b->second;
        const int na = a == after.end() ? 0 : a->second;
        if (na != nb)
            out << QStringLiteral("%1 %2 %3 -> %4").arg(what, name).arg(nb).arg(na);
    }
}

QString differences(const LiveCensus &before, const LiveCensus &after)
{
    QStringList out;
    if (after.items != before.items)
        out << QStringLiteral("items %1 -> %2").arg(before.items).arg(after.items);
    compare(QStringLiteral("objects of"), before.classes, after.classes, out);
    compare(QStringLiteral("connections to"), before.connections, after.connections, out);
    return out.join(QStringLiteral("; "));
}
} // namespace

class TestRepeatedVisits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { VisitWalk::prepareProcess(); }
    void cleanup() { ScreenRig::resetSingletons(); }

    void leavesNothingBehind_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<KioskRole>("role");
        // The receipt page and its print, a success alert with the arm, a flow without
        // equipment steps.
        QTest::newRow("container in, printed") << "container_in_loaded" << KioskRole::ingate;
        QTest::newRow("trailer out, at its gate") << "trailer_out" << KioskRole::outgate;
        QTest::newRow("passenger in") << "passenger_in" << KioskRole::outgate;
    }

    void leavesNothingBehind()
    {
        QFETCH(QString, visit);
        QFETCH(KioskRole, role);
        VisitWalk walk(role);
        QVERIFY2(walk.load(visit), qPrintable(walk.error()));
        QVERIFY2(walk.start(), qPrintable(walk.error()));
        LiveCensus after[3];
        for (LiveCensus &census : after) {
            AppState::instance()->setReceiptPdfUrls({});
            walk.gate.backend.clearRequests();
            QVERIFY2(walk.walk(), qPrintable(walk.error()));
            const QString end = walk.checkEndState();
            QVERIFY2(end.isEmpty(), qPrintable(end));
            census = LiveCensus::take(walk.window(), &walk.h.engine());
        }
        QVERIFY(after[1].objects > 0 && after[1].items > 0 && after[1].connectionCount() > 0);
        const QString grown = differences(after[1], after[2]);
        QVERIFY2(grown.isEmpty(), qPrintable(grown));
    }
};

QTEST_MAIN(TestRepeatedVisits)
#include "tst_repeated_visits.moc"
