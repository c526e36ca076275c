// The driver record of the driver lookup.
#include "driver_details.h"

#include <QJsonArray>
#include <QTest>

// Feeds JSON records to DriverDetails::fromApiResponse and checks both outcomes of the Result it
// returns. Good records must give a cleaned licence, a joined name and a set isFound; a value of
// the wrong JSON type must fail with the key named.
class TestDriverDetails : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromApiResponse_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QString>("fullName");
        // The hyphen, the blank and the é are dropped and the rest is upper-cased, so "d12-34
        // 5é6x" becomes "D123456X".
        QTest::newRow("licence cleaned and upper-cased") << QJsonObject{{"driverLicenseNumber", "d12-34 5é6x"},
                                                                        {"firstName", "Ann"},
                                                                        {"lastName", "Lee"},
                                                                        {"company", "ACME"},
                                                                        {"phoneNumber", "555"}}
                                                         << "D123456X"
                                                         << "Ann Lee";
        // The null first name leaves no blank before "Lee", and a licence key that is absent gives
        // an empty text, not an error.
        QTest::newRow("absent and null values are empty")
            << QJsonObject{{"lastName", "Lee"}, {"firstName", QJsonValue::Null}} << ""
            << "Lee";
    }
    void fromApiResponse()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, licence);
        QFETCH(QString, fullName);
        const Result<DriverDetails> d = DriverDetails::fromApiResponse(data);
        // Checked first, because the lines below dereference the Result.
        QVERIFY2(d.ok(), qPrintable(d.error()));
        QCOMPARE(d->driverLicenseNumber, licence);
        QCOMPARE(d->fullName(), fullName);
        QCOMPARE(d->company, data.value("company").toString());
        QVERIFY(d->isFound);
    }

    void valueOfWrongTypeFails()
    {
        const Result<DriverDetails> d = DriverDetails::fromApiResponse({{"firstName", "Ann"}, {"phoneNumber", 555}});
        QVERIFY(!d.ok());
        // The quotes are part of the match, so the message must name the key itself.
        QVERIFY2(d.error().contains("\"phoneNumber\""), qPrintable(d.error()));
    }
};

QTEST_GUILESS_MAIN(TestDriverDetails)
#include "tst_driver_details.moc"
