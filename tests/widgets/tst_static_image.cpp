// The resource picture item: read as PNG, drawn centred in its box with its aspect kept.
#include "log_capture.h"
#include "quick_harness.h"
#include "screenshot.h"
#include "static_image.h"

#include <QTest>

// Checks the picture item at three levels: the fitting arithmetic as a plain static function, a
// real picture drawn in a window, and a source that cannot be read. The fitting cases need neither
// a window nor a file.
class TestStaticImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fitsItsBox_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QRectF>("rect");
        // The smaller ratio wins: 140 / 280 is 0.5 but 30 / 120 is 0.25, so the picture becomes 70
        // x 30 and the 70 left over is split into 35 on each side.
        QTest::newRow("wider box") << QSizeF(280, 120) << QSizeF(140, 30) << QRectF(35, 0, 70, 30);
        QTest::newRow("taller box") << QSizeF(280, 120) << QSizeF(140, 120) << QRectF(0, 30, 140, 60);
        QTest::newRow("same shape") << QSizeF(280, 120) << QSizeF(140, 60) << QRectF(0, 0, 140, 60);
        // With no area in the box or no picture size the result is an empty rectangle.
        QTest::newRow("empty box") << QSizeF(280, 120) << QSizeF(0, 60) << QRectF();
        QTest::newRow("no image") << QSizeF() << QSizeF(140, 60) << QRectF();
    }

    void fitsItsBox()
    {
        QFETCH(QSizeF, image);
        QFETCH(QSizeF, box);
        QFETCH(QRectF, rect);
        QCOMPARE(StaticImage::fitted(image, box), rect);
    }

    void drawsTheLogo()
    {
        QuickHarness h;
        QQuickItem *root = h.loadItem(R"(
            Rectangle {
                width: 280; height: 120; color: "#BD1826"
                StaticImage { objectName: "logo"; anchors.fill: parent; source: "qrc:/assets/logo/ostralogo_white.png" }
            })",
                                      QSize(280, 120));
        QVERIFY2(root, qPrintable(h.errors()));
        auto *logo = h.find<StaticImage>("logo");
        QVERIFY(logo && logo->ready());
        QCOMPARE(QSizeF(logo->implicitWidth(), logo->implicitHeight()), QSizeF(280, 120));
        QVERIFY(h.waitForFrame());
        const QImage shot = h.grab();
        // The white logo on the red box.
        QVERIFY(Screenshot::containsColor(shot, shot.rect(), Qt::white));
        QVERIFY(Screenshot::containsColor(shot, shot.rect(), QColor("#BD1826")));
    }

    void unreadableSourceDrawsNothingAndSaysSo()
    {
        // The capture has to exist before the source is set, because the message is looked for
        // right afterwards, without waiting.
        LogCapture log;
        StaticImage image;
        image.setSource(QStringLiteral(":/assets/logo/none.png"));
        QVERIFY(!image.ready());
        QVERIFY(log.contains("could not be read"));
    }
};

QTEST_MAIN(TestStaticImage)
#include "tst_static_image.moc"
