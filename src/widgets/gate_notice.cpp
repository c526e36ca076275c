// What a gate notice says.
#include "gate_notice.h"

// Stores the parts of a notice and turns its icon into the one-character string that the view
// draws in the icon font.
GateNotice::GateNotice(QRgb color, GateNoticeIcon icon, QString title, QString message, int messageFontSize)
    : _color(color), _icon(icon), _title(std::move(title)), _message(std::move(message)),
      _messageFontSize(messageFontSize)
{
}

QString GateNotice::glyphOf(GateNoticeIcon icon)
{
    // Code points of the Material Icons font.
    char32_t code = 0xe88e;
    // Without a default case a compiler can warn about an icon that has no entry here. A value
    // outside the enumeration keeps the info glyph set above.
    switch (icon) {
    case GateNoticeIcon::checkCircle:
        code = 0xe86c;
        break;
    case GateNoticeIcon::warning:
        code = 0xe002;
        break;
    case GateNoticeIcon::info:
        code = 0xe88e;
        break;
    case GateNoticeIcon::swapHoriz:
        code = 0xe8d4;
        break;
    case GateNoticeIcon::buildCircleOutlined:
        code = 0xef48;
        break;
    case GateNoticeIcon::cancel:
        code = 0xe5c9;
        break;
    case GateNoticeIcon::badge:
        code = 0xea67;
        break;
    }
    // The length is given because code is a single character with no terminating zero.
    return QString::fromUcs4(&code, 1);
}
