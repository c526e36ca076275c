// Text rules of the equipment steps.
#include "equipment_texts.h"

#include "json_text_form.h"
#include "json_util.h"

#include <QJsonArray>
#include <QJsonObject>

namespace EquipmentTexts {

// Takes the code out of a display text and the first reason out of a backend answer; both give the
// empty text when there is nothing to take.
QString extractCode(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // Only the presence of both brackets is tested. The cut is at the first "(", so "AB (C) (D)"
    // gives "AB", and a text that starts with "(" gives the empty text.
    if (trimmed.contains(QLatin1Char('(')) && trimmed.contains(QLatin1Char(')')))
        return trimmed.left(trimmed.indexOf(QLatin1Char('('))).trimmed();
    return trimmed;
}

QString firstErrorText(const QJsonValue &answer)
{
    const QJsonValue errors = answer.toObject().value(QStringLiteral("errors"));
    if (!errors.isArray() || errors.toArray().isEmpty())
        return QString();
    const QJsonValue first = errors.toArray().first();
    // The text form is tried first so that a string appears without JSON quotes; a value without
    // one is serialised.
    if (const std::optional<QString> text = Json::textForm(first))
        return *text;
    return QString::fromUtf8(Json::serialize(first));
}

} // namespace EquipmentTexts
