// The shared test rig's own promises: waiting for idle fakes sees a call still in flight,
// and the ink check finds antialiased glyphs of any font in their colour only.
#include "backend_http.h"
#include "fake_backend.h"
#include "fake_exchange.h"
#include "fake_idle.h"
#include "fonts.h"
#include "screenshot.h"

#include <QJsonArray>
#include <QPainter>
#include <QTcpSocket>
#include <QTest>

Q_DECLARE_METATYPE(QFont)

class TestTestSupport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Fonts::install(); }

    // A slow answer keeps the backend pending: idle comes only once it has been sent.
    void idleWaitsForASlowAnswer()
    {
        FakeBackend backend;
        BackendScope scope(backend);
        backend.on("slow", FakeResponse::json(QJsonArray()).delayed(300));
        bool answered = false;
        auto call = [](bool *done) -> QCoro::Task<> {
            co_await BackendHttp::send(HttpMethod::Get, QStringLiteral("slow"), std::nullopt);
            *done = true;
        }(&answered);
        QVERIFY(backend.waitForRequests(1));
        QCOMPARE(backend.pendingRequests(), 1);
        QVERIFY(FakeIdle::wait(&backend));
        QTRY_VERIFY(answered);
        QCoro::waitFor(std::move(call));
    }

    // An open manager session keeps the exchange pending until it closes.
    void idleWaitsForAnOpenSession()
    {
        FakeExchange exchange;
        QTcpSocket socket;
        socket.connectToHost(FakeExchange::host(), exchange.port());
        QVERIFY(socket.waitForConnected(3000));
        QTRY_COMPARE(exchange.openConnections(), 1);
        QVERIFY(!FakeIdle::wait(nullptr, &exchange, 200));
        socket.disconnectFromHost();
        QVERIFY(FakeIdle::wait(nullptr, &exchange));
    }

    void inkOfAnyFont_data()
    {
        QTest::addColumn<QFont>("font");
        QFont thin(QStringLiteral("Poppins"));
        thin.setPixelSize(11);
        thin.setWeight(QFont::Light);
        QFont bold(QStringLiteral("Poppins"));
        bold.setPixelSize(28);
        bold.setWeight(QFont::Bold);
        QFont other(QStringLiteral("DejaVu Sans"));
        other.setPixelSize(9);
        QTest::newRow("thin and small") << thin;
        QTest::newRow("bold") << bold;
        QTest::newRow("another font, tiny") << other;
    }

    void inkOfAnyFont()
    {
        QFETCH(QFont, font);
        const QColor red(0xFFBD1826), background(0xFFFBECEE);
        QImage image(200, 60, QImage::Format_ARGB32);
        image.fill(background);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(red);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Il1 ok"));
        painter.end();
        QVERIFY(Screenshot::containsInk(image, image.rect(), red, background));
        // Another ink, and no ink at all, are not found.
        QVERIFY(!Screenshot::containsInk(image, image.rect(), Qt::black, background));
        QVERIFY(!Screenshot::containsInk(image, image.rect(), QColor(0xFF106BB4), background));
        QVERIFY(!Screenshot::containsInk(image, QRect(0, 0, 4, 4), red, background));
    }
};

QTEST_MAIN(TestTestSupport)
#include "tst_test_support.moc"
