// The input rules of the equipment steps' fields, as presets of the kit's filtering
// formatter. Every preset upper-cases last (after its filter), so a character is tested as
// typed and the field keeps capitals.
//
// In a view use StepTextField (a KioskTextField with a preset):
//     StepTextField { preset: InputPreset.LettersDigits; controller: model.number }
// or put the formatter into any KioskTextField by hand:
//     KioskTextField { formatters: [PresetFormatter { preset: InputPreset.Digits }]; upperCase: true }
#pragma once

#include "text_formatters.h"

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

namespace InputPresets {
Q_NAMESPACE
QML_NAMED_ELEMENT(InputPreset)

enum Preset {
    // Anything, upper-cased (seal numbers).
    UpperText,
    // Letters a-z, A-Z and digits (container, trailer and chassis numbers).
    LettersDigits,
    // The same and "-" (plates, truck numbers).
    LettersDigitsHyphen,
    // The same as LettersDigits and "," and the blank (several seal numbers in one text).
    LettersDigitsComma,
    // Digits 0-9 only, with the digit pad (weights).
    Digits,
};
Q_ENUM_NS(Preset)

// The one-character pattern a preset keeps; empty: every character.
QString allowPattern(Preset preset);
// The on-screen keyboard hints of a preset (Qt::ImhDigitsOnly for Digits).
int inputHints(Preset preset);

} // namespace InputPresets

// The filtering formatter of a preset.
class PresetFormatter : public FilteringTextFormatter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InputPresets::Preset preset READ preset WRITE setPreset NOTIFY presetChanged)
    Q_PROPERTY(int inputHints READ inputHints NOTIFY presetChanged)

public:
    explicit PresetFormatter(QObject *parent = nullptr);

    InputPresets::Preset preset() const { return _preset; }
    void setPreset(InputPresets::Preset preset);
    int inputHints() const { return InputPresets::inputHints(_preset); }

Q_SIGNALS:
    void presetChanged();

private:
    InputPresets::Preset _preset = InputPresets::UpperText;
};
