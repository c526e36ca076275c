// The layout of a choice step: the title, the row of cards spread evenly (scrolling when
// the window is too small) and the flow's bar.
import QtQuick
import Kiosk

Item {
    id: page
    required property TypeChoiceStep step
    property string title
    property real underlineWidth: 200
    property int labelPixelSize: 18
    property int subtitlePixelSize: 12

    HeaderWidget {
        id: header
        title: page.title
        underlineWidth: page.underlineWidth
    }

    Flickable {
        id: scroller
        objectName: "choiceScroller"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: bar.top }
        clip: true
        contentWidth: width
        contentHeight: cards.height + 80
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Row {
            id: cards
            y: 40
            readonly property real gap: Math.max(0, (scroller.width - page.step.cards.length * 250) / (page.step.cards.length + 1))
            x: gap
            spacing: gap

            Repeater {
                model: page.step.cards
                delegate: TypeChoiceCard {
                    required property var modelData
                    objectName: "card_" + modelData.choice
                    label: modelData.label
                    subtitle: modelData.subtitle
                    image: modelData.image
                    fallbackIcon: modelData.fallbackIcon
                    fallbackOutlined: modelData.fallbackOutlined
                    selected: page.step.selectedChoice === modelData.choice
                    labelPixelSize: page.labelPixelSize
                    subtitlePixelSize: page.subtitlePixelSize
                    onTapped: page.step.choose(modelData.choice)
                }
            }
        }
    }

    FlowNavigationButtons {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        step: page.step
    }
}
