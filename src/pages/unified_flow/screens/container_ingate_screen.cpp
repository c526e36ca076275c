// The container in-gate step.
#include "container_ingate_screen.h"

#include "blank_items.h"
#include "card_items.h"
#include "clock.h"
#include "config_api_service.h"
#include "container_lookup.h"
#include "container_validation.h"
#include "detached_task.h"
#include "equipment_status.h"
#include "equipment_texts.h"
#include "json_text_form.h"
#include "json_util.h"
#include "log.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>
#include <exception>

namespace T = ContainerIngateTexts;

QString ContainerIngateTexts::onYard(const QString &number)
{
    return QStringLiteral("Container ") + number + QStringLiteral(" is already on yard. Please check the number.");
}

namespace {

QString containerCode()
{
    return equipmentTypeCode(EquipmentType::container);
}

const QStringList &fieldNames()
{
    static const QStringList names{QStringLiteral("number"),    QStringLiteral("line"), QStringLiteral("reference"),
                                   QStringLiteral("maxWeight"), QStringLiteral("tare"), QStringLiteral("fromLocation"),
                                   QStringLiteral("seal")};
    return names;
}

QString textAt(const QJsonObject &record, const char *key)
{
    return Json::textForm(record.value(QLatin1String(key))).value_or(QString());
}

QString displayOf(const CrmModal &entry)
{
    return ConfigApiService::convertObjectToString(entry.companyCode, entry.companyName);
}

QVariantList toVariant(const QList<Suggestion> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const Suggestion &s : list)
        out.append(QVariantMap{{QStringLiteral("label"), s.label}, {QStringLiteral("value"), s.value}});
    return out;
}

// The reference and release terminal a reference's display text names: "R (P)" or "R".
std::pair<QString, QString> splitReferenceLabel(const QString &label)
{
    const qsizetype open = label.indexOf(QLatin1Char('('));
    if (open < 0 || !label.contains(QLatin1Char(')')))
        return {label.trimmed(), QString()};
    const qsizetype close = label.indexOf(QLatin1Char(')'), open + 1);
    const QString terminal = close < 0 ? label.mid(open + 1) : label.mid(open + 1, close - open - 1);
    return {label.left(open).trimmed(), terminal};
}

} // namespace

ContainerIngateScreenState::ContainerIngateScreenState(const StepContext &context, QObject *parent)
    : FlowStep(context, parent), _cards(fieldNames(), context.visit, this), _guard(this, &_cards, NumberField, this),
      _feedback(this), _references(context.visit, this), _submissionCheck([](AppState *state, QJsonArray rows) {
          return ContainerSubmissionValidator::validateContainers(state, std::move(rows));
      })
{
    setContinueLabel(T::continueLabel);
    QList<QStringList> rows;
    if (visit())
        for (const EquipmentData &item : visit()->equipmentList())
            rows.append(textsOf(item));
    _cards.resetCards(rows);
    connect(&_guard, &LookupGuard::busyChanged, this, [this] {
        updateLoading();
        Q_EMIT validatingChanged();
    });
    connect(&_references, &ReleaseReferenceCache::changed, this, [this] {
        ++_referenceRevision;
        Q_EMIT referencesChanged();
    });
    connect(app(), &AppState::changed, this, &ContainerIngateScreenState::sizeChoicesChanged);
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, [this] {
            if (!_ownChange)
                syncCards();
            Q_EMIT cardsChanged();
        });
}

QStringList ContainerIngateScreenState::textsOf(const EquipmentData &item)
{
    return {item.equipmentNumber, item.lineLabel, item.referenceNumberLabel, item.maxWeight, item.tare,
            item.fromLocation,    item.sealNumber};
}

bool ContainerIngateScreenState::canRemove() const
{
    return visit() && visit()->equipmentList().size() > 1;
}

void ContainerIngateScreenState::setSubmissionCheck(SubmissionCheck check)
{
    if (check)
        _submissionCheck = std::move(check);
}

void ContainerIngateScreenState::updateLoading()
{
    setLoading(_guard.busy() || _continuing);
}

void ContainerIngateScreenState::start()
{
    if (!visit())
        return;
    if (visit()->equipmentList().isEmpty())
        appendContainer();
    // Items that came with a line (a visit back from review, a lookup before stepping
    // back and forth) offer their references without a new selection.
    QStringList lines;
    for (const EquipmentData &item : visit()->equipmentList())
        lines.append(item.line);
    _references.prefetch(lines);
}

void ContainerIngateScreenState::validateContainerNumber(int index)
{
    runDetached("Container lookup", validate(index), lcFlow());
}

QCoro::Task<> ContainerIngateScreenState::validate(int index)
{
    // Enter and the keyboard's action key come here too: while a lookup runs they do
    // what the disabled button does, nothing.
    if (_guard.busy() || _continuing || !isShown() || index < 0 || index >= _cards.count())
        co_return;
    const QString number = _cards.text(index, NumberField).trimmed();
    if (number.isEmpty()) {
        _feedback.toast(T::enterNumber);
        co_return;
    }
    if (number.size() < minNumberLength || number.size() > maxNumberLength) {
        co_await _feedback.alert(AlertType::error, T::invalidNumber);
        co_return;
    }
    std::optional<LookupGuard::Lookup> lookup = _guard.begin(index, number);
    if (!lookup)
        co_return;

    QPointer<ContainerIngateScreenState> guard(this);
    _feedback.busy(T::checking);
    const LookupGuard::Lookup *pending = &*lookup;
    const ContainerLookupOutcome outcome =
        co_await lookUpContainer(number, [pending] { return pending->cardRow().has_value(); });
    if (!guard)
        co_return;
    _feedback.dismissBusy();
    // Applied only on the card asked for, while it still holds this number.
    const std::optional<int> at = lookup->cardRow();
    if (!at) {
        qCDebug(lcFlow).noquote() << "Dropped the lookup of" << number << "- its card changed or went";
        co_return;
    }

    using Kind = ContainerLookupOutcome::Kind;
    switch (outcome.kind) {
    case Kind::onYard:
        lookup->finish();
        co_await _feedback.alert(AlertType::error, T::onYard(number));
        co_return;
    case Kind::turnaround:
    case Kind::scheduledBySystem:
    case Kind::scheduleRecord:
        populateFromRecord(*at, outcome.record);
        visit()->updateEquipmentAtIndex(*at, *outcome.item);
        co_await yieldOnce();
        if (!guard || !isShown())
            co_return;
        _feedback.success(outcome.kind == Kind::turnaround ? T::turnaround : T::foundOnSchedule);
        co_return;
    case Kind::nullElement:
    case Kind::notFound:
        co_await handleUnscheduled(std::move(*lookup));
        co_return;
    case Kind::failed:
        qCWarning(lcFlow).noquote() << "Validation error: " + outcome.error;
        _feedback.errorNotice(T::validationFailed + outcome.error);
        co_return;
    case Kind::abandoned:
        co_return;
    }
}

QCoro::Task<> ContainerIngateScreenState::handleUnscheduled(LookupGuard::Lookup lookup)
{
    QPointer<ContainerIngateScreenState> guard(this);
    std::optional<int> at = lookup.cardRow();
    if (!at)
        co_return;
    const QString number = lookup.key();
    visit()->updateEquipmentAtIndex(*at, BlankItems::unscheduled(containerCode(), number));
    co_await yieldOnce();
    if (!guard || !isShown())
        co_return;
    // The check-digit test is shown from here on: the step takes input again.
    lookup.finish();
    if (ContainerValidation::checkContainerNumberPerIsoSD(number)) {
        _feedback.toast(T::validated);
        co_return;
    }
    const QStringList buttons{T::cancel, T::continueAnyway};
    const int pressed = co_await _feedback.alert(AlertType::warning, T::checkDigitMismatch, buttons);
    if (!guard)
        co_return;
    at = lookup.cardRow();
    if (!at)
        co_return;
    const EquipmentData item = visit()->equipmentList().at(*at);
    if (pressed == 0) {
        // The card collapses: the number has to be validated again.
        visit()->updateEquipmentAtIndex(*at, item.copyWith({.isLookedUp = false}));
    } else if (pressed == 1) {
        visit()->updateEquipmentAtIndex(*at, item.copyWith({.isValidatedByDriver = true}));
        _feedback.toast(T::accepted);
    }
}

void ContainerIngateScreenState::numberEdited(int index)
{
    if (!visit() || index < 0 || index >= visit()->equipmentList().size() || index >= _cards.count())
        return;
    if (!visit()->equipmentList().at(index).isLookedUp)
        return;
    for (int field : {LineField, ReferenceField, MaxWeightField, TareField, FromLocationField, SealField})
        _cards.setText(index, field, QString());
    visit()->updateEquipmentAtIndex(index,
                                    BlankItems::cleared(containerCode(), _cards.text(index, NumberField).trimmed()));
}

void ContainerIngateScreenState::addContainer()
{
    if (_guard.busy() || _continuing || !isShown())
        return;
    appendContainer();
}

void ContainerIngateScreenState::appendContainer()
{
    if (!visit())
        return;
    CardItems::append(visit(), _cards, _ownChange);
    syncCards();
}

void ContainerIngateScreenState::removeContainer(int index)
{
    if (_guard.busy() || _continuing || !isShown())
        return;
    CardItems::remove(visit(), _cards, index, _ownChange);
}

void ContainerIngateScreenState::setStatus(int index, const QString &status)
{
    if (!EquipmentStatus::choices().contains(status))
        return;
    store(index, {.equipmentStatus = status});
}

void ContainerIngateScreenState::populateFromRecord(int index, const QJsonObject &record)
{
    // Only the keys the record holds (non-null) set their field; the others keep theirs.
    if (Json::isPresent(record, QStringLiteral("line"))) {
        const QString line = textAt(record, "line");
        QString shown = line;
        for (const CrmModal &entry : app()->steamshipLines()) {
            if (entry.companyCode == line) {
                shown = displayOf(entry);
                break;
            }
        }
        _cards.setText(index, LineField, shown);
    }
    // A schedule record names its tare and seal "tare" and "sealNumber" (the item reads
    // them so too): Continue copies the fields into the item, so an empty field would drop
    // the scheduled tare and seal.
    struct Source
    {
        const char *key;
        const char *fallback;
        Field field;
    };
    const Source plain[] = {{"maxWeight", nullptr, MaxWeightField},
                            {"currentTare", "tare", TareField},
                            {"lastReferenceNumber", nullptr, ReferenceField},
                            {"currentSealNumber", "sealNumber", SealField}};
    for (const Source &source : plain) {
        if (Json::isPresent(record, QLatin1String(source.key)))
            _cards.setText(index, source.field, textAt(record, source.key));
        else if (source.fallback && Json::isPresent(record, QLatin1String(source.fallback)))
            _cards.setText(index, source.field, textAt(record, source.fallback));
    }
    QString from;
    if (Json::isPresent(record, QStringLiteral("lastYardLocation")))
        from = textAt(record, "lastYardLocation");
    else if (Json::isPresent(record, QStringLiteral("fromLocation")))
        from = textAt(record, "fromLocation");
    setFromLocation(index, from);
}

void ContainerIngateScreenState::setFromLocation(int index, const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        _cards.setText(index, FromLocationField, QString());
        return;
    }
    for (const CrmModal &entry : app()->containerTerminals()) {
        if (entry.companyCode == trimmed) {
            _cards.setText(index, FromLocationField, displayOf(entry));
            return;
        }
    }
    _cards.setText(index, FromLocationField, trimmed);
}

void ContainerIngateScreenState::syncCards()
{
    // Items added or removed by someone else: cards follow at the end of the list.
    if (!visit())
        return;
    _cards.followItems(visit()->equipmentList(), &ContainerIngateScreenState::textsOf);
}

bool ContainerIngateScreenState::hasItem(int index) const
{
    return visit() && index >= 0 && index < visit()->equipmentList().size();
}

void ContainerIngateScreenState::store(int index, const EquipmentChanges &changes)
{
    // Always from the item stored now: a lookup result stored meanwhile is kept.
    if (!hasItem(index))
        return;
    visit()->updateEquipmentAtIndex(index, visit()->equipmentList().at(index).copyWith(changes));
}

// Shipping line.

QList<Suggestion> ContainerIngateScreenState::lineSuggestions(const QString &text) const
{
    const QList<CrmModal> lines = app()->steamshipLines();
    const QString needle = text.toLower();
    QList<Suggestion> out;
    for (const CrmModal &entry : lines) {
        // The display text too: a field showing the chosen line offers that line, not
        // "No items found!".
        if (!entry.companyName.toLower().contains(needle) && !entry.companyCode.toLower().contains(needle) &&
            !displayOf(entry).toLower().contains(needle))
            continue;
        // A code shows as its first entry does.
        auto first = std::find_if(lines.begin(), lines.end(),
                                  [&](const CrmModal &e) { return e.companyCode == entry.companyCode; });
        out.append({displayOf(*first), entry.companyCode});
    }
    return out;
}

QVariantList ContainerIngateScreenState::lineSuggestionsFor(const QString &text) const
{
    return toVariant(lineSuggestions(text));
}

void ContainerIngateScreenState::pickLine(int index, const QString &code)
{
    runDetached("Shipping line selection", selectLine(index, code), lcFlow());
}

QCoro::Task<> ContainerIngateScreenState::selectLine(int index, QString code)
{
    if (!hasItem(index) || !isShown())
        co_return;
    const QList<CrmModal> lines = app()->steamshipLines();
    auto entry = std::find_if(lines.begin(), lines.end(), [&](const CrmModal &e) { return e.companyCode == code; });
    if (entry == lines.end())
        co_return;
    const QString label = displayOf(*entry);
    // The same line again empties too: the driver starts the card's release over.
    store(index, {.equipmentSize = QString(),
                  .fromLocation = QString(),
                  .line = code,
                  .lineLabel = label,
                  .referenceNumber = QString(),
                  .referenceNumberLabel = QString()});
    _cards.setText(index, LineField, label);
    _cards.setText(index, ReferenceField, QString());
    _cards.setText(index, FromLocationField, QString());
    QPointer<ContainerIngateScreenState> guard(this);
    co_await _references.fetch(code);
    if (!guard)
        co_return;
}

void ContainerIngateScreenState::clearLine(int index)
{
    if (!hasItem(index))
        return;
    _cards.setText(index, LineField, QString());
    store(index, {.equipmentSize = QString(),
                  .fromLocation = QString(),
                  .line = QString(),
                  .lineLabel = QString(),
                  .referenceNumber = QString(),
                  .referenceNumberLabel = QString()});
    _cards.setText(index, ReferenceField, QString());
    _cards.setText(index, FromLocationField, QString());
}

// Release reference.

QString ContainerIngateScreenState::referenceLabel(const QJsonObject &entry)
{
    const QString number = textAt(entry, "referenceNumber");
    const QString terminal = textAt(entry, "releaseTerminal");
    return terminal.isEmpty() ? number : number + QStringLiteral(" (") + terminal + QStringLiteral(")");
}

QList<Suggestion> ContainerIngateScreenState::referenceSuggestions(int index, const QString &text) const
{
    if (!hasItem(index))
        return {};
    const QString line = visit()->equipmentList().at(index).line.trimmed();
    if (line.isEmpty())
        return {};
    if (_references.isLoading(line) && !_references.isCached(line))
        return {};
    const QString needle = text.trimmed().toLower();
    QList<Suggestion> out;
    for (const QJsonValue &v : visit()->referenceNumbersByLine().value(line)) {
        if (out.size() >= maxReferenceSuggestions)
            break;
        if (!v.isObject())
            continue;
        const QJsonObject entry = v.toObject();
        if (!needle.isEmpty() && !textAt(entry, "referenceNumber").toLower().contains(needle))
            continue;
        const QString label = referenceLabel(entry);
        out.append({label, label});
    }
    return out;
}

QVariantList ContainerIngateScreenState::referenceSuggestionsFor(int index, const QString &text) const
{
    return toVariant(referenceSuggestions(index, text));
}

QString ContainerIngateScreenState::referenceEmptyText(int index) const
{
    if (!hasItem(index))
        return QString();
    const QString line = visit()->equipmentList().at(index).line.trimmed();
    if (line.isEmpty() || !_references.isCached(line) || _references.isLoading(line))
        return QString();
    return T::noReferences;
}

bool ContainerIngateScreenState::referenceEnabled(int index) const
{
    return hasItem(index) && !visit()->equipmentList().at(index).line.trimmed().isEmpty();
}

void ContainerIngateScreenState::pickReference(int index, const QString &label)
{
    if (!hasItem(index))
        return;
    const auto [reference, terminal] = splitReferenceLabel(label);
    const QString line = visit()->equipmentList().at(index).line.trimmed();
    std::optional<QJsonObject> match;
    for (const QJsonValue &v : visit()->referenceNumbersByLine().value(line)) {
        if (!v.isObject())
            continue;
        const QJsonObject entry = v.toObject();
        if (textAt(entry, "referenceNumber") == reference && textAt(entry, "releaseTerminal") == terminal) {
            match = entry;
            break;
        }
    }
    EquipmentChanges changes{.referenceNumber = reference, .referenceNumberLabel = label};
    if (match) {
        const QJsonValue sizes = match->value(QStringLiteral("containerSizes"));
        if (sizes.isArray() && !sizes.toArray().isEmpty())
            changes.equipmentSize = textAt(sizes.toArray().first().toObject(), "code");
        const QString releaseTerminal = textAt(*match, "releaseTerminal");
        changes.fromLocation = releaseTerminal;
        changes.releaseType = textAt(*match, "releaseType");
        setFromLocation(index, releaseTerminal);
    }
    store(index, changes);
    _cards.setText(index, ReferenceField, label);
}

// Size.

QStringList ContainerIngateScreenState::defaultSizes()
{
    return {QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("45")};
}

QStringList ContainerIngateScreenState::sizeChoices() const
{
    QStringList out;
    for (const ConfigModal &size : app()->containerSizes())
        out.append(size.id);
    return out.isEmpty() ? defaultSizes() : out;
}

QString ContainerIngateScreenState::shownSize(const QString &size, const QStringList &choices) const
{
    return !size.isEmpty() && choices.contains(size) ? size : QString();
}

void ContainerIngateScreenState::setSize(int index, const QString &size)
{
    if (!size.isEmpty() && !sizeChoices().contains(size))
        return;
    store(index, {.equipmentSize = size});
}

// From location.

QList<Suggestion> ContainerIngateScreenState::fromLocationSuggestions(const QString &text) const
{
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty())
        return {};
    QList<Suggestion> out;
    for (const CrmModal &entry : app()->containerTerminals()) {
        if (out.size() >= maxLocationSuggestions)
            break;
        const QString label = displayOf(entry);
        if (label.toLower().contains(needle) || entry.companyCode.toLower().contains(needle))
            out.append({label, entry.companyCode});
    }
    return out;
}

QVariantList ContainerIngateScreenState::fromLocationSuggestionsFor(const QString &text) const
{
    return toVariant(fromLocationSuggestions(text));
}

void ContainerIngateScreenState::pickFromLocation(int index, const QString &code)
{
    if (!hasItem(index))
        return;
    store(index, {.fromLocation = code});
    setFromLocation(index, code);
}

void ContainerIngateScreenState::clearFromLocation(int index)
{
    if (!hasItem(index))
        return;
    _cards.setText(index, FromLocationField, QString());
    store(index, {.fromLocation = QString()});
}

void ContainerIngateScreenState::textEdited(int index, int field)
{
    if (!hasItem(index))
        return;
    const QString text = _cards.text(index, field);
    switch (field) {
    case ReferenceField:
        store(index, {.referenceNumber = EquipmentTexts::extractCode(text), .referenceNumberLabel = text});
        return;
    case MaxWeightField:
        store(index, {.maxWeight = text});
        return;
    case TareField:
        store(index, {.tare = text});
        return;
    case SealField:
        store(index, {.sealNumber = text});
        return;
    case FromLocationField: {
        // A terminal named by its code or display text, in any case, is stored as its code.
        const QString typed = text.trimmed();
        QString code = typed;
        for (const CrmModal &entry : app()->containerTerminals()) {
            if (displayOf(entry).compare(typed, Qt::CaseInsensitive) == 0 ||
                entry.companyCode.compare(typed, Qt::CaseInsensitive) == 0) {
                code = entry.companyCode;
                break;
            }
        }
        store(index, {.fromLocation = code});
        return;
    }
    default:
        return;
    }
}

// Continue.

void ContainerIngateScreenState::forward()
{
    runDetached("Container continue", validateAndContinue(), lcFlow());
}

void ContainerIngateScreenState::copyCardsIntoItems()
{
    const QList<EquipmentData> items = visit()->equipmentList();
    for (int i = 0; i < items.size(); ++i) {
        const EquipmentData &item = items.at(i);
        EquipmentChanges c;
        // A status as the backend wrote it ("empty ") counts as what it names everywhere
        // after this, the movement body included.
        c.equipmentStatus = item.equipmentStatus.trimmed().toUpper();
        if (item.isTurnaround)
            c.confirmTurnAround = true;
        if (i < _cards.count()) {
            const QString lineText = _cards.text(i, LineField);
            const QString referenceText = _cards.text(i, ReferenceField);
            const QString fromText = _cards.text(i, FromLocationField);
            c.equipmentNumber = _cards.text(i, NumberField).trimmed();
            c.line = lineText.isEmpty() ? item.line : EquipmentTexts::extractCode(lineText);
            c.lineLabel = lineText;
            c.referenceNumber =
                referenceText.isEmpty() ? item.referenceNumber : EquipmentTexts::extractCode(referenceText);
            c.referenceNumberLabel = referenceText;
            c.maxWeight = _cards.text(i, MaxWeightField).trimmed();
            c.tare = _cards.text(i, TareField).trimmed();
            c.sealNumber = _cards.text(i, SealField).trimmed();
            c.fromLocation = fromText.isEmpty() ? item.fromLocation : EquipmentTexts::extractCode(fromText);
        }
        visit()->updateEquipmentAtIndex(i, item.copyWith(c));
    }
}

QString ContainerIngateScreenState::firstMissing() const
{
    const QList<EquipmentData> &items = visit()->equipmentList();
    for (int i = 0; i < items.size(); ++i) {
        const EquipmentData &item = items.at(i);
        const QString n = QString::number(i + 1);
        if (item.equipmentNumber.trimmed().isEmpty())
            return T::needNumber + n;
        if (!item.isLookedUp)
            return T::needValidation + n;
        if (!EquipmentStatus::isKnown(item.equipmentStatus))
            return T::needStatus + n;
        if (item.equipmentSize.trimmed().isEmpty())
            return T::needSize + n;
        // A loaded container's line is left to the pre-submission check.
        if (!item.isEmpty())
            continue;
        if (item.line.trimmed().isEmpty())
            return T::needLine + n;
        if (item.referenceNumber.trimmed().isEmpty())
            return T::needReference + n;
        if (item.maxWeight.trimmed().isEmpty())
            return T::needMaxWeight + n;
        if (item.tare.trimmed().isEmpty())
            return T::needTare + n;
    }
    return QString();
}

QCoro::Task<> ContainerIngateScreenState::validateAndContinue()
{
    // A second tap while the check runs is not a second continue.
    if (_guard.busy() || _continuing || !isShown() || !visit())
        co_return;
    copyCardsIntoItems();
    const QString missing = firstMissing();
    if (!missing.isEmpty()) {
        _feedback.toast(missing);
        co_return;
    }

    QPointer<ContainerIngateScreenState> guard(this);
    const Ticket stillHere = ticket();
    _continuing = true;
    updateLoading();
    _feedback.busy(T::validatingSelections);
    const SubmissionCheck check = _submissionCheck;
    AppState *state = app();
    QJsonArray rows = visit()->buildEquipmentDetailsList();
    std::optional<QString> failure;
    std::optional<QString> error;
    try {
        failure = co_await check(state, std::move(rows));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    if (!guard)
        co_return;
    _continuing = false;
    updateLoading();
    _feedback.dismissBusy();
    // Back, or the step left the screen, while the check ran: its answer calls nothing.
    if (!stillHere.valid())
        co_return;
    if (error) {
        qCWarning(lcFlow).noquote() << "Validation error: " + *error;
        _feedback.errorNotice(T::validationFailed + *error);
        co_return;
    }
    if (failure) {
        const QString message = *failure;
        co_await _feedback.alert(AlertType::error, message);
        co_return;
    }
    Q_EMIT continueRequested();
}
