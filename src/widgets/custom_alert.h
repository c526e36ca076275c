// The kiosk's one alert dialog: a message under a picture of its kind and a row of
// buttons, each of which closes the dialog and then runs its own action.
#pragma once

#include <QColor>
#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <qqmlintegration.h>

class QQmlEngine;
class QJSEngine;

// The kind of an alert, in this order; it sets the picture and the colours.
enum class AlertType { info, warning, error, success };

class CustomAlert
{
public:
    using Action = std::function<void()>;

    static inline const QUrl viewUrl = QUrl(QStringLiteral("qrc:/Kiosk/widgets/CustomAlert.qml"));

    static QColor colorOf(AlertType type);
    // The Material icon glyph of the kind.
    static QString iconOf(AlertType type);
    static QString nameOf(AlertType type);
    static std::optional<AlertType> typeNamed(const QString &name);

    // Opens the alert as a modal dialog of the dialog host. Pressing button i closes the
    // dialog and then runs actions[i], once. With dismissible, a tap beside the dialog
    // closes it without running anything. Returns the dialog id.
    static int open(AlertType type, QString message, QStringList buttonTexts, QList<Action> actions = {},
                    bool dismissible = false);

    // Opens the alert and waits until it closes: the index of the button pressed (its
    // action has run by then), or -1 when the dialog closed otherwise.
    static QCoro::Task<int> show(AlertType type, QString message, QStringList buttonTexts, QList<Action> actions = {},
                                 bool dismissible = false);

    // The actions of the alerts that are open (tests).
    static int pendingCount();
};

// QML access to the alert: Alerts.open("warning", text, ["Reset", "Cancel"], [reset, () => {}]).
class Alerts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Alerts *instance();
    static Alerts *create(QQmlEngine *, QJSEngine *) { return instance(); }

    // type: the kind's name ("info", "warning", "error", "success") or its index;
    // actions: one function per button text, by position. Returns the dialog id.
    Q_INVOKABLE int open(const QVariant &type, const QString &message, const QStringList &buttonTexts,
                         const QJSValue &actions = QJSValue(), bool dismissible = false);

    // The kind's colour and icon glyph, by index (for the view).
    Q_INVOKABLE QColor colorOf(int type) const;
    Q_INVOKABLE QString iconOf(int type) const;

private:
    // Private: QML must take instance() rather than construct its own.
    Alerts() = default;
};
