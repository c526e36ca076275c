// The gate log: one line per event, whatever the texts inside it hold.
#include "gate_log.h"
#include "log_capture.h"

#include <QtTest>

// Feeds each raw text to GateLog::log and requires exactly one captured line with its control
// characters spelled out, so text from a scanned code cannot start a log line of its own.
class TestGateLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesOneEscapedLine_data();
    void writesOneEscapedLine();
};

void TestGateLog::writesOneEscapedLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "Gate pass: token ABC opens Entrance ZUN Arm (507)"
                           << "Gate pass: token ABC opens Entrance ZUN Arm (507)";
    QTest::newRow("forged line from a QR code") << "Gate pass: X\nBarrier: Entrance ZUN Arm (507) open command sent"
                                                << "Gate pass: X\\nBarrier: Entrance ZUN Arm (507) open command sent";
    QTest::newRow("CR LF and tab") << "a\r\nb\tc"
                                   << "a\\r\\nb\\tc";
    // The text holds real backslashes. They come out doubled, so a typed \n cannot be confused
    // with an escaped line break.
    QTest::newRow("backslash stays readable") << "C:\\n\\x"
                                              << "C:\\\\n\\\\x";
    QTest::newRow("NUL, escape, DEL") << QString("a") + QChar(0) + "b\x1b[2Jc\x7f"
                                      << "a\\u0000b\\u001b[2Jc\\u007f";
    QTest::newRow("Unicode line ends") << QString("a") + QChar(0x2028) + "b" + QChar(0x85) + "c"
                                       << "a\\u2028b\\u0085c";
    QTest::newRow("other text untouched") << QString::fromUtf8("Émile: ü, 東京") << QString::fromUtf8("Émile: ü, 東京");
}

void TestGateLog::writesOneEscapedLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    LogCapture log;
    GateLog::log(text);
    // Comparing the whole list also fails if a second line was written.
    QCOMPARE(log.lines("kiosk.gate"), QStringList{line});
}

QTEST_GUILESS_MAIN(TestGateLog)
#include "tst_gate_log.moc"
