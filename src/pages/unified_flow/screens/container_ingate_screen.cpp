// The container in-gate step.
#include "container_ingate_screen.h"

#include "blank_items.h"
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

// Drives the container entry cards: lookup by number, choice of line, reference, size and origin,
// and the checks before moving on. The visit's equipment list holds the stored items and the card
// model the texts on screen, both addressed by the same index. A lookup fills the card and then
// replaces the item, and edits go into the item field by field. Continue copies the texts back
// into the items, looks for the first gap, and awaits the submission check before it signals. Each
// coroutine that goes on using the step after a wait first tests that the step still exists.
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
    // The names stand in the order of the texts that textsOf returns, so a position means the same
    // field in both: 1 is the line, 6 the seal.
    static const QStringList names{QStringLiteral("number"),    QStringLiteral("line"), QStringLiteral("reference"),
                                   QStringLiteral("maxWeight"), QStringLiteral("tare"), QStringLiteral("fromLocation"),
                                   QStringLiteral("seal")};
    return names;
}

QString textAt(const QJsonObject &record, const char *key)
{
    // A value without a text form reads as an empty text, which callers cannot tell from a stored
    // empty one; populateFromRecord therefore tests for presence first.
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
    // Both parentheses are needed for a split. "AB12 (P1)" has open = 5 and close = 8, so the
    // terminal is the 2 characters from position 6, "P1", and the reference "AB12"; "AB12 (P1"
    // stays whole as the reference.
    const qsizetype open = label.indexOf(QLatin1Char('('));
    if (open < 0 || !label.contains(QLatin1Char(')')))
        return {label.trimmed(), QString()};
    // Searched from the opening parenthesis on, because the test above accepts a closing one
    // anywhere. In ")A (P" none follows, so the rest, "P", is the terminal.
    const qsizetype close = label.indexOf(QLatin1Char(')'), open + 1);
    const QString terminal = close < 0 ? label.mid(open + 1) : label.mid(open + 1, close - open - 1);
    return {label.left(open).trimmed(), terminal};
}

} // namespace

ContainerIngateScreenState::ContainerIngateScreenState(const StepContext &context, QObject *parent)
    : CardStep(context, fieldNames(), NumberField, &ContainerIngateScreenState::textsOf, parent),
      _references(context.visit, this), _submissionCheck([](AppState *state, QJsonArray rows) {
          return ContainerSubmissionValidator::validateContainers(state, std::move(rows));
      })
{
    setContinueLabel(T::continueLabel);
    showItems();
    connect(&_references, &ReleaseReferenceCache::changed, this, [this] {
        // Raised before the signal, so a handler that reads the revision sees the new value.
        ++_referenceRevision;
        Q_EMIT referencesChanged();
    });
    // The size choices come from the application state, so any change of it may change them.
    connect(app(), &AppState::changed, this, &ContainerIngateScreenState::sizeChoicesChanged);
    if (visit())
        connect(visit(), &IngateFlowState::changed, this, [this] {
            // Changes this step is making itself do not send the cards after the items. The signal
            // below goes out in both cases, since the required, shown and hint answers depend on
            // the item.
            if (!isOwnChange())
                followItems();
            Q_EMIT cardsChanged();
        });
}

QStringList ContainerIngateScreenState::textsOf(const EquipmentData &item)
{
    // The line and the reference show their labels, not the codes the item stores beside them.
    return {item.equipmentNumber, item.lineLabel, item.referenceNumberLabel, item.maxWeight, item.tare,
            item.fromLocation,    item.sealNumber};
}

void ContainerIngateScreenState::setSubmissionCheck(SubmissionCheck check)
{
    // An empty function is ignored, so validateAndContinue can call the check without testing it.
    if (check)
        _submissionCheck = std::move(check);
}

bool ContainerIngateScreenState::isBusy() const
{
    return CardStep::isBusy() || _continuing;
}

void ContainerIngateScreenState::lookupBusyChanged()
{
    updateLoading();
}

void ContainerIngateScreenState::updateLoading()
{
    // Worked out from both causes, so the end of one does not clear the loading state while the
    // other still holds.
    setLoading(lookupGuard().busy() || _continuing);
}

void ContainerIngateScreenState::start()
{
    if (!visit())
        return;
    // Only an empty list gets a blank card, so coming back to the step does not add another one.
    if (visit()->equipmentList().isEmpty())
        appendCard();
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
    const KeyRule rule{.blankText = T::enterNumber,
                       .minLength = minNumberLength,
                       .maxLength = maxNumberLength,
                       .lengthText = T::invalidNumber,
                       .lengthAlert = true};
    // The step can be deleted while this coroutine waits. The pointer is null from then on, so it
    // is tested after a wait before any member is used again.
    QPointer<ContainerIngateScreenState> guard(this);
    std::optional<LookupGuard::Lookup> lookup = co_await beginLookup(index, rule);
    if (!guard || !lookup)
        co_return;
    const QString number = lookup->key();
    feedback().busy(T::checking);
    // Points into this coroutine's frame, which lives on while lookUpContainer is awaited, so the
    // callback can ask throughout the lookup whether the card still wants the answer.
    const LookupGuard::Lookup *pending = &*lookup;
    const ContainerLookupOutcome outcome =
        co_await lookUpContainer(number, [pending] { return pending->cardRow().has_value(); });
    if (!guard)
        co_return;
    // Taken down before the outcomes part ways, so no branch below leaves the busy notice
    // standing.
    feedback().dismissBusy();
    // Applied only on the card asked for, while it still holds this number.
    const std::optional<int> at = lookup->cardRow();
    if (!at) {
        qCDebug(lcFlow).noquote() << "Dropped the lookup of" << number << "- its card changed or went";
        co_return;
    }

    using Kind = ContainerLookupOutcome::Kind;
    switch (outcome.kind) {
    case Kind::onYard:
        // Ended before the alert is awaited, so the lookup does not stay open for as long as the
        // message does. The item is left as it was.
        lookup->finish();
        co_await feedback().alert(AlertType::error, T::onYard(number));
        co_return;
    case Kind::turnaround:
    case Kind::scheduledBySystem:
    case Kind::scheduleRecord:
        // Both sides are written, the card's texts from the record and the item from the outcome,
        // because Continue later copies the texts over the item.
        populateFromRecord(*at, outcome.record);
        visit()->updateEquipmentAtIndex(*at, *outcome.item);
        // During this wait the step may be deleted or leave the screen, and then the message is
        // dropped. The writes above stand either way.
        co_await yieldOnce();
        if (!guard || !isShown())
            co_return;
        feedback().success(outcome.kind == Kind::turnaround ? T::turnaround : T::foundOnSchedule);
        co_return;
    case Kind::nullElement:
    case Kind::notFound:
        // The open lookup is handed over rather than finished: handleUnscheduled needs its key and
        // card row, and ends it itself.
        co_await handleUnscheduled(std::move(*lookup));
        co_return;
    case Kind::failed:
        qCWarning(lcFlow).noquote() << "Validation error: " + outcome.error;
        feedback().errorNotice(T::validationFailed + outcome.error);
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
    // Stored before the check-digit test, so the two answers below adjust this new item and not
    // the one the card held before.
    visit()->updateEquipmentAtIndex(*at, BlankItems::unscheduled(containerCode(), number));
    co_await yieldOnce();
    if (!guard || !isShown())
        co_return;
    // The check-digit test is shown from here on: the step takes input again.
    lookup.finish();
    if (ContainerValidation::checkContainerNumberPerIsoSD(number)) {
        feedback().toast(T::validated);
        co_return;
    }
    const QStringList buttons{T::cancel, T::continueAnyway};
    const int pressed = co_await feedback().alert(AlertType::warning, T::checkDigitMismatch, buttons);
    if (!guard)
        co_return;
    // Cards may be edited or removed while the alert is open, so the row is asked for again; the
    // earlier index could by now name another card.
    at = lookup.cardRow();
    if (!at)
        co_return;
    // Read after the alert, so that the copies below keep what was entered in the meantime.
    const EquipmentData item = visit()->equipmentList().at(*at);
    // The number is the position in buttons: 0 is cancel, 1 is continueAnyway. Any other value
    // leaves the item unconfirmed and unchanged.
    if (pressed == 0) {
        // The card collapses: the number has to be validated again.
        visit()->updateEquipmentAtIndex(*at, item.copyWith({.isLookedUp = false}));
    } else if (pressed == 1) {
        visit()->updateEquipmentAtIndex(*at, item.copyWith({.isValidatedByDriver = true}));
        feedback().toast(T::accepted);
    }
}

void ContainerIngateScreenState::numberEdited(int index)
{
    forgetLookup(index, containerCode());
}

void ContainerIngateScreenState::addContainer()
{
    addCard();
}

void ContainerIngateScreenState::removeContainer(int index)
{
    removeCard(index);
}

void ContainerIngateScreenState::setStatus(int index, const QString &status)
{
    // The comparison is exact, so "FULL" or "loaded" is ignored here, although firstMissing
    // accepts both in an item.
    if (!EquipmentStatus::choices().contains(status))
        return;
    change(index, {.equipmentStatus = status});
}

EquipmentData ContainerIngateScreenState::itemOf(int index) const
{
    // An index without an item gives a default item, whose status is "EMPTY", rather than an
    // error. Callers for which that matters ask hasItem first.
    return hasItem(index) ? visit()->equipmentList().at(index) : EquipmentData{};
}

bool ContainerIngateScreenState::fieldRequired(int index, int field) const
{
    switch (field) {
    case NumberField:
    case LineField:
        return true;
    case ReferenceField:
    case MaxWeightField:
    case TareField:
        // The same question firstMissing asks before it demands these three, so the mark on the
        // card and the check on Continue agree.
        return hasItem(index) && needsDetails(itemOf(index));
    default:
        return false;
    }
}

bool ContainerIngateScreenState::fieldShown(int index, int field) const
{
    switch (field) {
    case SealField:
        // isLoaded decides this case and the next, so a card shows either the seal or the
        // from-location. A status that is not known counts as not loaded and shows the
        // from-location.
        return itemOf(index).isLoaded();
    case FromLocationField:
        return !itemOf(index).isLoaded();
    default:
        return true;
    }
}

QString ContainerIngateScreenState::referenceHint(int index) const
{
    return hasItem(index) && needsDetails(itemOf(index)) ? T::referenceHint : T::optionalReferenceHint;
}

void ContainerIngateScreenState::populateFromRecord(int index, const QJsonObject &record)
{
    // Only the keys the record holds (non-null) set their field; the others keep theirs.
    if (Json::isPresent(record, QStringLiteral("line"))) {
        const QString line = textAt(record, "line");
        // Stays the bare code when no shipping line carries it; otherwise the first match gives
        // the text, as in lineSuggestions.
        QString shown = line;
        for (const CrmModal &entry : app()->steamshipLines()) {
            if (entry.companyCode == line) {
                shown = displayOf(entry);
                break;
            }
        }
        cardModel().setText(index, LineField, shown);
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
    // The first key wins over its fallback: with currentTare "3900" and tare "3800" the field
    // shows 3900, with tare alone 3800, and with neither it keeps its text.
    for (const Source &source : plain) {
        if (Json::isPresent(record, QLatin1String(source.key)))
            cardModel().setText(index, source.field, textAt(record, source.key));
        else if (source.fallback && Json::isPresent(record, QLatin1String(source.fallback)))
            cardModel().setText(index, source.field, textAt(record, source.fallback));
    }
    QString from;
    if (Json::isPresent(record, QStringLiteral("lastYardLocation")))
        from = textAt(record, "lastYardLocation");
    else if (Json::isPresent(record, QStringLiteral("fromLocation")))
        from = textAt(record, "fromLocation");
    // Called in every case, unlike the writes above: when the record holds neither key, from is
    // empty and the field is cleared.
    setFromLocation(index, from);
}

void ContainerIngateScreenState::setFromLocation(int index, const QString &code)
{
    // Changes the card's text only; storing the code in the item is left to the caller.
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        cardModel().setText(index, FromLocationField, QString());
        return;
    }
    for (const CrmModal &entry : app()->containerTerminals()) {
        // The code has to match exactly, case included. An unknown code is shown as it is, so the
        // driver still sees what the record named.
        if (entry.companyCode == trimmed) {
            cardModel().setText(index, FromLocationField, displayOf(entry));
            return;
        }
    }
    cardModel().setText(index, FromLocationField, trimmed);
}

// Shipping line.

QList<Suggestion> ContainerIngateScreenState::lineSuggestions(const QString &text) const
{
    const QList<CrmModal> lines = app()->steamshipLines();
    // An empty text is contained in every name, so an empty field offers the whole list; unlike
    // references and locations, lines have no upper limit.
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
        // The search cannot fail, since the entry matches its own code. selectLine also takes the
        // first entry with the code, so the label offered is the label stored.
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
    // A code that is no longer among the lines changes neither the item nor the card.
    if (entry == lines.end())
        co_return;
    const QString label = displayOf(*entry);
    // The same line again empties too: the driver starts the card's release over.
    change(index, {.equipmentSize = QString(),
                   .fromLocation = QString(),
                   .line = code,
                   .lineLabel = label,
                   .referenceNumber = QString(),
                   .referenceNumberLabel = QString()});
    cardModel().setText(index, LineField, label);
    // A reference text left on the card would be copied back into the item by copyCardsIntoItems,
    // under the new line.
    cardModel().setText(index, ReferenceField, QString());
    cardModel().setText(index, FromLocationField, QString());
    QPointer<ContainerIngateScreenState> guard(this);
    // Nothing is written after this wait; the view learns of the references through the cache's
    // changed signal, connected in the constructor.
    co_await _references.fetch(code);
    if (!guard)
        co_return;
}

void ContainerIngateScreenState::clearLine(int index)
{
    if (!hasItem(index))
        return;
    cardModel().setText(index, LineField, QString());
    // Emptying the fields alone would not do: for an empty text copyCardsIntoItems keeps the
    // item's line, reference and from-location, so codes left here would return on Continue.
    change(index, {.equipmentSize = QString(),
                   .fromLocation = QString(),
                   .line = QString(),
                   .lineLabel = QString(),
                   .referenceNumber = QString(),
                   .referenceNumberLabel = QString()});
    cardModel().setText(index, ReferenceField, QString());
    cardModel().setText(index, FromLocationField, QString());
}

// Release reference.

QString ContainerIngateScreenState::referenceLabel(const QJsonObject &entry)
{
    // The form has to remain one that splitReferenceLabel can take apart, because pickReference
    // gets nothing but this text back.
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
    // A first load offers nothing yet, while a reload goes on offering the references already
    // cached.
    if (_references.isLoading(line) && !_references.isCached(line))
        return {};
    const QString needle = text.trimmed().toLower();
    QList<Suggestion> out;
    for (const QJsonValue &v : visit()->referenceNumbersByLine().value(line)) {
        // The limit counts matches, not entries looked at, so a match late in a long list is still
        // offered while there is room.
        if (out.size() >= maxReferenceSuggestions)
            break;
        if (!v.isObject())
            continue;
        const QJsonObject entry = v.toObject();
        if (!needle.isEmpty() && !textAt(entry, "referenceNumber").toLower().contains(needle))
            continue;
        const QString label = referenceLabel(entry);
        // The label serves as the value too, since pickReference needs the number and the terminal
        // together to find the entry.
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
    // The text saying there are no references waits until the line's list is cached and no load is
    // running; before that their absence is not known.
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
        // Both parts must agree: with entries R1/P and R1/Q, the label "R1 (Q)" takes the second,
        // and with it that entry's size and release type.
        if (textAt(entry, "referenceNumber") == reference && textAt(entry, "releaseTerminal") == terminal) {
            match = entry;
            break;
        }
    }
    EquipmentChanges changes{.referenceNumber = reference, .referenceNumberLabel = label};
    // Without a match only the reference and its label change; size, from-location and release
    // type stay unset in changes, so the item keeps its own.
    if (match) {
        const QJsonValue sizes = match->value(QStringLiteral("containerSizes"));
        // The first size counts as the release's size. An empty or missing list leaves the item's
        // size alone.
        if (sizes.isArray() && !sizes.toArray().isEmpty())
            changes.equipmentSize = textAt(sizes.toArray().first().toObject(), "code");
        const QString releaseTerminal = textAt(*match, "releaseTerminal");
        // Set even when empty, so the terminal of a reference chosen earlier does not linger.
        changes.fromLocation = releaseTerminal;
        changes.releaseType = textAt(*match, "releaseType");
        setFromLocation(index, releaseTerminal);
    }
    change(index, changes);
    cardModel().setText(index, ReferenceField, label);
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
    // firstMissing demands a size on every card, so the built-in ones are offered as long as the
    // configuration names none.
    return out.isEmpty() ? defaultSizes() : out;
}

QString ContainerIngateScreenState::shownSize(const QString &size, const QStringList &choices) const
{
    // A stored size outside the choices shows as nothing selected; the item itself is not changed.
    return !size.isEmpty() && choices.contains(size) ? size : QString();
}

void ContainerIngateScreenState::setSize(int index, const QString &size)
{
    // An empty text passes and clears the size; any other has to be one of the choices offered
    // now.
    if (!size.isEmpty() && !sizeChoices().contains(size))
        return;
    change(index, {.equipmentSize = size});
}

// From location.

QList<Suggestion> ContainerIngateScreenState::fromLocationSuggestions(const QString &text) const
{
    const QString needle = text.trimmed().toLower();
    // Unlike lineSuggestions, an empty text offers nothing here.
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
    change(index, {.fromLocation = code});
    setFromLocation(index, code);
}

void ContainerIngateScreenState::clearFromLocation(int index)
{
    if (!hasItem(index))
        return;
    cardModel().setText(index, FromLocationField, QString());
    // The code goes along with the text, since Continue keeps the item's code when the field is
    // empty.
    change(index, {.fromLocation = QString()});
}

void ContainerIngateScreenState::textEdited(int index, int field)
{
    if (!hasItem(index))
        return;
    const QString text = cardModel().text(index, field);
    switch (field) {
    case ReferenceField:
        change(index, {.referenceNumber = EquipmentTexts::extractCode(text), .referenceNumberLabel = text});
        return;
    case MaxWeightField:
        change(index, {.maxWeight = text});
        return;
    case TareField:
        change(index, {.tare = text});
        return;
    case SealField:
        change(index, {.sealNumber = text});
        return;
    case FromLocationField: {
        // A terminal named by its code or display text, in any case, is stored as its code.
        const QString typed = text.trimmed();
        // Stays the typed text, trimmed, when no terminal matches, so a place outside the list can
        // be entered too.
        QString code = typed;
        for (const CrmModal &entry : app()->containerTerminals()) {
            if (displayOf(entry).compare(typed, Qt::CaseInsensitive) == 0 ||
                entry.companyCode.compare(typed, Qt::CaseInsensitive) == 0) {
                code = entry.companyCode;
                break;
            }
        }
        change(index, {.fromLocation = code});
        return;
    }
    // Number and line end here: numberEdited deals with a changed number, and a typed line is read
    // from its field on Continue.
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
    // Held as a separate list, because each updateEquipmentAtIndex below changes the visit's own
    // while the loop runs.
    const QList<EquipmentData> items = visit()->equipmentList();
    for (int i = 0; i < items.size(); ++i) {
        const EquipmentData &item = items.at(i);
        EquipmentChanges c;
        // A status as the backend wrote it ("empty ") counts as what it names everywhere
        // after this, the movement body included.
        c.equipmentStatus = item.equipmentStatus.trimmed().toUpper();
        if (item.isTurnaround)
            c.confirmTurnAround = true;
        // An item without a card row gets just its status and turnaround confirmation written; its
        // other values stay.
        if (i < cardModel().count()) {
            const QString lineText = cardModel().text(i, LineField);
            const QString referenceText = cardModel().text(i, ReferenceField);
            const QString fromText = cardModel().text(i, FromLocationField);
            c.equipmentNumber = cardModel().text(i, NumberField).trimmed();
            // An empty field keeps the item's code, while the label follows the field even when
            // that is empty. Reference and from-location codes are kept the same way.
            c.line = lineText.isEmpty() ? item.line : EquipmentTexts::extractCode(lineText);
            c.lineLabel = lineText;
            c.referenceNumber =
                referenceText.isEmpty() ? item.referenceNumber : EquipmentTexts::extractCode(referenceText);
            c.referenceNumberLabel = referenceText;
            c.maxWeight = cardModel().text(i, MaxWeightField).trimmed();
            c.tare = cardModel().text(i, TareField).trimmed();
            c.sealNumber = cardModel().text(i, SealField).trimmed();
            c.fromLocation = fromText.isEmpty() ? item.fromLocation : EquipmentTexts::extractCode(fromText);
        }
        visit()->updateEquipmentAtIndex(i, item.copyWith(c));
    }
}

QString ContainerIngateScreenState::firstMissing() const
{
    // Looks at the stored items, not at the cards, and stops at the first gap, so the driver gets
    // one message at a time. With card 1 complete and only the size missing on card 2, the result
    // is needSize followed by "2".
    const QList<EquipmentData> &items = visit()->equipmentList();
    for (int i = 0; i < items.size(); ++i) {
        const EquipmentData &item = items.at(i);
        const QString n = QString::number(i + 1);
        if (item.equipmentNumber.trimmed().isEmpty())
            return T::needNumber + n;
        // Also stops a number whose check-digit warning was cancelled, since that answer sets
        // isLookedUp back to false.
        if (!item.isLookedUp)
            return T::needValidation + n;
        if (!EquipmentStatus::isKnown(item.equipmentStatus))
            return T::needStatus + n;
        if (item.equipmentSize.trimmed().isEmpty())
            return T::needSize + n;
        // A loaded container's line is left to the pre-submission check.
        if (!needsDetails(item))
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
    if (lookupGuard().busy() || _continuing || !isShown() || !visit())
        co_return;
    // Has to come first: firstMissing and buildEquipmentDetailsList both read the items. The
    // copied values stay in the visit even when Continue stops below.
    copyCardsIntoItems();
    const QString missing = firstMissing();
    if (!missing.isEmpty()) {
        feedback().toast(missing);
        co_return;
    }

    QPointer<ContainerIngateScreenState> guard(this);
    // The ticket covers what guard cannot: a step that still exists but has left the screen since.
    const Ticket stillHere = ticket();
    // Set before the wait, so a second tap is turned away at the top, and before updateLoading,
    // which reads it.
    _continuing = true;
    updateLoading();
    feedback().busy(T::validatingSelections);
    // A copy in this coroutine's frame: the member would go with the step if that is deleted
    // during the wait, while the running check still needs its function.
    const SubmissionCheck check = _submissionCheck;
    AppState *state = app();
    QJsonArray rows = visit()->buildEquipmentDetailsList();
    std::optional<QString> failure;
    std::optional<QString> error;
    try {
        // No text means the rows passed, a text is the reason for refusing them, and an exception
        // becomes error.
        failure = co_await check(state, std::move(rows));
    } catch (const std::exception &e) {
        // Just noted here, so that the flag, the loading state and the busy notice are reset below
        // on this path as well.
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    if (!guard)
        co_return;
    // Reset before the ticket is tested; otherwise a step that left the screen during the check
    // would stay busy and refuse each later Continue.
    _continuing = false;
    updateLoading();
    feedback().dismissBusy();
    // Back, or the step left the screen, while the check ran: its answer calls nothing.
    if (!stillHere.valid())
        co_return;
    if (error) {
        qCWarning(lcFlow).noquote() << "Validation error: " + *error;
        feedback().errorNotice(T::validationFailed + *error);
        co_return;
    }
    if (failure) {
        const QString message = *failure;
        co_await feedback().alert(AlertType::error, message);
        co_return;
    }
    // Sent last, so nothing of this object is used after the receivers have moved the flow on.
    Q_EMIT continueRequested();
}
