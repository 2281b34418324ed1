#include "compose/host.h"

#include "shell/main_window_layout.h"

namespace ks::compose {

platform::Answer tell(platform::Ui& ui, const std::string& text, platform::Icon icon,
                      platform::Buttons buttons) {
    return ui.message(text, shell::kApplicationTitle, icon, buttons);
}

} // namespace ks::compose
