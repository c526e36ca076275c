// The step line under the service tiles: back button, progress bar and forward button
// over "Step n of m", following the application state's page.
import QtQuick
import Kiosk

Column {
    id: progress
    objectName: "progressIndicatorWidget"
    // Run by the forward and the back button.
    property var onContinue: null
    property var onPrevious: null
    readonly property alias state: indicator

    spacing: 12

    ProgressIndicatorState {
        id: indicator
    }

    Item {
        width: progress.width
        height: Math.max(previousButton.implicitHeight, nextButton.implicitHeight)

        KioskButton {
            id: previousButton
            objectName: "progressPrevious"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            buttonStyle: ButtonStyles.actionButton
            text: Translations.getTranslation("previous", AppState.language)
            onClicked: if (progress.onPrevious) progress.onPrevious()
        }

        Rectangle {
            objectName: "progressTrack"
            anchors.centerIn: parent
            width: 300
            height: 10
            radius: 5
            color: KioskPalette.divider
            Rectangle {
                objectName: "progressFill"
                width: parent.width * indicator.fraction
                height: parent.height
                radius: 5
                color: KioskPalette.brandRed
            }
        }

        KioskButton {
            id: nextButton
            objectName: "progressContinue"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            buttonStyle: ButtonStyles.mainButton
            text: Translations.getTranslation("save_and_proceed", AppState.language)
            trailingIcon: Icons.arrowForward
            onClicked: if (progress.onContinue) progress.onContinue()
        }
    }

    Text {
        objectName: "progressStepText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: indicator.stepText
        color: "#555555"
        font.pixelSize: 16
    }
}
