// Text forms of review values.
#include "review_texts.h"

#include "movement_details.h"

// Both functions build on MovementDetails::displayText; display() hands its result on, while
// detail() puts a dash in place of null, undefined and blank values.
QString ReviewTexts::display(const QJsonValue &value)
{
    return MovementDetails::displayText(value);
}

QString ReviewTexts::detail(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("-");
    const QString text = MovementDetails::displayText(value);
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}
