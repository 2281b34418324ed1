/*
 * Puts the application title on each box shown through it and returns the user's answer.
 */
#include "model/message_box.h"

#include "model/application.h"

namespace ks::model {

platform::Answer tell(platform::Ui& ui, const std::string& text, platform::Icon icon,
                      platform::Buttons buttons) {
    return ui.message(text, kApplicationTitle, icon, buttons);
}

} // namespace ks::model
