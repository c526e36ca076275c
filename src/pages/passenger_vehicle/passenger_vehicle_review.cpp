// The review page of a passenger vehicle.
#include "passenger_vehicle_review.h"

#include "after_acceptance.h"
#include "clock.h"
#include "config_api_service.h"
#include "iso_time.h"
#include "review_codes.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// The record that closes the found one: the found record as it came, so keys this kiosk
// does not know go back unchanged, with the plate entry, the out time and the notes.
QJsonObject closingRecord(QJsonObject found, const QJsonArray &equipment, const QString &plate, const QString &note,
                          const QString &terminal, const Clock &clock)
{
    // One clock reading serves timeOut and the createdDate of each note, so the record and its
    // notes carry the same time.
    const QString now = IsoTime::utcText(clock.now());
    const QString by = MiscEquipmentRecord::createdBy(terminal);
    // The generated note is in the list whatever the driver typed; isUserNote false tells it apart
    // from the driver's own text, which comes second when there is one.
    QJsonArray notes{QJsonObject{
        {"note", QStringLiteral("Passenger vehicle ") + plate + QStringLiteral(" has been outgated.")},
        {"createdBy", by},
        {"createdDate", now},
        {"isUserNote", false},
    }};
    if (!note.isEmpty())
        notes.append(QJsonObject{{"note", note}, {"createdBy", by}, {"createdDate", now}, {"isUserNote", true}});
    // insert replaces the value of a key that is already there, so the found record's own
    // equipment and equipmentNotes give way to the new ones. found is a by-value copy, so the
    // caller's record does not change.
    found.insert("equipment", equipment);
    found.insert("timeOut", now);
    found.insert("equipmentNotes", notes);
    // The plate goes back as the one entry of equipment, not as a key of its own.
    found.remove("licensePlate");
    return found;
}

} // namespace

PassengerVehicleReviewState::PassengerVehicleReviewState(QObject *parent) : ReviewController(parent) {}

bool PassengerVehicleReviewState::isOutgate() const
{
    // False as well when there is no app state, in which case the page takes its in-gate texts.
    return appState() && appState()->movementType() == movementTypeCode(MovementType::outGate);
}

bool PassengerVehicleReviewState::isPlateFound() const
{
    // Compares with the JSON value true itself: an absent key, the text "true" or the number 1
    // does not count as found.
    return appState() && appState()->driverDetails().value("isPlateFound") == QJsonValue(true);
}

std::optional<QJsonObject> PassengerVehicleReviewState::foundData() const
{
    if (!appState())
        return std::nullopt;
    const QJsonValue found = appState()->driverDetails().value("foundData");
    if (!found.isObject())
        return std::nullopt;
    return found.toObject();
}

bool PassengerVehicleReviewState::showsNote() const
{
    return !ReviewMaps::textOf(reviewMap().value("note")).isEmpty();
}

QString PassengerVehicleReviewState::outgatedText(const QString &plate)
{
    return QStringLiteral("Passenger vehicle ") + plate + QStringLiteral(" has been successfully outgated!");
}

QString PassengerVehicleReviewState::ingatedText(const QString &plate)
{
    return QStringLiteral("Passenger vehicle ") + plate + QStringLiteral(" has been successfully ingated!");
}

QJsonObject PassengerVehicleReviewState::buildReviewMap(const AppState &state, const Clock &) const
{
    return ReviewMaps::passengerVehicle(state);
}

QString PassengerVehicleReviewState::submissionFailureText() const
{
    return isOutgate() ? outgateFailedText : ingateFailedText;
}

QCoro::Task<> PassengerVehicleReviewState::onSubmit()
{
    // The page can be destroyed while the request is out. The visit, driver, note, plate and
    // direction are therefore copied into locals before the co_await, and guard turns null if the
    // page goes.
    QPointer<ReviewController> guard(this);
    const ReviewVisit visit = this->visit();
    const QJsonObject driver = appState() ? ReviewMaps::driverMap(*appState()) : QJsonObject();
    const QString note = ReviewMaps::textOf(driver.value("passengerNote"));
    const QString plate = ReviewMaps::textOf(driver.value("transportationNumber")).toUpper();
    const QJsonArray equipment{MiscEquipmentRecord::licensePlateEntry(plate)};
    const bool outgate = isOutgate();
    // A found flag without its record closes nothing: it is recorded as not found.
    const std::optional<QJsonObject> found = isPlateFound() ? foundData() : std::nullopt;

    // The add form is the starting point for each case: an in-gate sends it as it is, an out-gate
    // with a found record replaces it whole, and an out-gate without one adds timeOut to it.
    MiscEquipmentRecord record = MiscEquipmentRecord::add(equipment, driver, *visit.clock, note);
    if (outgate && found) {
        // Replacing the record also drops the driver texts that add put in the body, so the closed
        // record keeps those it was found with.
        record = {MiscEquipmentRecord::Form::update,
                  closingRecord(*found, equipment, plate, note, visit.terminal, *visit.clock)};
    } else if (outgate) {
        // In and out at one reading of the clock.
        record.body.insert("timeOut", record.body.value("timeIn"));
    }

    // record is a local of this coroutine, so its body stays alive until the answer has been read.
    const ReviewEnvelope answer = ReviewEnvelope::read(co_await record.send());
    if (answer.accepted()) {
        const GateCall gate{
            outgate ? ReviewCodes::outgateWord : movementTypeCode(MovementType::inGate), visit.terminal, {}};
        const QList<MiscEquipmentRecord> records; // the record was the movement
        // The chain's receipts stay unset, so it ends with the success alert and opens no receipt
        // page.
        const AfterAcceptance::Chain chain{visit, gate, records, outgate ? outgatedText(plate) : ingatedText(plate)};
        co_await AfterAcceptance::instance()->run(guard, chain);
        co_return;
    }
    // Each form carries the same single plate entry, so equipmentNumbers() names just the plate,
    // whichever case was sent.
    const SentMovement sent{outgate ? ReviewCodes::outgateWord : movementTypeCode(MovementType::inGate),
                            record.equipmentNumbers(), ReviewMaps::textOf(driver.value("driverLicenseNumber"))};
    notAccepted(
        guard, answer, sent,
        answer.failureText(ReviewEnvelope::FailureRule::messages, outgate ? outgateFailedText : ingateFailedText));
}
