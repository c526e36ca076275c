// The in-canvas layers: order, focus into the top layer and back, awaited answers.
#include "dialog_host.h"
#include "quick_harness.h"

#include <QCoroTask>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

namespace {
const QByteArray kPage = R"(
    Item {
        width: 1600; height: 900
        property alias field: field
        property alias dialogText: dialogComponent
        TextInput { id: field; objectName: "field"; width: 200; height: 40; focus: true }
        Component {
            id: dialogComponent
            FocusScope {
                property int dialogId
                property string label
                objectName: "dialog_" + label
                TextInput { objectName: "dialogField_" + parent.label; focus: true; width: 100; height: 30 }
            }
        }
        DialogHostView { anchors.fill: parent }
    })";
}

class TestDialogHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { DialogHost::instance()->closeAll(); }

    void layersStackInFixedOrder()
    {
        DialogHost host(nullptr);
        const int pin = host.open(QUrl("qrc:/a.qml"), {}, DialogHost::PinLayer);
        const int dialog = host.open(QUrl("qrc:/b.qml"), {}, DialogHost::DialogLayer);
        const int pick = host.open(QUrl("qrc:/c.qml"), {}, DialogHost::PickListLayer);
        const int dialog2 = host.open(QUrl("qrc:/d.qml"), {}, DialogHost::DialogLayer);
        QList<int> order;
        for (int row = 0; row < host.rowCount(); ++row)
            order << host.data(host.index(row), DialogHost::IdRole).toInt();
        QCOMPARE(order, QList<int>({dialog, dialog2, pick, pin}));
        QCOMPARE(host.topId(), pin);
        QCOMPARE(host.data(host.index(0), DialogHost::PropertiesRole).toMap().value("dialogId").toInt(), dialog);
        host.close(12345); // not open: nothing happens
        QCOMPARE(host.count(), 4);
    }

    void focusMovesInAndBack()
    {
        QuickHarness h;
        QQuickItem *page = h.loadItem(kPage);
        QVERIFY2(page, qPrintable(h.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        auto *field = h.find<QQuickItem>("field");
        field->forceActiveFocus();
        QVERIFY(field->hasActiveFocus());

        auto *component = page->property("dialogText").value<QQmlComponent *>();
        DialogHost *host = DialogHost::instance();
        const int id = host->openComponent(component, {{"label", "one"}});
        QTRY_VERIFY(h.find<QQuickItem>("dialogField_one"));
        QTRY_VERIFY(h.find<QQuickItem>("dialogField_one")->hasActiveFocus());
        QVERIFY(!field->hasActiveFocus());

        host->close(id);
        QTRY_VERIFY(field->hasActiveFocus());
    }

    void awaitedAnswer()
    {
        DialogHost *host = DialogHost::instance();
        QVariant answer;
        bool done = false;
        auto task = [&]() -> QCoro::Task<> {
            answer = co_await host->exec(QUrl("qrc:/none.qml"));
            done = true;
        };
        task();
        QVERIFY(!done);
        const int id = host->topId();
        host->close(id + 1000, 7); // another id does not answer this one
        QVERIFY(!done);
        host->close(id, 2);
        QTRY_VERIFY(done);
        QCOMPARE(answer.toInt(), 2);
    }

    // Two layers closing before the event loop runs: the wait for the first ends once,
    // with its own answer, and nothing touches it afterwards.
    void layersClosingTogether()
    {
        DialogHost *host = DialogHost::instance();
        const int first = host->open(QUrl("qrc:/none.qml"));
        const int second = host->open(QUrl("qrc:/none.qml"));
        QVariant answer;
        int ends = 0;
        auto wait = [&]() -> QCoro::Task<> {
            answer = co_await host->waitFor(first);
            ++ends;
        };
        QCoro::Task<> running = wait();
        host->close(first, 1);
        host->close(second, 2);
        host->closeAll();
        QTRY_COMPARE(ends, 1);
        QCOMPARE(answer.toInt(), 1);
        QTest::qWait(20);
        QCOMPARE(ends, 1);
    }
};

QTEST_MAIN(TestDialogHost)
#include "tst_dialog_host.moc"
