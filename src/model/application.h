#pragma once
// The program's name as the window title and every message box caption show
// it, and texts that several subsystems show.

#include "model/version.h"

namespace ks::model {

inline constexpr const char* kApplicationTitle = "Kestrelon " KS_VERSION;
inline constexpr const char* kApplicationName = "Kestrelon";

inline constexpr const char* kNoMessagesText = "\r\nNo messages found.";

} // namespace ks::model
