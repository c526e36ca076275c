// Draws the step its host shows: makes the step's view with the step as `step`, and
// drops the old view when the host moves on (before the old step goes).
import QtQuick
import Kiosk

Item {
    id: root
    objectName: "flowStepHost"
    property FlowStepHostState host: null
    // The view of the step shown; null while the host shows nothing.
    property Item view: null

    function _show() {
        const step = root.host ? root.host.step : null
        if (root.view && root.view.step === step)
            return
        const old = root.view
        root.view = null
        if (old) {
            old.visible = false
            old.parent = null
            old.destroy()
        }
        if (!step)
            return
        const component = Qt.createComponent(root.host.viewUrl)
        if (component.status !== Component.Ready) {
            console.warn("The view of " + root.host.kindName + " cannot be made: " + component.errorString())
            return
        }
        root.view = component.createObject(root, { step: step, width: root.width, height: root.height })
        if (root.view)
            root.view.anchors.fill = root
    }

    onHostChanged: {
        if (root.host)
            root.host.attachView(root)
        root._show()
    }
    Component.onCompleted: {
        if (root.host)
            root.host.attachView(root)
        root._show()
    }

    Connections {
        target: root.host
        function onStepChanged() { root._show() }
    }
}
