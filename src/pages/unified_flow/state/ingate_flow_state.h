// The state of one visit while the driver walks through an in-gate, out-gate or yard-move
// flow; shared by the flow controller and its step screens.
#pragma once

#include "driver_details.h"
#include "equipment_data.h"
#include "visit_codes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <qqmlintegration.h>

// The passenger-vehicle fields that updatePassengerDetails may set; unset ones stay.
struct PassengerDetails
{
    std::optional<QString> licensePlate;
    std::optional<QString> driverLicense;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> company;
    std::optional<QString> companyCode;
    std::optional<QString> companyId;
    std::optional<QString> note;
};

class IngateFlowState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int vehicleTypeIndex READ vehicleTypeIndex NOTIFY changed)
    Q_PROPERTY(int equipmentTypeIndex READ equipmentTypeIndex NOTIFY changed)
    Q_PROPERTY(QString truckNumber READ truckNumber NOTIFY changed)
    Q_PROPERTY(QString toLocation READ toLocation NOTIFY changed)
    Q_PROPERTY(QJsonObject driverDetails READ driverDetails NOTIFY changed)
    Q_PROPERTY(bool isDriverFound READ isDriverFound NOTIFY changed)
    Q_PROPERTY(QString licensePlate READ licensePlate NOTIFY changed)
    Q_PROPERTY(QString driverLicense READ driverLicense NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName NOTIFY changed)
    Q_PROPERTY(QString company READ company NOTIFY changed)
    Q_PROPERTY(QString companyCode READ companyCode NOTIFY changed)
    Q_PROPERTY(QString companyId READ companyId NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QVariantList equipmentItems READ equipmentItems NOTIFY changed)
    Q_PROPERTY(BobtailData bobtailData READ bobtailData NOTIFY changed)
    Q_PROPERTY(bool step2Complete READ isStep2Complete NOTIFY changed)

public:
    explicit IngateFlowState(QObject *parent = nullptr);

    std::optional<VehicleType> vehicleType() const { return _vehicleType; }
    std::optional<EquipmentType> equipmentType() const { return _equipmentType; }
    int vehicleTypeIndex() const { return _vehicleType ? int(*_vehicleType) : -1; }
    int equipmentTypeIndex() const { return _equipmentType ? int(*_equipmentType) : -1; }
    QString truckNumber() const { return _truckNumber; }
    QString toLocation() const { return _toLocation; }
    QJsonObject driverDetails() const { return _driverDetails; }
    bool isDriverFound() const { return _isDriverFound; }
    // The account id (userData "id", as text) of the driver a card read in this visit
    // found; empty after a manual entry, a not-found result or Skip. Never sent: the
    // driver form compares it before it lets a refused registration update an account.
    QString cardAccountId() const { return _cardAccountId; }
    std::optional<DriverDetails> foundDriver() const { return _foundDriver; }
    QString licensePlate() const { return _licensePlate; }
    QString driverLicense() const { return _driverLicense; }
    QString firstName() const { return _firstName; }
    QString lastName() const { return _lastName; }
    QString company() const { return _company; }
    QString companyCode() const { return _companyCode; }
    QString companyId() const { return _companyId; }
    QString note() const { return _note; }
    const QList<EquipmentData> &equipmentList() const { return _equipmentList; }
    QVariantList equipmentItems() const;
    BobtailData bobtailData() const { return _bobtailData; }

    // The release reference cache: shipping-line code to the "data" list of a successful
    // reference answer. Written directly by the container step; nobody is notified.
    QHash<QString, QJsonArray> &referenceNumbersByLine() { return _referenceNumbersByLine; }
    const QHash<QString, QJsonArray> &referenceNumbersByLine() const { return _referenceNumbersByLine; }
    // Stores the answer's list for the line when it is a usable answer (see
    // ContainerSubmissionValidator::referenceList); a failed or malformed answer leaves no
    // entry. Notifies nobody. Returns whether an entry was stored.
    bool cacheReferenceAnswer(const QString &line, const QJsonValue &answer);

    // The driver map with its twelve start keys: driverId null, every other one "".
    static QJsonObject startDriverDetails();

    // Update operations: each notifies once, except where an argument is ignored.
    void updateVehicleType(VehicleType type);
    void updateEquipmentType(EquipmentType type);
    Q_INVOKABLE void updateTruckNumber(const QString &truckNumber);
    Q_INVOKABLE void updateToLocation(const QString &toLocation);
    Q_INVOKABLE void updateDriverDetailsMap(const QJsonObject &map);
    Q_INVOKABLE void updateDriverDetailsField(const QString &key, const QString &value);
    // Also sets cardAccountId (empty unless given).
    Q_INVOKABLE void updatePortPassLookupResult(const QJsonObject &lookup, bool found,
                                                const QString &cardAccountId = QString());
    void updatePassengerDetails(const PassengerDetails &details);
    // Nothing clears the found driver.
    void updateFoundDriver(const std::optional<DriverDetails> &driver);
    Q_INVOKABLE void updateBobtailData(const BobtailData &data);
    // Only while the equipment type is container; otherwise nothing and no notification.
    Q_INVOKABLE void addEquipment();
    Q_INVOKABLE void addEquipmentWithData(const EquipmentData &item);
    // An index outside the list changes nothing and notifies nobody.
    Q_INVOKABLE void updateEquipmentAtIndex(int index, const EquipmentData &item);
    // Never empties the list: with one item left, or an index outside, nothing happens.
    Q_INVOKABLE void removeEquipment(int index);
    Q_INVOKABLE void clearEquipmentList();

    // QML forms: a kind by index (an index of no kind is ignored), passenger fields by
    // name (only the names given are set; one notification).
    Q_INVOKABLE void updateVehicleTypeIndex(int index);
    Q_INVOKABLE void updateEquipmentTypeIndex(int index);
    Q_INVOKABLE void updatePassengerDetails(const QVariantMap &given);

    // Whether the driver part of the visit is complete.
    bool isStep2Complete() const;
    // The driver map for the driver holder of AppState.
    Q_INVOKABLE QJsonObject buildDriverDetailsMap() const;
    // The visit's equipment rows for "data" of AppState's equipment details.
    Q_INVOKABLE QJsonArray buildEquipmentDetailsList() const;

Q_SIGNALS:
    void changed();

private:
    std::optional<VehicleType> _vehicleType;
    QString _truckNumber;
    QString _toLocation;
    QJsonObject _driverDetails;
    bool _isDriverFound = false;
    QString _cardAccountId;
    std::optional<DriverDetails> _foundDriver;
    QString _licensePlate;
    QString _driverLicense;
    QString _firstName;
    QString _lastName;
    QString _company;
    QString _companyCode;
    QString _companyId;
    QString _note;
    std::optional<EquipmentType> _equipmentType;
    QList<EquipmentData> _equipmentList;
    BobtailData _bobtailData;
    QHash<QString, QJsonArray> _referenceNumbersByLine;
};
