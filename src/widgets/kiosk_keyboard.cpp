// The on-screen keyboard's control.
#include "kiosk_keyboard.h"

#include "after_frame.h"
#include "key_hub.h"
#include "scroll_room.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqml.h>
#include <algorithm>
#include <cmath>

void KioskKeyboardHints::setNoKeyboard(bool on)
{
    if (on == _noKeyboard)
        return;
    _noKeyboard = on;
    emit noKeyboardChanged();
}

void KioskKeyboardHints::setActionItem(QQuickItem *item)
{
    if (item == _actionItem)
        return;
    _actionItem = item;
    emit actionItemChanged();
}

void KioskKeyboardHints::setShowOnFocus(bool on)
{
    if (on == _showOnFocus)
        return;
    _showOnFocus = on;
    emit showOnFocusChanged();
}

KioskKeyboardControl::Setup KioskKeyboardControl::setupFor(const KioskInputConfig &config)
{
    Setup s;
    const Qt::InputMethodHints h = config.hints;
    if (h & Qt::ImhFormattedNumbersOnly)
        s.layout = Decimal;
    else if (h & (Qt::ImhDigitsOnly | Qt::ImhDialableCharactersOnly))
        s.layout = Digits;
    else
        s.layout = Letters;
    s.upperCaseOnly = bool(h & (Qt::ImhUppercaseOnly | Qt::ImhPreferUppercase));
    switch (config.enterKey) {
    case Qt::EnterKeyNext:
        s.actionLabel = QStringLiteral("Next");
        break;
    case Qt::EnterKeySearch:
        s.actionLabel = QStringLiteral("Search");
        break;
    case Qt::EnterKeyGo:
        s.actionLabel = QStringLiteral("Go");
        break;
    case Qt::EnterKeySend:
        s.actionLabel = QStringLiteral("Send");
        break;
    default:
        s.actionLabel = QStringLiteral("Done");
        break;
    }
    s.wantsNoKeyboard = config.noKeyboard;
    return s;
}

bool KioskKeyboardControl::isTextField(QQuickItem *item)
{
    // A read-only field drops the flag, so it counts as no field.
    return item && (item->flags() & QQuickItem::ItemAcceptsInputMethod) &&
           item->inputMethodQuery(Qt::ImEnabled).toBool();
}

QQuickItem *KioskKeyboardControl::pressTargetAt(QQuickItem *item, QPointF scenePoint)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
    if (item->clip() && !item->contains(local))
        return nullptr;
    // Front to back: the last of equal z is drawn on top.
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem *hit = pressTargetAt(*it, scenePoint))
            return hit;
    }
    // A Text takes presses only for its links and passes every other press on.
    const bool takesPresses =
        (item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents()) && !item->inherits("QQuickText");
    return takesPresses && item->contains(local) ? item : nullptr;
}

QQuickItem *KioskKeyboardControl::actionItemOf(QQuickItem *field)
{
    const auto *hints =
        qobject_cast<KioskKeyboardHints *>(qmlAttachedPropertiesObject<KioskKeyboardControl>(field, false));
    if (QQuickItem *action = hints ? hints->actionItem() : nullptr)
        return action->isVisible() ? action : nullptr;
    // Without one, the field that comes next in a form, when it follows beside or below.
    QQuickItem *next = field->nextItemInFocusChain(true);
    if (!next || next == field || !isTextField(next) || configOf(next).noKeyboard)
        return nullptr;
    const double fieldTop = field->mapToScene(QPointF(0, 0)).y();
    return next->mapToScene(QPointF(0, 0)).y() >= fieldTop - 1 ? next : nullptr;
}

double KioskKeyboardControl::revealDelta(QRectF field, QRectF action, QRectF view, double limit, double scale)
{
    const double top = view.top() + revealMargin;
    const double bottom = std::min(view.bottom(), limit) - revealMargin;
    const QRectF wanted = action.isNull() ? field : field.united(action);
    double delta = 0; // in scene pixels
    if (wanted.bottom() > bottom)
        delta = wanted.bottom() - bottom;
    if (wanted.top() - delta < top)
        delta = wanted.top() - top;
    // Never past the field's own top: with too little room, the field wins over its action.
    if (field.top() - delta < top)
        delta = field.top() - top;
    return scale > 0 ? delta / scale : 0;
}

KioskInputConfig KioskKeyboardControl::configOf(QQuickItem *field)
{
    KioskInputConfig config;
    if (!field)
        return config;
    config.hints = Qt::InputMethodHints(field->inputMethodQuery(Qt::ImHints).toInt());
    config.enterKey = Qt::EnterKeyType(field->inputMethodQuery(Qt::ImEnterKeyType).toInt());
    const auto *hints =
        qobject_cast<KioskKeyboardHints *>(qmlAttachedPropertiesObject<KioskKeyboardControl>(field, false));
    config.noKeyboard = (hints && hints->noKeyboard()) || !isTextField(field);
    return config;
}

double KioskKeyboardControl::heightFor(QSizeF window)
{
    return std::clamp(window.height() * heightShare, minHeight, maxHeight);
}

KioskKeyboardControl::KioskKeyboardControl(QObject *parent) : QObject(parent) {}

KioskKeyboardControl::~KioskKeyboardControl()
{
    disconnectClient();
    unregisterFromWindow();
}

KioskKeyboardHints *KioskKeyboardControl::qmlAttachedProperties(QObject *object)
{
    return new KioskKeyboardHints(object);
}

void KioskKeyboardControl::setWindow(QQuickWindow *window)
{
    if (window == _window)
        return;
    unregisterFromWindow();
    _window = window;
    _windowObject = window;
    if (_window) {
        _window->installEventFilter(this);
        KeyHub::forWindow(_window)->add(this, [this](QKeyEvent *event) {
            onHardwareKey(event);
            return KeyHub::Verdict::Pass;
        });
        _windowConnections << connect(_window, &QQuickWindow::activeFocusItemChanged, this,
                                      &KioskKeyboardControl::onActiveFocusItemChanged)
                           << connect(_window, &QWindow::heightChanged, this, &KioskKeyboardControl::updateHeight)
                           << connect(_window, &QWindow::widthChanged, this, &KioskKeyboardControl::updateHeight);
    }
    emit windowChanged();
    if (_window)
        onActiveFocusItemChanged();
    else if (_client)
        detach(_client);
    updateHeight();
}

void KioskKeyboardControl::unregisterFromWindow()
{
    if (!_window)
        return;
    for (const auto &c : std::as_const(_windowConnections))
        disconnect(c);
    _windowConnections.clear();
    _window->removeEventFilter(this);
    _windowObject = nullptr;
    if (KeyHub *hub = _window->findChild<KeyHub *>(QString(), Qt::FindDirectChildrenOnly))
        hub->remove(this);
}

KioskEditingValue KioskKeyboardControl::value() const
{
    if (!_client)
        return {};
    KioskEditingValue v;
    v.text = _client->inputMethodQuery(Qt::ImSurroundingText).toString();
    const QVariant anchor = _client->inputMethodQuery(Qt::ImAnchorPosition);
    const QVariant cursor = _client->inputMethodQuery(Qt::ImCursorPosition);
    v.selectionBase = anchor.isValid() ? anchor.toInt() : -1;
    v.selectionExtent = cursor.isValid() ? cursor.toInt() : -1;
    return v;
}

void KioskKeyboardControl::attach(QQuickItem *client)
{
    if (client == _client)
        return;
    disconnectClient();
    _client = client;
    if (client)
        _lastField = client;
    connectClient();
    emit clientChanged();
    updateConfig();
    // When the keyboard goes down the page grows: what scrolls the field keeps it in place.
    for (QQuickItem *up = client ? client->parentItem() : nullptr; up; up = up->parentItem())
        ScrollRoom::of(up);
    if (_visible)
        scheduleReveal();
}

void KioskKeyboardControl::detach(QQuickItem *client)
{
    if (!_client || client != _client)
        return;
    disconnectClient();
    _client = nullptr;
    emit clientChanged();
    setVisible(false);
}

void KioskKeyboardControl::updateConfig()
{
    if (_client)
        configure(configOf(_client));
}

void KioskKeyboardControl::configure(const KioskInputConfig &config)
{
    const Setup s = setupFor(config);
    if (s.layout != _layout) {
        _layout = s.layout;
        emit layoutChanged();
    }
    if (s.upperCaseOnly != _upperCaseOnly) {
        _upperCaseOnly = s.upperCaseOnly;
        emit upperCaseOnlyChanged();
    }
    if (s.actionLabel != _actionLabel) {
        _actionLabel = s.actionLabel;
        emit actionLabelChanged();
    }
    _wantsNoKeyboard = s.wantsNoKeyboard;
    if (_wantsNoKeyboard)
        setVisible(false);
}

void KioskKeyboardControl::show()
{
    if (!_client)
        return;
    // The action key's type is read again: the field reports no change of it.
    updateConfig();
    if (!_wantsNoKeyboard)
        setVisible(true);
}

void KioskKeyboardControl::hide()
{
    setVisible(false);
}

void KioskKeyboardControl::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    // The page grows as the keyboard goes (and the frame may give back room it took): what
    // the driver was working on stays where the finger saw it.
    const QPointer<QQuickItem> held = visible ? nullptr : _lastField;
    const double heldY = held ? held->mapToScene(QPointF(0, 0)).y() : 0;
    _visible = visible;
    emit visibleChanged();
    updateHeight();
    if (held)
        keepInPlace(held, heldY);
    if (_visible)
        scheduleReveal();
}

void KioskKeyboardControl::keepInPlace(QQuickItem *item, double sceneY)
{
    // The layout follows the keyboard's height at once (anchors and bindings).
    const double moved = item->mapToScene(QPointF(0, 0)).y() - sceneY;
    if (std::abs(moved) < 0.5)
        return;
    for (QQuickItem *flick = item->parentItem(); flick; flick = flick->parentItem()) {
        if (!flick->inherits("QQuickFlickable") || flick->height() <= 0)
            continue;
        const double scale = flick->mapRectToScene(QRectF(0, 0, 1, flick->height())).height() / flick->height();
        const double minY = flick->property("originY").toDouble() - flick->property("topMargin").toDouble();
        const double contentY = flick->property("contentY").toDouble();
        // The area keeps room at its end for this (ScrollRoom).
        ScrollRoom::of(flick);
        flick->setProperty("contentY", std::max(minY, contentY + moved / scale));
        return;
    }
}

void KioskKeyboardControl::updateHeight()
{
    const double h = (_visible && _window) ? heightFor(_window->size()) : 0;
    if (h == _keyboardHeight)
        return;
    _keyboardHeight = h;
    emit keyboardHeightChanged();
    if (_visible)
        scheduleReveal();
}

void KioskKeyboardControl::onActiveFocusItemChanged()
{
    QQuickItem *item = _window ? _window->activeFocusItem() : nullptr;
    if (item == _client)
        return;
    if (isTextField(item)) {
        // Moving from one field to the next keeps the panel up; focus alone never brings
        // it up, only a press on the field does (after the press is delivered).
        attach(item);
        const auto *hints =
            qobject_cast<KioskKeyboardHints *>(qmlAttachedPropertiesObject<KioskKeyboardControl>(item, false));
        if (item == _pressedField) {
            QTimer::singleShot(0, this, &KioskKeyboardControl::showForPress);
        } else if (hints && hints->showOnFocus()) {
            QTimer::singleShot(0, this, [this, field = QPointer<QQuickItem>(item)] {
                if (field && field == _client)
                    show();
            });
        }
    } else if (_client) {
        detach(_client);
    }
}

void KioskKeyboardControl::connectClient()
{
    if (!_client)
        return;
    QQuickItem *c = _client;
    // The pointer is already cleared when the field is destroyed.
    _clientConnections << connect(c, &QObject::destroyed, this, [this] {
        disconnectClient();
        _client = nullptr;
        emit clientChanged();
        setVisible(false);
    });
    const QMetaMethod update = metaObject()->method(metaObject()->indexOfMethod("updateConfig()"));
    // Text items announce hint and read-only changes under these names.
    for (const char *signal : {"inputMethodHintsChanged()", "readOnlyChanged(bool)", "readOnlyChanged()"}) {
        const int index = c->metaObject()->indexOfSignal(signal);
        if (index >= 0)
            _clientConnections << connect(c, c->metaObject()->method(index), this, update);
    }
    if (auto *hints = qobject_cast<KioskKeyboardHints *>(qmlAttachedPropertiesObject<KioskKeyboardControl>(c, false)))
        _clientConnections << connect(hints, &KioskKeyboardHints::noKeyboardChanged, this,
                                      &KioskKeyboardControl::updateConfig);
}

void KioskKeyboardControl::disconnectClient()
{
    for (const auto &c : std::as_const(_clientConnections))
        disconnect(c);
    _clientConnections.clear();
}

void KioskKeyboardControl::insert(const QString &text)
{
    if (!_client || text.isEmpty())
        return;
    typeEdit(KioskEditing::insert(value(), text));
}

void KioskKeyboardControl::backspace()
{
    if (!_client)
        return;
    typeEdit(KioskEditing::backspace(value()));
}

void KioskKeyboardControl::clear()
{
    if (!_client)
        return;
    // Select-all and Backspace as typed empty the whole field; what a multi-line field
    // reports as its text is only the current paragraph.
    sendKey(Qt::Key_A, Qt::ControlModifier, QString(QChar(0x01)));
    sendKey(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
}

void KioskKeyboardControl::submit()
{
    if (!_client)
        return;
    const QPointer<QQuickItem> field = _client;
    const bool done = _actionLabel == QLatin1String("Done");
    sendKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // "Done" on a field that stays where it is: the driver has finished typing.
    if (done && field && field == _client)
        hide();
}

void KioskKeyboardControl::typeEdit(const KioskEdit &edit)
{
    if (!_client || !edit.changesText())
        return;
    // A selection the field has is replaced by the key itself. Without one, the field's own
    // Backspace removes a single code point: a cluster of several is selected first so that
    // it goes whole.
    const KioskEditing::Range current = KioskEditing::selectionOf(value());
    if (current.start == current.end && edit.inserted.isEmpty() && edit.to - edit.from > 1)
        selectRange(edit.from, edit.to);
    if (edit.inserted.isEmpty()) {
        sendKey(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        return;
    }
    int key = Qt::Key_unknown;
    const QChar first = edit.inserted.at(0);
    if (edit.inserted.size() == 1 && first.unicode() >= 0x20 && first.unicode() < 0x7f)
        key = first.toUpper().unicode(); // Qt's key codes of ASCII characters are their capitals
    sendKey(key, Qt::NoModifier, edit.inserted);
}

void KioskKeyboardControl::selectRange(int from, int to)
{
    if (!_client)
        return;
    // Anchor at from, caret at to, in the offsets the field reported.
    const QList<QInputMethodEvent::Attribute> attributes{
        QInputMethodEvent::Attribute(QInputMethodEvent::Selection, from, to - from)};
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(_client, &event);
}

void KioskKeyboardControl::sendKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        if (!_client)
            return; // the press may have closed the field (Enter on a dialog)
        QKeyEvent event(type, key, modifiers, text);
        // Through the window, so the key takes the usual path (the field, then its parents),
        // past the hardware-key handlers.
        if (_window && _window->activeFocusItem() == _client)
            KeyHub::forWindow(_window)->sendUnhooked(&event);
        else
            QCoreApplication::sendEvent(_client, &event);
    }
}

void KioskKeyboardControl::onHardwareKey(QKeyEvent *event)
{
    if (!_visible || event->type() != QEvent::KeyPress)
        return;
    // Typed characters hide the keyboard; Shift, arrows, Enter or Backspace do not.
    const QList<uint> codePoints = event->text().toUcs4();
    if (std::any_of(codePoints.begin(), codePoints.end(), [](uint c) { return QChar::isPrint(char32_t(c)); }))
        hide();
}

bool KioskKeyboardControl::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on a field brings the keyboard up once the field has taken the focus: a plain
    // text input takes it on the press, a text field of the controls only on the release (so
    // a drag can still scroll the page). The press marks the field; the focus it takes while
    // the tap lasts shows the keyboard (see onActiveFocusItemChanged), and the end of the tap
    // forgets the mark. Shown at once, the panel could appear under the finger.
    // (The event type comes first: a window being torn down still sends events here.)
    const QEvent::Type type = event->type();
    const bool begins = type == QEvent::MouseButtonPress || type == QEvent::TouchBegin;
    const bool ends = type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd || type == QEvent::TouchCancel;
    if ((!begins && !ends) || watched != _windowObject || !_window)
        return false;
    if (ends) {
        if (_pressedField)
            QTimer::singleShot(0, this, &KioskKeyboardControl::showForPress);
        return false;
    }
    const auto *pointer = static_cast<QPointerEvent *>(event);
    if (pointer->points().isEmpty())
        return false;
    QQuickItem *target = pressTargetAt(_window->contentItem(), pointer->points().first().scenePosition());
    _pressedField = isTextField(target) ? target : nullptr;
    return false;
}

void KioskKeyboardControl::showForPress()
{
    // Once the tap is delivered it has done its part: a field that did not take the focus
    // with it gets no keyboard from a later focus in code.
    const bool onClient = _pressedField && _pressedField == _client;
    _pressedField = nullptr;
    if (onClient)
        show();
}

void KioskKeyboardControl::scheduleReveal()
{
    AfterFrame::run(_window, this, [this] { revealClient(); });
}

void KioskKeyboardControl::revealClient()
{
    if (!_visible || !_client || !_window)
        return;
    QQuickItem *field = _client;
    QQuickItem *action = actionItemOf(field);
    const double keyboardTop = _window->height() - _keyboardHeight;
    auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    // From the nearest Flickable outwards, until the field and its action are in view.
    for (QQuickItem *flick = field->parentItem(); flick; flick = flick->parentItem()) {
        if (!flick->inherits("QQuickFlickable") || flick->height() <= 0)
            continue;
        const QRectF view = sceneRect(flick);
        const double scale = view.height() / flick->height();
        // An action outside this flickable (a bar below it) is not its to scroll.
        const bool actionInside = action && flick->isAncestorOf(action);
        const double delta =
            revealDelta(sceneRect(field), actionInside ? sceneRect(action) : QRectF(), view, keyboardTop, scale);
        if (std::abs(delta * scale) < 0.5)
            continue;
        const double originY = flick->property("originY").toDouble();
        const double minY = originY - flick->property("topMargin").toDouble();
        const double maxY = std::max(minY, originY + flick->property("contentHeight").toDouble() +
                                               flick->property("bottomMargin").toDouble() - flick->height());
        const double contentY = flick->property("contentY").toDouble();
        const double target = std::clamp(contentY + delta, minY, maxY);
        if (target != contentY)
            flick->setProperty("contentY", target);
    }
}
