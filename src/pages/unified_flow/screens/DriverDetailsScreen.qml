// The driver-details step's view; the rules are DriverDetailsScreenState's.
import QtQuick
import Kiosk

Item {
    id: view
    objectName: "driverDetailsScreen"
    required property DriverDetailsScreenState step

    HeaderWidget {
        id: header
        title: view.step.title
        underlineWidth: view.step.underlineWidth
    }

    Flickable {
        id: scroller
        objectName: "driverDetailsScroller"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: bar.top }
        clip: true
        contentWidth: width
        contentHeight: sectionLoader.height + 24 + 16 + 24
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Loader {
            id: sectionLoader
            x: 24
            y: 24 + 16
            width: scroller.width - 48
            sourceComponent: view.step.isPassengerVehicle ? passengerSection : lookupSection
        }
    }

    Component {
        id: passengerSection
        PassengerVehicleSection {
            section: view.step.passengerSection
        }
    }

    Component {
        id: lookupSection
        DriverLookupSection {
            section: view.step.lookupSection
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: view.step
    }
}
