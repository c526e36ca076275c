// Shows the open layers of the dialog host, bottom to top, over the page.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "dialogHostView"
    // Canvas pixels at the bottom taken by the on-screen keyboard: dialogs centre above them.
    property real bottomInset: 0

    Repeater {
        model: DialogHost
        delegate: FocusScope {
            id: layerItem
            required property int dialogId
            required property url source
            required property var component
            required property var properties
            required property int index
            anchors.fill: parent
            z: index

            // A layer is modal: touches never fall through to what lies below, unless its
            // content lets a press beside it go on (a pick list, which closes on it).
            MouseArea {
                anchors.fill: parent
                enabled: !(loader.item && loader.item.passesPressesBeside === true)
                hoverEnabled: true
                onWheel: wheel => wheel.accepted = true
            }

            Loader {
                id: loader
                anchors.fill: parent
                anchors.bottomMargin: view.bottomInset
                focus: true
                Component.onCompleted: {
                    if (layerItem.component) {
                        sourceComponent = layerItem.component
                    } else {
                        setSource(layerItem.source, layerItem.properties)
                    }
                }
                onLoaded: {
                    // The focus that comes into the layer goes on to its content.
                    item.focus = true
                    if (layerItem.component) {
                        for (const key in layerItem.properties) {
                            if (key in item)
                                item[key] = layerItem.properties[key]
                        }
                    }
                    DialogHost.itemReady(layerItem.dialogId, layerItem)
                }
            }
        }
    }
}
