// ReviewController: the shared state of the review pages.
#include "review_controller.h"

#include "after_frame.h"
#include "app_state.h"
#include "clock.h"
#include "config_api_service.h"
#include "detached_task.h"
#include "log.h"
#include "log_mask.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "translations.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <exception>

namespace {
// Shared by every controller and not owned. While it is null, clock() falls back to the system
// clock, so a clock set here must stay alive until another one or nullptr replaces it.
Clock *gClock = nullptr;

// The registered driver's id as text; nullopt when the answer holds none.
std::optional<QString> registeredId(const QJsonObject &answer)
{
    const QJsonValue id = ReviewMaps::driverIdValue(answer.value("userId"));
    // An accepted answer can still lack a usable id. toString() gives "" for anything but a
    // string, so an id that is blank, or still a number at this point, counts as none as well.
    if (id.isNull() || id.toString().trimmed().isEmpty())
        return std::nullopt;
    return id.toString();
}
} // namespace

bool ReviewVisit::current() const
{
    return appState && appState->visitGeneration() == generation;
}

ReviewController::ReviewController(QObject *parent) : QObject(parent)
{
    // This only marks the map for a rebuild. buildReviewMap() is virtual, and a call during
    // construction would reach the empty base version, not the page's.
    setAppState(AppState::instance());
}

ReviewController::~ReviewController() = default;

void ReviewController::setClock(Clock *clock)
{
    gClock = clock;
}

Clock *ReviewController::clock()
{
    return gClock ? gClock : Clock::system();
}

void ReviewController::setAppState(AppState *state)
{
    if (state == _appState)
        return;
    // Without this, the previous state's changes would go on invalidating a map that is no longer
    // built from it.
    QObject::disconnect(_connection);
    _appState = state;
    if (_appState)
        _connection = connect(_appState, &AppState::changed, this, &ReviewController::invalidate);
    Q_EMIT appStateChanged();
    invalidate();
}

void ReviewController::invalidate()
{
    _dirty = true;
    Q_EMIT rebuilt();
}

QJsonObject ReviewController::reviewMap() const
{
    // The map is built at the first read after an invalidate(), so several state changes between
    // two reads cost one build.
    if (_dirty) {
        _reviewMap = _appState ? buildReviewMap(*_appState, *clock()) : QJsonObject();
        _dirty = false;
    }
    return _reviewMap;
}

QJsonObject ReviewController::buildReviewMap(const AppState &, const Clock &) const
{
    return {};
}

QString ReviewController::translate(const QString &key) const
{
    return Translations::instance()->getTranslation(key, _appState ? _appState->language() : QString());
}

QString ReviewController::title() const
{
    return translate(QStringLiteral("please_review_and_confirm"));
}

QString ReviewController::previousText() const
{
    return translate(QStringLiteral("previous"));
}

QString ReviewController::confirmText() const
{
    return translate(QStringLiteral("review_and_confirm"));
}

void ReviewController::confirm()
{
    // A second tap while the first submission runs, or after its movement was accepted,
    // would send a second movement and a second arm call.
    if (!canConfirm() || !_appState)
        return;
    // These fields are set before runSubmission() is called, because a QCoro task starts running
    // at once: onSubmit() can show an alert, or even finish, before runDetached() is entered. Set
    // later, they would overwrite that outcome.
    _busy = true;
    _alertShown = false;
    _submissionGeneration = _appState->visitGeneration();
    Q_EMIT submissionChanged();
    runDetached("Review submission", runSubmission(), lcUi());
}

QCoro::Task<> ReviewController::runSubmission()
{
    // The page may be destroyed while onSubmit() is suspended, so no member may be touched after
    // the co_await until this pointer has been checked.
    QPointer guard(this);
    try {
        co_await onSubmit();
    } catch (const std::exception &e) {
        qCWarning(lcUi).noquote() << "Review submission failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcUi) << "Review submission failed";
    }
    if (!guard)
        co_return;
    // Cleared before the fallback alert, which makes _showAlert() skip its own generation check.
    // The condition below therefore compares the generations itself.
    _busy = false;
    Q_EMIT submissionChanged();
    // Every submission ends in an outcome: a dialog, or another page.
    if (!_alertShown && _appState && _appState->visitGeneration() == _submissionGeneration &&
        _appState->page() == AppState::reviewPage)
        _showAlert(AlertType::error, submissionFailureText());
}

// A page that leaves this as it is ends its submission without an alert, so runSubmission() shows
// submissionFailureText().
QCoro::Task<> ReviewController::onSubmit()
{
    co_return;
}

void ReviewController::previous()
{
    if (canGoBack())
        Q_EMIT previousRequested();
}

ReviewVisit ReviewController::visit() const
{
    ReviewVisit v;
    v.appState = _appState;
    v.generation = _appState ? _appState->visitGeneration() : 0;
    v.terminal = _appState ? _appState->terminal() : QString();
    v.chassisNumbers = _appState ? _appState->chassisNumbers() : QStringList();
    // A copy, so later rebuilds do not change what the steps after acceptance read. A submission
    // takes it after createDriver(), when the map already holds the new driverId.
    v.reviewMap = reviewMap();
    v.clock = clock();
    return v;
}

void ReviewController::markAccepted()
{
    if (_accepted)
        return;
    // Nothing in this class clears it again, so canConfirm() and canGoBack() stay false after
    // _busy drops.
    _accepted = true;
    Q_EMIT submissionChanged();
}

// Static, with the page as a guarded pointer, because it is called after a co_await, when the
// controller may no longer exist.
void ReviewController::notAccepted(QPointer<ReviewController> page, const ReviewEnvelope &answer,
                                   const SentMovement &movement, const QString &refusalText)
{
    if (answer.noAnswer()) {
        QStringList numbers;
        for (const QString &n : movement.equipmentNumbers)
            if (!n.trimmed().isEmpty())
                numbers << n.trimmed();
        qCWarning(lcUi).noquote() << "No answer to the" << movement.movementType
                                  << "movement; it may have been recorded. Equipment:"
                                  << (numbers.isEmpty() ? QStringLiteral("none") : numbers.join(QStringLiteral(", ")))
                                  << "driver licence:" << LogMask::id(movement.driverLicence);
    }
    if (page)
        page->_showAlert(AlertType::error, answer.noAnswer() ? ReviewEnvelope::noAnswerText : refusalText);
}

void ReviewController::_showAlert(AlertType type, const QString &text)
{
    // The visit of the submission is over (a reset): its dialog belongs to nobody.
    if (!_appState || (_busy && _appState->visitGeneration() != _submissionGeneration))
        return;
    // Tells runSubmission() that this submission has its outcome, so the fallback error is not
    // opened on top of it.
    _alertShown = true;
    CustomAlert::Action action = [] {};
    if (type == AlertType::success) {
        const QPointer<AppState> state = _appState;
        const quint64 generation = state->visitGeneration();
        // The window is looked up now and the action captures no controller, since the page may be
        // gone by the time OK is tapped.
        const QPointer<QQuickWindow> shownIn = window();
        action = [state, generation, shownIn] {
            if (!state || state->visitGeneration() != generation)
                return;
            // The chooser replaces the page first; the visit ends once that frame is drawn.
            state->updatePageInfo(AppState::chooserPage);
            AfterFrame::run(shownIn, state, [state, generation] {
                // Checked a second time because the visit can end between the tap and the drawn
                // frame; resetting then would wipe the visit that followed.
                if (state && state->visitGeneration() == generation)
                    state->resetState();
            });
        };
    }
    CustomAlert::open(type, text, {okText}, {action});
}

bool ReviewController::driverIdMissing() const
{
    return ReviewMaps::driverIdMissing(reviewMap());
}

QCoro::Task<std::optional<QString>> ReviewController::createDriver()
{
    QPointer guard(this);
    const QPointer<AppState> state = _appState;
    const quint64 generation = state ? state->visitGeneration() : 0;
    QJsonValue answer;
    try {
        answer = co_await ConfigApiService::registerDriver(reviewMap());
    } catch (const std::exception &e) {
        qCWarning(lcUi).noquote() << "Driver registration failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcUi) << "Driver registration failed";
    }
    // After an exception the answer is still null, which reads as malformed with an empty map, so
    // that path ends at driverFailedText below.
    const ReviewEnvelope envelope = ReviewEnvelope::read(answer);
    const std::optional<QString> id = envelope.accepted() ? registeredId(envelope.answer()) : std::nullopt;
    // The account belongs to the visit whatever became of the page: a later review of the
    // same visit must not register the driver again.
    const bool sameVisit = state && state->visitGeneration() == generation;
    if (id && sameVisit)
        state->setDriverIdSilently(*id);
    if (!guard || !sameVisit)
        co_return std::nullopt;
    if (id) {
        // Called for its side effect: it rebuilds a dirty map and clears the mark. Without it, the
        // id would go into a stale map and be lost at the next read.
        reviewMap();
        _reviewMap.insert("driverId", *id);
        // Emitted directly, because invalidate() would mark the map dirty again and the next read
        // would discard the inserted id.
        Q_EMIT rebuilt();
        co_return id;
    }
    if (envelope.accepted()) {
        // Nothing to go on with: the movement would carry no driver.
        qCWarning(lcUi) << "Driver registration accepted without a user id";
        _showAlert(AlertType::error, driverFailedText);
        co_return std::nullopt;
    }
    const QJsonValue messages = envelope.answer().value("messages");
    // Only a text with visible characters is shown. A list such as ["x"] is not a string and falls
    // back to driverFailedText, unlike in messagesText().
    const bool readable = messages.isString() && !messages.toString().trimmed().isEmpty();
    _showAlert(AlertType::error, readable ? messages.toString() : driverFailedText);
    co_return std::nullopt;
}

QQuickWindow *ReviewController::window() const
{
    // Climbs the QObject parents and takes the nearest window. An item not yet placed in a window
    // does not end the search.
    for (QObject *o = parent(); o; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o))
            if (item->window())
                return item->window();
        if (auto *w = qobject_cast<QQuickWindow *>(o))
            return w;
    }
    return nullptr;
}
