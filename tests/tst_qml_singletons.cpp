// QML's singletons are the application's own instances, not copies made by the engine.
#include "app_state.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "loading_overlay.h"
#include "quick_harness.h"
#include "translations.h"

#include <QTest>

// Each row pairs a QML name with the pointer that C++ code gets from instance(). The test lets a
// fresh engine resolve the name and compares addresses, so an equal-looking second object would
// fail.
class TestQmlSingletons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameInstance_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QObject *>("instance");
        // The cast gives rows of different classes the one column type, QObject pointer, that the
        // test fetches and compares.
        QTest::newRow("AppState") << QByteArray("AppState") << static_cast<QObject *>(AppState::instance());
        QTest::newRow("DialogHost") << QByteArray("DialogHost") << static_cast<QObject *>(DialogHost::instance());
        QTest::newRow("LoadingOverlay") << QByteArray("LoadingOverlay")
                                        << static_cast<QObject *>(LoadingOverlay::instance());
        QTest::newRow("Translations") << QByteArray("Translations") << static_cast<QObject *>(Translations::instance());
        QTest::newRow("Alerts") << QByteArray("Alerts") << static_cast<QObject *>(Alerts::instance());
    }

    void sameInstance()
    {
        QFETCH(QByteArray, name);
        QFETCH(QObject *, instance);
        QuickHarness h;
        // For the first row this loads "Item { property var singleton: AppState }"; the property
        // then carries the engine's object back to C++.
        QQuickItem *item = h.loadItem("Item { property var singleton: " + name + " }");
        QVERIFY2(item, qPrintable(h.errors()));
        QCOMPARE(item->property("singleton").value<QObject *>(), instance);
    }
};

QTEST_MAIN(TestQmlSingletons)
#include "tst_qml_singletons.moc"
