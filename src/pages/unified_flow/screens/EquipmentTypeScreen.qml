// The equipment-type step's view; the rules are EquipmentTypeScreenState's.
import QtQuick
import Kiosk

TypeChoicePage {
    objectName: "equipmentTypeScreen"
    title: "Select Equipment Type"
    underlineWidth: 250
    labelPixelSize: 16
    subtitlePixelSize: 11
}
