// The shared decoration of the kiosk's entry fields.
#pragma once

#include "kiosk_palette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>

// What an entry field draws around its text: an outlined box, the hint and, when set,
// the error text under the box.
struct InputDecoration
{
    Q_GADGET
    QML_VALUE_TYPE(inputDecoration)
    Q_PROPERTY(QString hintText MEMBER hintText)
    Q_PROPERTY(QString errorText MEMBER errorText)
    Q_PROPERTY(qreal borderRadius MEMBER borderRadius)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(QColor focusedBorderColor MEMBER focusedBorderColor)
    Q_PROPERTY(QColor errorColor MEMBER errorColor)
    Q_PROPERTY(QColor hintColor MEMBER hintColor)
    Q_PROPERTY(qreal paddingLeft MEMBER paddingLeft)
    Q_PROPERTY(qreal paddingTop MEMBER paddingTop)
    Q_PROPERTY(qreal paddingRight MEMBER paddingRight)
    Q_PROPERTY(qreal paddingBottom MEMBER paddingBottom)

public:
    QString hintText;
    QString errorText;
    qreal borderRadius = 8;
    qreal borderWidth = 2;
    QColor borderColor = KioskPalette::textHint();
    // The kiosk's accent red marks the focused field.
    QColor focusedBorderColor = KioskPalette::brandRed();
    QColor errorColor = QColor(0xFFD32F2F);
    QColor hintColor = KioskPalette::textHint();
    qreal paddingLeft = 16;
    qreal paddingTop = 12;
    qreal paddingRight = 16;
    qreal paddingBottom = 12;

    bool operator==(const InputDecoration &) const = default;
};

class InputStyles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QString requiredText = QStringLiteral("This field is required");

    using QObject::QObject;

    // The decoration of an entry field with this hint; an empty hint marks the field as
    // in error with "This field is required".
    Q_INVOKABLE static InputDecoration inputField(const QString &hint);
};
