// The bobtail chassis step's view; the rules are BobtailIngateScreenState's.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "bobtailIngateScreen"
    required property BobtailIngateScreenState step
    readonly property string language: step.app.language
    function tr(key) { return Translations.getTranslation(key, view.language) }

    ChassisStepPage {
        anchors.fill: parent
        step: view.step
        title: view.tr("bobtail_chassis")
        subtitle: view.tr("bobtail_chassis_optional_hint")
        note: view.tr("bobtail_chassis_info")
        label: view.tr("chassis_number")
        optionalText: view.tr("optional")
        hint: view.tr("enter_chassis_number")
        removeTip: view.tr("remove")
        addText: view.tr("add_chassis")
        fieldIcon: true
    }
}
