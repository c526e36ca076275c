// The in-canvas layers: order, focus into the top layer and back, awaited answers.
#include "dialog_host.h"
#include "quick_harness.h"

#include <QCoroTask>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

namespace {
// The aliases make the field and the component readable as properties of the page from C++. The
// dialog is a FocusScope whose inner input asks for focus, so focus given to the scope ends up in
// that input. Object names carry the label, which lets a test find one particular dialog.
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
    // The shared host outlives each test, so its layers are closed here, even after a failed
    // check.
    void cleanup() { DialogHost::instance()->closeAll(); }

    void layersStackInFixedOrder()
    {
        // A host of its own, with no view attached: the URLs are only row data here, and the
        // shared instance stays untouched.
        DialogHost host(nullptr);
        const int pin = host.open(QUrl("qrc:/a.qml"), {}, DialogHost::PinLayer);
        const int dialog = host.open(QUrl("qrc:/b.qml"), {}, DialogHost::DialogLayer);
        const int pick = host.open(QUrl("qrc:/c.qml"), {}, DialogHost::PickListLayer);
        const int dialog2 = host.open(QUrl("qrc:/d.qml"), {}, DialogHost::DialogLayer);
        QList<int> order;
        for (int row = 0; row < host.rowCount(); ++row)
            order << host.data(host.index(row), DialogHost::IdRole).toInt();
        // Rows are sorted by layer and, within a layer, by time of opening. The calls came as pin,
        // dialog, pick, dialog2, yet both dialogs come first, then the pick list, and the pin last
        // although it was opened first.
        QCOMPARE(order, QList<int>({dialog, dialog2, pick, pin}));
        QCOMPARE(host.topId(), pin);
        // The properties were given empty, so the host itself adds the id, which tells a dialog
        // which layer it has to close.
        QCOMPARE(host.data(host.index(0), DialogHost::PropertiesRole).toMap().value("dialogId").toInt(), dialog);
        host.close(12345); // not open: nothing happens
        QCOMPARE(host.count(), 4);
    }

    void focusMovesInAndBack()
    {
        QuickHarness h;
        QQuickItem *page = h.loadItem(kPage);
        QVERIFY2(page, qPrintable(h.errors()));
        // The focus checks below depend on a window that is really on the screen, so they wait for
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(h.window()));
        auto *field = h.find<QQuickItem>("field");
        field->forceActiveFocus();
        QVERIFY(field->hasActiveFocus());

        auto *component = page->property("dialogText").value<QQmlComponent *>();
        DialogHost *host = DialogHost::instance();
        const int id = host->openComponent(component, {{"label", "one"}});
        // Waits for the item to exist before the next line calls a method on it, as the lookup has
        // no result until the view has created the dialog.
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
        // The lambda is kept in a variable because its captures live in the lambda object and not
        // in the coroutine's frame. It and the two locals must outlive the wait.
        auto task = [&]() -> QCoro::Task<> {
            answer = co_await host->exec(QUrl("qrc:/none.qml"));
            done = true;
        };
        // Runs up to the await and comes back with the layer open, which is why topId() below
        // already names it.
        task();
        QVERIFY(!done);
        const int id = host->topId();
        host->close(id + 1000, 7); // another id does not answer this one
        QVERIFY(!done);
        host->close(id, 2);
        // The coroutine may resume only on a later turn of the loop, so its end is polled before
        // the answer is read.
        QTRY_VERIFY(done);
        QCOMPARE(answer.toInt(), 2);
    }

    void layersClosedBeforeTheLoopRuns()
    {
        // Closes that come before the event loop runs again (a reset closing every layer,
        // one alert after another): each wait ends once, with its own answer.
        DialogHost *host = DialogHost::instance();
        // The slots start out invalid, and the two layers ended by closeAll() also answer with an
        // invalid value. The counter is therefore what proves that those two waits ended.
        QList<QVariant> answers(4);
        int done = 0;
        // Slot and id are parameters, so each of the four coroutines keeps its own copy while they
        // all share one lambda.
        auto wait = [&](int slot, int id) -> QCoro::Task<> {
            answers[slot] = co_await host->waitFor(id);
            ++done;
        };
        const int a = host->open(QUrl("qrc:/none.qml"));
        // The wait is started before the close, so that it is already listening when the answer
        // comes.
        wait(0, a);
        host->close(a, "a");
        const int b = host->open(QUrl("qrc:/none.qml"));
        wait(1, b);
        host->close(b, "b");
        const int c = host->open(QUrl("qrc:/none.qml"));
        const int d = host->open(QUrl("qrc:/none.qml"));
        wait(2, c);
        wait(3, d);
        // Two layers are still open here, and both waits must end although nobody gave them an
        // answer.
        host->closeAll();
        QTRY_COMPARE(done, 4);
        QCOMPARE(answers, QList<QVariant>({QVariant("a"), QVariant("b"), QVariant(), QVariant()}));
        // Later closes of other layers reach none of the ended waits.
        const int e = host->open(QUrl("qrc:/none.qml"));
        host->close(e);
        // Its queued signal is delivered on the next turns of the loop.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // A wait that was resumed a second time would have raised the counter to 5.
        QCOMPARE(done, 4);
    }
};

QTEST_MAIN(TestDialogHost)
#include "tst_dialog_host.moc"
