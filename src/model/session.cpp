/*
 * Passes a session's message boxes on to tell, with the Ui from its services.
 */
#include "model/session.h"

#include "model/message_box.h"

namespace ks::model {

platform::Answer Session::message(const std::string& text, platform::Icon icon,
                                  platform::Buttons buttons) {
    return tell(services.ui, text, icon, buttons);
}

} // namespace ks::model
