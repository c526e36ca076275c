// Every QML file of the kiosk's module compiles.
#include "quick_harness.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QTest>

class TestQmlLoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFileCompiles_data()
    {
        QTest::addColumn<QString>("path");
        // Walks the compiled-in resources, so a QML file added to the module gets its own row
        // without a change here.
        QDirIterator it(QStringLiteral(":/Kiosk"), {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
        int n = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(path)) << path;
            ++n;
        }
        // An empty listing would otherwise leave nothing to compile and hide a broken resource
        // path.
        QVERIFY2(n > 0, "no QML files in the module");
    }

    void everyFileCompiles()
    {
        QFETCH(QString, path);
        QuickHarness h;
        // Prefixing "qrc" turns a path such as ":/Kiosk/A.qml" into the URL "qrc:/Kiosk/A.qml".
        QQmlComponent component(&h.engine(), QUrl(QStringLiteral("qrc") + path));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    }
};

QTEST_MAIN(TestQmlLoad)
#include "tst_qml_load.moc"
