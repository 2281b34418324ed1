#pragma once
// The program's name as the window title and every message box caption show
// it, and texts that several subsystems show.

namespace ks::model {

inline constexpr const char* kApplicationTitle = "Kestrelon 2.10";
inline constexpr const char* kApplicationName = "Kestrelon";

inline constexpr const char* kNoMessagesText = "\r\nNo messages found.";

} // namespace ks::model
