// Companies and configuration entries of the backend's reference lists: strict readers.
#include "config_modal.h"
#include "crm_modal.h"
#include "json_util.h"

#include <QJsonObject>
#include <QTest>

namespace {
// Text that does not parse ends up as an empty object, so a typo in a fixture shows as a reader
// complaining of a missing key.
QJsonObject obj(const char *text)
{
    return Json::parse(QByteArray(text)).value_or(QJsonValue()).toObject();
}

// The base for the company rows. It has a null logo and no "isForwarderOnly", so it already shows
// that both are accepted.
const char *kCompany = R"({"value":12,"label":"MSC","companyName":"Meridian Shipping","companyCode":"MSC",
                          "website":"","email":"","companyLogo":null})";
} // namespace

class TestReferenceEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void company_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QString>("failure"); // empty: reads
        // Copies the full entry with one key changed. An undefined value removes the key while
        // null stays in as a value, so a row can tell a missing key from a null one.
        auto with = [](const char *key, const QJsonValue &v) {
            QJsonObject o = obj(kCompany);
            if (v.isUndefined())
                o.remove(key);
            else
                o.insert(key, v);
            return o;
        };
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("full entry") << obj(kCompany) << "";
        QTest::newRow("no logo, no forwarder flag") << with("companyLogo", absent) << "";
        QTest::newRow("forwarder flag") << with("isForwarderOnly", true) << "";
        // Neither the text "12" nor 12.5 may be converted or cut down to 12.
        QTest::newRow("value as digits") << with("value", "12") << "\"value\"";
        QTest::newRow("value with a fraction") << with("value", 12.5) << "\"value\"";
        // The full entry reads with an empty email, so a text may be empty but its key may not be
        // missing.
        QTest::newRow("no email") << with("email", absent) << "\"email\"";
        QTest::newRow("null label") << with("label", QJsonValue()) << "\"label\"";
        // A logo may be null or absent, yet a value of another type is still refused.
        QTest::newRow("logo a number") << with("companyLogo", 3) << "\"companyLogo\"";
        QTest::newRow("forwarder flag a text") << with("isForwarderOnly", "no") << "\"isForwarderOnly\"";
    }

    void company()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QString, failure);
        const Result<CrmModal> entry = CrmModal::fromJson(object);
        if (failure.isEmpty()) {
            QVERIFY2(entry.ok(), qPrintable(entry.error()));
            // The rows that read differ only in the logo and the forwarder flag, so the same
            // values fit them all.
            QCOMPARE(entry->value, 12);
            QCOMPARE(entry->companyName, QStringLiteral("Meridian Shipping"));
            QCOMPARE(entry->companyCode, QStringLiteral("MSC"));
        } else {
            QVERIFY(!entry.ok());
            // The error has to name the offending key. The expected text includes the quotes, so
            // the bare word "value" elsewhere in a message does not match.
            QVERIFY2(entry.error().contains(failure), qPrintable(entry.error()));
        }
    }

    void configuration_data()
    {
        QTest::addColumn<QJsonObject>("object");
        // Empty means the entry reads; otherwise it is the quoted key that the error must contain.
        QTest::addColumn<QString>("failure");
        QTest::newRow("full entry") << obj(R"({"type":"ContainerSize","id":"40HC","name":"40' HC","description":""})")
                                    << "";
        // An empty description reads but null does not, unlike the company's logo.
        QTest::newRow("null description")
            << obj(R"({"type":"ContainerSize","id":"40HC","name":"40' HC","description":null})") << "\"description\"";
        // The number 40 is not turned into the text "40".
        QTest::newRow("id a number") << obj(R"({"type":"ContainerSize","id":40,"name":"40","description":""})")
                                     << "\"id\"";
    }

    void configuration()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QString, failure);
        const Result<ConfigModal> entry = ConfigModal::fromJson(object);
        if (failure.isEmpty()) {
            QVERIFY2(entry.ok(), qPrintable(entry.error()));
            // Only the full entry is expected to read, so its id can be compared directly.
            QCOMPARE(entry->id, QStringLiteral("40HC"));
        } else {
            QVERIFY(!entry.ok());
            QVERIFY2(entry.error().contains(failure), qPrintable(entry.error()));
        }
    }
};

QTEST_MAIN(TestReferenceEntries)
#include "tst_reference_entries.moc"
