// The equipment status codes.
#include "equipment_status.h"

namespace EquipmentStatus {

QString emptyCode()
{
    return QStringLiteral("EMPTY");
}

QString loadedCode()
{
    return QStringLiteral("LOADED");
}

QString fullCode()
{
    return QStringLiteral("FULL");
}

QStringList choices()
{
    return {loadedCode(), emptyCode()};
}

bool isEmpty(const QString &status)
{
    return status.trimmed().toUpper() == emptyCode();
}

// A stored " full " is trimmed and upper-cased to "FULL" and so counts as loaded; an empty text
// matches neither code.
bool isLoaded(const QString &status)
{
    const QString s = status.trimmed().toUpper();
    return s == loadedCode() || s == fullCode();
}

bool isKnown(const QString &status)
{
    return isEmpty(status) || isLoaded(status);
}

// Returns an entry of choices() rather than the stored text, so a view can compare the result
// directly with the offered list.
QString selectedChoice(const QString &status)
{
    if (isLoaded(status))
        return loadedCode();
    if (isEmpty(status))
        return emptyCode();
    return QString();
}

} // namespace EquipmentStatus
