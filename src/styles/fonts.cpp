// The kiosk's fonts.
#include "fonts.h"

#include "log.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace Fonts {

QStringList install()
{
    QStringList families;
    QDirIterator it(QStringLiteral(":/assets/fonts"), {"*.ttf", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(it.next());
        if (id >= 0)
            families << QFontDatabase::applicationFontFamilies(id);
    }
    // The icons' TrueType copy: the system also lists a WOFF2 one of the same family, which
    // costs a decompression (on two threads) at the first icon drawn.
    const int icons = QFontDatabase::addApplicationFont(QString::fromLatin1(iconFontFile));
    if (icons >= 0)
        families << QFontDatabase::applicationFontFamilies(icons);
    families.removeDuplicates();
    if (!families.contains(QLatin1String(family)))
        qCWarning(lcUi) << "Poppins is not in the resources (run the setup script); using the system font";
    QFont font(QString::fromLatin1(family));
    // Gurmukhi and other scripts Poppins lacks come from the system's Noto fonts.
    font.setFamilies({QString::fromLatin1(family), QStringLiteral("Noto Sans Gurmukhi"), QStringLiteral("Noto Sans")});
    QGuiApplication::setFont(font);
    return families;
}

} // namespace Fonts
