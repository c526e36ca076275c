// The row of four numbered segments above the steps of the in-gate and out-gate flows.
// The rules are FlowStepIndicatorState's; this only draws and forwards taps.
import QtQuick
import Kiosk

Item {
    id: indicator
    objectName: "flowStepIndicator"
    property alias step: indicatorState.step
    property alias lastStep: indicatorState.lastStep
    readonly property alias state: indicatorState
    // The height of the frame it heads; a short frame (the keyboard is up) folds it away
    // until the next step.
    property alias frameHeight: indicatorState.frameHeight
    readonly property alias folded: indicatorState.folded
    // A completed segment was tapped: the step it leads to.
    signal goToStep(int step)

    readonly property color red: KioskPalette.brandRed
    readonly property color grey: KioskPalette.divider

    implicitHeight: 32 + 6 + 18 + 32

    FlowStepIndicatorState {
        id: indicatorState
        onGoToStep: step => indicator.goToStep(step)
    }

    Row {
        x: 40
        y: 16
        width: indicator.width - 80

        Repeater {
            model: indicatorState.segments
            delegate: Item {
                id: segment
                required property var modelData
                required property int index
                objectName: "segment_" + index
                width: parent.width / 4
                height: 32 + 6 + 18

                // The circle in the middle of its share; the lines before and after it meet
                // the neighbours' lines, so the circles stand evenly apart.
                readonly property real circleX: (width - 32) / 2
                Rectangle {
                    visible: segment.index > 0
                    x: 0
                    y: 16 - 1.5
                    width: segment.circleX
                    height: 3
                    color: segment.modelData.reached ? indicator.red : indicator.grey
                }
                Rectangle {
                    visible: segment.index < 3
                    x: segment.circleX + 32
                    y: 16 - 1.5
                    width: segment.width - x
                    height: 3
                    color: segment.index < indicatorState.currentSegment ? indicator.red : indicator.grey
                }

                // The current segment's soft glow: a spread ring fading outwards.
                Repeater {
                    model: segment.modelData.current ? [[8, 0.08], [5, 0.16], [2, 0.4]] : []
                    delegate: Rectangle {
                        required property var modelData
                        x: segment.circleX - modelData[0]
                        y: -modelData[0]
                        width: 32 + 2 * modelData[0]
                        height: width
                        radius: width / 2
                        color: Qt.alpha(KioskPalette.brandRed, modelData[1])
                    }
                }
                Rectangle {
                    objectName: "segmentCircle_" + segment.index
                    x: segment.circleX
                    width: 32
                    height: 32
                    radius: 16
                    color: segment.modelData.reached ? indicator.red : indicator.grey
                    Text {
                        objectName: "segmentMark_" + segment.index
                        anchors.centerIn: parent
                        text: segment.modelData.completed ? Icons.check : segment.modelData.number
                        font.family: segment.modelData.completed ? Icons.family : Qt.application.font.family
                        font.pixelSize: segment.modelData.completed ? 18 : 14
                        font.bold: !segment.modelData.completed
                        color: "white"
                    }
                }
                Text {
                    objectName: "segmentLabel_" + segment.index
                    x: segment.circleX + 16 - width / 2
                    y: 32 + 6
                    text: segment.modelData.label
                    font.pixelSize: 12
                    font.weight: segment.modelData.current ? Font.DemiBold : Font.Normal
                    color: segment.modelData.reached ? indicator.red : KioskPalette.textMuted
                }

                // The whole segment and the padding around it take the tap.
                MouseArea {
                    objectName: "segmentTap_" + segment.index
                    anchors.fill: parent
                    anchors.topMargin: -16
                    anchors.bottomMargin: -16
                    enabled: segment.modelData.completed
                    onClicked: indicatorState.tap(segment.index)
                }
            }
        }
    }
}
