// Small text rules the equipment steps share: the code inside a display text, and the
// reason a backend answer gives.
#pragma once

#include <QJsonValue>
#include <QString>

namespace EquipmentTexts {

// The code of a display text made of a code, " (", a name and ")" ("MRD (Meridian Ocean
// Lines)" gives "MRD"): the part before the first "(", trimmed, when the text holds both
// "(" and ")"; otherwise the text trimmed. A blank text gives the empty text.
QString extractCode(const QString &text);

// The first error of a backend answer as text: the first element of the answer's
// "errors" when that is a non-empty list. A text stays as it is, a number or truth value
// takes its text form, a map or list its compact JSON; null, a missing or empty list, or
// an answer that is not a map give the empty text.
QString firstErrorText(const QJsonValue &answer);

} // namespace EquipmentTexts
