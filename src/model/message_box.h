#pragma once
// The one message box of the program: captioned with the application title.

#include <string>

#include "platform/ui.h"

namespace ks::model {

platform::Answer tell(platform::Ui& ui, const std::string& text, platform::Icon icon,
                      platform::Buttons buttons = platform::Buttons::Ok);

} // namespace ks::model
