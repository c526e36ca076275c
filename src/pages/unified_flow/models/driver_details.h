// A driver found by the driver lookup, as the visit keeps it.
#pragma once

#include "result.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <qqmlintegration.h>

struct DriverDetails
{
    Q_GADGET
    QML_VALUE_TYPE(driverDetails)
    Q_PROPERTY(QString driverLicenseNumber MEMBER driverLicenseNumber)
    Q_PROPERTY(QString company MEMBER company)
    Q_PROPERTY(QString phoneNumber MEMBER phoneNumber)
    Q_PROPERTY(QString firstName MEMBER firstName)
    Q_PROPERTY(QString lastName MEMBER lastName)
    Q_PROPERTY(bool isFound MEMBER isFound)
    Q_PROPERTY(QString fullName READ fullName)

public:
    QString driverLicenseNumber;
    QString company;
    QString phoneNumber;
    QString firstName;
    QString lastName;
    bool isFound = true;

    // From the "data" of a driver lookup answer; fails, naming the key, when a present
    // value is not a text. The licence keeps only ASCII letters and digits, upper-cased.
    static Result<DriverDetails> fromApiResponse(const QJsonObject &data);

    QString fullName() const;

    bool operator==(const DriverDetails &) const = default;
};
Q_DECLARE_METATYPE(DriverDetails)
