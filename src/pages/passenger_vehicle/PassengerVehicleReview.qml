// The passenger vehicle's review page: the frame with the red out-gate mark and the
// driver panel in place of the movement details; the rules are PassengerVehicleReviewState's.
import QtQuick
import Kiosk

ReviewFrame {
    id: page
    objectName: "passengerVehicleReview"
    showMovementDetails: false
    controller: PassengerVehicleReviewState { id: review }

    readonly property var map: review.reviewMap

    Text {
        objectName: "outgateLabel"
        visible: review.isOutgate
        text: "OUT-GATE"
        color: KioskPalette.brandRed
        font.pixelSize: 22
        font.weight: Font.Bold
    }

    Column {
        objectName: "driverPanel"
        width: parent.width
        spacing: 16

        ReviewSectionTitle {
            width: parent.width
            text: "Driver Information"
        }

        Row {
            width: parent.width
            spacing: 32
            readonly property real columnWidth: (width - spacing) / 2

            Column {
                width: parent.columnWidth
                ReviewDetailRow { objectName: "firstNameRow"; width: parent.width; label: "First Name"; rawValue: page.map.firstName }
                ReviewDetailRow { objectName: "lastNameRow"; width: parent.width; label: "Last Name"; rawValue: page.map.lastName }
                ReviewDetailRow { objectName: "licenceRow"; width: parent.width; label: "Driver License"; rawValue: page.map.driverLicenseNumber }
            }
            Column {
                width: parent.columnWidth
                ReviewDetailRow { objectName: "companyRow"; width: parent.width; label: "Company"; rawValue: page.map.transportationCompany }
                ReviewDetailRow { objectName: "plateRow"; width: parent.width; label: "License Plate"; rawValue: page.map.licensePlate }
                ReviewDetailRow {
                    objectName: "noteRow"
                    width: parent.width
                    visible: review.showsNote
                    label: "Note"
                    rawValue: page.map.note
                }
            }
        }
    }
}
