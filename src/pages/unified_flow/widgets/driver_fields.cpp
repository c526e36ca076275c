// The fields of a driver's profile and the licence rule.
#include "driver_fields.h"

#include "json_text_form.h"

#include <QRegularExpression>

const QStringList &DriverFields::keys()
{
    static const QStringList list{
        "portPass",
        "portPassNumber",
        "firstName",
        "lastName",
        "driverLicenseNumber",
        "transportationCompanyName",
        "transportationCompanyCode",
        "transportationCompanyId",
        "driverPhoneNumber",
        "email",
    };
    return list;
}

const QStringList &DriverFields::requiredKeys()
{
    static const QStringList list{"firstName", "lastName", "driverLicenseNumber", "transportationCompanyName"};
    return list;
}

QString DriverFields::text(const QString &typed) const
{
    return reading == Reading::trimmedAndPadded ? typed.trimmed() : typed;
}

QString DriverFields::licence(const QString &typed) const
{
    const QString t = text(typed);
    // Licences of seven characters lost their leading zero on the way.
    return reading == Reading::trimmedAndPadded && t.size() == licenceLength - 1 ? QLatin1Char('0') + t : t;
}

std::optional<QString> DriverFields::licenceMessage(const QString &typed) const
{
    // Anchored: "$" alone would also match before a final line end.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(licenceCharacters + QLatin1Char('+')));
    const QString l = licence(typed);
    if (l.isEmpty())
        return emptyLicenceText;
    if (!digits.match(l).hasMatch())
        return onlyNumbersText;
    if (l.size() != licenceLength)
        return eightDigitsText;
    return std::nullopt;
}

bool DriverFields::complete(const QJsonObject &driver) const
{
    const auto textOf = [&driver](const QString &key) { return Json::textForm(driver.value(key)).value_or(QString()); };
    for (const QString &key : requiredKeys()) {
        const QJsonValue v = driver.value(key);
        if (v.isUndefined() || v.isNull() || text(textOf(key)).isEmpty())
            return false;
    }
    return !licenceMessage(textOf(QStringLiteral("driverLicenseNumber")));
}
