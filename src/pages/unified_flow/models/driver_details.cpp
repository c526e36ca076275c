// A driver found by the driver lookup.
#include "driver_details.h"

#include "json_util.h"

Result<DriverDetails> DriverDetails::fromApiResponse(const QJsonObject &data)
{
    static const char *keys[] = {"driverLicenseNumber", "company", "phoneNumber", "firstName", "lastName"};
    // Types are checked before anything is read, so a wrong one fails the whole record. A missing
    // or null key passes and ends as an empty text.
    for (const char *key : keys) {
        if (Json::isPresent(data, QLatin1String(key)) && !data.value(QLatin1String(key)).isString())
            return Result<DriverDetails>::failure(
                QStringLiteral("Driver record: \"%1\" must be a text").arg(QLatin1String(key)));
    }
    DriverDetails d;
    const QString licence = Json::textOrEmpty(data, "driverLicenseNumber");
    // For example "d12-34 x" becomes "D1234X". The explicit ranges keep out letters and digits
    // beyond ASCII.
    for (const QChar c : licence)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            d.driverLicenseNumber.append(c.toUpper());
    d.company = Json::textOrEmpty(data, "company");
    d.phoneNumber = Json::textOrEmpty(data, "phoneNumber");
    d.firstName = Json::textOrEmpty(data, "firstName");
    d.lastName = Json::textOrEmpty(data, "lastName");
    d.isFound = true;
    return d;
}

QString DriverDetails::fullName() const
{
    // Trimming removes the joining space when either name is missing; with both missing the result
    // is empty.
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}
