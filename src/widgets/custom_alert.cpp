// The kiosk's one alert dialog.
#include "custom_alert.h"

#include "dialog_host.h"
#include "icons.h"
#include "log.h"

#include <QHash>
#include <QQmlEngine>
#include <cmath>

namespace {

// Opens alerts through DialogHost and keeps the actions of each in a table keyed by dialog id.
// CustomAlert::open() makes sure the close handler is connected, opens the dialog and stores its
// actions. When the host reports that id closed, the handler removes the entry, reads the answer
// as a button index and runs the matching action. show() adds a wait that returns the index, and
// Alerts turns loosely typed QML arguments into the same call.
struct Pending
{
    QList<CustomAlert::Action> actions;
};

QHash<int, Pending> &pending()
{
    static QHash<int, Pending> p;
    return p;
}

// The index of the button an answer names, or -1 for any other answer.
int buttonIndex(const QVariant &answer, qsizetype count)
{
    switch (answer.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        break;
    default:
        return -1;
    }
    const double n = answer.toDouble();
    // With two buttons, 1.0 gives index 1, while 0.5, -1 and 2 give -1.
    if (!std::isfinite(n) || n != std::floor(n) || n < 0 || n >= double(count))
        return -1;
    return int(n);
}

void watchHost()
{
    // The static's initialiser runs on the first call only, so a single connection serves all
    // alerts.
    static const bool connected = [] {
        QObject::connect(DialogHost::instance(), &DialogHost::closed, DialogHost::instance(),
                         [](int id, const QVariant &answer) {
                             auto it = pending().find(id);
                             // An id without an entry is not a waiting alert, so its answer is
                             // ignored.
                             if (it == pending().end())
                                 return;
                             // Taken out before it runs: the action runs once and after
                             // the dialog is gone, even when it opens another alert.
                             const QList<CustomAlert::Action> actions = it->actions;
                             pending().erase(it);
                             const int i = buttonIndex(answer, actions.size());
                             // An empty action is allowed: its button just closes the alert.
                             if (i >= 0 && actions.at(i))
                                 actions.at(i)();
                         });
        return true;
    }();
    Q_UNUSED(connected);
}

} // namespace

QColor CustomAlert::colorOf(AlertType type)
{
    switch (type) {
    case AlertType::info:
        return QColor(0xFF106BB4);
    case AlertType::warning:
        return QColor(0xFFDA860A);
    case AlertType::error:
        return QColor(0xFFD1120C);
    case AlertType::success:
        return QColor(0xFF008000);
    }
    // Reached only by a value outside the enumerators, such as one cast from an int; it looks like
    // info.
    return QColor(0xFF106BB4);
}

QString CustomAlert::iconOf(AlertType type)
{
    switch (type) {
    case AlertType::info:
        return Icons::info();
    case AlertType::warning:
        return Icons::warning();
    case AlertType::error:
        return Icons::error();
    case AlertType::success:
        return Icons::checkCircle();
    }
    return Icons::info();
}

QString CustomAlert::nameOf(AlertType type)
{
    switch (type) {
    case AlertType::info:
        return QStringLiteral("info");
    case AlertType::warning:
        return QStringLiteral("warning");
    case AlertType::error:
        return QStringLiteral("error");
    case AlertType::success:
        return QStringLiteral("success");
    }
    return QStringLiteral("info");
}

std::optional<AlertType> CustomAlert::typeNamed(const QString &name)
{
    // The match is exact, so "Warning" with a capital gives nullopt.
    for (AlertType t : {AlertType::info, AlertType::warning, AlertType::error, AlertType::success})
        if (nameOf(t) == name)
            return t;
    return std::nullopt;
}

int CustomAlert::open(AlertType type, QString message, QStringList buttonTexts, QList<Action> actions, bool dismissible)
{
    // A mismatch is only logged. With three buttons and two actions, the third button runs
    // nothing, yet show() still returns 2, because it checks against the number of buttons.
    if (actions.size() != buttonTexts.size())
        qCWarning(lcUi) << "Alert with" << buttonTexts.size() << "buttons but" << actions.size() << "actions";
    watchHost();
    const QVariantMap properties{{QStringLiteral("type"), int(type)},
                                 {QStringLiteral("message"), message},
                                 {QStringLiteral("buttonTexts"), buttonTexts},
                                 {QStringLiteral("dismissible"), dismissible}};
    const int id = DialogHost::instance()->open(viewUrl, properties, DialogHost::DialogLayer);
    pending().insert(id, Pending{std::move(actions)});
    return id;
}

QCoro::Task<int> CustomAlert::show(AlertType type, QString message, QStringList buttonTexts, QList<Action> actions,
                                   bool dismissible)
{
    // Counted first, because buttonTexts is moved from in the next statement.
    const qsizetype count = buttonTexts.size();
    const int id = open(type, std::move(message), std::move(buttonTexts), std::move(actions), dismissible);
    const QVariant answer = co_await DialogHost::instance()->waitFor(id);
    co_return buttonIndex(answer, count);
}

int CustomAlert::pendingCount()
{
    return int(pending().size());
}

Alerts *Alerts::instance()
{
    static Alerts *a = [] {
        auto *o = new Alerts;
        // The object has no parent, so without this the QML engine could take ownership and delete
        // what the static pointer still holds.
        QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
        return o;
    }();
    return a;
}

int Alerts::open(const QVariant &type, const QString &message, const QStringList &buttonTexts, const QJSValue &actions,
                 bool dismissible)
{
    AlertType kind = AlertType::info;
    if (type.metaType().id() == QMetaType::QString) {
        const auto named = CustomAlert::typeNamed(type.toString());
        if (!named)
            qCWarning(lcUi).noquote() << "Unknown alert kind" << type.toString() << "shown as info";
        kind = named.value_or(AlertType::info);
    } else {
        bool ok = false;
        const int index = type.toInt(&ok);
        // The range check relies on info being the first enumerator and success the last; a new
        // kind must go between them.
        if (ok && index >= int(AlertType::info) && index <= int(AlertType::success))
            kind = AlertType(index);
        else
            qCWarning(lcUi) << "Unknown alert kind" << type << "shown as info";
    }
    QList<CustomAlert::Action> list;
    // Anything but an array counts as no actions; the alert still opens.
    const int n = actions.isArray() ? actions.property(QStringLiteral("length")).toInt() : 0;
    for (int i = 0; i < n; ++i) {
        const QJSValue fn = actions.property(quint32(i));
        // The lambda keeps its own copy of fn, so the function stays reachable until the alert
        // closes.
        list.append([fn]() mutable {
            // Checked at the press, not while building the list, so an entry that is no function
            // keeps its place: in [null, f] the second button still runs f.
            if (!fn.isCallable())
                return;
            const QJSValue result = fn.call();
            // An exception thrown by the script comes back as an error value; it is logged and
            // goes no further.
            if (result.isError())
                qCWarning(lcUi).noquote() << "Alert action failed:" << result.toString();
        });
    }
    return CustomAlert::open(kind, message, buttonTexts, std::move(list), dismissible);
}

QColor Alerts::colorOf(int type) const
{
    // Brought into range before the cast, with the same fallback to info as in open().
    if (type < int(AlertType::info) || type > int(AlertType::success))
        type = int(AlertType::info);
    return CustomAlert::colorOf(AlertType(type));
}

QString Alerts::iconOf(int type) const
{
    if (type < int(AlertType::info) || type > int(AlertType::success))
        type = int(AlertType::info);
    return CustomAlert::iconOf(AlertType(type));
}
