#pragma once
// The "Setup Picklist" dialog PICKLIST of Custom List (427): check boxes for
// the kinds of mail and a field for user definitions. It loads and stores
// nothing and changes no pick list (its menu item stays grayed); OK closes it.

#include "platform/dialog.h"

namespace ks::packets {

struct PickListSetup {
    static constexpr int kPersonal = 102, kToAll = 103, kOther = 104, kUserDefined = 105,
                         kDefinitions = 107;
};

const platform::DialogTemplate& pickListSetupTemplate();

} // namespace ks::packets
