// The kiosk's fonts: Poppins from the resources, with fallbacks for scripts it lacks.
#pragma once

#include <QStringList>

namespace Fonts {

inline constexpr const char *family = "Poppins";

// Registers every font shipped in the resources and makes Poppins the application
// font. Returns the families that were registered.
QStringList install();

} // namespace Fonts
