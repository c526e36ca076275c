// The transportation-company field's view: its label with the red mark and the mode icon,
// and the pick list or the free-text field; the rules are TransportationCompanyFieldState's.
import QtQuick
import Kiosk

Column {
    id: part
    objectName: "transportationCompanyField"
    required property TransportationCompanyFieldState company
    // The decoration of the field for a hint; a screen may give its own.
    property var decorationFor: hint => part.company.fieldDecoration(hint)
    property bool required: true
    property int labelSize: 13
    readonly property color red: KioskPalette.brandRed

    spacing: 8

    Row {
        spacing: 8
        Row {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: part.company.label
                font.pixelSize: part.labelSize
                font.weight: Font.DemiBold
                color: KioskPalette.textPrimary
            }
            Text {
                visible: part.required
                text: " *"
                font.pixelSize: part.labelSize
                font.weight: Font.DemiBold
                color: part.red
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "companyModeIcon"
            text: part.company.freeTextMode ? Icons.list : Icons.edit
            font.family: Icons.family
            font.pixelSize: 20
            color: KioskPalette.textTertiary
            // A finger-sized target around the small icon.
            MouseArea {
                objectName: "companyModeToggle"
                anchors.centerIn: parent
                width: 56
                height: 56
                onClicked: part.company.toggleMode()
            }
        }
    }

    // One field at a time, so the pick list's search never sees the free text.
    Loader {
        width: part.width
        sourceComponent: part.company.freeTextMode ? freeTextField : pickList
    }

    Component {
        id: pickList
        SearchableDropdown {
            objectName: "companyDropdown"
            controller: part.company.controller
            items: part.company.companyEntries
            itemLabel: entry => entry ? entry.label : ""
            itemSearchText: entry => entry ? entry.name : ""
            hintText: part.company.listHint
            field.decoration: part.decorationFor(part.company.listHint)
            onSelected: entry => part.company.chooseCompany(entry.index)
            onClear: part.company.clearCompany()
        }
    }

    Component {
        id: freeTextField
        KioskTextField {
            objectName: "companyFreeText"
            controller: part.company.controller
            hint: part.company.freeTextHint
            decoration: part.decorationFor(part.company.freeTextHint)
            errorText: part.company.errorText
        }
    }
}
