// The kiosk's shared button styles.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <qqmlintegration.h>

// How a button looks: text colour, fill, border, inner spacing and text size. Every
// style is a raised button with semi-bold text.
struct ButtonStyle
{
    Q_GADGET
    QML_VALUE_TYPE(buttonStyle)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(qreal paddingLeft MEMBER paddingLeft)
    Q_PROPERTY(qreal paddingTop MEMBER paddingTop)
    Q_PROPERTY(qreal paddingRight MEMBER paddingRight)
    Q_PROPERTY(qreal paddingBottom MEMBER paddingBottom)
    Q_PROPERTY(int fontPixelSize MEMBER fontPixelSize)
    Q_PROPERTY(int fontWeight MEMBER fontWeight)
    Q_PROPERTY(qreal radius MEMBER radius)

public:
    QColor textColor = Qt::white;
    QColor fill = Qt::white;
    QColor borderColor = Qt::transparent;
    qreal borderWidth = 0;
    qreal paddingLeft = 0;
    qreal paddingTop = 0;
    qreal paddingRight = 0;
    qreal paddingBottom = 0;
    int fontPixelSize = 18;
    int fontWeight = QFont::DemiBold;
    qreal radius = 20;

    bool operator==(const ButtonStyle &) const = default;
};

class ButtonStyles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ButtonStyle mainButton READ mainButton CONSTANT)
    Q_PROPERTY(ButtonStyle mainButtonSubmit READ mainButtonSubmit CONSTANT)
    Q_PROPERTY(ButtonStyle actionButton READ actionButton CONSTANT)

public:
    // The fill of the buttons that take the theme's.
    static inline const QColor themeFill = QColor(0xFFFFFFFF);

    using QObject::QObject;

    // Forward actions: white on dark red.
    static const ButtonStyle &mainButton();
    // The submit buttons of the review pages.
    static const ButtonStyle &mainButtonSubmit();
    // Secondary actions: dark grey text and border.
    static const ButtonStyle &actionButton();
    // A red outline style, made anew on each call.
    Q_INVOKABLE static ButtonStyle getCustomOutlineButton();
};
