// The kiosk's colours by role: one place for the brand red and the greys of text and lines.
#pragma once

#include <QColor>
#include <QObject>
#include <qqmlintegration.h>

// The views read these as the KioskPalette singleton (KioskPalette.brandRed), C++ calls the
// same functions. Not "Palette": in a view that name stays QtQuick's own palette type.
class KioskPalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor brandRed READ brandRed CONSTANT)
    Q_PROPERTY(QColor brandRedDark READ brandRedDark CONSTANT)
    Q_PROPERTY(QColor brandRedTint READ brandRedTint CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary READ textTertiary CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
    Q_PROPERTY(QColor textHint READ textHint CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor successTint READ successTint CONSTANT)

public:
    using QObject::QObject;

    // The accent: marks, chosen items, the focused field, forward actions' outlines.
    static QColor brandRed() { return QColor(0xFFBD1826); }
    // The fill of the main buttons and the receipts' band.
    static QColor brandRedDark() { return QColor(0xFFB6111F); }
    // A pale wash of the accent behind an icon or a notice.
    static QColor brandRedTint() { return QColor(0xFFFDECEE); }

    // Titles and values.
    static QColor textPrimary() { return QColor(0xFF212121); }
    // Labels and body text.
    static QColor textSecondary() { return QColor(0xFF424242); }
    // Captions and the quieter labels.
    static QColor textTertiary() { return QColor(0xFF616161); }
    // Subtitles and the icons inside fields.
    static QColor textMuted() { return QColor(0xFF757575); }
    // A field's hint and its resting outline; what is switched off.
    static QColor textHint() { return QColor(0xFF9E9E9E); }

    // Thin lines between rows and the edges of cards; a disabled button's fill.
    static QColor divider() { return QColor(0xFFE0E0E0); }
    // The outline of what can be tapped.
    static QColor border() { return QColor(0xFFBDBDBD); }
    // The light grey behind cards and lists.
    static QColor surface() { return QColor(0xFFFAFAFA); }

    // Done, accepted, found.
    static QColor success() { return QColor(0xFF2E7D32); }
    static QColor successTint() { return QColor(0xFFE8F5E9); }
};
