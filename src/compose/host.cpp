/*
 * Puts the program's title on a message box and hands back the user's answer unchanged.
 */
#include "compose/host.h"

#include "model/application.h"

namespace ks::compose {

platform::Answer tell(platform::Ui& ui, const std::string& text, platform::Icon icon,
                      platform::Buttons buttons) {
    return ui.message(text, model::kApplicationTitle, icon, buttons);
}

} // namespace ks::compose
