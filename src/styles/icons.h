// The Material icons the kiosk draws, as glyphs of the system's "Material Icons" font.
#pragma once

#include "fonts.h"

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

// Gives QML the icons as constant properties, each a one-character string that turns into a
// picture when drawn in the matching font. A property read goes to a static getter, which passes a
// fixed code to glyph(); family alone takes another path and asks Fonts for the font's name. The
// class holds no state of its own, so C++ can call the getters without an instance. A text that
// draws an icon needs both halves, the glyph and family, since the codes carry no meaning in an
// ordinary text font. A new icon needs a Q_PROPERTY line and its getter.
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString info READ info CONSTANT)
    Q_PROPERTY(QString warning READ warning CONSTANT)
    Q_PROPERTY(QString error READ error CONSTANT)
    Q_PROPERTY(QString checkCircle READ checkCircle CONSTANT)
    Q_PROPERTY(QString arrowForward READ arrowForward CONSTANT)
    Q_PROPERTY(QString arrowDropDown READ arrowDropDown CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    Q_PROPERTY(QString localShipping READ localShipping CONSTANT)
    Q_PROPERTY(QString exitToApp READ exitToApp CONSTANT)
    Q_PROPERTY(QString fastForward READ fastForward CONSTANT)
    Q_PROPERTY(QString personAdd READ personAdd CONSTANT)
    Q_PROPERTY(QString print READ print CONSTANT)
    Q_PROPERTY(QString check READ check CONSTANT)
    Q_PROPERTY(QString locationCity READ locationCity CONSTANT)
    Q_PROPERTY(QString warehouse READ warehouse CONSTANT)
    Q_PROPERTY(QString business READ business CONSTANT)
    Q_PROPERTY(QString lock READ lock CONSTANT)
    Q_PROPERTY(QString adminPanelSettings READ adminPanelSettings CONSTANT)
    Q_PROPERTY(QString powerSettingsNew READ powerSettingsNew CONSTANT)
    Q_PROPERTY(QString refresh READ refresh CONSTANT)
    Q_PROPERTY(QString place READ place CONSTANT)
    Q_PROPERTY(QString arrowBack READ arrowBack CONSTANT)
    Q_PROPERTY(QString skipNext READ skipNext CONSTANT)
    // The trailer-hitch drawing of the chassis steps (Material's "rv_hookup").
    Q_PROPERTY(QString trailerHitch READ trailerHitch CONSTANT)
    Q_PROPERTY(QString add READ add CONSTANT)
    Q_PROPERTY(QString removeCircleOutline READ removeCircleOutline CONSTANT)
    Q_PROPERTY(QString search READ search CONSTANT)
    Q_PROPERTY(QString fireTruck READ fireTruck CONSTANT)
    Q_PROPERTY(QString directionsCar READ directionsCar CONSTANT)
    Q_PROPERTY(QString inventory2 READ inventory2 CONSTANT)
    Q_PROPERTY(QString rvHookup READ rvHookup CONSTANT)
    // The bin of "delete" ("delete" itself is a C++ keyword).
    Q_PROPERTY(QString deleteItem READ deleteItem CONSTANT)
    Q_PROPERTY(QString addCircleOutline READ addCircleOutline CONSTANT)
    Q_PROPERTY(QString contactless READ contactless CONSTANT)
    Q_PROPERTY(QString hourglassEmpty READ hourglassEmpty CONSTANT)
    Q_PROPERTY(QString touchApp READ touchApp CONSTANT)
    Q_PROPERTY(QString thumbUp READ thumbUp CONSTANT)
    Q_PROPERTY(QString thumbDown READ thumbDown CONSTANT)
    Q_PROPERTY(QString edit READ edit CONSTANT)
    Q_PROPERTY(QString list READ list CONSTANT)
    Q_PROPERTY(QString personSearch READ personSearch CONSTANT)
    Q_PROPERTY(QString person READ person CONSTANT)
    Q_PROPERTY(QString badge READ badge CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QString creditCard READ creditCard CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString receipt READ receipt CONSTANT)
    Q_PROPERTY(QString brokenImage READ brokenImage CONSTANT)
    Q_PROPERTY(QString insertDriveFile READ insertDriveFile CONSTANT)
    Q_PROPERTY(QString pictureAsPdf READ pictureAsPdf CONSTANT)
    Q_PROPERTY(QString printDisabled READ printDisabled CONSTANT)

public:
    using QObject::QObject;

    // C++ callers get a fresh answer on each call, but QML sees a CONSTANT property: it has no
    // change signal, so a binding that has read the name is not told of a later one.
    // Fonts::install() therefore has to run before the first QML text reads family, or that text
    // stays on the system's font name.
    static QString family() { return Fonts::iconFamily(); }
    // The code is the icon's place in the font and has to match the font that family() names. A
    // code that font lacks can draw an empty box, and nothing here reports it.
    static QString info() { return glyph(0xe88e); }
    static QString warning() { return glyph(0xe002); }
    // U+E000 is the first code of Unicode's private use area, which runs to U+F8FF. The codes in
    // this list lie inside it, so none of them clashes with a real letter.
    static QString error() { return glyph(0xe000); }
    static QString checkCircle() { return glyph(0xe86c); }
    static QString arrowForward() { return glyph(0xe5c8); }
    static QString arrowDropDown() { return glyph(0xe5c5); }
    static QString cancel() { return glyph(0xe5c9); }
    static QString localShipping() { return glyph(0xe558); }
    static QString exitToApp() { return glyph(0xe879); }
    static QString fastForward() { return glyph(0xe01f); }
    static QString personAdd() { return glyph(0xe7fe); }
    static QString print() { return glyph(0xe8ad); }
    static QString check() { return glyph(0xe5ca); }
    static QString locationCity() { return glyph(0xe7f1); }
    static QString warehouse() { return glyph(0xebb8); }
    static QString business() { return glyph(0xe0af); }
    static QString lock() { return glyph(0xe897); }
    static QString adminPanelSettings() { return glyph(0xef3d); }
    static QString powerSettingsNew() { return glyph(0xe8ac); }
    static QString refresh() { return glyph(0xe5d5); }
    static QString place() { return glyph(0xe55f); }
    static QString arrowBack() { return glyph(0xe5c4); }
    static QString skipNext() { return glyph(0xe044); }
    // Shares its code with rvHookup(), so both names draw the same picture. To change the chassis
    // steps alone, change the code here only.
    static QString trailerHitch() { return glyph(0xe642); }
    static QString add() { return glyph(0xe145); }
    static QString removeCircleOutline() { return glyph(0xe15d); }
    static QString search() { return glyph(0xe8b6); }
    // The highest code in the list, 13 places below the end of the private use area.
    static QString fireTruck() { return glyph(0xf8f2); }
    static QString directionsCar() { return glyph(0xe531); }
    static QString inventory2() { return glyph(0xe1a1); }
    static QString rvHookup() { return glyph(0xe642); }
    static QString deleteItem() { return glyph(0xe872); }
    static QString addCircleOutline() { return glyph(0xe148); }
    static QString contactless() { return glyph(0xea71); }
    static QString hourglassEmpty() { return glyph(0xe88b); }
    static QString touchApp() { return glyph(0xe913); }
    // Up is 0xe8dc and down is 0xe8db, so a slip of one digit shows the opposite thumb.
    static QString thumbUp() { return glyph(0xe8dc); }
    static QString thumbDown() { return glyph(0xe8db); }
    static QString edit() { return glyph(0xe3c9); }
    static QString list() { return glyph(0xe896); }
    static QString personSearch() { return glyph(0xf106); }
    static QString person() { return glyph(0xe7fd); }
    static QString badge() { return glyph(0xea67); }
    static QString phone() { return glyph(0xe0cd); }
    static QString creditCard() { return glyph(0xe870); }
    static QString description() { return glyph(0xe873); }
    static QString receipt() { return glyph(0xe8b0); }
    static QString brokenImage() { return glyph(0xe3ad); }
    static QString insertDriveFile() { return glyph(0xe24d); }
    static QString pictureAsPdf() { return glyph(0xe415); }
    static QString printDisabled() { return glyph(0xe9cf); }

private:
    // Makes a string of exactly one UTF-16 unit: 0xe88e gives a QString of length 1. A char16_t
    // ends at 0xffff, so an icon with a higher code cannot pass through here; it would need a
    // surrogate pair.
    static QString glyph(char16_t code) { return QString(QChar(code)); }
};
