// MiscEquipmentRecord: the add and update forms of the miscellaneous-equipment record.
#include "misc_equipment_record.h"

#include "clock.h"
#include "config_api_service.h"
#include "iso_time.h"
#include "review_codes.h"
#include "review_maps.h"

namespace {

// Upper-cases the text of one key, so "Smith" is sent as "SMITH".
QString upperText(const QJsonObject &map, const char *key)
{
    return ReviewMaps::textOf(map.value(QLatin1String(key))).toUpper();
}

// The four texts both forms carry, from the review map.
void insertDriver(QJsonObject &body, const QJsonObject &reviewMap)
{
    // The review map and the record name three of these differently: transportationCompanyName,
    // firstName and lastName become transportationCompany, driverFirstName and driverLastName.
    // Only driverLicenseNumber keeps its key.
    body.insert("transportationCompany", upperText(reviewMap, "transportationCompanyName"));
    body.insert("driverLicenseNumber", upperText(reviewMap, "driverLicenseNumber"));
    body.insert("driverFirstName", upperText(reviewMap, "firstName"));
    body.insert("driverLastName", upperText(reviewMap, "lastName"));
}

} // namespace

QCoro::Task<QJsonValue> MiscEquipmentRecord::send() const
{
    // Hands back the service's task without looking at the answer; the caller awaits it and judges
    // it through ReviewEnvelope.
    return form == Form::add ? ConfigApiService::addMiscellaneousEquipment(body)
                             : ConfigApiService::updateMiscellaneousEquipment(body);
}

QStringList MiscEquipmentRecord::equipmentNumbers() const
{
    QStringList out;
    // An entry without a text number adds an empty string, so the list is as long as equipment and
    // in the same order.
    for (const QJsonValue &e : body.value("equipment").toArray())
        out << e.toObject().value("equipmentNumber").toString();
    return out;
}

QString MiscEquipmentRecord::driverLicence() const
{
    return body.value("driverLicenseNumber").toString();
}

QJsonObject MiscEquipmentRecord::entry(const QString &type, const QString &number)
{
    return QJsonObject{{"equipmentType", type}, {"equipmentNumber", number}};
}

QJsonObject MiscEquipmentRecord::truckEntry(const QJsonObject &reviewMap, const QString &numberKey)
{
    // Makes an entry even when the number is empty, unlike chassisEntries, so the truck's place in
    // the list is never taken by a chassis.
    return entry(ReviewCodes::truckEntry, ReviewMaps::textOf(reviewMap.value(numberKey)).toUpper());
}

QJsonArray MiscEquipmentRecord::chassisEntries(const QStringList &chassisNumbers)
{
    QJsonArray out;
    for (const QString &n : chassisNumbers) {
        // Trimmed before the check, so a blank number makes no entry: " ch1 " and "" together give
        // the single entry "CH1".
        const QString number = n.trimmed().toUpper();
        if (!number.isEmpty())
            out.append(entry(ReviewCodes::chassisEntry, number));
    }
    return out;
}

QJsonArray MiscEquipmentRecord::chassisEntriesFromText(const QString &joined)
{
    // Spaces and stray commas do no harm, as chassisEntries trims and skips: "ch1, ch2," splits
    // into three parts and gives "CH1" and "CH2".
    return chassisEntries(joined.split(QLatin1Char(',')));
}

QJsonObject MiscEquipmentRecord::licensePlateEntry(const QString &plate)
{
    // Takes the plate as given; upper-casing is left to the caller, as the passenger review page
    // does before it calls this.
    return entry(ReviewCodes::licensePlateEntry, plate);
}

QJsonArray MiscEquipmentRecord::truckAndChassis(const QJsonObject &reviewMap, const QStringList &chassisNumbers)
{
    // The truck must come first: update() reads entry 0 as the truck number for its note.
    QJsonArray out{truckEntry(reviewMap)};
    for (const QJsonValue &e : chassisEntries(chassisNumbers))
        out.append(e);
    return out;
}

QString MiscEquipmentRecord::createdBy(const QString &terminal)
{
    // The suffix brings its own leading space, so the terminal is passed without one. Truck notes
    // and passenger vehicle notes both take their createdBy from here.
    return terminal + QStringLiteral(" Lanewick");
}

QJsonObject MiscEquipmentRecord::outgateNote(const QString &truckNumber, const QString &terminal, const Clock &clock)
{
    return QJsonObject{
        {"note", QStringLiteral("Truck ") + truckNumber + QStringLiteral(" has been outgated.")},
        {"createdBy", createdBy(terminal)},
        {"createdDate", IsoTime::utcText(clock.now())},
        {"isUserNote", false},
    };
}

MiscEquipmentRecord MiscEquipmentRecord::add(const QJsonArray &equipment, const QJsonObject &reviewMap,
                                             const Clock &clock, const QString &note)
{
    // Sets timeIn but no timeOut, which leaves the record open; a caller that records in and out
    // together copies timeIn into timeOut afterwards. The note key is there even when the note is
    // empty.
    QJsonObject body{{"equipment", equipment}, {"timeIn", IsoTime::utcText(clock.now())}, {"note", note}};
    insertDriver(body, reviewMap);
    return {Form::add, body};
}

MiscEquipmentRecord MiscEquipmentRecord::update(const QJsonArray &equipment, const QJsonObject &reviewMap,
                                                const QString &terminal, const Clock &clock)
{
    // Relies on the order truckAndChassis gives. With an empty equipment list the note is still
    // written, with an empty truck number.
    const QString truck =
        equipment.isEmpty() ? QString() : equipment.at(0).toObject().value("equipmentNumber").toString();
    // The counterpart of add: it carries timeOut and a list of notes in place of timeIn and a
    // single note text. The driver texts are the same in both.
    QJsonObject body{{"equipment", equipment},
                     {"timeOut", IsoTime::utcText(clock.now())},
                     {"equipmentNotes", QJsonArray{outgateNote(truck, terminal, clock)}}};
    insertDriver(body, reviewMap);
    return {Form::update, body};
}
