// The Material icons the kiosk draws, as glyphs of the system's "Material Icons" font.
#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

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

public:
    using QObject::QObject;

    static QString family() { return QStringLiteral("Material Icons"); }
    static QString info() { return glyph(0xe88e); }
    static QString warning() { return glyph(0xe002); }
    static QString error() { return glyph(0xe000); }
    static QString checkCircle() { return glyph(0xe86c); }
    static QString arrowForward() { return glyph(0xe5c8); }
    static QString arrowDropDown() { return glyph(0xe5c5); }
    static QString cancel() { return glyph(0xe5c9); }

private:
    static QString glyph(char16_t code) { return QString(QChar(code)); }
};
