// The on-screen keyboard's control: follows the window's focused text field and its input
// hints, chooses the key panel, letter case and action key, and types the panel's keys
// into the field as real key events, so the field's length limit, validator and
// formatters apply as they do to a hardware keyboard.
#pragma once

#include "kiosk_editing.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <qqmlintegration.h>

class QKeyEvent;

// Attached to a text field as KioskKeyboardControl.noKeyboard: true, the field gets no
// on-screen keyboard (a hidden field that catches a card reader's keystrokes). A separate
// hint because none of Qt's fits: ImhHiddenText marks an obscured field, and a PIN field is
// obscured yet wants its digit pad.
// KioskKeyboardControl.actionItem names what the driver taps next for the field (its
// lookup button, the next field): it is brought above the keyboard together with the field.
// KioskKeyboardControl.showOnFocus: true brings the keyboard up as soon as the field takes the
// focus, for a dialog that exists only to be typed into (the PIN); other fields wait for a press.
class KioskKeyboardHints : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool noKeyboard READ noKeyboard WRITE setNoKeyboard NOTIFY noKeyboardChanged)
    Q_PROPERTY(QQuickItem *actionItem READ actionItem WRITE setActionItem NOTIFY actionItemChanged)
    Q_PROPERTY(bool showOnFocus READ showOnFocus WRITE setShowOnFocus NOTIFY showOnFocusChanged)

public:
    explicit KioskKeyboardHints(QObject *parent) : QObject(parent) {}
    bool noKeyboard() const { return _noKeyboard; }
    void setNoKeyboard(bool on);
    QQuickItem *actionItem() const { return _actionItem; }
    void setActionItem(QQuickItem *item);
    bool showOnFocus() const { return _showOnFocus; }
    void setShowOnFocus(bool on);

Q_SIGNALS:
    void noKeyboardChanged();
    void actionItemChanged();
    void showOnFocusChanged();

private:
    bool _noKeyboard = false;
    bool _showOnFocus = false;
    QPointer<QQuickItem> _actionItem;
};

// What a field tells about the input it wants.
struct KioskInputConfig
{
    Qt::InputMethodHints hints;
    Qt::EnterKeyType enterKey = Qt::EnterKeyDefault;
    bool noKeyboard = false; // marked for no keyboard, or not editable
};

class KioskKeyboardControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(KioskKeyboardHints)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(KioskKeyboardLayout layout READ layout NOTIFY layoutChanged)
    Q_PROPERTY(bool upperCaseOnly READ upperCaseOnly NOTIFY upperCaseOnlyChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY actionLabelChanged)
    Q_PROPERTY(QQuickItem *client READ client NOTIFY clientChanged)
    Q_PROPERTY(double keyboardHeight READ keyboardHeight NOTIFY keyboardHeightChanged)

public:
    enum KioskKeyboardLayout { Letters, Digits, Decimal };
    Q_ENUM(KioskKeyboardLayout)

    // The keyboard takes this share of the window's height, within these bounds.
    static constexpr double heightShare = 0.4;
    static constexpr double minHeight = 260;
    static constexpr double maxHeight = 420;
    // Space kept between a revealed field and the keyboard, in window pixels.
    static constexpr double revealMargin = 16;

    struct Setup
    {
        KioskKeyboardLayout layout = Letters;
        bool upperCaseOnly = false;
        QString actionLabel;
        bool wantsNoKeyboard = false;
    };
    // The panel, letter case and action key for a field's configuration.
    static Setup setupFor(const KioskInputConfig &config);
    // The configuration a text item reports through its input method queries.
    static KioskInputConfig configOf(QQuickItem *field);
    // An item that takes text input (TextInput, TextField, TextEdit, TextArea).
    static bool isTextField(QQuickItem *item);
    // The item a press at the scene point goes to first: the topmost visible, enabled item
    // under it that takes presses; nullptr when none does.
    static QQuickItem *pressTargetAt(QQuickItem *root, QPointF scenePoint);
    // The field's action item (see KioskKeyboardHints); without one, the next field of the
    // focus chain when it lies beside or below; nullptr for none.
    static QQuickItem *actionItemOf(QQuickItem *field);
    // How far (in the flickable's own pixels, positive: content up) the flickable must
    // scroll so that the field, and below or beside it its action, lie within the view and
    // above the limit, all given in scene pixels. A field taller than the room shows its top.
    static double revealDelta(QRectF field, QRectF action, QRectF view, double limit, double scale);
    // The keyboard's height for a window size.
    static double heightFor(QSizeF window);

    explicit KioskKeyboardControl(QObject *parent = nullptr);
    ~KioskKeyboardControl() override;

    static KioskKeyboardHints *qmlAttachedProperties(QObject *object);

    // Setting the window registers the control with it: it follows that window's focused
    // field and watches its hardware keys. Null unregisters.
    QQuickWindow *window() const { return _window; }
    void setWindow(QQuickWindow *window);

    bool isVisible() const { return _visible; }
    KioskKeyboardLayout layout() const { return _layout; }
    bool upperCaseOnly() const { return _upperCaseOnly; }
    QString actionLabel() const { return _actionLabel; }
    QQuickItem *client() const { return _client; }
    double keyboardHeight() const { return _keyboardHeight; }

    // What the attached field holds now, as it reports it.
    KioskEditingValue value() const;

    // A field starts editing (it got the focus) / stops editing. Detaching a field that is
    // not the attached one changes nothing. The keyboard comes up for a field only when the
    // driver presses on it, never for focus given in code (a dialog or a list closing).
    Q_INVOKABLE void attach(QQuickItem *client);
    Q_INVOKABLE void detach(QQuickItem *client);
    // The attached field changed its hints: configure from them again.
    Q_INVOKABLE void updateConfig();
    // Shows the keyboard when a field wanting one is attached.
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();

    // The panel's operations.
    Q_INVOKABLE void insert(const QString &text);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void dismiss() { hide(); }

Q_SIGNALS:
    void windowChanged();
    void visibleChanged();
    void layoutChanged();
    void upperCaseOnlyChanged();
    void actionLabelChanged();
    void clientChanged();
    void keyboardHeightChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void unregisterFromWindow();
    void configure(const KioskInputConfig &config);
    void setVisible(bool visible);
    void updateHeight();
    void onActiveFocusItemChanged();
    void onHardwareKey(QKeyEvent *event);
    void connectClient();
    void disconnectClient();
    // Types an edit into the field: selects the range it replaces when that is not the
    // field's selection already, then sends the key that does it.
    void typeEdit(const KioskEdit &edit);
    void selectRange(int from, int to);
    void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString &text);
    void scheduleReveal();
    void revealClient();
    void showForPress();
    // Scrolls the item's area back so that the item is at sceneY again.
    static void keepInPlace(QQuickItem *item, double sceneY);

    QPointer<QQuickWindow> _window;
    QObject *_windowObject = nullptr; // compared only: the window may be half torn down
    QList<QMetaObject::Connection> _windowConnections;
    QPointer<QQuickItem> _client;
    // The field last attached: when the keyboard goes down, it stays where it was.
    QPointer<QQuickItem> _lastField;
    // The field the press of the tap under way landed on; forgotten once the tap is delivered.
    QPointer<QQuickItem> _pressedField;
    QList<QMetaObject::Connection> _clientConnections;
    bool _visible = false;
    KioskKeyboardLayout _layout = Letters;
    bool _upperCaseOnly = true;
    QString _actionLabel = QStringLiteral("Done");
    bool _wantsNoKeyboard = false;
    double _keyboardHeight = 0;
};
