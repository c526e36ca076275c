// The kiosk's fonts: Poppins from the resources, with fallbacks for scripts it lacks.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Fonts {

inline constexpr const char *family = "Poppins";
// The Material icons in their TrueType form, from the system's icon font package.
inline constexpr const char *iconFontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The family the kiosk registers the icons' TrueType file under.
inline constexpr const char *privateIconFamily = "Kiosk Material Icons";

// Registers every font shipped in the resources and the icons' TrueType file, and makes
// Poppins the application font. Returns the families that were registered.
QStringList install();

// Qt tries the first family of a text's font for each script before the fallbacks, and
// says "OpenType support missing for "Poppins", script N" when it lacks that script's
// layout, although the fallback then draws the text. True for that line when a fallback
// font of the kiosk draws script N on this machine (Gurmukhi: Noto Sans Gurmukhi).
bool isCoveredScriptProbe(const QString &message);
// Drops those lines from the log (start-up, once); every other line goes on as before.
void quietCoveredScriptProbes();

// The family to draw the Material icons with: the kiosk's own copy once install() has
// registered it, else the system's "Material Icons".
QString iconFamily();

// The TrueType font data with its names replaced by family (an empty result when the
// data is no TrueType font).
QByteArray withFamilyName(const QByteArray &font, const QString &family);

} // namespace Fonts
