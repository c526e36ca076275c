// The window's key hub: every handler sees each key once and in order, a key is consumed
// only when a handler asks, handlers go with their owners, and the kiosk's own keys pass by.
#include "key_hub.h"
#include "quick_harness.h"

#include <QKeyEvent>
#include <QTest>

namespace {
// The field is the far end of the delivery path: its text shows whether a key got past the hub's
// handlers.
const QByteArray kPage = R"(
    Item {
        width: 400; height: 200
        TextInput { objectName: "field"; width: 200; height: 40; focus: true }
    })";
}

// Each test loads a fresh page, gives the field active focus, and compares two records: the list
// the handlers write and the text that reached the field.
class TestKeyHub : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyHandlerIsCalled_data()
    {
        QTest::addColumn<bool>("firstConsumes");
        QTest::addColumn<bool>("secondConsumes");
        // The rows leave out both handlers consuming; they show that either one alone is enough to
        // keep the key from the field.
        QTest::newRow("both pass") << false << false;
        QTest::newRow("first consumes") << true << false;
        QTest::newRow("second consumes") << false << true;
    }

    void everyHandlerIsCalled()
    {
        QFETCH(bool, firstConsumes);
        QFETCH(bool, secondConsumes);
        QuickHarness h;
        QVERIFY2(h.loadItem(kPage, {400, 200}), qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        auto *field = h.find("field");
        field->forceActiveFocus();

        // The handlers write to this list by reference, so it is declared before their owners.
        // Locals die in reverse order, so the owners, and their handlers with them, go before the
        // list does.
        QStringList calls;
        QObject first, second;
        KeyHub *hub = KeyHub::forWindow(h.window());
        // Asking twice for the same window must give the same hub, otherwise handlers added
        // through different callers would not share one order.
        QCOMPARE(KeyHub::forWindow(h.window()), hub);
        auto handler = [&calls](const char *name, bool consume) {
            return [&calls, name, consume](QKeyEvent *e) {
                calls << QString("%1 %2 %3").arg(name, e->type() == QEvent::KeyPress ? "press" : "release", e->text());
                return consume ? KeyHub::Verdict::Consume : KeyHub::Verdict::Pass;
            };
        };
        hub->add(&first, handler("first", firstConsumes));
        hub->add(&second, handler("second", secondConsumes));

        QTest::keyClick(h.window(), Qt::Key_A);
        // Once per key: a window-level hook, not one call per item on the delivery path.
        QCOMPARE(calls, QStringList({"first press a", "second press a", "first release a", "second release a"}));
        // The call list is the same in every row, so a Consume from the first handler does not
        // keep the key from the second. The verdicts count together: one Consume leaves the field
        // empty, none lets "a" through.
        QCOMPARE(field->property("text").toString(), firstConsumes || secondConsumes ? "" : "a");
    }

    void handlersGoWithTheirOwners()
    {
        QuickHarness h;
        QVERIFY2(h.loadItem(kPage, {400, 200}), qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        h.find("field")->forceActiveFocus();
        KeyHub *hub = KeyHub::forWindow(h.window());

        QStringList calls;
        auto record = [&calls](const QString &name) {
            return [&calls, name](QKeyEvent *e) {
                // Releases are left out here, while the remover below logs both events. That is
                // why one key click gives three entries and not more.
                if (e->type() == QEvent::KeyPress)
                    calls << name;
                return KeyHub::Verdict::Pass;
            };
        };
        // Made on the heap so that it can be deleted before the key is sent, while its handler is
        // still registered.
        auto *gone = new QObject;
        QObject removed, kept, remover;
        hub->add(gone, record("gone"));
        // A handler may drop another one while the key is being handed round.
        hub->add(&remover, [&](QKeyEvent *e) {
            if (e->type() == QEvent::KeyPress)
                hub->remove(&removed);
            calls << (e->type() == QEvent::KeyPress ? "remover" : "remover release");
            return KeyHub::Verdict::Pass;
        });
        hub->add(&removed, record("removed"));
        hub->add(&kept, record("kept"));
        delete gone;

        QTest::keyClick(h.window(), Qt::Key_B);
        // "removed" was added after the remover, so its turn had not come when it was dropped; it
        // must be skipped in that same round, and "kept" behind it must still be called.
        QCOMPARE(calls, QStringList({"remover", "kept", "remover release"}));
        QCOMPARE(h.find("field")->property("text").toString(), "b");
    }

    void ownKeysPassTheHandlers()
    {
        QuickHarness h;
        QVERIFY2(h.loadItem(kPage, {400, 200}), qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        h.find("field")->forceActiveFocus();
        KeyHub *hub = KeyHub::forWindow(h.window());
        int calls = 0;
        QObject owner;
        hub->add(&owner, [&calls](QKeyEvent *) {
            ++calls;
            return KeyHub::Verdict::Consume;
        });
        // The handler would consume any key it saw, so "z" in the field shows that the hub did not
        // ask it. The text is read straight after the call, so delivery has to be finished when
        // sendUnhooked returns.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
        hub->sendUnhooked(&press);
        QCOMPARE(calls, 0);
        QCOMPARE(h.find("field")->property("text").toString(), "z");
    }
};

QTEST_MAIN(TestKeyHub)
#include "tst_key_hub.moc"
