/*
 * Looks up template controls by ID and gives dialogs their default handling of OK and Cancel.
 */
#include "platform/dialog.h"

namespace ks::platform {

// The pointer goes stale once controls is changed.
const ControlTemplate* DialogTemplate::find(int id) const {
    for (const auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

void DialogLogic::onCommand(DialogHost& host, int id, Notice notice) {
    if (notice != Notice::Clicked) return;
    if (id == kOkId || id == kCancelId) host.end(id);
}

} // namespace ks::platform
