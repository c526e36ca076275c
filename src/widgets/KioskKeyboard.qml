// The on-screen keyboard's key panel: the letter keyboard, or the digit pad with or
// without the point. Every key acts through the control it is given.
import QtQuick
import Kiosk

Rectangle {
    id: keyboard
    objectName: "kioskKeyboard"
    property KioskKeyboardControl control
    // On each time the panel is made, that is each time the keyboard comes up.
    property bool shift: true
    readonly property alias backspaceRepeat: repeat
    // Keys held down now: the host keeps the panel until the last is let go.
    property int keysHeld: 0

    readonly property bool capitals: control && (control.upperCaseOnly || shift)
    readonly property bool numberPad: control && control.layout !== KioskKeyboardControl.Letters

    color: "#E4E9F0"

    // Touches between the keys stop here and never reach the page below.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: "#A9B2BE"
    }

    KeyRepeat {
        id: repeat
        objectName: "backspaceRepeat"
        onTriggered: keyboard.control.backspace()
    }
    Connections {
        target: keyboard.control
        function onVisibleChanged() {
            if (!keyboard.control.visible)
                repeat.release()
        }
    }
    Component.onDestruction: repeat.release()

    function charKey(t) { return { kind: "char", name: t, text: t, flex: 10 } }
    function gap(flex) { return { kind: "gap", name: "gap", flex: flex } }
    function chars(list) { return list.split("").map(charKey) }
    readonly property var backspaceKey: ({ kind: "backspace", name: "backspace", icon: "\ue14a", label: "Backspace" })
    readonly property var hideKey: ({ kind: "function", name: "hide", icon: "\ue31a", label: "Hide keyboard" })
    readonly property var clearKey: ({ kind: "function", name: "CLEAR", text: "CLEAR", textSize: 16 })
    readonly property var actionKey: ({ kind: "action", name: "action" })
    function sized(k, flex) { return Object.assign({ flex: flex }, k) }

    readonly property var letterRows: [
        chars("1234567890").concat([sized(backspaceKey, 15)]),
        [gap(5)].concat(chars("QWERTYUIOP"), [gap(10)]),
        [gap(8)].concat(chars("ASDFGHJKL"), [gap(17)]),
        [gap(12)].concat(chars("ZXCVBNM-."), [gap(13)]),
        control && control.upperCaseOnly
            ? [sized(hideKey, 15), { kind: "char", name: "SPACE", text: "SPACE", textSize: 18, flex: 70 },
               sized(clearKey, 10), sized(actionKey, 20)]
            : [sized(hideKey, 15), { kind: "function", name: "shift", textSize: 20, flex: 15 },
               { kind: "char", name: "SPACE", text: "SPACE", textSize: 18, flex: 55 },
               sized(clearKey, 10), sized(actionKey, 20)]
    ]
    readonly property var numberRows: [
        chars("123").concat([sized(backspaceKey, 10)]),
        chars("456").concat([sized(clearKey, 10)]),
        chars("789").concat([sized(hideKey, 10)]),
        [control && control.layout === KioskKeyboardControl.Decimal ? charKey(".") : gap(10),
         charKey("0"), gap(10), sized(actionKey, 10)]
    ]

    function faceText(k) {
        if (k.name === "shift")
            return shift ? "abc" : "ABC"
        if (k.kind === "action")
            return control ? control.actionLabel : ""
        if (k.kind === "char" && k.name.length === 1)
            return capitals ? k.text : k.text.toLowerCase()
        return k.text || ""
    }

    function fire(k) {
        switch (k.name) {
        case "SPACE": control.insert(" "); break
        case "CLEAR": control.clear(); break
        case "hide": control.dismiss(); break
        case "shift": shift = !shift; break
        case "action": control.submit(); break
        default:
            // The letter case is taken at the moment of the touch.
            control.insert(capitals ? k.text : k.text.toLowerCase())
        }
    }

    Column {
        id: rows
        objectName: "keyRows"
        readonly property var model: keyboard.numberPad ? keyboard.numberRows : keyboard.letterRows
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 7
        width: Math.min(keyboard.width - 12, keyboard.numberPad ? 640 : 1280)
        height: keyboard.height - 13

        Repeater {
            model: rows.model
            delegate: Row {
                id: row
                required property var modelData
                readonly property real totalFlex: modelData.reduce((sum, k) => sum + k.flex, 0)
                width: rows.width
                height: rows.height / rows.model.length

                Repeater {
                    model: row.modelData
                    delegate: Item {
                        id: slot
                        required property var modelData
                        objectName: modelData.kind === "gap" ? "gap" : "key_" + modelData.name
                        width: row.width * modelData.flex / row.totalFlex
                        height: row.height

                        KioskKeyboardKey {
                            objectName: "face_" + slot.modelData.name
                            anchors.fill: parent
                            visible: slot.modelData.kind !== "gap"
                            enabled: visible
                            kind: slot.modelData.kind
                            text: keyboard.faceText(slot.modelData)
                            icon: slot.modelData.icon || ""
                            label: slot.modelData.label || (slot.modelData.kind === "action" ? text : "")
                            textSize: slot.modelData.textSize || (slot.modelData.kind === "action" ? 22 : 28)
                            onFired: if (kind !== "backspace") keyboard.fire(slot.modelData)
                            // Whether this key is counted in keysHeld: counted at the touch before
                            // the key acts, so the hide key's own action does not take the panel,
                            // and the key under the finger, out of the window.
                            property bool held: false
                            Component.onDestruction: if (held) keyboard.keysHeld -= 1
                            onTouched: (down) => {
                                if (held === down)
                                    return
                                held = down
                                keyboard.keysHeld += down ? 1 : -1
                                if (kind !== "backspace")
                                    return
                                if (down)
                                    repeat.press()
                                else
                                    repeat.release()
                            }
                        }
                    }
                }
            }
        }
    }
}
