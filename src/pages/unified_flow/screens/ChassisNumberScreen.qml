// The chassis-number step's view; the rules are ChassisNumberScreenState's.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "chassisNumberScreen"
    required property ChassisNumberScreenState step
    readonly property string language: step.app.language
    function tr(key) { return Translations.getTranslation(key, view.language) }

    ChassisStepPage {
        anchors.fill: parent
        step: view.step
        title: view.tr("chassis_number")
        subtitle: view.tr("enter_chassis_number")
        label: view.tr("chassis_number")
        hint: view.tr("enter_chassis_number")
        // This step's tip has always been English.
        removeTip: "Remove"
        addText: view.tr("add_chassis")
    }
}
