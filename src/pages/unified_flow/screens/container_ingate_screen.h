// The container in-gate step (in-gate step 6 of a container visit): one card per
// container of the visit; each number is looked up on the yard, the system and the
// schedule, and a number found nowhere is accepted after its check-digit test.
//
// The visit's equipment list is the only truth: card i shows item i, and every change
// stores a new item (a copy of the item stored at that moment) through IngateFlowState.
// The card texts (number, line, reference, weights, from location, seal) live in the card
// model, made in the constructor from the items (the flow's restore has run by then).
//
// A looked-up card offers pick lists: the shipping lines, container sizes and terminals
// of AppState, and the release references of the card's line, which the step fetches
// once per line into the visit's cache (ReleaseReferenceCache). "Continue to Review"
// copies the card texts into the items, checks them in card order and runs the
// pre-submission check before it moves on.
#pragma once

#include "card_step.h"
#include "release_reference_cache.h"
#include "type_ahead.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <qqmlintegration.h>

// The step's fixed English texts.
namespace ContainerIngateTexts {
inline const QString continueLabel = QStringLiteral("Continue to Review");
inline const QString enterNumber = QStringLiteral("Please enter container number");
inline const QString invalidNumber = QStringLiteral("Container Number is invalid. Please check the number.");
inline const QString checking = QStringLiteral("Checking container...");
inline const QString turnaround = QStringLiteral("Container is a turnaround!");
inline const QString foundOnSchedule = QStringLiteral("Container found on schedule!");
inline const QString validated = QStringLiteral("Container number validated");
inline const QString checkDigitMismatch = QStringLiteral("Container number check digit mismatch. Please verify.");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString continueAnyway = QStringLiteral("Continue Anyway");
inline const QString accepted = QStringLiteral("Container number accepted");
inline const QString validationFailed = QStringLiteral("Validation failed: ");
inline const QString noLines = QStringLiteral("No items found!");
inline const QString noReferences = QStringLiteral("No reference numbers found for this line");
inline const QString referenceHint = QStringLiteral("Select Reference");
inline const QString optionalReferenceHint = QStringLiteral("Select Reference (Optional)");
inline const QString validatingSelections = QStringLiteral("Validating selections...");
QString onYard(const QString &number);
// The toasts of Continue, each followed by the card's position counted from 1.
inline const QString needNumber = QStringLiteral("Please enter container number for Container ");
inline const QString needValidation = QStringLiteral("Please validate Container ");
inline const QString needStatus = QStringLiteral("Please select equipment status for Container ");
inline const QString needSize = QStringLiteral("Please select container size for Container ");
inline const QString needLine = QStringLiteral("Please select shipping line for Container ");
inline const QString needReference = QStringLiteral("Please enter reference number for Container ");
inline const QString needMaxWeight = QStringLiteral("Please enter max weight for Container ");
inline const QString needTare = QStringLiteral("Please enter tare weight for Container ");
} // namespace ContainerIngateTexts

class ContainerIngateScreenState : public CardStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by its flow's step host")
    // isValidating (CardStep): a number lookup runs; adding and removing are refused too.
    Q_PROPERTY(CardTextModel *cards READ cards CONSTANT)
    // The visit holds more than one container: each card offers its remove button.
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY cardsChanged)
    // The size choices: the ids of AppState's container sizes, else "20", "40", "45".
    Q_PROPERTY(QStringList sizeChoices READ sizeChoices NOTIFY sizeChoicesChanged)
    // Counts the reference fetches begun and ended: a view binds its reference list and
    // its "nothing found" text to it, so both follow a fetch.
    Q_PROPERTY(int referenceRevision READ referenceRevision NOTIFY referencesChanged)

public:
    // The texts of a card, in this order (the card model's fields).
    enum Field { NumberField, LineField, ReferenceField, MaxWeightField, TareField, FromLocationField, SealField };
    Q_ENUM(Field)

    // A number has this many characters, trimmed.
    static constexpr int minNumberLength = 7;
    static constexpr int maxNumberLength = 12;

    // The pre-submission check of Continue (ContainerSubmissionValidator::validateContainers
    // in the kiosk): the first problem as a text, or nullopt. It may throw.
    using SubmissionCheck = std::function<QCoro::Task<std::optional<QString>>(AppState *, QJsonArray)>;
    // A reference list shows at most this many entries.
    static constexpr int maxReferenceSuggestions = 50;
    static constexpr int maxLocationSuggestions = 50;

    explicit ContainerIngateScreenState(const StepContext &context, QObject *parent = nullptr);

    CardTextModel *cards() { return &cardModel(); }
    const CardTextModel *cards() const { return &cardModel(); }

    ReleaseReferenceCache *references() { return &_references; }
    // Tests give a check of their own (one that throws, one that holds its answer).
    void setSubmissionCheck(SubmissionCheck check);
    bool isContinuing() const { return _continuing; }

    // Adds a blank container when the visit has none, then fetches the release references
    // of the lines the items already carry (not waited for).
    void start() override;
    // "Continue to Review": copies, checks, then the pre-submission check; refused while a
    // lookup or another continue runs.
    void forward() override;
    // The same, for a caller that waits for the end (tests).
    QCoro::Task<> validateAndContinue();

    // The card's Validate button, Enter and the keyboard's action key in its number field:
    // starts the lookup; nothing while one runs.
    Q_INVOKABLE void validateContainerNumber(int index);
    // The same, for a caller that waits for the end (tests).
    QCoro::Task<> validate(int index);
    // The driver edited the card's number (typed, pasted, deleted; never a fill): a
    // looked-up card falls back to its number row with its other texts cleared.
    Q_INVOKABLE void numberEdited(int index);
    // "Add Another Container" and the card's remove button; refused while a lookup runs.
    Q_INVOKABLE void addContainer();
    Q_INVOKABLE void removeContainer(int index);
    // The card's status buttons: "LOADED" or "EMPTY".
    Q_INVOKABLE void setStatus(int index, const QString &status);

    // An EMPTY container must carry its line, reference, max weight and tare before
    // Continue; any other one leaves them to the pre-submission check.
    static bool needsDetails(const EquipmentData &item) { return item.isEmpty(); }
    // A card text's red mark, for the item the card shows now: number and line always;
    // reference, max weight and tare when the item needsDetails; seal and from location
    // never.
    Q_INVOKABLE bool fieldRequired(int index, int field) const;
    // A card text's field shows: the seal only for a loaded container, the from location
    // only for one that is not; every other always.
    Q_INVOKABLE bool fieldShown(int index, int field) const;
    // The reference field's hint: optional unless the item needsDetails.
    Q_INVOKABLE QString referenceHint(int index) const;

    // Shipping line (a type-ahead on the card's line text).
    // Every listed line whose name, code or display text contains the text as typed,
    // ignoring case, in list order and without limit; each a line code shown as the
    // display text of the first entry with that code. A blank text offers every line.
    QList<Suggestion> lineSuggestions(const QString &text) const;
    // The same as [{label, value}] for the view.
    Q_INVOKABLE QVariantList lineSuggestionsFor(const QString &text) const;
    // A line was picked: the item gets it and loses reference, size and from location,
    // whose texts are cleared; then the line's references are fetched. An unlisted code
    // changes nothing.
    Q_INVOKABLE void pickLine(int index, const QString &code);
    QCoro::Task<> selectLine(int index, QString code);
    // The line's clear button: line, reference, size and from location emptied; no fetch.
    Q_INVOKABLE void clearLine(int index);

    // Release reference (a type-ahead on the card's reference text), from the cache only.
    // Nothing without a line or while the line loads uncached; otherwise the first 50
    // cached entries, narrowed by reference number (ignoring case) when the text is not
    // blank; each shown as its display text.
    QList<Suggestion> referenceSuggestions(int index, const QString &text) const;
    Q_INVOKABLE QVariantList referenceSuggestionsFor(int index, const QString &text) const;
    // "No reference numbers found for this line" once the card's line is cached and not
    // loading; otherwise nothing.
    Q_INVOKABLE QString referenceEmptyText(int index) const;
    // The card's item has a line: only then its reference text takes input.
    Q_INVOKABLE bool referenceEnabled(int index) const;
    // A reference was picked by its display text: the number and release terminal are
    // read back from it, and the cached entry they name sets size, from location and
    // release type.
    Q_INVOKABLE void pickReference(int index, const QString &label);
    // The display text of a reference entry: "number (terminal)", or the number alone.
    static QString referenceLabel(const QJsonObject &entry);

    // Size: the choice shown for a stored size (empty: the hint shows).
    static QStringList defaultSizes();
    QStringList sizeChoices() const;
    Q_INVOKABLE QString shownSize(const QString &size, const QStringList &choices) const;
    // Stores an offered size (or none).
    Q_INVOKABLE void setSize(int index, const QString &size);

    // From location (a type-ahead on the card's from-location text): for a non-blank text,
    // the terminals whose display text or code contains it, ignoring case, at most 50.
    QList<Suggestion> fromLocationSuggestions(const QString &text) const;
    Q_INVOKABLE QVariantList fromLocationSuggestionsFor(const QString &text) const;
    Q_INVOKABLE void pickFromLocation(int index, const QString &code);
    Q_INVOKABLE void clearFromLocation(int index);

    // The driver typed into a card's reference, weight, seal or from-location text: the
    // item takes it (the reference also as its code; the from location as the listed code
    // of a terminal named exactly, ignoring case, else as typed).
    Q_INVOKABLE void textEdited(int index, int field);

    int referenceRevision() const { return _referenceRevision; }

    // The card texts made from an item, in Field order.
    static QStringList textsOf(const EquipmentData &item);

Q_SIGNALS:
    void cardsChanged();
    void sizeChoicesChanged();
    void referencesChanged();

protected:
    // Continue's check waits too.
    bool isBusy() const override;
    void lookupBusyChanged() override;

private:
    // The item of a card; a blank one for an index outside the list.
    EquipmentData itemOf(int index) const;
    QCoro::Task<> handleUnscheduled(LookupGuard::Lookup lookup);
    void populateFromRecord(int index, const QJsonObject &record);
    void setFromLocation(int index, const QString &code);
    void copyCardsIntoItems();
    // The first missing input of the items, as its toast; empty when there is none.
    QString firstMissing() const;
    void updateLoading();

    ReleaseReferenceCache _references;
    SubmissionCheck _submissionCheck;
    int _referenceRevision = 0;
    // Continue runs (from the tap until the pre-submission check answered).
    bool _continuing = false;
};
