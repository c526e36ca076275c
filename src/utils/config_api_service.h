// ConfigApiService: the one place that knows the backend's endpoints. One operation
// per endpoint, each a single call of api with its fixed path, method and body.
#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>

class Clock;

class ConfigApiService
{
public:
    // Draws an integer from 0 up to bound (exclusive).
    using RandomSource = std::function<quint32(quint32 bound)>;

    // Reference lists.
    static QCoro::Task<QJsonValue> getAllCustomers();
    static QCoro::Task<QJsonValue> getAllDrayageProviders();
    static QCoro::Task<QJsonValue> getAllContainerTerminals();
    static QCoro::Task<QJsonValue> getAllSteamshipLines();
    static QCoro::Task<QJsonValue> getAllRailRoads();
    static QCoro::Task<QJsonValue> getContainerSizes();
    static QCoro::Task<QJsonValue> getYardLocations();

    // Drivers.
    static QCoro::Task<QJsonValue> getTerminalAccess(QJsonObject body);
    static QCoro::Task<QJsonValue> registerDriver(QJsonObject driverMap);
    static QCoro::Task<QJsonValue> userProfileUpdate(QJsonObject driverMap);
    static QCoro::Task<QJsonValue> getDispatch(QJsonObject body);
    static QCoro::Task<QJsonValue> findEquipmentOnYardMove(QJsonValue driverId);

    // Equipment lookups.
    static QCoro::Task<QJsonValue> findEquipmentOnYard(QJsonObject body);
    static QCoro::Task<QJsonValue> findEquipmentOnSystem(QJsonArray list);
    static QCoro::Task<QJsonValue> findEquipmentOnSchedule(QJsonArray list);
    static QCoro::Task<QJsonValue> getMovementReferences(QString line);
    static QCoro::Task<QJsonValue> findMiscEquipmentByPlate(QJsonObject body);

    // Movements and miscellaneous-equipment records.
    static QCoro::Task<QJsonValue> multipleEquipmentIngateV2(QJsonObject body);
    static QCoro::Task<QJsonValue> multipleEquipmentOutgateV2(QJsonObject body);
    static QCoro::Task<QJsonValue> yardMoveMultipleEquipment(QJsonObject body);
    static QCoro::Task<QJsonValue> ingateStraightTruck(QJsonObject map);
    static QCoro::Task<QJsonValue> outgateStraightTruck(QJsonObject map);
    static QCoro::Task<QJsonValue> truckIngateV2(QJsonObject map, QDateTime time);
    static QCoro::Task<QJsonValue> outgateSingleChassis(QString chassisNumber, QString location);
    static QCoro::Task<QJsonValue> addMiscellaneousEquipment(QJsonObject record);
    static QCoro::Task<QJsonValue> updateMiscellaneousEquipment(QJsonObject record);

    // Receipts.
    static QCoro::Task<QJsonValue> getEquipmentReceipts(QJsonObject body);
    static QCoro::Task<QJsonValue> getEquipmentReceiptByEquipmentNumber(QJsonArray list);

    // "ABC (Alpha Lines)"; empty when both texts are empty.
    static QString convertObjectToString(const QString &code, const QString &name);
    // Six decimal digits from a draw below 999999, padded with "0".
    static QString randomKeyGen();

    // The bodies the two driver operations send (the registration's holds the password).
    static QJsonObject registrationBody(const QJsonObject &driverMap);
    static QJsonObject profileUpdateBody(const QJsonObject &driverMap);
    // The update body as its debug line shows it: card, licence and phone masked.
    static QJsonObject profileUpdateLogBody(QJsonObject body);

    // Test seams: the generator of randomKeyGen and the clock of "now"; empty/nullptr
    // restores the defaults.
    static void setRandomSource(RandomSource source);
    static void setClock(Clock *clock);

    static constexpr quint32 randomKeyBound = 999999;
};
