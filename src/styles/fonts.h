// The kiosk's fonts: Poppins from the resources, with fallbacks for scripts it lacks.
#pragma once

#include <QStringList>

namespace Fonts {

inline constexpr const char *family = "Poppins";
// The Material icons in their TrueType form, from the system's icon font package.
inline constexpr const char *iconFontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// Registers every font shipped in the resources and the icons' TrueType file, and makes
// Poppins the application font. Returns the families that were registered.
QStringList install();

} // namespace Fonts
