// MiscEquipmentRecord: the miscellaneous-equipment record by which the review pages
// record a pulling truck, its chassis or a passenger vehicle at the backend; its add form
// (equipment coming in) and update form (going out), built from a review map.
#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

class Clock;

struct MiscEquipmentRecord
{
    enum class Form {
        add,    // "MiscellaneousEquipment/AddMiscellaneousEquipment"
        update, // "MiscellaneousEquipment/UpdateMiscellaneousEquipment"
    };

    Form form = Form::add;
    QJsonObject body;

    // Sends the body, unchanged, to the endpoint of its form; the backend's answer.
    QCoro::Task<QJsonValue> send() const;
    // The equipmentNumber of every entry of the body's equipment, in order.
    QStringList equipmentNumbers() const;
    // The body's driverLicenseNumber as text.
    QString driverLicence() const;

    // Equipment entries: {equipmentType, equipmentNumber}.
    static QJsonObject entry(const QString &type, const QString &number);
    // "Truck" with the review map's value under numberKey as text, upper-cased; "" when
    // absent. Always sent, also when empty.
    static QJsonObject truckEntry(const QJsonObject &reviewMap,
                                  const QString &numberKey = QStringLiteral("transportationNumber"));
    // One "Chassis" entry per number, in order, trimmed and upper-cased; empty ones left out.
    static QJsonArray chassisEntries(const QStringList &chassisNumbers);
    // The same from a joined text, split at ",".
    static QJsonArray chassisEntriesFromText(const QString &joined);
    // The one entry of a passenger vehicle: "LicensePlate" with the plate as given.
    static QJsonObject licensePlateEntry(const QString &plate);
    // The truck entry followed by the chassis entries.
    static QJsonArray truckAndChassis(const QJsonObject &reviewMap, const QStringList &chassisNumbers);

    // "Truck " + number + " has been outgated.", created by the terminal's " Lanewick".
    static QJsonObject outgateNote(const QString &truckNumber, const QString &terminal, const Clock &clock);
    // The created-by text of a note: the terminal followed by " Lanewick".
    static QString createdBy(const QString &terminal);

    // The add form: equipment, timeIn (now), the company, licence and names of the review
    // map upper-cased, and note.
    static MiscEquipmentRecord add(const QJsonArray &equipment, const QJsonObject &reviewMap, const Clock &clock,
                                   const QString &note = QString());
    // The update form: equipment, timeOut (now), the same four texts, and the out-gate note
    // of the first entry's number.
    static MiscEquipmentRecord update(const QJsonArray &equipment, const QJsonObject &reviewMap,
                                      const QString &terminal, const Clock &clock);
};
