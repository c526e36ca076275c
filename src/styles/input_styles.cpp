// The shared decoration of the kiosk's entry fields.
#include "input_styles.h"

InputDecoration InputStyles::inputField(const QString &hint)
{
    InputDecoration d;
    d.hintText = hint;
    if (hint.isEmpty())
        d.errorText = requiredText;
    return d;
}
