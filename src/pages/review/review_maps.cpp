// The review maps of the nine review pages.
#include "review_maps.h"

#include "app_state.h"
#include "clock.h"
#include "iso_time.h"
#include "json_text_form.h"
#include "json_util.h"
#include "review_codes.h"
#include "visit_codes.h"

namespace ReviewMaps {

// The page functions build one flat QJsonObject each from the visit held in AppState. They start
// from driverKeys, then add what their page needs: fields of the selected equipment row, the
// terminal, the chassis list or the clock's time. passengerVehicle is the exception and names its
// own keys. Missing input does not fail: lookups fall back to an empty object, an empty text or
// null, so a half-filled visit still gives a map.
const QStringList driverKeyNames{
    "portPass",
    "portPassNumber",
    "driverId",
    "driverLicenseNumber",
    "transportationCompanyName",
    "transportationCompanyCode",
    "transportationCompanyId",
    "transportationNumber",
    "driverPhoneNumber",
    "firstName",
    "lastName",
};

QJsonObject driverMap(const AppState &state)
{
    // An absent or non-object entry becomes an empty object through toObject(), so callers look up
    // keys without a check of their own.
    return state.driverDetails().value("driverDetails").toObject();
}

QJsonArray equipmentRows(const AppState &state)
{
    return state.visitEquipment().value("data").toArray();
}

QJsonObject currentRow(const AppState &state)
{
    const QJsonValue index = state.visitEquipment().value("currentIndex");
    const QJsonArray rows = equipmentRows(state);
    // Only a JSON number selects a row; an index held as text, such as "1", counts as no
    // selection.
    if (!index.isDouble())
        return {};
    const double i = index.toDouble();
    // The range test comes first, so the cast only sees an index that fits the array. The last
    // test refuses fractions: with three rows, 1.5 casts to 1, which differs from 1.5, and the
    // result is the empty map; 2 passes and 3 is out of range.
    if (i < 0 || i >= double(rows.size()) || i != double(qsizetype(i)))
        return {};
    return rows.at(qsizetype(i)).toObject();
}

QString chassisText(const AppState &state)
{
    return state.chassisNumbers().join(QStringLiteral(", "));
}

QString upperTerminal(const AppState &state)
{
    return state.terminal().toUpper();
}

QString textOf(const QJsonValue &value)
{
    return Json::textForm(value).value_or(QString());
}

QJsonValue valueOrEmpty(const QJsonObject &map, const QString &key)
{
    // The value keeps its JSON type, so a number stays a number here, whereas textOf would turn it
    // into text.
    return Json::isPresent(map, key) ? map.value(key) : QJsonValue(QString());
}

QJsonValue driverIdValue(const QJsonValue &value)
{
    // An empty text passes through unchanged, so "" and null stay distinct in the maps.
    if (value.isString())
        return value;
    if (value.isDouble())
        return Json::numberText(value.toDouble());
    return QJsonValue(QJsonValue::Null);
}

bool driverIdMissing(const QJsonObject &reviewMap)
{
    // Normalising first makes a value of the wrong type, such as a map or a truth value, count as
    // missing too. Both DriverId rules are covered, since one leaves null and the other "".
    const QJsonValue id = driverIdValue(reviewMap.value("driverId"));
    return id.isNull() || id.toString().isEmpty();
}

QJsonObject driverKeys(const QJsonObject &driver, DriverId rule, bool withTruckNumber)
{
    QJsonObject out;
    for (const QString &key : driverKeyNames) {
        // The key is skipped, not blanked, so the result has ten keys and a lookup of the truck
        // number finds nothing.
        if (!withTruckNumber && key == QLatin1String("transportationNumber"))
            continue;
        if (key == QLatin1String("driverId")) {
            const QJsonValue id = driverIdValue(driver.value(key));
            // The rule matters only for a null id: a numeric 12 becomes "12" under either rule.
            out.insert(key, rule == DriverId::emptyText && id.isNull() ? QJsonValue(QString()) : id);
            continue;
        }
        out.insert(key, valueOrEmpty(driver, key));
    }
    return out;
}

bool isLastYardMove(const AppState &state)
{
    // QJsonValue equality compares type and content, so an absent key or a value of another JSON
    // type gives false.
    return state.driverDetails().value("isLastYardMove") == QJsonValue(ReviewCodes::yes);
}

namespace {

QString driverName(const QJsonObject &driver)
{
    // The space is added even when a name is missing: "Ann" without a last name gives "Ann " and
    // no names at all give " ".
    return textOf(driver.value("firstName")) + QLatin1Char(' ') + textOf(driver.value("lastName"));
}

void copyFromRow(QJsonObject &out, const QJsonObject &row, const QStringList &keys)
{
    // Each listed key ends up in out, blank where the row lacks it, so the empty map from
    // currentRow still gives a complete set of keys. insert replaces, so a listed key that is
    // already in out loses its earlier value.
    for (const QString &key : keys)
        out.insert(key, valueOrEmpty(row, key));
}

} // namespace

QJsonObject containerIngate(const AppState &state)
{
    QJsonObject out = driverKeys(driverMap(state));
    // Written even without chassis, as "" from joining an empty list; the truck maps leave the key
    // out instead.
    out.insert("chassisNumber", chassisText(state));
    return out;
}

QJsonObject containerOutgate(const AppState &state, const Clock &clock)
{
    const QJsonObject driver = driverMap(state);
    const bool yardMove = isYardMove(state.movementType());
    const bool lastLeg = isLastYardMove(state);
    QJsonObject out = driverKeys(driver);
    out.insert("movementType", yardMove ? yardMoveSpaced : ReviewCodes::outgateWord);
    // A yard move is in transit until its last leg. The last-leg mark on any other movement still
    // sets isLastYardMove but leaves this false.
    out.insert("isInTransit", yardMove && !lastLeg);
    out.insert("isLastYardMove", lastLeg ? ReviewCodes::yes : ReviewCodes::no);
    out.insert("chassisNumber", chassisText(state));
    out.insert("toLocation", Json::isPresent(driver, "toLocation") ? driver.value("toLocation")
                                                                   : QJsonValue(ReviewCodes::miscellaneous));
    // The last leg comes back from where the open yard move started; otherwise it leaves here.
    const QJsonValue from =
        yardMove && lastLeg ? driver.value("fromLocation") : state.equipmentDetails().value("terminal");
    // When the source holds no text the key is left out altogether, so a reader finds either a
    // text or nothing.
    if (from.isString())
        out.insert("fromLocation", from);
    out.insert("driverName", driverName(driver));
    out.insert("movementDate", IsoTime::utcText(clock.now()));
    // The same list as chassisNumber in another form: A1 and B2 give "A1, B2" there and a
    // two-element array here.
    out.insert("chassisNumbers", QJsonArray::fromStringList(state.chassisNumbers()));
    return out;
}

QJsonObject trailerIngate(const AppState &state)
{
    QJsonObject out = driverKeys(driverMap(state), DriverId::emptyText);
    copyFromRow(out, currentRow(state),
                {"customerName", "customerCode", "equipmentId", "trailerNumber", "licensePlate", "referenceNumber",
                 "equipmentStatus"});
    return out;
}

QJsonObject trailerOutgate(const AppState &state, const Clock &clock)
{
    const QJsonObject driver = driverMap(state);
    QJsonObject out = driverKeys(driver);
    out.insert("movementType", ReviewCodes::outgateWord);
    out.insert("toLocation", ReviewCodes::miscellaneous);
    out.insert("fromLocation", upperTerminal(state));
    out.insert("driverName", driverName(driver));
    out.insert("movementDate", IsoTime::utcText(clock.now()));
    copyFromRow(out, currentRow(state),
                {"sealNumber", "trailerNumber", "licensePlate", "customerName", "customerCode", "referenceNumber",
                 "equipmentStatus"});
    return out;
}

QJsonObject truckIngate(const AppState &state)
{
    QJsonObject out = driverKeys(driverMap(state));
    out.insert("customerName", valueOrEmpty(currentRow(state), "customerName"));
    // The key exists only when there is a chassis; TruckIngateReviewState::record reads an absent
    // one as "" through textOf.
    if (!state.chassisNumbers().isEmpty())
        out.insert("chassisNumber", chassisText(state));
    return out;
}

QJsonObject truckOutgate(const AppState &state)
{
    const QJsonObject driver = driverMap(state);
    QJsonObject out = driverKeys(driver);
    // The out-gate takes the customer from the driver map, while truckIngate takes it from the
    // selected equipment row.
    out.insert("customerName", valueOrEmpty(driver, "customerName"));
    if (!state.chassisNumbers().isEmpty())
        out.insert("chassisNumber", chassisText(state));
    return out;
}

QJsonObject straightTruckIngate(const AppState &state)
{
    // This map has no transportationNumber, so code that identifies the straight truck has to read
    // equipmentNumber.
    QJsonObject out = driverKeys(driverMap(state), DriverId::keep, false);
    copyFromRow(
        out, currentRow(state),
        {"equipmentNumber", "licensePlate", "equipmentStatus", "customerName", "customerCode", "referenceNumber"});
    return out;
}

QJsonObject straightTruckOutgate(const AppState &state)
{
    const QJsonObject row = currentRow(state);
    QJsonObject out = driverKeys(driverMap(state));
    copyFromRow(
        out, row,
        {"equipmentNumber", "licensePlate", "equipmentStatus", "customerName", "customerCode", "referenceNumber"});
    QJsonArray seals;
    // The row holds the seals as one comma-separated text. "A1, ,B2" splits into "A1", " " and
    // "B2"; trimming and dropping blanks leaves A1 and B2. An empty text splits into one blank
    // part, which gives an empty array.
    for (const QString &part : textOf(row.value("sealNumber")).split(QLatin1Char(','))) {
        const QString seal = part.trimmed();
        if (!seal.isEmpty())
            seals.append(seal);
    }
    out.insert("sealNumbers", seals);
    out.insert("fromLocation", upperTerminal(state));
    return out;
}

QJsonObject passengerVehicle(const AppState &state)
{
    const QJsonObject driver = driverMap(state);
    // Two keys change name on the way: transportationCompanyName becomes transportationCompany,
    // and transportationNumber becomes licensePlate. There is no driverId key, so driverIdMissing
    // is true for this map.
    return QJsonObject{
        {"transportationCompany", valueOrEmpty(driver, "transportationCompanyName")},
        {"licensePlate", valueOrEmpty(driver, "transportationNumber")},
        {"driverLicenseNumber", valueOrEmpty(driver, "driverLicenseNumber")},
        {"firstName", valueOrEmpty(driver, "firstName")},
        {"lastName", valueOrEmpty(driver, "lastName")},
        {"note", valueOrEmpty(driver, "passengerNote")},
    };
}

} // namespace ReviewMaps
