// The input rules of the equipment steps' fields.
#include "input_presets.h"

namespace InputPresets {

QString allowPattern(Preset preset)
{
    // ASCII ranges: "\d" and letter classes would let other scripts' digits and letters in.
    switch (preset) {
    case UpperText:
        return QString();
    case LettersDigits:
        return QStringLiteral("[A-Za-z0-9]");
    case LettersDigitsHyphen:
        return QStringLiteral("[A-Za-z0-9-]");
    case LettersDigitsComma:
        return QStringLiteral("[A-Za-z0-9, ]");
    case Digits:
        return QStringLiteral("[0-9]");
    }
    return QString();
}

int inputHints(Preset preset)
{
    return preset == Digits ? int(Qt::ImhDigitsOnly) : int(Qt::ImhNone);
}

} // namespace InputPresets

PresetFormatter::PresetFormatter(QObject *parent) : FilteringTextFormatter(parent)
{
    setAllow(InputPresets::allowPattern(_preset));
}

void PresetFormatter::setPreset(InputPresets::Preset preset)
{
    if (preset == _preset)
        return;
    _preset = preset;
    setAllow(InputPresets::allowPattern(preset));
    Q_EMIT presetChanged();
}
