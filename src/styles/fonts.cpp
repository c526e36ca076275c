// The kiosk's fonts.
#include "fonts.h"

#include "log.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>

namespace {
QString gIconFamily = QStringLiteral("Material Icons");

// Scripts Poppins lacks and the system font that draws each.
struct ScriptFont
{
    QChar::Script script;
    QFontDatabase::WritingSystem writingSystem;
    const char *family;
};
constexpr ScriptFont scriptFonts[] = {
    {QChar::Script_Gurmukhi, QFontDatabase::Gurmukhi, "Noto Sans Gurmukhi"},
};

QtMessageHandler gPreviousHandler = nullptr;

void probeFilter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && Fonts::isCoveredScriptProbe(message))
        return;
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

quint16 u16(const QByteArray &data, qsizetype at)
{
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

void put16(QByteArray &data, quint16 value)
{
    data.append(char(value >> 8));
    data.append(char(value & 0xff));
}

void put32(QByteArray &data, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}
} // namespace

namespace Fonts {

QByteArray withFamilyName(const QByteArray &font, const QString &family)
{
    // The table directory: 12 bytes, then 16 per table (tag, checksum, offset, length).
    if (font.size() < 12)
        return {};
    const int tables = u16(font, 4);
    qsizetype record = -1;
    for (int i = 0; i < tables; ++i) {
        const qsizetype at = 12 + 16 * qsizetype(i);
        if (at + 16 > font.size())
            return {};
        if (font.mid(at, 4) == "name")
            record = at;
    }
    if (record < 0)
        return {};
    // A name table of Windows Unicode names only: family, style, full and PostScript name.
    const QList<std::pair<quint16, QString>> names = {
        {1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, QString(family).remove(QLatin1Char(' '))}};
    QByteArray strings;
    QByteArray table;
    put16(table, 0);
    put16(table, quint16(names.size()));
    put16(table, quint16(6 + 12 * names.size()));
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (const QChar c : text)
            put16(utf16, c.unicode());
        for (const quint16 field :
             {quint16(3), quint16(1), quint16(0x409), id, quint16(utf16.size()), quint16(strings.size())})
            put16(table, field);
        strings += utf16;
    }
    table += strings;
    // Appended at the end, four-byte aligned; the directory entry points at it.
    QByteArray out = font;
    while (out.size() % 4)
        out.append('\0');
    put32(out, record + 8, quint32(out.size()));
    put32(out, record + 12, quint32(table.size()));
    out += table;
    return out;
}

QString iconFamily()
{
    return gIconFamily;
}

QStringList install()
{
    QStringList families;
    QDirIterator it(QStringLiteral(":/assets/fonts"), {"*.ttf", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(it.next());
        if (id >= 0)
            families << QFontDatabase::applicationFontFamilies(id);
    }
    // The icons' TrueType copy under a family of its own: the system lists a WOFF2 copy of
    // the same family too, which font matching prefers and which costs a decompression (on
    // two threads) at the first icon drawn.
    QFile icons(QString::fromLatin1(iconFontFile));
    if (icons.open(QIODevice::ReadOnly)) {
        const QByteArray renamed = withFamilyName(icons.readAll(), QString::fromLatin1(privateIconFamily));
        const int id = renamed.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(renamed);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(privateIconFamily))) {
            gIconFamily = QString::fromLatin1(privateIconFamily);
            families << gIconFamily;
        }
    }
    families.removeDuplicates();
    if (!families.contains(QLatin1String(family)))
        qCWarning(lcUi) << "Poppins is not in the resources (run the setup script); using the system font";
    // Gurmukhi and other scripts Poppins lacks come from the system's Noto fonts, also for
    // a text that names Poppins alone.
    QStringList fallbacks;
    for (const ScriptFont &f : scriptFonts)
        fallbacks << QString::fromLatin1(f.family);
    fallbacks << QStringLiteral("Noto Sans");
    QFont::insertSubstitutions(QString::fromLatin1(family), fallbacks);
    QFont font(QString::fromLatin1(family));
    font.setFamilies(QStringList{QString::fromLatin1(family)} + fallbacks);
    QGuiApplication::setFont(font);
    return families;
}

bool isCoveredScriptProbe(const QString &message)
{
    static const QRegularExpression probe(QRegularExpression::anchoredPattern(
        QStringLiteral("\\s*OpenType support missing for \"(.*)\", script (\\d+)")));
    const QRegularExpressionMatch m = probe.match(message);
    if (!m.hasMatch() || m.captured(1) != QLatin1String(family))
        return false;
    const int script = m.captured(2).toInt();
    for (const ScriptFont &f : scriptFonts)
        if (int(f.script) == script)
            return QFontDatabase::families(f.writingSystem).contains(QLatin1String(f.family));
    return false;
}

void quietCoveredScriptProbes()
{
    static bool installed = false;
    if (!std::exchange(installed, true))
        gPreviousHandler = qInstallMessageHandler(probeFilter);
}

} // namespace Fonts
