// The state of one visit while the driver walks through a flow.
#include "ingate_flow_state.h"

#include "container_submission_validator.h"
#include "json_text_form.h"

namespace {

// Holds what the driver has entered during one visit and turns it into the JSON for the driver and
// the equipment. Update methods change the fields and then emit changed once, so listeners see a
// finished change; calls that are refused emit nothing. The vehicle type decides which fields
// count for completeness and for the driver map, and the equipment type decides the shape of the
// equipment rows. Choosing either type resets data that belongs to it, so a type must be set
// before its details.
EquipmentData blankItem(const QString &typeCode)
{
    EquipmentData e;
    e.equipmentType = typeCode;
    return e;
}

// A driver value counts by its text form; a map or a list under a name key does not count.
bool filled(const QJsonObject &map, const char *key)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd())
        return false;
    const std::optional<QString> t = Json::textForm(it.value());
    return t && !t->isEmpty();
}

} // namespace

IngateFlowState::IngateFlowState(QObject *parent)
    : QObject(parent),
      _driverDetails(startDriverDetails()), _equipmentList{blankItem(equipmentTypeCode(EquipmentType::container))}
{
}

QJsonObject IngateFlowState::startDriverDetails()
{
    // driverId starts as JSON null while the text fields start as empty strings, so these keys are
    // present before any lookup or input.
    QJsonObject m{{"driverId", QJsonValue::Null}};
    for (const char *key :
         {"portPass", "portPassNumber", "driverLicenseNumber", "firstName", "lastName", "transportationCompanyName",
          "transportationCompanyCode", "transportationCompanyId", "driverPhoneNumber", "email", "transportationNumber"})
        m.insert(QLatin1String(key), QString());
    return m;
}

QVariantList IngateFlowState::equipmentItems() const
{
    QVariantList out;
    out.reserve(_equipmentList.size());
    for (const EquipmentData &e : _equipmentList)
        out.append(QVariant::fromValue(e));
    return out;
}

bool IngateFlowState::cacheReferenceAnswer(const QString &line, const QJsonValue &answer)
{
    // An answer without a usable list leaves an earlier entry for the line in place; a usable one
    // replaces it.
    const std::optional<QJsonArray> list = ContainerSubmissionValidator::referenceList(answer);
    if (!list)
        return false;
    _referenceNumbersByLine.insert(line, *list);
    return true;
}

void IngateFlowState::updateVehicleType(VehicleType type)
{
    // Choosing the same type again clears these fields as well. The truck number and the driver
    // details map are kept.
    _vehicleType = type;
    _foundDriver.reset();
    _licensePlate.clear();
    _driverLicense.clear();
    _firstName.clear();
    _lastName.clear();
    _company.clear();
    _companyCode.clear();
    _companyId.clear();
    _note.clear();
    Q_EMIT changed();
}

void IngateFlowState::updateEquipmentType(EquipmentType type)
{
    _equipmentType = type;
    // All earlier items are dropped for one blank item with the new type's code, even when the
    // type is the same as before.
    _equipmentList = {blankItem(equipmentTypeCode(type))};
    _bobtailData = BobtailData{};
    Q_EMIT changed();
}

void IngateFlowState::updateVehicleTypeIndex(int index)
{
    if (const auto type = vehicleTypeFromIndex(index))
        updateVehicleType(*type);
}

void IngateFlowState::updateEquipmentTypeIndex(int index)
{
    if (const auto type = equipmentTypeFromIndex(index))
        updateEquipmentType(*type);
}

void IngateFlowState::updateTruckNumber(const QString &truckNumber)
{
    _truckNumber = truckNumber;
    Q_EMIT changed();
}

void IngateFlowState::updateToLocation(const QString &toLocation)
{
    _toLocation = toLocation;
    Q_EMIT changed();
}

void IngateFlowState::updateDriverDetailsMap(const QJsonObject &map)
{
    // This merges and does not replace: a map with just transportationNumber leaves firstName
    // alone, while a key given with an empty string overwrites the old value.
    for (auto it = map.begin(); it != map.end(); ++it)
        _driverDetails.insert(it.key(), it.value());
    Q_EMIT changed();
}

void IngateFlowState::updateDriverDetailsField(const QString &key, const QString &value)
{
    _driverDetails.insert(key, value);
    Q_EMIT changed();
}

void IngateFlowState::updatePortPassLookupResult(const QJsonObject &lookup, bool found, const QString &cardAccountId)
{
    _isDriverFound = found;
    // An account id passed along with a failed lookup is dropped, so the id is never kept without
    // a found driver.
    _cardAccountId = found ? cardAccountId : QString();
    if (found) {
        for (auto it = lookup.begin(); it != lookup.end(); ++it)
            _driverDetails.insert(it.key(), it.value());
    } else {
        // When no driver is found, only the port pass is taken over, with null or missing stored
        // as an empty string. Other driver fields keep what they held, and the rest of the lookup
        // is ignored.
        const QJsonValue portPass = lookup.value("portPass");
        _driverDetails.insert("portPass",
                              portPass.isNull() || portPass.isUndefined() ? QJsonValue(QString()) : portPass);
    }
    Q_EMIT changed();
}

void IngateFlowState::updatePassengerDetails(const PassengerDetails &d)
{
    // A field that is not given stays as it is; a given empty string clears it.
    auto take = [](QString &field, const std::optional<QString> &given) {
        if (given)
            field = *given;
    };
    take(_licensePlate, d.licensePlate);
    take(_driverLicense, d.driverLicense);
    take(_firstName, d.firstName);
    take(_lastName, d.lastName);
    take(_company, d.company);
    take(_companyCode, d.companyCode);
    take(_companyId, d.companyId);
    take(_note, d.note);
    Q_EMIT changed();
}

void IngateFlowState::updatePassengerDetails(const QVariantMap &given)
{
    auto pick = [&given](const char *key) -> std::optional<QString> {
        const auto it = given.constFind(QLatin1String(key));
        // Missing and null both mean "not given". Unknown keys in the map are ignored without
        // notice.
        if (it == given.constEnd() || it->isNull())
            return std::nullopt;
        return it->toString();
    };
    // Naming the struct selects the other overload, which does the writing and emits the one
    // signal.
    updatePassengerDetails(PassengerDetails{
        .licensePlate = pick("licensePlate"),
        .driverLicense = pick("driverLicense"),
        .firstName = pick("firstName"),
        .lastName = pick("lastName"),
        .company = pick("company"),
        .companyCode = pick("companyCode"),
        .companyId = pick("companyId"),
        .note = pick("note"),
    });
}

void IngateFlowState::updateFoundDriver(const std::optional<DriverDetails> &driver)
{
    _foundDriver = driver;
    Q_EMIT changed();
}

void IngateFlowState::updateBobtailData(const BobtailData &data)
{
    _bobtailData = data;
    Q_EMIT changed();
}

void IngateFlowState::addEquipment()
{
    // Only a container visit can grow by blank items; addEquipmentWithData() appends without this
    // check.
    if (_equipmentType != EquipmentType::container)
        return;
    _equipmentList.append(blankItem(equipmentTypeCode(EquipmentType::container)));
    Q_EMIT changed();
}

void IngateFlowState::addEquipmentWithData(const EquipmentData &item)
{
    _equipmentList.append(item);
    Q_EMIT changed();
}

void IngateFlowState::updateEquipmentAtIndex(int index, const EquipmentData &item)
{
    // An index of -1 or one equal to the size is ignored without a signal, so callers get no sign
    // that nothing was stored.
    if (index < 0 || index >= _equipmentList.size())
        return;
    _equipmentList[index] = item;
    Q_EMIT changed();
}

void IngateFlowState::removeEquipment(int index)
{
    // The last item cannot be removed here: with one item, index 0 is refused. With two, either
    // may go and the later one moves down an index.
    if (_equipmentList.size() <= 1 || index < 0 || index >= _equipmentList.size())
        return;
    _equipmentList.removeAt(index);
    Q_EMIT changed();
}

void IngateFlowState::clearEquipmentList()
{
    // Unlike removeEquipment(), this can leave the list empty, so readers of the list must cope
    // with having no item.
    _equipmentList.clear();
    Q_EMIT changed();
}

bool IngateFlowState::isStep2Complete() const
{
    // A passenger visit is judged by its own fields alone; company code, company id and note may
    // stay empty.
    if (_vehicleType == VehicleType::passengerVehicle)
        return !_licensePlate.isEmpty() && !_driverLicense.isEmpty() && !_firstName.isEmpty() && !_lastName.isEmpty() &&
               !_company.isEmpty();
    // For other vehicles the number comes from _truckNumber, not from transportationNumber in the
    // driver map.
    return !_truckNumber.isEmpty() && filled(_driverDetails, "firstName") && filled(_driverDetails, "lastName") &&
           filled(_driverDetails, "driverLicenseNumber") && filled(_driverDetails, "transportationCompanyName");
}

QJsonObject IngateFlowState::buildDriverDetailsMap() const
{
    // Works on a copy, so the stored map is unchanged. The map's own transportationNumber is
    // overwritten: a truck number typed as "ab12" goes out as "AB12".
    if (_vehicleType != VehicleType::passengerVehicle) {
        QJsonObject m = _driverDetails;
        m.insert("transportationType", QStringLiteral("TRUCK"));
        m.insert("transportationNumber", _truckNumber.toUpper());
        return m;
    }
    // Built from the passenger fields alone; nothing from _driverDetails gets in. The license
    // plate takes the place of the truck number, and an empty company code becomes MISC, while a
    // given one is passed on without upper-casing.
    return QJsonObject{
        {"driverId", QString()},
        {"portPass", QString()},
        {"portPassNumber", QString()},
        {"driverLicenseNumber", _driverLicense.toUpper()},
        {"transportationType", QStringLiteral("PASSENGER")},
        {"transportationCompanyName", _company.toUpper()},
        {"transportationCompanyCode", _companyCode.isEmpty() ? QStringLiteral("MISC") : _companyCode},
        {"transportationCompanyId", _companyId},
        {"transportationNumber", _licensePlate.toUpper()},
        {"driverPhoneNumber", QString()},
        {"email", QString()},
        {"firstName", _firstName.toUpper()},
        {"lastName", _lastName.toUpper()},
    };
}

QJsonArray IngateFlowState::buildEquipmentDetailsList() const
{
    QJsonArray rows;
    // A bobtail visit gives exactly one row, taken from _bobtailData; the equipment list is not
    // read.
    if (_equipmentType == EquipmentType::bobtail) {
        rows.append(QJsonObject{
            {"equipmentType", equipmentTypeCode(EquipmentType::bobtail)},
            {"equipmentStatus", _bobtailData.equipmentStatus},
            {"customerName", _bobtailData.customerName},
            {"customerCode", _bobtailData.customerCode},
            {"referenceNumber", _bobtailData.referenceNumber},
            {"chassisNumber", _bobtailData.chassisNumber},
        });
        return rows;
    }
    // Each item gives one row with the straight truck code, whatever code the item itself carries.
    if (_equipmentType == EquipmentType::straightTruck) {
        for (const EquipmentData &e : _equipmentList)
            rows.append(QJsonObject{
                {"equipmentType", equipmentTypeCode(EquipmentType::straightTruck)},
                {"equipmentNumber", e.equipmentNumber},
                {"licensePlate", e.licensePlate},
                {"equipmentStatus", e.equipmentStatus},
                {"customerName", e.customerName},
                {"customerCode", e.customerCode},
                {"referenceNumber", e.referenceNumber},
                {"sealNumber", e.sealNumber},
            });
        return rows;
    }
    // The two number keys follow the visit's equipment type, not the item's own code.
    const bool container = _equipmentType == EquipmentType::container;
    const bool trailer = _equipmentType == EquipmentType::trailer;
    for (const EquipmentData &e : _equipmentList) {
        // The item's full map is the base and the two number keys are set over it. In a trailer
        // visit an item numbered "T100" gets trailerNumber "T100" and an empty containerNumber;
        // for a type that is neither, both are empty.
        QJsonObject m = e.toMap();
        m.insert("containerNumber", container ? e.equipmentNumber : QString());
        m.insert("trailerNumber", trailer ? e.equipmentNumber : QString());
        rows.append(m);
    }
    return rows;
}
