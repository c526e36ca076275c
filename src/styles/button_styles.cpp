// The kiosk's shared button styles.
#include "button_styles.h"
#include "kiosk_palette.h"

namespace {
constexpr QRgb darkGrey = 0xFF383838;
constexpr QRgb outlineRed = 0xFFC70731;

// The paddings come in the order left, top, right, bottom. Font weight and radius are not set here
// and keep the struct's defaults.
ButtonStyle style(QColor text, QColor fill, QColor border, qreal borderWidth, qreal left, qreal top, qreal right,
                  qreal bottom, int pixelSize)
{
    ButtonStyle s;
    s.textColor = text;
    s.fill = fill;
    s.borderColor = border;
    s.borderWidth = borderWidth;
    s.paddingLeft = left;
    s.paddingTop = top;
    s.paddingRight = right;
    s.paddingBottom = bottom;
    s.fontPixelSize = pixelSize;
    return s;
}
} // namespace

const ButtonStyle &ButtonStyles::mainButton()
{
    static const ButtonStyle s = style(Qt::white, KioskPalette::brandRedDark(), Qt::transparent, 0, 45, 17, 20, 17, 18);
    return s;
}

const ButtonStyle &ButtonStyles::mainButtonSubmit()
{
    static const ButtonStyle s = style(Qt::white, KioskPalette::brandRedDark(), Qt::transparent, 0, 45, 17, 45, 17, 18);
    return s;
}

const ButtonStyle &ButtonStyles::actionButton()
{
    static const ButtonStyle s = style(QColor(darkGrey), themeFill, QColor(darkGrey), 1.5, 45, 17, 45, 17, 18);
    return s;
}

ButtonStyle ButtonStyles::getCustomOutlineButton()
{
    return style(QColor(outlineRed), themeFill, QColor(outlineRed), 1.5, 25, 15, 25, 15, 14);
}
