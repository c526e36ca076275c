// The masked form of card ids, licences and phone numbers in log lines.
#include "gate_input_router.h"
#include "log_mask.h"

#include <QTest>

// Feeds card reads, licences and phone numbers to LogMask::id and compares the masked text, then
// holds its idea of framing against GateInputRouter::core. Outer framing stays readable, the text
// between is starred except for a short tail, and the length never changes. The tail shrinks with
// the text, so that short ids are not given away.
class TestLogMask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void idKeepsLengthFramingAndTail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("card of eight") << "45128731"
                                       << "****8731";
        QTest::newRow("framed card") << ";45128731?"
                                     << ";****8731?";
        QTest::newRow("framing runs") << "%;PP100234?!"
                                      << "%;****0234?!";
        // Only marks at the two ends are framing; the # signs here are part of the id and get
        // stars.
        QTest::newRow("framing inside stays masked") << "AB#CD#EF12"
                                                     << "******EF12";
        QTest::newRow("phone") << "6045550142"
                               << "******0142";
        // The plus sign is not framing, so all 15 characters count: 11 stars and a tail of 4.
        QTest::newRow("phone with marks") << "+1 604-555-0142"
                                          << "***********0142";
        QTest::newRow("licence") << "L7730412"
                                 << "****0412";
        // Eight characters keep 4, but seven keep only 2.
        QTest::newRow("seven characters") << "1234567"
                                          << "*****67";
        // The core is 4 long and keeps 2; at three characters nothing is kept.
        QTest::newRow("four characters") << ";1234?"
                                         << ";**34?";
        QTest::newRow("three characters") << "abc"
                                          << "***";
        QTest::newRow("only framing") << ";;?"
                                      << ";;?";
        QTest::newRow("empty") << ""
                               << "";
        // Masking counts characters, not UTF-8 bytes, so each of the three letters gets one star.
        QTest::newRow("non-ASCII") << "ÅÄÖ12345"
                                   << "****2345";
    }

    void idKeepsLengthFramingAndTail()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(LogMask::id(text), masked);
        QCOMPARE(LogMask::id(text).size(), text.size());
    }

    void framingIsTheRoutersFraming()
    {
        // The masked form keeps exactly what the router strips as framing.
        for (const QString read : {";45128731?", "#%PP100234*!", "45128731"}) {
            const QString core = GateInputRouter::core(read);
            const QString masked = LogMask::id(read);
            // For "#%PP100234*!" the core PP100234 starts at 2, so "#%" and "*!" must come through
            // unchanged.
            const qsizetype lead = read.indexOf(core);
            QCOMPARE(masked.left(lead), read.left(lead));
            QCOMPARE(masked.mid(lead + core.size()), read.mid(lead + core.size()));
            // The framing must not affect how much of the core is shown.
            QCOMPARE(masked.mid(lead, core.size()), LogMask::id(core));
        }
    }
};

QTEST_MAIN(TestLogMask)
#include "tst_log_mask.moc"
