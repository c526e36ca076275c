// The entry field of the equipment steps: the kit's KioskTextField with one of the input
// presets (InputPreset.LettersDigits, ...), which filters what is typed or pasted, keeps
// the caret and upper-cases last. Digits get the digit pad.
import QtQuick
import Kiosk

KioskTextField {
    id: field
    property alias preset: presetFormatter.preset

    // A little taller than the kit's field, so it stays a comfortable touch target
    // where the canvas is scaled down (1280 x 720).
    decoration: {
        const d = InputStyles.inputField(hint)
        d.paddingTop = 16
        d.paddingBottom = 16
        return d
    }

    PresetFormatter {
        id: presetFormatter
    }
    formatters: [presetFormatter]
    upperCase: true
    inputMethodHints: presetFormatter.inputHints
}
