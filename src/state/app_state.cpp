// The one application-wide state.
#include "app_state.h"

#include <QQmlEngine>

namespace {
// Keeps the kiosk's shared state in one object and tells its observers through the signal
// changed(). Terminal, movement type, chassis numbers and equipment are entries of one JSON
// holder, so their update methods pass through setHolderKey, while the reference lists are stored
// beside ready-made copies for QML. A writer refreshes such a copy before it emits, because
// bindings read the properties again during the signal. The methods named Silently write without a
// signal.
const QStringList kLanguages{QStringLiteral("English"), QStringLiteral("Punjabi"), QStringLiteral("French")};

// The keys written here are the names under which QML sees the fields of a row; the order of the
// list is kept.
QVariantList toVariant(const QList<CrmModal> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const CrmModal &m : list)
        out.append(QVariantMap{{"value", m.value}, {"companyName", m.companyName}, {"companyCode", m.companyCode}});
    return out;
}

// Keeps order and duplicates, so position i of the result is the id of entry i of the list.
QStringList idsOf(const QList<ConfigModal> &list)
{
    QStringList out;
    out.reserve(list.size());
    for (const ConfigModal &m : list)
        out.append(m.id);
    return out;
}
} // namespace

// The page and step count start from the header's initialisers. resetState sets these start values
// again by itself, so a new start value has to be entered in both places.
AppState::AppState(QObject *parent)
    : QObject(parent), _language(QStringLiteral("English")), _languages(kLanguages),
      _driverDetails(startDriverHolder()), _equipmentDetails(startVisitHolder())
{
}

AppState *AppState::instance()
{
    // The lambda runs once, on the first call, so the ownership is settled before any caller gets
    // the pointer.
    static AppState *state = [] {
        auto *s = new AppState(nullptr);
        // Without this the QML engine could take the parentless object as its own and delete it
        // while C++ code still uses it.
        QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
        return s;
    }();
    return state;
}

AppState *AppState::create(QQmlEngine *, QJSEngine *) { return instance(); }

QJsonObject AppState::startDriverHolder() { return QJsonObject{{"driverDetails", QJsonObject{}}}; }

// The data array starts with one empty row, so that currentIndex 0 already points at an existing
// entry.
QJsonObject AppState::startVisitHolder(const QString &terminal)
{
    return QJsonObject{
        {"terminal", terminal},
        {"movementType", QString()},
        {"chassisNumbers", QJsonArray{}},
        {"equipmentDetails", QJsonObject{{"currentIndex", 0}, {"data", QJsonArray{QJsonObject{}}}}},
    };
}

QString AppState::terminal() const
{
    const QJsonValue v = _equipmentDetails.value("terminal");
    return v.isString() ? v.toString() : QString();
}

QString AppState::movementType() const
{
    const QJsonValue v = _equipmentDetails.value("movementType");
    return v.isString() ? v.toString() : QString();
}

// Entries that are not strings are skipped: ["A1", 7, "B2"] gives A1 and B2, so positions can
// differ from those in the holder. A missing key gives an empty list.
void AppState::_readChassisNumbers()
{
    QStringList out;
    for (const QJsonValue &v : _equipmentDetails.value("chassisNumbers").toArray())
        if (v.isString())
            out.append(v.toString());
    _chassisNumbers = out;
}

QJsonObject AppState::visitEquipment() const { return _equipmentDetails.value("equipmentDetails").toObject(); }

void AppState::_makeReferenceViews()
{
    _drayageProvidersList = toVariant(_drayageProviders);
    _customersList = toVariant(_customers);
    _steamshipLinesList = toVariant(_steamshipLines);
    _containerTerminalsList = toVariant(_containerTerminals);
    _containerSizeIds = idsOf(_containerSizes);
}

// Replaces one entry of the visit holder and leaves the others as they are.
void AppState::setHolderKey(const QString &key, const QJsonValue &value)
{
    _equipmentDetails.insert(key, value);
    // chassisNumbers() returns the cached list, so it has to be read anew before the signal, and
    // only when its source entry was written.
    if (key == QLatin1String("chassisNumbers"))
        _readChassisNumbers();
    Q_EMIT changed();
}

void AppState::updatePageInfo(int page)
{
    _page = page;
    Q_EMIT changed();
}

void AppState::updateLanguage(const QString &language)
{
    _language = language;
    Q_EMIT changed();
}

void AppState::updateMovementType(const QString &movementType) { setHolderKey("movementType", movementType); }

void AppState::updateTerminal(const QString &terminal) { setHolderKey("terminal", terminal); }

void AppState::updateVehicleType(const QString &vehicleType)
{
    _vehicleType = vehicleType;
    Q_EMIT changed();
}

void AppState::updateEquipmentType(const QString &equipmentType)
{
    _equipmentType = equipmentType;
    Q_EMIT changed();
}

// Replaces the whole driver holder. The argument is the outer map with the "driverDetails" key,
// the one setDriverIdSilently looks into.
void AppState::updateDriverDetails(const QJsonObject &driverHolder)
{
    _driverDetails = driverHolder;
    Q_EMIT changed();
}

// Takes the inner map that visitEquipment() returns. equipmentDetails() returns the whole holder,
// and passing that here would nest the holder inside itself.
void AppState::updateEquipmentDetails(const QJsonObject &equipmentDetails)
{
    setHolderKey("equipmentDetails", equipmentDetails);
}

void AppState::updateChassisNumbers(const QStringList &chassisNumbers)
{
    setHolderKey("chassisNumbers", QJsonArray::fromStringList(chassisNumbers));
}

void AppState::updateChassisDataIngate(const QJsonArray &records)
{
    _chassisDataIngate = records;
    Q_EMIT changed();
}

void AppState::setReceiptPdfUrls(const QStringList &urls)
{
    _receiptPdfUrls = urls;
    Q_EMIT changed();
}

void AppState::updateCustomers(const QList<CrmModal> &list)
{
    _customers = list;
    // Converted before the signal, since customersList() hands out this copy and not the list
    // itself.
    _customersList = toVariant(list);
    Q_EMIT changed();
}

void AppState::updateDrayageProviders(const QList<CrmModal> &list)
{
    _drayageProviders = list;
    _drayageProvidersList = toVariant(list);
    Q_EMIT changed();
}

void AppState::updateContainerTerminals(const QList<CrmModal> &list)
{
    _containerTerminals = list;
    _containerTerminalsList = toVariant(list);
    Q_EMIT changed();
}

void AppState::updateSteamshipLines(const QList<CrmModal> &list)
{
    _steamshipLines = list;
    _steamshipLinesList = toVariant(list);
    Q_EMIT changed();
}

void AppState::updateContainerSizes(const QList<ConfigModal> &list)
{
    _containerSizes = list;
    _containerSizeIds = idsOf(list);
    Q_EMIT changed();
}

void AppState::resetState()
{
    // Read before the holder is replaced below, which would otherwise lose the terminal.
    const QString keptTerminal = terminal();
    _language = QStringLiteral("English");
    _languages = kLanguages;
    _page = 0;
    _totalSteps = 6;
    _equipmentType.clear();
    _vehicleType.clear();
    _driverDetails = startDriverHolder();
    _equipmentDetails = startVisitHolder(keptTerminal);
    _chassisDataIngate = QJsonArray{};
    _drayageProviders.clear();
    _customers.clear();
    _steamshipLines.clear();
    _containerTerminals.clear();
    _containerSizes.clear();
    // The cached views are made last, from the new holder and the emptied lists; made any earlier
    // they would still show the old visit.
    _readChassisNumbers();
    _makeReferenceViews();
    // Advanced before the signals, so that work started by their receivers already counts for the
    // new visit. An answer requested at generation 4 finds 5 here and can tell that it is late.
    ++_visitGeneration;
    Q_EMIT changed();
    Q_EMIT stateReset();
}

void AppState::notify() { Q_EMIT changed(); }

bool AppState::returningFromReview() const
{
    // A missing entry, as after resetState, reads as false.
    const QJsonValue v = _equipmentDetails.value("returningFromReview");
    return v.isBool() && v.toBool();
}

// Writes to the holder directly, because setHolderKey would emit changed().
void AppState::setReturningFromReviewSilently(bool mark) { _equipmentDetails.insert("returningFromReview", mark); }

void AppState::setDriverIdSilently(const QString &driverId)
{
    // toObject() returns a copy, so the map must be inserted again after the change. The driver's
    // other fields are kept, and a missing map is created with the id alone.
    QJsonObject driver = _driverDetails.value("driverDetails").toObject();
    driver.insert("driverId", driverId);
    _driverDetails.insert("driverDetails", driver);
}
