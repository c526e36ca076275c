// Fuzz target: the strict readers of backend records over any JSON: the reference lists
// (CrmModal, ConfigModal) and the equipment factories, with the row round trip.
//
// Input: one byte that picks the equipment type and the factories' flags, then JSON.
#include "config_modal.h"
#include "crm_modal.h"
#include "equipment_data.h"
#include "fuzz_support.h"
#include "json_util.h"

#include <QJsonArray>
#include <cmath>

namespace {
// Parses the input as JSON and gives each record to the readers, which may refuse it but must not
// alter what they accept. A top-level object is one record; an array is first read as both kinds
// of list, then its leading objects are checked singly. Equipment items are also turned into a row
// and read back. Invalid JSON and bare values end the run without a check.
const QString types[] = {QStringLiteral("CONTAINER"), QStringLiteral("TRAILER"), QStringLiteral("STRAIGHT_TRUCK"),
                         QString()};

// The keys a stored row is read back from that toMap does not write itself.
bool holdsRowKeys(const std::optional<QJsonObject> &record)
{
    if (!record)
        return false;
    for (const char *key : {"isLookedUp", "scheduleData", "yardData", "systemData"})
        if (record->contains(QLatin1String(key)))
            return true;
    return false;
}

// Takes the factory's result whether it succeeded or not; a refusal is fine as long as it gives a
// reason.
void checkItem(const Result<EquipmentData> &made, const char *factory)
{
    if (!made) {
        FUZZ_CHECK(!made.error().isEmpty(), QStringLiteral("%1 failed without a reason").arg(factory));
        return;
    }
    const EquipmentData &item = *made;
    const QJsonObject row = item.toMap();
    FUZZ_CHECK(item.copyWith({}) == item, QStringLiteral("%1: an empty copyWith changed the item").arg(factory));
    // There is no expected value for these two; they are called so that a crash inside them shows
    // up.
    Q_UNUSED(item.isEmpty());
    Q_UNUSED(item.isLoaded());
    // Such a record could feed its own keys into the read-back, so the item is left out of the
    // round trip. The copyWith check has already run.
    if (holdsRowKeys(item.scheduleData) || holdsRowKeys(item.yardData))
        return;
    // A row read back is the same item, less the lookup flag and the records.
    const Result<EquipmentData> back = EquipmentData::fromMap(row);
    FUZZ_CHECK(back.ok(), QStringLiteral("%1: its own row does not read back: %2").arg(factory, back.error()));
    EquipmentData expected = item;
    // These four are cleared on the expected side, so a row that did bring one of them back would
    // fail the comparison.
    expected.isLookedUp = false;
    expected.scheduleData.reset();
    expected.yardData.reset();
    expected.systemData.reset();
    FUZZ_CHECK(*back == expected, QStringLiteral("%1: the row reads back as another item: %2")
                                      .arg(factory, QString::fromUtf8(Json::serialize(row))));
}

void checkRecord(const QJsonObject &o, quint8 pick)
{
    const Result<CrmModal> company = CrmModal::fromJson(o);
    if (company) {
        FUZZ_CHECK(o.value(QStringLiteral("value")).toDouble() == company->value,
                   QStringLiteral("a company id that is not the record's"));
    }
    const Result<ConfigModal> config = ConfigModal::fromJson(o);
    if (config)
        FUZZ_CHECK(config->id == o.value(QStringLiteral("id")).toString(),
                   QStringLiteral("a config id that is not the record's"));

    // The low two bits pick the type, and bits 4 and 8 are the flags of fromSystem. A pick of 6
    // gives STRAIGHT_TRUCK with the first flag set and the second clear.
    const QString &type = types[pick % 4];
    checkItem(EquipmentData::fromMap(o), "fromMap");
    checkItem(EquipmentData::fromSchedule(o, type), "fromSchedule");
    checkItem(EquipmentData::fromSystem(o, pick & 4, pick & 8), "fromSystem");
    checkItem(EquipmentData::fromYard(o, type), "fromYard");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input in(data, size);
    const quint8 pick = in.byte();
    const std::optional<QJsonValue> value = Json::parse(in.rest());
    if (!value)
        return 0;
    if (value->isObject())
        checkRecord(value->toObject(), pick);
    if (value->isArray()) {
        const QJsonArray array = value->toArray();
        // A list is all or nothing: it either fails or has one entry for each element of the
        // array.
        const Result<QList<CrmModal>> companies = CrmModal::listFromJson(array);
        if (companies)
            FUZZ_CHECK(companies->size() == array.size(), QStringLiteral("a company list lost entries"));
        const Result<QList<ConfigModal>> configs = ConfigModal::listFromJson(array);
        if (configs)
            FUZZ_CHECK(configs->size() == array.size(), QStringLiteral("a config list lost entries"));
        // At most eight entries are checked, which bounds the work for long arrays. Adding the
        // index varies the type and flags: from pick 0, entries 0 to 3 go through the four types,
        // and 4 to 7 repeat them with the first flag set. The sum wraps to a byte, so 255 + 1 is
        // 0.
        for (qsizetype i = 0; i < array.size() && i < 8; ++i)
            if (array.at(i).isObject())
                checkRecord(array.at(i).toObject(), pick + quint8(i));
    }
    return 0;
}
