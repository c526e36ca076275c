// ConfigApiService: the backend's endpoints.
#include "config_api_service.h"

#include "api_service.h"
#include "build_settings.h"
#include "clock.h"
#include "installation_settings.h"
#include "iso_time.h"
#include "json_util.h"
#include "log.h"
#include "log_mask.h"

#include <QRandomGenerator>
#include <QUrl>

namespace {
// Turns each backend operation into one call of api: it picks the path and method, shapes the JSON
// body and hands back the resulting task without awaiting it. Simple operations pass the caller's
// body or list through, while the driver and truck operations build theirs from a loose map, with
// a set rule for each missing value. Driver registration is the exception, as it may answer by
// itself without a request. The random source and clock here are process-wide overrides, read at
// the moment a body or path is built, so they must be set before the operation is called.
ConfigApiService::RandomSource gRandom;
Clock *gClock = nullptr;

// Reads the override on each call, so a clock set later takes effect at once and the system clock
// returns when the override is nullptr.
QDateTime now()
{
    return (gClock ? gClock : Clock::system())->now();
}

// Encodes a value for use inside a query string. Everything but letters, digits and "-._~" is
// escaped, so an "&" in a location becomes "%26" and cannot start a new parameter.
QString q(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The value under key, or def when it is absent or null.
QJsonValue orDefault(const QJsonObject &map, const QString &key, const QJsonValue &def)
{
    return Json::isPresent(map, key) ? map.value(key) : def;
}

// The value under key, or null when it is absent or the empty text.
QJsonValue nullWhenEmpty(const QJsonObject &map, const QString &key)
{
    // Only an empty string is turned into null; a number, a boolean or a text of blanks passes
    // through unchanged.
    const QJsonValue v = Json::nullWhenAbsent(map, key);
    return v.isString() && v.toString().isEmpty() ? QJsonValue(QJsonValue::Null) : v;
}

QString locationText(const QJsonObject &map, const QString &key)
{
    return Json::textOrEmpty(map, key);
}

// Wraps a value already at hand in a finished task, so a plain function such as registerDriver can
// answer at once with the same return type as a real request.
QCoro::Task<QJsonValue> ready(QJsonValue value)
{
    co_return value;
}

// Sends no body. The task of api is returned as it is, so this helper adds no coroutine of its own
// and path need not outlive the call: it is copied into a QString first.
QCoro::Task<QJsonValue> get(const char *path)
{
    return api(QString::fromLatin1(path), QStringLiteral("GET"));
}

QCoro::Task<QJsonValue> post(QString path, QJsonValue body)
{
    return api(std::move(path), QStringLiteral("POST"), std::move(body));
}
} // namespace

// Customers are selected by company role, whereas the four company lists that follow are selected
// by company type, hence the different endpoint.
QCoro::Task<QJsonValue> ConfigApiService::getAllCustomers()
{
    return get("CRMCompany/GetAllCompanyRolesSelect/customer");
}

QCoro::Task<QJsonValue> ConfigApiService::getAllDrayageProviders()
{
    return get("CRMCompany/GetAllCompanyTypesSelect/drayageProvider");
}

QCoro::Task<QJsonValue> ConfigApiService::getAllContainerTerminals()
{
    return get("CRMCompany/GetAllCompanyTypesSelect/containerTerminal");
}

QCoro::Task<QJsonValue> ConfigApiService::getAllSteamshipLines()
{
    return get("CRMCompany/GetAllCompanyTypesSelect/steamshipLine");
}

QCoro::Task<QJsonValue> ConfigApiService::getAllRailRoads()
{
    return get("CRMCompany/GetAllCompanyTypesSelect/railRoad");
}

// The container sizes are named by a query parameter, the yard locations below by a path segment;
// the two forms are not interchangeable in this code.
QCoro::Task<QJsonValue> ConfigApiService::getContainerSizes()
{
    return get("ConfigCache?type=ContainerSize");
}

QCoro::Task<QJsonValue> ConfigApiService::getYardLocations()
{
    return get("ConfigCache/YardLocation");
}

QCoro::Task<QJsonValue> ConfigApiService::getTerminalAccess(QJsonObject body)
{
    return post(QStringLiteral("Auth/TerminalAccess"), body);
}

QJsonObject ConfigApiService::registrationBody(const QJsonObject &m)
{
    // Drawn once and used twice, so the mail address and driverCode of one registration carry the
    // same six digits. Another call draws again, so two bodies built from the same map normally
    // differ.
    const QString key = randomKeyGen();
    // The map's names are not the backend's: driverPhoneNumber goes out as phoneNumber and
    // transportationCompanyId as companyId. An empty port pass or pass number becomes null here,
    // while the profile update sends an empty text as it stands.
    return QJsonObject{
        {"email", key + QLatin1Char('@') + QString::fromUtf8(BuildSettings::driverMailDomain)},
        {"phoneNumber", Json::nullWhenAbsent(m, "driverPhoneNumber")},
        {"password", InstallationSettings::current().driverInitialPassword.reveal()},
        {"firstName", Json::nullWhenAbsent(m, "firstName")},
        {"lastName", Json::nullWhenAbsent(m, "lastName")},
        {"dob", IsoTime::utcText(now())},
        {"companyId", Json::nullWhenAbsent(m, "transportationCompanyId")},
        {"departmentId", 23},
        {"isStatus", true},
        {"UserRoleNames", "Driver"},
        {"driverCode", key},
        {"driverLicenseNumber", Json::nullWhenAbsent(m, "driverLicenseNumber")},
        {"portPass", nullWhenEmpty(m, "portPass")},
        {"portPassNumber", nullWhenEmpty(m, "portPassNumber")},
        {"jobTitle", "Truck Driver"},
    };
}

QCoro::Task<QJsonValue> ConfigApiService::registerDriver(QJsonObject driverMap)
{
    // Accounts made without the installation's initial password could not be used.
    if (isPlaceholderSetting(InstallationSettings::current().driverInitialPassword.reveal())) {
        qCWarning(lcApi) << "Driver registration refused: the initial driver password is not configured";
        // The refusal is an ordinary answer object with success and messages, not an exception,
        // and no request has been sent by then.
        return ready(
            QJsonObject{{"success", false}, {"messages", "Driver registration is not configured on this kiosk."}});
    }
    // The body holds the password: it is sent, never logged.
    return post(QStringLiteral("Identity/Register"), registrationBody(driverMap));
}

// Two rules for missing values meet here. The driver's id, portPass and portPassNumber go out as
// null, while licence, company, phone and names go out as empty text, even when the map holds an
// explicit null. Moving a field from one rule to the other changes what the backend receives.
QJsonObject ConfigApiService::profileUpdateBody(const QJsonObject &m)
{
    const QJsonValue empty{QString()};
    return QJsonObject{
        {"portPass", Json::nullWhenAbsent(m, "portPass")},
        {"id", Json::nullWhenAbsent(m, "driverId")},
        {"driverLicenseNumber", orDefault(m, "driverLicenseNumber", empty)},
        {"companyId", orDefault(m, "transportationCompanyId", empty)},
        {"phoneNumber", orDefault(m, "driverPhoneNumber", empty)},
        {"firstName", orDefault(m, "firstName", empty)},
        {"lastName", orDefault(m, "lastName", empty)},
        {"isUpdateDriver", true},
        {"portPassNumber", Json::nullWhenAbsent(m, "portPassNumber")},
        {"jobTitle", "Truck Driver"},
    };
}

QJsonObject ConfigApiService::profileUpdateLogBody(QJsonObject body)
{
    // The card, licence and phone identify the driver: the log keeps only their tails.
    for (const char *key : {"portPass", "portPassNumber", "driverLicenseNumber", "phoneNumber"}) {
        // A text keeps its tail through LogMask::id. Any other value, such as a card number sent
        // as a JSON number, is replaced whole by "****", since it would otherwise reach the log in
        // full. Null or absent stays as it is, so the log still shows that nothing was given.
        const QJsonValue v = body.value(QLatin1String(key));
        if (v.isString())
            body.insert(QLatin1String(key), LogMask::id(v.toString()));
        else if (!v.isNull() && !v.isUndefined())
            body.insert(QLatin1String(key), QStringLiteral("****"));
    }
    // The parameter is a copy, so the masking does not reach the caller's object.
    return body;
}

QCoro::Task<QJsonValue> ConfigApiService::userProfileUpdate(QJsonObject driverMap)
{
    const QJsonObject body = profileUpdateBody(driverMap);
    // The mask is applied to a copy for this line only; the request below must keep using the
    // unmasked body. The stream's arguments are evaluated only when debug output of the category
    // is on, so nothing with a needed side effect belongs here.
    qCDebug(lcApi).noquote() << "Driver/UpdateDriver" << QString::fromUtf8(Json::serialize(profileUpdateLogBody(body)));
    return api(QStringLiteral("Driver/UpdateDriver"), QStringLiteral("PUT"), body);
}

QCoro::Task<QJsonValue> ConfigApiService::getDispatch(QJsonObject body)
{
    return post(QStringLiteral("Dispatch/GetDispatch"), body);
}

// The caller gives the bare id, of whatever JSON type it has, and it is wrapped in an object here.
QCoro::Task<QJsonValue> ConfigApiService::findEquipmentOnYardMove(QJsonValue driverId)
{
    return post(QStringLiteral("Equipment/FindEquipmentOnYardMove"), QJsonObject{{"driverId", driverId}});
}

QCoro::Task<QJsonValue> ConfigApiService::findEquipmentOnYard(QJsonObject body)
{
    return post(QStringLiteral("Equipment/FindEquipmentOnYard"), body);
}

// The list itself is the body, so the request carries a JSON array at the top level, not an object
// holding one.
QCoro::Task<QJsonValue> ConfigApiService::findEquipmentOnSystem(QJsonArray list)
{
    return post(QStringLiteral("Equipment/FindEquipmentOnSystem"), list);
}

QCoro::Task<QJsonValue> ConfigApiService::findEquipmentOnSchedule(QJsonArray list)
{
    return post(QStringLiteral("Equipment/FindMultipleEquipmentOnSchedule"), list);
}

QCoro::Task<QJsonValue> ConfigApiService::getMovementReferences(QString line)
{
    // The page size is fixed in the path and no further page is asked for. The line code travels
    // in the JSON body, so unlike a query value it needs no percent-encoding.
    return post(QStringLiteral("Terminal/GetMovementReferences?perPage=1000"),
                QJsonObject{{"type", "RELEASE"}, {"SSLineCode", line}});
}

QCoro::Task<QJsonValue> ConfigApiService::findMiscEquipmentByPlate(QJsonObject body)
{
    return post(QStringLiteral("MiscellaneousEquipment/FindMiscEquipmentByPlate"), body);
}

QCoro::Task<QJsonValue> ConfigApiService::multipleEquipmentIngateV2(QJsonObject body)
{
    return post(QStringLiteral("Ingate/IngateMultipleEquipment"), body);
}

QCoro::Task<QJsonValue> ConfigApiService::multipleEquipmentOutgateV2(QJsonObject body)
{
    return post(QStringLiteral("Outgate/OutgateMultipleEquipment"), body);
}

QCoro::Task<QJsonValue> ConfigApiService::yardMoveMultipleEquipment(QJsonObject body)
{
    return post(QStringLiteral("YardMove/YardMoveMultipleEquipment"), body);
}

QCoro::Task<QJsonValue> ConfigApiService::ingateStraightTruck(QJsonObject m)
{
    const QJsonValue empty{QString()};
    // Absent and null fields get a typed default: empty text for most, "EMPTY" for the status and
    // the number 0 for the company id. A field that is present but empty is sent empty; an empty
    // status does not turn into "EMPTY".
    const QJsonObject body{
        {"equipmentNumber", orDefault(m, "equipmentNumber", empty)},
        {"licensePlate", orDefault(m, "licensePlate", empty)},
        {"customerCode", orDefault(m, "customerCode", empty)},
        {"referenceNumber", orDefault(m, "referenceNumber", empty)},
        {"equipmentStatus", orDefault(m, "equipmentStatus", "EMPTY")},
        {"transportationCompanyName", orDefault(m, "transportationCompanyName", empty)},
        {"transportationCompanyCode", orDefault(m, "transportationCompanyCode", empty)},
        {"transportationCompanyId", orDefault(m, "transportationCompanyId", 0)},
        {"driverId", orDefault(m, "driverId", empty)},
        {"driverName", orDefault(m, "driverName", empty)},
        {"driverPhoneNumber", orDefault(m, "driverPhoneNumber", empty)},
    };
    // Both values must go in through one arg call, which fills the markers in a single pass. With
    // chained calls, a comma encoded as "%2C" in the first value would be taken for marker %2 by
    // the second.
    return post(QStringLiteral("Ingate/IngateStraightTruck?movementDate=%1&toLocation=%2")
                    .arg(q(IsoTime::utcText(now())), q(locationText(m, "toLocation"))),
                body);
}

QCoro::Task<QJsonValue> ConfigApiService::outgateStraightTruck(QJsonObject m)
{
    const QJsonValue empty{QString()};
    // Much like the ingate body, but with sealNumbers, which defaults to an empty array, and
    // transportationNumber, and without the customer and reference fields.
    const QJsonObject body{
        {"equipmentNumber", orDefault(m, "equipmentNumber", empty)},
        {"licensePlate", orDefault(m, "licensePlate", empty)},
        {"equipmentStatus", orDefault(m, "equipmentStatus", "EMPTY")},
        {"sealNumbers", orDefault(m, "sealNumbers", QJsonArray())},
        {"transportationCompanyName", orDefault(m, "transportationCompanyName", empty)},
        {"transportationCompanyCode", orDefault(m, "transportationCompanyCode", empty)},
        {"transportationCompanyId", orDefault(m, "transportationCompanyId", 0)},
        {"transportationNumber", orDefault(m, "transportationNumber", empty)},
        {"driverId", orDefault(m, "driverId", empty)},
        {"driverName", orDefault(m, "driverName", empty)},
        {"driverPhoneNumber", orDefault(m, "driverPhoneNumber", empty)},
    };
    return post(QStringLiteral("Outgate/OutgateStraightTruck?movementDate=%1&fromLocation=%2")
                    .arg(q(IsoTime::utcText(now())), q(locationText(m, "fromLocation"))),
                body);
}

QCoro::Task<QJsonValue> ConfigApiService::truckIngateV2(QJsonObject m, QDateTime time)
{
    // Here a missing field goes out as null, not as the empty text or 0 of the straight-truck
    // bodies. The truck is its own equipment, so its transportationNumber is also sent as
    // equipmentNumber.
    const QJsonObject body{
        {"equipmentNumber", Json::nullWhenAbsent(m, "transportationNumber")},
        {"equipmentType", "TRUCK"},
        {"transportationCompanyName", Json::nullWhenAbsent(m, "transportationCompanyName")},
        {"transportationCompanyCode", Json::nullWhenAbsent(m, "transportationCompanyCode")},
        {"transportationCompanyId", Json::nullWhenAbsent(m, "transportationCompanyId")},
        {"transportationNumber", Json::nullWhenAbsent(m, "transportationNumber")},
        {"driverId", Json::nullWhenAbsent(m, "driverId")},
        {"driverName", Json::nullWhenAbsent(m, "driverName")},
        {"driverPhoneNumber", Json::nullWhenAbsent(m, "driverPhoneNumber")},
    };
    // The movement date is the caller's time, not the clock's, so a caller can give several
    // requests the same moment.
    return post(QStringLiteral("Ingate/IngateTruck?movementDate=%1&toLocation=%2")
                    .arg(q(IsoTime::utcText(time)), q(locationText(m, "toLocation"))),
                body);
}

// The date comes from the clock at the call and the location goes into the query encoded; the
// chassis number is the only field of the body.
QCoro::Task<QJsonValue> ConfigApiService::outgateSingleChassis(QString chassisNumber, QString location)
{
    return post(QStringLiteral("Outgate/OutgateChassis?movementDate=%1&toLocation=%2")
                    .arg(q(IsoTime::utcText(now())), q(location)),
                QJsonObject{{"equipmentNumber", chassisNumber}});
}

QCoro::Task<QJsonValue> ConfigApiService::addMiscellaneousEquipment(QJsonObject record)
{
    return post(QStringLiteral("MiscellaneousEquipment/AddMiscellaneousEquipment"), record);
}

QCoro::Task<QJsonValue> ConfigApiService::updateMiscellaneousEquipment(QJsonObject record)
{
    return post(QStringLiteral("MiscellaneousEquipment/UpdateMiscellaneousEquipment"), record);
}

QCoro::Task<QJsonValue> ConfigApiService::getEquipmentReceipts(QJsonObject body)
{
    return post(QStringLiteral("Equipment/GetEquipmentReceipts"), body);
}

QCoro::Task<QJsonValue> ConfigApiService::getEquipmentReceiptByEquipmentNumber(QJsonArray list)
{
    return post(QStringLiteral("Equipment/GetEquipmentReceiptByEquipmentNumber"), list);
}

QString ConfigApiService::convertObjectToString(const QString &code, const QString &name)
{
    // Only two empty texts give an empty result. With one missing the brackets stay: "ABC" with no
    // name gives "ABC ()".
    if (code.isEmpty() && name.isEmpty())
        return QString();
    return code + QStringLiteral(" (") + name + QLatin1Char(')');
}

QString ConfigApiService::randomKeyGen()
{
    quint32 draw = 0;
    if (gRandom) {
        // The drawn value is used unchecked, so an injected source must itself stay below the
        // bound.
        draw = gRandom(randomKeyBound);
    } else {
        // A generator of its own for each draw; the key needs no secrecy.
        QRandomGenerator generator(QRandomGenerator::global()->generate());
        draw = generator.bounded(randomKeyBound);
    }
    // Pads to six places in base 10: a draw of 42 gives "000042". The largest draw is 999998, so
    // the default generator cannot produce a seventh digit.
    return QStringLiteral("%1").arg(draw, 6, 10, QLatin1Char('0'));
}

void ConfigApiService::setRandomSource(RandomSource source)
{
    gRandom = std::move(source);
}

void ConfigApiService::setClock(Clock *clock)
{
    // Only the pointer is kept, without ownership, so the clock must outlive its use here or be
    // reset with nullptr first.
    gClock = clock;
}
