// One piece of equipment of a visit (container, trailer or straight truck) and the few
// details of a bobtail visit.
#pragma once

#include "result.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>
#include <qqmlintegration.h>

// The values copyWith may replace; a value left unset keeps the item's own.
struct EquipmentChanges
{
    std::optional<QString> chassisNumber;
    std::optional<bool> confirmTurnAround;
    std::optional<QString> customerCode;
    std::optional<QString> customerName;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentSize;
    std::optional<QString> equipmentStatus;
    std::optional<QString> equipmentType;
    std::optional<QString> fromLocation;
    std::optional<bool> isDamaged;
    std::optional<bool> isLookedUp;
    std::optional<bool> isOnYard;
    std::optional<bool> isValidatedByDriver;
    std::optional<QString> licensePlate;
    std::optional<QString> line;
    std::optional<QString> lineLabel;
    std::optional<QString> maxWeight;
    std::optional<QString> referenceNumber;
    std::optional<QString> referenceNumberLabel;
    std::optional<QString> releaseType;
    std::optional<QString> sealNumber;
    std::optional<QString> tare;
};

// A plain value: build it with designated initializers (equipmentType always given), or
// with a factory from a backend record or a stored row. Once stored in a visit it is
// replaced by a copyWith copy, never edited.
struct EquipmentData
{
    Q_GADGET
    QML_VALUE_TYPE(equipmentData)
    Q_PROPERTY(QString equipmentNumber MEMBER equipmentNumber)
    Q_PROPERTY(QString equipmentType MEMBER equipmentType)
    Q_PROPERTY(QString equipmentStatus MEMBER equipmentStatus)
    Q_PROPERTY(QString referenceNumber MEMBER referenceNumber)
    Q_PROPERTY(QString referenceNumberLabel MEMBER referenceNumberLabel)
    Q_PROPERTY(QString customerName MEMBER customerName)
    Q_PROPERTY(QString customerCode MEMBER customerCode)
    Q_PROPERTY(QString sealNumber MEMBER sealNumber)
    Q_PROPERTY(QString equipmentId MEMBER equipmentId)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString lineLabel MEMBER lineLabel)
    Q_PROPERTY(QString releaseType MEMBER releaseType)
    Q_PROPERTY(QString equipmentSize MEMBER equipmentSize)
    Q_PROPERTY(QString maxWeight MEMBER maxWeight)
    Q_PROPERTY(QString tare MEMBER tare)
    Q_PROPERTY(QString fromLocation MEMBER fromLocation)
    Q_PROPERTY(QString chassisNumber MEMBER chassisNumber)
    Q_PROPERTY(QString licensePlate MEMBER licensePlate)
    Q_PROPERTY(bool isScheduled MEMBER isScheduled)
    Q_PROPERTY(bool isValidatedByDriver MEMBER isValidatedByDriver)
    Q_PROPERTY(bool isLookedUp MEMBER isLookedUp)
    Q_PROPERTY(bool isOnYard MEMBER isOnYard)
    // The item was made from a yard record (a row restored from the review has none).
    Q_PROPERTY(bool hasYardData READ hasYardData)
    Q_PROPERTY(bool isTurnaround MEMBER isTurnaround)
    Q_PROPERTY(bool confirmTurnAround MEMBER confirmTurnAround)
    Q_PROPERTY(bool isDamaged MEMBER isDamaged)
    Q_PROPERTY(bool isEmpty READ isEmpty)
    Q_PROPERTY(bool isLoaded READ isLoaded)

public:
    QString equipmentNumber;
    QString equipmentType;
    QString equipmentStatus = QStringLiteral("EMPTY");
    QString referenceNumber;
    QString referenceNumberLabel;
    QString customerName;
    QString customerCode;
    QString sealNumber;
    QString equipmentId;
    QString line;
    QString lineLabel;
    QString releaseType;
    QString equipmentSize;
    QString maxWeight;
    QString tare;
    QString fromLocation;
    QString chassisNumber;
    QString licensePlate;
    bool isScheduled = false;
    bool isValidatedByDriver = false;
    bool isLookedUp = false;
    bool isOnYard = false;
    bool isTurnaround = false;
    bool confirmTurnAround = false;
    bool isDamaged = false;
    // The backend records the item was built from, as they came.
    std::optional<QJsonObject> scheduleData;
    std::optional<QJsonObject> yardData;
    std::optional<QJsonObject> systemData;

    // Each factory fails, naming the key, when a text key holds something else than a
    // text, a flag something else than a truth value, or (stored rows) a record key
    // something else than a map. The id and the weights are taken as text from any scalar.
    static Result<EquipmentData> fromMap(const QJsonObject &map);
    static Result<EquipmentData> fromSchedule(const QJsonObject &record, const QString &type);
    static Result<EquipmentData> fromSystem(const QJsonObject &record, bool isScheduled = false,
                                            bool isTurnaround = false);
    static Result<EquipmentData> fromYard(const QJsonObject &record, const QString &type);

    // The equipment row: the schedule record's keys, then the yard record's, then the
    // item's own keys, which win.
    Q_INVOKABLE QJsonObject toMap() const;

    // A copy with the given values replaced; the id, isScheduled, isTurnaround and the
    // records always stay the item's own.
    EquipmentData copyWith(const EquipmentChanges &changes) const;

    bool isEmpty() const;
    bool hasYardData() const { return yardData.has_value(); }
    bool isLoaded() const;

    bool operator==(const EquipmentData &) const = default;
};
Q_DECLARE_METATYPE(EquipmentData)

// A bobtail visit's details; turned into the visit's one BOBTAIL row.
struct BobtailData
{
    Q_GADGET
    QML_VALUE_TYPE(bobtailData)
    Q_PROPERTY(QString equipmentStatus MEMBER equipmentStatus)
    Q_PROPERTY(QString customerName MEMBER customerName)
    Q_PROPERTY(QString customerCode MEMBER customerCode)
    Q_PROPERTY(QString referenceNumber MEMBER referenceNumber)
    Q_PROPERTY(QString chassisNumber MEMBER chassisNumber)

public:
    QString equipmentStatus = QStringLiteral("EMPTY");
    QString customerName;
    QString customerCode;
    QString referenceNumber;
    QString chassisNumber;

    bool operator==(const BobtailData &) const = default;
};
Q_DECLARE_METATYPE(BobtailData)
