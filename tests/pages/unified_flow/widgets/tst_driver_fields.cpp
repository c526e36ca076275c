// The driver fields: the licence rule in both readings, and when a driver map is complete.
#include "driver_fields.h"

#include <QJsonObject>
#include <QTest>

Q_DECLARE_METATYPE(DriverFields::Reading)

namespace {

using R = DriverFields::Reading;

QJsonObject completeDriver()
{
    return QJsonObject{{"firstName", "ALEX"},
                       {"lastName", "DRIVER"},
                       {"driverLicenseNumber", "08123456"},
                       {"transportationCompanyName", "ALPHA LINES"}};
}

} // namespace

class TestDriverFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void licence_data()
    {
        QTest::addColumn<R>("reading");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message"); // empty: valid

        const QString empty = QStringLiteral("Required field");
        QTest::newRow("as typed: empty") << R::asTyped << ""
                                         << "" << empty;
        QTest::newRow("as typed: blanks are no digits") << R::asTyped << " 1234567"
                                                        << " 1234567" << DriverFields::onlyNumbersText;
        QTest::newRow("as typed: a final line end") << R::asTyped << "1234567\n"
                                                    << "1234567\n"
                                                    << DriverFields::onlyNumbersText;
        QTest::newRow("as typed: other digits than 0-9")
            << R::asTyped << QString::fromUtf8("٠١٢٣٤٥٦٧") << QString::fromUtf8("٠١٢٣٤٥٦٧")
            << DriverFields::onlyNumbersText;
        QTest::newRow("as typed: seven digits stay seven") << R::asTyped << "1234567"
                                                           << "1234567" << DriverFields::eightDigitsText;
        QTest::newRow("as typed: eight digits") << R::asTyped << "08123456"
                                                << "08123456"
                                                << "";
        QTest::newRow("padded: blanks only") << R::trimmedAndPadded << "   "
                                             << "" << DriverFields::licenceRequiredText;
        QTest::newRow("padded: seven digits gain a 0") << R::trimmedAndPadded << " 1234567 "
                                                       << "01234567"
                                                       << "";
        QTest::newRow("padded: seven characters with a letter") << R::trimmedAndPadded << "123456A"
                                                                << "0123456A" << DriverFields::onlyNumbersText;
        QTest::newRow("padded: six digits") << R::trimmedAndPadded << "123456"
                                            << "123456" << DriverFields::eightDigitsText;
        QTest::newRow("padded: nine digits") << R::trimmedAndPadded << "123456789"
                                             << "123456789" << DriverFields::eightDigitsText;
    }

    void licence()
    {
        QFETCH(R, reading);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        const DriverFields fields =
            reading == R::asTyped ? DriverFields{reading, QStringLiteral("Required field")} : DriverFields{reading};
        QCOMPARE(fields.licence(typed), stored);
        QCOMPARE(fields.licenceMessage(typed).value_or(QString()), message);
        QCOMPARE(fields.licenceMessage(typed).has_value(), !message.isEmpty());
    }

    void complete_data()
    {
        QTest::addColumn<QJsonObject>("driver");
        QTest::addColumn<bool>("asTyped");
        QTest::addColumn<bool>("padded");

        const auto with = [](const char *key, const QJsonValue &value) {
            QJsonObject d = completeDriver();
            d.insert(QLatin1String(key), value);
            return d;
        };
        QJsonObject noCompany = completeDriver();
        noCompany.remove("transportationCompanyName");

        QTest::newRow("complete") << completeDriver() << true << true;
        QTest::newRow("a required key absent") << noCompany << false << false;
        QTest::newRow("a required key null") << with("lastName", QJsonValue::Null) << false << false;
        QTest::newRow("a required key empty") << with("firstName", "") << false << false;
        QTest::newRow("a name of blanks") << with("firstName", "  ") << true << false;
        QTest::newRow("a licence of seven digits") << with("driverLicenseNumber", "8123456") << false << true;
        QTest::newRow("a licence sent as a number") << with("driverLicenseNumber", 18123456) << true << true;
        QTest::newRow("a licence that is a map") << with("driverLicenseNumber", QJsonObject{}) << false << false;
    }

    void complete()
    {
        QFETCH(QJsonObject, driver);
        QFETCH(bool, asTyped);
        QFETCH(bool, padded);
        QCOMPARE(DriverFields{R::asTyped}.complete(driver), asTyped);
        QCOMPARE(DriverFields{R::trimmedAndPadded}.complete(driver), padded);
    }
};

QTEST_MAIN(TestDriverFields)
#include "tst_driver_fields.moc"
