// The vehicle-type step's view; the rules are VehicleTypeScreenState's.
import QtQuick
import Kiosk

TypeChoicePage {
    objectName: "vehicleTypeScreen"
    title: "Select Vehicle Type"
    underlineWidth: 230
    labelPixelSize: 18
    subtitlePixelSize: 12
}
