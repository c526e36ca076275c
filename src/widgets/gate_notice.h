// What a full-screen gate notice says: its colour, icon, title and message. Drawn by
// GateNoticeCard.qml; made by the gate's outcome handlers.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>

// The icons a gate notice can carry, from the Material Icons font.
enum class GateNoticeIcon {
    checkCircle,         // the arm is opening
    warning,             // a gate did not open, a lookup failed
    info,                // already scanned
    swapHoriz,           // meant for the other kiosk
    buildCircleOutlined, // gate unavailable
    cancel,              // not valid
    badge                // a card was read, nothing to do at the gate
};

class GateNotice
{
    Q_GADGET
    QML_VALUE_TYPE(gateNotice)
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(QString iconGlyph READ iconGlyph CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(int messageFontSize READ messageFontSize CONSTANT)

public:
    // The four notice colours.
    static constexpr QRgb green = 0xFF008000; // the arm is opening
    static constexpr QRgb blue = 0xFF106BB4;  // a card was read, nothing to do at the gate
    static constexpr QRgb amber = 0xFFDA860A; // cannot open this gate now, or a gate did not open
    static constexpr QRgb red = 0xFFD1120C;   // the pass or card is not valid

    GateNotice() = default;
    GateNotice(QRgb color, GateNoticeIcon icon, QString title, QString message, int messageFontSize);

    QColor color() const { return QColor::fromRgba(_color); }
    GateNoticeIcon icon() const { return _icon; }
    QString iconGlyph() const { return glyphOf(_icon); }
    QString title() const { return _title; }
    QString message() const { return _message; }
    int messageFontSize() const { return _messageFontSize; }

    // The character of icon in the icon font.
    static QString glyphOf(GateNoticeIcon icon);

    bool operator==(const GateNotice &other) const = default;

private:
    QRgb _color = 0;
    GateNoticeIcon _icon = GateNoticeIcon::info;
    QString _title;
    QString _message;
    int _messageFontSize = 30;
};
