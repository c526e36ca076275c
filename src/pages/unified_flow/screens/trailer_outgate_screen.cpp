// The trailer out-gate step.
#include "trailer_outgate_screen.h"

#include "card_key_watch.h"
#include "config_api_service.h"
#include "detached_task.h"
#include "equipment_status.h"
#include "loading_overlay.h"
#include "log.h"
#include "visit_codes.h"
#include "yard_lookup.h"

#include <QJsonObject>
#include <QPointer>

namespace T = TrailerOutgateTexts;

QString TrailerOutgateTexts::refused(const QString &plate, const QString &reason)
{
    return QStringLiteral("License Plate (") + plate + QStringLiteral("): ") + reason;
}

QString TrailerOutgateTexts::notOnYard(const QString &plate)
{
    return QStringLiteral("No trailer found on yard with license plate (") + plate +
           QStringLiteral("). Cannot outgate.");
}

QString TrailerOutgateTexts::failed(const QString &plate, const QString &error)
{
    return QStringLiteral("License Plate (") + plate + QStringLiteral(") validation failed: ") + error;
}

namespace {

QString trailerCode()
{
    return equipmentTypeCode(EquipmentType::trailer);
}

} // namespace

TrailerOutgateScreenState::TrailerOutgateScreenState(const StepContext &context, QObject *parent)
    : CardStep(
          context, {QStringLiteral("plate"), QStringLiteral("seal")}, PlateField,
          [](const EquipmentData &item) {
              return QStringList{item.licensePlate, item.sealNumber};
          },
          parent)
{
    showItems();
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, [this] {
            followItems();
            setCanProceed(allFound(visit()->equipmentList()));
        });
    setCanProceed(visit() && allFound(visit()->equipmentList()));
}

bool TrailerOutgateScreenState::allFound(const QList<EquipmentData> &items)
{
    // An out-gate without a trailer has nothing to take out: it does not reach review.
    if (items.isEmpty())
        return false;
    for (const EquipmentData &item : items)
        if (!item.isOnYard || item.equipmentNumber.trimmed().isEmpty() ||
            !EquipmentStatus::isKnown(item.equipmentStatus))
            return false;
    return true;
}

void TrailerOutgateScreenState::start()
{
    // The equipment-type step left one blank trailer; adding gives nothing for a trailer
    // visit, and the screen offers no way to add one.
    if (visit() && visit()->equipmentList().isEmpty())
        visit()->addEquipment();
}

void TrailerOutgateScreenState::forward()
{
    if (!isShown() || !visit())
        return;
    // Every seal text into its item, the hidden field of an empty trailer's too.
    for (int i = 0; i < visit()->equipmentList().size(); ++i)
        storeSeal(i);
    if (!allFound(visit()->equipmentList())) {
        feedback().toast(T::validateAll);
        return;
    }
    Q_EMIT continueRequested();
}

void TrailerOutgateScreenState::validateTrailer(int index)
{
    runDetached("Trailer plate lookup", validate(index), lcFlow());
}

QCoro::Task<> TrailerOutgateScreenState::validate(int index)
{
    QPointer<TrailerOutgateScreenState> guard(this);
    const KeyRule rule{.blankText = T::enterPlate};
    std::optional<LookupGuard::Lookup> lookup = co_await beginLookup(index, rule);
    if (!guard || !lookup)
        co_return;

    const QString plate = lookup->key();
    // A found trailer is stored even when the step went meanwhile: the visit outlives it.
    QPointer<IngateFlowState> visitState(visit());
    const Ticket ticket = this->ticket();
    const CardKeyWatch watch(cardModel().controller(index, PlateField), plate);
    feedback().busy(T::validating);
    const QJsonObject body{{"licensePlate", plate}};
    const QJsonValue answer = co_await ConfigApiService::findEquipmentOnYard(body);
    if (guard)
        feedback().dismissBusy();
    const bool live = guard && ticket.valid();
    // On the card while the step is shown and the card holds the plate; once the step
    // went, at the item's index while the card held the plate when last seen and the
    // visit holds the item unchanged.
    std::optional<int> at;
    if (live)
        at = lookup->cardRow();
    else if (visitState && watch.keptKey())
        at = lookup->visitIndex();

    using Kind = YardLookup::Outcome::Kind;
    const YardLookup::Outcome outcome = YardLookup::read(answer, trailerCode());
    std::optional<EquipmentData> item;
    if (outcome.kind == Kind::found)
        item = outcome.item->copyWith({.licensePlate = plate});

    if (!at) {
        qCDebug(lcFlow).noquote() << "Dropped the yard lookup of plate" << plate << "- its card changed or went";
        co_return;
    }
    if (item) {
        lookup->finish();
        // The seal field shows this trailer's seal, so no seal typed for another trailer
        // is stored with it.
        if (live)
            cardModel().setText(*at, SealField, item->sealNumber);
        visitState->updateEquipmentAtIndex(*at, *item);
        // Told even once the step went: the driver's trailer was found.
        LoadingOverlay::instance()->showSuccess(T::found);
        co_return;
    }

    // Failures are told only while the step is shown.
    if (!live)
        co_return;
    lookup->finish();
    QString text;
    if (outcome.kind != Kind::notOnYard) {
        qCWarning(lcFlow).noquote() << "Trailer yard lookup failed:" << outcome.error;
        text = T::failed(plate, outcome.error);
    } else {
        text = outcome.reason.isEmpty() ? T::notOnYard(plate) : T::refused(plate, outcome.reason);
    }
    co_await feedback().alert(AlertType::error, text);
}

void TrailerOutgateScreenState::setStatus(int index, const QString &status)
{
    if (!visit() || index < 0 || index >= visit()->equipmentList().size() ||
        !EquipmentStatus::choices().contains(status))
        return;
    if (EquipmentStatus::isEmpty(status))
        cardModel().setText(index, SealField, QString());
    // A loaded trailer's seal text stays in its field and is stored by its next edit or
    // by Continue.
    visit()->updateEquipmentAtIndex(
        index, visit()->equipmentList().at(index).copyWith({.equipmentStatus = status, .sealNumber = QString()}));
}

void TrailerOutgateScreenState::sealEdited(int index)
{
    storeSeal(index);
}

bool TrailerOutgateScreenState::sealShown(int index) const
{
    return hasItem(index) && visit()->equipmentList().at(index).isLoaded();
}

void TrailerOutgateScreenState::storeSeal(int index)
{
    if (!visit() || index < 0 || index >= visit()->equipmentList().size())
        return;
    const QString seal = index < cardModel().count() ? cardModel().text(index, SealField).trimmed() : QString();
    const EquipmentData &item = visit()->equipmentList().at(index);
    if (item.sealNumber != seal)
        visit()->updateEquipmentAtIndex(index, item.copyWith({.sealNumber = seal}));
}
