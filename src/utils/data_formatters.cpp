// Request bodies of the movement endpoints.
#include "data_formatters.h"

#include "iso_time.h"

#include "json_text_form.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// Turns one movement map into the request body of each endpoint. Every public builder creates a
// Build, wraps the map in a View and assembles the body from the View's readers and the shared
// block helpers. The readers don't stop on a value of the wrong shape: they report it to the Build
// and hand back a substitute, so assembly runs on to the end. Build::finish then decides,
// returning the body or the first error, and so it has to be called after the last read.
const QString kMiscLocation = QStringLiteral("MISCELLANEOUS");

// The first shape error of one build; every view of the build reports into it.
struct Build
{
    QString error;

    void fail(const QString &where, const QString &key, const char *need)
    {
        // Later errors are dropped, so the message names the first wrong value in reading order.
        if (!error.isEmpty())
            return;
        // For a row, where ends in a dot: "containersList[2]." and "containerNumber" give the key
        // "containersList[2].containerNumber".
        error = QStringLiteral("Movement: \"%1\" must be %2").arg(where + key, QLatin1String(need));
    }

    Result<QJsonObject> finish(QJsonObject body) const
    {
        // A body that was built beside an error holds substitutes and is discarded here.
        if (!error.isEmpty())
            return Result<QJsonObject>::failure(error);
        return body;
    }
};

// Reads one map of the input (the movement map or one of its rows); absent and null count
// alike as missing.
class View
{
public:
    // The map and the Build are held by reference, so both must outlive the View; a row's View
    // must not be kept longer than the list its row came from.
    View(const QJsonObject &map, Build &build, QString where = QString())
        : _map(map), _build(build), _where(std::move(where))
    {
    }

    bool missing(const char *key) const
    {
        const QJsonValue v = _map.value(QLatin1String(key));
        return v.isNull() || v.isUndefined();
    }

    QJsonValue value(const char *key) const { return _map.value(QLatin1String(key)); }

    // The value as the map holds it, or fallback when missing.
    QJsonValue unchanged(const char *key, const QJsonValue &fallback) const
    {
        // Nothing is checked or converted, so a number stays a number and an empty text is not
        // replaced by the fallback.
        return missing(key) ? fallback : value(key);
    }

    // The text in capitals (not trimmed), or fallback when missing; a value that is not
    // a text is a shape error.
    QString upper(const char *key, const QString &fallback = QString()) const
    {
        if (missing(key))
            return fallback;
        // A number is refused here as well, unlike in text(), which accepts any scalar.
        const QJsonValue v = value(key);
        if (!v.isString()) {
            _build.fail(_where, QLatin1String(key), "a text");
            // The fallback only lets assembly go on; the reported error makes finish() reject the
            // body.
            return fallback;
        }
        return v.toString().toUpper();
    }

    // The text form of any scalar, empty when missing.
    QString text(const char *key) const
    {
        // A missing value has an empty text form, so only a map or a list ends up as an error.
        const std::optional<QString> t = Json::textForm(value(key));
        if (!t) {
            _build.fail(_where, QLatin1String(key), "a text or a number");
            return QString();
        }
        return *t;
    }

    // A list, or an empty one when missing.
    QJsonArray list(const char *key) const
    {
        if (missing(key))
            return {};
        const QJsonValue v = value(key);
        if (!v.isArray()) {
            _build.fail(_where, QLatin1String(key), "a list");
            return {};
        }
        return v.toArray();
    }

    // A list of maps; an element that is no map is a shape error.
    QList<QJsonObject> rows(const char *key) const
    {
        QList<QJsonObject> out;
        const QJsonArray a = list(key);
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!a.at(i).isObject()) {
                _build.fail(_where, QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i), "a map");
                // One bad element empties the whole result, so callers never loop over a partly
                // read list whose positions have shifted.
                return {};
            }
            out.append(a.at(i).toObject());
        }
        return out;
    }

    // A list of texts, each in capitals, neither trimmed nor filtered.
    QStringList upperTexts(const char *key) const
    {
        QStringList out;
        const QJsonArray a = list(key);
        for (qsizetype i = 0; i < a.size(); ++i) {
            // A null element is an error too, since it is no text.
            if (!a.at(i).isString()) {
                _build.fail(_where, QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i), "a text");
                return {};
            }
            out.append(a.at(i).toString().toUpper());
        }
        return out;
    }

    View row(const QJsonObject &row, const char *listKey, qsizetype index) const
    {
        // The new View reports into the same Build and extends the path, so an error in the third
        // row is reported under "containersList[2].".
        return View(row, _build, QStringLiteral("%1%2[%3].").arg(_where, QLatin1String(listKey)).arg(index));
    }

    void fail(const char *key, const char *need) const { _build.fail(_where, QLatin1String(key), need); }

private:
    const QJsonObject &_map;
    Build &_build;
    QString _where;
};

QString driverName(const View &m)
{
    // The trim removes the joining space when one of the names is missing: "Ann" without a last
    // name gives "ANN", and no names at all give an empty text.
    return (m.upper("firstName") + QLatin1Char(' ') + m.upper("lastName")).trimmed();
}

// The typed name of a company that is not on the list (code MISC, exactly, in any case).
QJsonArray invalidFields(const View &m)
{
    // The code is compared in capitals but not trimmed, so "misc" matches and "MISC " does not.
    // For any other code the list is empty.
    if (m.upper("transportationCompanyCode") != QLatin1String("MISC"))
        return {};
    return QJsonArray{QJsonObject{
        {"fieldName", QStringLiteral("transportationCompanyName")},
        {"fieldValue", m.unchanged("transportationCompanyName", QString())},
    }};
}

// Wraps each number in a map of its own: ["ab1"] becomes [{"equipmentNumber": "AB1"}]. The yard
// move sends plain texts instead.
QJsonArray chassisEntries(const View &m)
{
    QJsonArray out;
    for (const QString &number : m.upperTexts("chassisNumbers"))
        out.append(QJsonObject{{"equipmentNumber", number}});
    return out;
}

// Shared by the truck in-gate and by every V2 body. The truck number goes out under two keys, and
// fromLocation keeps its case here, while an out-gate or a yard move has it in capitals at the top
// level of the body.
QJsonObject truckBlock(const View &m)
{
    QJsonObject t{
        {"equipmentNumber", m.upper("transportationNumber")},
        {"transportationCompanyName", m.upper("transportationCompanyName")},
        {"transportationCompanyCode", m.upper("transportationCompanyCode")},
        {"transportationCompanyId", m.unchanged("transportationCompanyId", 0)},
        {"transportationNumber", m.upper("transportationNumber")},
        {"fromLocation", m.unchanged("fromLocation", kMiscLocation)},
        {"toLocation", m.upper("toLocation")},
        {"driverId", m.unchanged("driverId", QString())},
        {"driverName", driverName(m)},
        {"driverPhoneNumber", m.unchanged("driverPhoneNumber", QString())},
        {"driverLicense", m.unchanged("driverLicenseNumber", QString())},
    };
    // The key is left out altogether for a listed company, whereas container and trailer entries
    // carry an empty list.
    const QJsonArray invalid = invalidFields(m);
    if (!invalid.isEmpty())
        t.insert("invalidFields", invalid);
    return t;
}

// tare and maxWeight: 0 when missing or empty, otherwise as the row holds it.
QJsonValue weight(const View &row, const char *key)
{
    const QJsonValue v = row.value(key);
    // Only a truly empty text counts as 0; a text such as "4500" is passed on as a text and not
    // turned into a number.
    if (row.missing(key) || (v.isString() && v.toString().isEmpty()))
        return 0;
    return v;
}

// The seals of a row as one text: a list is joined by "," without its empty elements.
QString sealText(const View &row)
{
    if (row.missing("sealNumber"))
        return QString();
    // The list case has to be told apart first, because text() would report a list as a shape
    // error.
    const QJsonValue v = row.value("sealNumber");
    if (!v.isArray())
        return row.text("sealNumber").trimmed();
    QStringList seals;
    for (const QJsonValue &e : v.toArray()) {
        // Nulls are skipped, so the list [" A1 ", null, "", 7] gives "A1,7".
        if (e.isNull() || e.isUndefined())
            continue;
        const std::optional<QString> t = Json::textForm(e);
        if (!t) {
            row.fail("sealNumber", "a text or a list of texts");
            return QString();
        }
        const QString seal = t->trimmed();
        if (!seal.isEmpty())
            seals.append(seal);
    }
    return seals.join(QLatin1Char(','));
}

// The two kinds of entry share all fields but the last ones: an empty container carries its
// release type and damage flag, a loaded one the id of its record. The invalid list is passed in
// because it comes from the movement map and is the same for each row.
QJsonObject containerEntry(const View &row, bool empty, const QJsonArray &invalid)
{
    // shippingLine is read only when line is absent or null; an empty line does not fall back to
    // it.
    QString line = row.missing("line") ? row.text("shippingLine") : row.text("line");
    QJsonObject e{
        {"equipmentNumber", row.upper("containerNumber")},
        {"referenceNumber", row.unchanged("referenceNumber", QString())},
        {"customerName", row.unchanged("customerName", QString())},
        {"equipmentSize", row.unchanged("equipmentSize", QString())},
        {"line", line.trimmed()},
        {"tare", weight(row, "tare")},
        {"maxWeight", weight(row, "maxWeight")},
        {"sealNumber", sealText(row)},
        {"confirmTurnAround", row.unchanged("confirmTurnAround", false)},
        {"invalidFields", invalid},
    };
    if (empty) {
        e.insert("releaseType", row.unchanged("releaseType", QStringLiteral("RELEASE")));
        e.insert("isDamaged", row.unchanged("isDamaged", false));
    } else {
        // A row rebuilt from a stored item carries the record's id as equipmentId only.
        e.insert("equipmentId", row.missing("id") ? row.unchanged("equipmentId", QString()) : row.value("id"));
    }
    return e;
}

// The match is exact, so a row with a missing status, or any status other than "EMPTY", goes to
// the loaded containers.
bool isEmptyRow(const QJsonObject &row)
{
    const QJsonValue s = row.value("equipmentStatus");
    return s.isString() && s.toString() == QLatin1String("EMPTY");
}

// The body of an out-gate: both locations in capitals, MISCELLANEOUS when missing.
QJsonObject outgateHead(const View &m, const Clock &clock)
{
    // The callers add their own equipment lists to this part, then pass the whole body to
    // finish().
    return QJsonObject{
        {"movementDate", DataFormatters::movementDateText(clock.now())},
        {"fromLocation", m.upper("fromLocation", kMiscLocation)},
        {"toLocation", m.upper("toLocation", kMiscLocation)},
        {"truck", truckBlock(m)},
    };
}

} // namespace

QString DataFormatters::movementDateText(const QDateTime &time)
{
    return IsoTime::utcText(time);
}

Result<QJsonObject> DataFormatters::truckIngateV2Formatter(const QJsonObject &map)
{
    Build b;
    const View m(map, b);
    return b.finish(truckBlock(m));
}

Result<QJsonObject> DataFormatters::containerIngateV2Formatter(const QJsonObject &map, const Clock &clock)
{
    Build b;
    const View m(map, b);
    const QList<QJsonObject> rows = m.rows("containersList");
    // Positions are collected instead of rows, so that an error still names the row's place in the
    // input. Statuses EMPTY, LOADED, EMPTY give emptyRows 0 and 2 and loadedRows 1.
    QList<qsizetype> emptyRows, loadedRows;
    for (qsizetype i = 0; i < rows.size(); ++i)
        (isEmptyRow(rows.at(i)) ? emptyRows : loadedRows).append(i);

    // A loaded container tells where the truck comes from better than an empty one.
    QJsonValue fromLocation;
    if (!loadedRows.isEmpty() || !emptyRows.isEmpty()) {
        // With the statuses above, row 1 is chosen although row 0 comes first. If that row has no
        // location the result is MISCELLANEOUS; the movement map's own fromLocation counts only
        // when there are no rows.
        const qsizetype i = loadedRows.isEmpty() ? emptyRows.first() : loadedRows.first();
        fromLocation = m.row(rows.at(i), "containersList", i).unchanged("fromLocation", kMiscLocation);
    } else {
        fromLocation = m.unchanged("fromLocation", kMiscLocation);
    }

    const QJsonArray invalid = invalidFields(m);
    QJsonArray emptyList, loadedList;
    // Each group keeps the order of the input.
    for (qsizetype i : emptyRows)
        emptyList.append(containerEntry(m.row(rows.at(i), "containersList", i), true, invalid));
    for (qsizetype i : loadedRows)
        loadedList.append(containerEntry(m.row(rows.at(i), "containersList", i), false, invalid));

    return b.finish(QJsonObject{
        {"movementDate", movementDateText(clock.now())},
        {"toLocation", m.upper("toLocation")},
        {"fromLocation", fromLocation},
        {"truck", truckBlock(m)},
        {"chassisList", chassisEntries(m)},
        {"emptyContainerList", emptyList},
        {"loadedContainerList", loadedList},
    });
}

Result<QJsonObject> DataFormatters::trailerIngateV2Formatter(const QJsonObject &map, const Clock &clock)
{
    Build b;
    const View m(map, b);
    const std::optional<QString> code = Json::textForm(m.value("customerCode"));
    // A customer code, when it has a non-empty text form, takes the place of the customer name and
    // is sent under customerName as the map holds it. An empty code, or one that is a map or a
    // list, falls back to customerName without an error.
    const bool byCode = !m.missing("customerCode") && code && !code->isEmpty();
    // The opposite order to a loaded container's entry: here equipmentId wins and id is the
    // fallback.
    const QJsonValue equipmentId = m.missing("equipmentId") ? m.unchanged("id", QString()) : m.value("equipmentId");
    const QJsonObject trailer{
        {"equipmentId", equipmentId},
        {"equipmentNumber", m.upper("trailerNumber")},
        {"licensePlate", m.upper("licensePlate")},
        {"customerName", byCode ? m.value("customerCode") : m.unchanged("customerName", QString())},
        {"referenceNumber", m.unchanged("referenceNumber", QString())},
        {"isLoaded", m.value("equipmentStatus") == QJsonValue(QStringLiteral("LOADED"))},
        {"invalidFields", invalidFields(m)},
    };
    return b.finish(QJsonObject{
        {"movementDate", movementDateText(clock.now())},
        {"toLocation", m.upper("toLocation")},
        {"fromLocation", m.unchanged("fromLocation", kMiscLocation)},
        {"truck", truckBlock(m)},
        {"chassisList", chassisEntries(m)},
        {"trailer", trailer},
        {"emptyContainerList", QJsonArray{}},
        {"loadedContainerList", QJsonArray{}},
    });
}

Result<QJsonObject> DataFormatters::containerOutgateV2Formatter(const QJsonObject &map, const Clock &clock)
{
    Build b;
    const View m(map, b);
    const QJsonArray invalid = invalidFields(m);
    QJsonArray containers;
    // The elements are number texts and not maps, so they are read with list() instead of rows().
    const QJsonArray numbers = m.list("containersList");
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QJsonValue n = numbers.at(i);
        // A null passes and becomes an entry with an empty number; an absent list gives an empty
        // containerList.
        if (!n.isString() && !n.isNull()) {
            b.fail(QString(), QStringLiteral("containersList[%1]").arg(i), "a text");
            // Stopping early is enough, since the error already makes finish() fail.
            break;
        }
        containers.append(QJsonObject{{"equipmentNumber", n.toString().toUpper()}, {"invalidFields", invalid}});
    }
    QJsonObject body = outgateHead(m, clock);
    body.insert("chassisList", chassisEntries(m));
    body.insert("containerList", containers);
    return b.finish(body);
}

Result<QJsonObject> DataFormatters::yardMoveV2Formatter(const QJsonObject &map, const Clock &clock)
{
    Build b;
    const View m(map, b);
    QJsonArray containerNumbers;
    const QList<QJsonObject> rows = m.rows("containersList");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const View row = m.row(rows.at(i), "containersList", i);
        // upper() would turn a missing number into an empty text without complaint, so its
        // presence has to be checked beforehand.
        if (row.missing("containerNumber")) {
            row.fail("containerNumber", "present");
            break;
        }
        containerNumbers.append(row.upper("containerNumber"));
    }
    return b.finish(QJsonObject{
        {"movementDate", movementDateText(clock.now())},
        {"fromLocation", m.upper("fromLocation", kMiscLocation)},
        {"toLocation", m.upper("toLocation", kMiscLocation)},
        {"inTransit", m.unchanged("isInTransit", false)},
        {"truck", truckBlock(m)},
        {"chassisNumbers", QJsonArray::fromStringList(m.upperTexts("chassisNumbers"))},
        {"containerNumbers", containerNumbers},
    });
}

Result<QJsonObject> DataFormatters::trailerOutgateV2Formatter(const QJsonObject &map, const Clock &clock)
{
    Build b;
    const View m(map, b);
    QJsonArray seals;
    if (!m.missing("sealNumber")) {
        // A single text is expected, so a list of seals is a shape error here, unlike in sealText.
        const QString all = m.upper("sealNumber");
        // The text is cut at the commas and blank pieces are dropped: " ab1, ,cd2" gives ["AB1",
        // "CD2"], and a blank text gives an empty list.
        if (!all.trimmed().isEmpty())
            for (const QString &piece : all.split(QLatin1Char(',')))
                if (!piece.trimmed().isEmpty())
                    seals.append(piece.trimmed());
    }
    const QJsonObject trailer{
        {"equipmentNumber", m.upper("trailerNumber")},
        {"licensePlate", m.upper("licensePlate")},
        {"equipmentStatus", m.upper("equipmentStatus")},
        {"truckingCompanyCode", m.upper("transportationCompanyCode")},
        {"truckNumber", m.upper("transportationNumber")},
        {"sealNumbers", seals},
        {"invalidFields", invalidFields(m)},
    };
    QJsonObject body = outgateHead(m, clock);
    body.insert("trailer", trailer);
    body.insert("containerList", QJsonArray{});
    return b.finish(body);
}

// The equipment lists are sent as empty lists, not left out, and chassis numbers in the map are
// ignored.
Result<QJsonObject> DataFormatters::truckOutgateV2Formatter(const QJsonObject &map, const Clock &clock)
{
    Build b;
    const View m(map, b);
    QJsonObject body = outgateHead(m, clock);
    body.insert("chassisList", QJsonArray{});
    body.insert("containerList", QJsonArray{});
    return b.finish(body);
}

// Differs from the truck's out-gate only in filling chassisList; a map without chassisNumbers
// gives the same body.
Result<QJsonObject> DataFormatters::chassisOutgateV2Formatter(const QJsonObject &map, const Clock &clock)
{
    Build b;
    const View m(map, b);
    QJsonObject body = outgateHead(m, clock);
    body.insert("chassisList", chassisEntries(m));
    body.insert("containerList", QJsonArray{});
    return b.finish(body);
}

// A flat body without a truck block, date or invalid fields, which is why no clock is needed. A
// missing equipmentStatus counts as EMPTY, but an empty text is kept.
Result<QJsonObject> DataFormatters::straightTruckIngateFormatter(const QJsonObject &map)
{
    Build b;
    const View m(map, b);
    return b.finish(QJsonObject{
        {"equipmentNumber", m.upper("equipmentNumber")},
        {"licensePlate", m.upper("licensePlate")},
        {"customerCode", m.upper("customerCode")},
        {"referenceNumber", m.unchanged("referenceNumber", QString())},
        {"equipmentStatus", m.upper("equipmentStatus", QStringLiteral("EMPTY"))},
        {"transportationCompanyName", m.upper("transportationCompanyName")},
        {"transportationCompanyCode", m.upper("transportationCompanyCode")},
        {"transportationCompanyId", m.unchanged("transportationCompanyId", 0)},
        {"driverId", m.unchanged("driverId", QString())},
        {"driverName", driverName(m)},
        {"driverPhoneNumber", m.unchanged("driverPhoneNumber", QString())},
        {"toLocation", m.upper("toLocation")},
    });
}

Result<QJsonObject> DataFormatters::straightTruckOutgateFormatter(const QJsonObject &map)
{
    Build b;
    const View m(map, b);
    return b.finish(QJsonObject{
        {"equipmentNumber", m.upper("equipmentNumber")},
        {"licensePlate", m.upper("licensePlate")},
        {"equipmentStatus", m.upper("equipmentStatus", QStringLiteral("EMPTY"))},
        {"sealNumbers", m.unchanged("sealNumbers", QJsonArray{})},
        {"transportationCompanyName", m.upper("transportationCompanyName")},
        {"transportationCompanyCode", m.upper("transportationCompanyCode")},
        {"transportationCompanyId", m.unchanged("transportationCompanyId", 0)},
        {"transportationNumber", m.upper("transportationNumber")},
        {"driverId", m.unchanged("driverId", QString())},
        {"driverName", driverName(m)},
        {"driverPhoneNumber", m.unchanged("driverPhoneNumber", QString())},
        {"fromLocation", m.upper("fromLocation")},
    });
}
