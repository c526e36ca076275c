// The entry field of the equipment steps: the kit's KioskTextField with one of the input
// presets (InputPreset.LettersDigits, ...), which filters what is typed or pasted, keeps
// the caret and upper-cases last. Digits get the digit pad.
import QtQuick
import Kiosk

KioskTextField {
    id: field
    property alias preset: presetFormatter.preset

    PresetFormatter {
        id: presetFormatter
    }
    formatters: [presetFormatter]
    upperCase: true
    inputMethodHints: presetFormatter.inputHints
}
