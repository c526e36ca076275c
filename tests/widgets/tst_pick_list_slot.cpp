// The pick-list layer of a field or pill: opened and closed once, a close from elsewhere
// reported to its owner, and no layer left behind when the owner goes.
#include "dialog_host.h"
#include "screen_rig.h"

#include <QPointer>
#include <QTest>

namespace {
const QByteArray kPage = R"(
    Item {
        id: page
        width: 800; height: 600
        property int closedElsewhere: 0
        Loader {
            objectName: "owner"
            sourceComponent: Item {
                property alias slot: listSlot
                Component { id: list; PickList { objectName: "list"; model: ["A", "B"] } }
                PickListSlot { id: listSlot; component: list; onClosedByHost: page.closedElsewhere++ }
            }
        }
        DialogHostView { anchors.fill: parent; z: 10 }
    })";
}

class TestPickListSlot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ScreenRig::resetSingletons(); }

    void opensOnceClosesOnceAndWithItsOwner()
    {
        ScreenRig rig;
        QQuickItem *root = rig.loadItem(kPage, {800, 600});
        QVERIFY2(root, qPrintable(rig.h.errors()));
        auto *owner = rig.find("owner")->property("item").value<QQuickItem *>();
        auto *slot = owner->property("slot").value<QObject *>();
        QVERIFY(slot);

        QMetaObject::invokeMethod(slot, "open");
        QMetaObject::invokeMethod(slot, "open");
        QCOMPARE(DialogHost::instance()->count(), 1);
        QVERIFY(rig.shows("list"));
        QVERIFY(slot->property("isOpen").toBool());
        QMetaObject::invokeMethod(slot, "close");
        QVERIFY(!slot->property("isOpen").toBool());
        QCOMPARE(DialogHost::instance()->count(), 0);
        QCOMPARE(root->property("closedElsewhere").toInt(), 0);

        // A reset closes every layer: the owner hears of it.
        QMetaObject::invokeMethod(slot, "open");
        DialogHost::instance()->closeAll();
        QVERIFY(!slot->property("isOpen").toBool());
        QCOMPARE(root->property("closedElsewhere").toInt(), 1);

        // The owner goes while its list is open: the list goes with it.
        QMetaObject::invokeMethod(slot, "open");
        QVERIFY(rig.shows("list"));
        QPointer<QQuickItem> gone = owner;
        rig.find("owner")->setProperty("active", false);
        QTRY_VERIFY(!gone);
        QCOMPARE(DialogHost::instance()->count(), 0);
        QVERIFY(rig.gone("list"));
    }
};

QTEST_MAIN(TestPickListSlot)
#include "tst_pick_list_slot.moc"
