/*
 * Describes the Setup Picklist dialog purely as data: a private builder fills in the template, and
 * the public accessor hands out one shared constant copy.
 */
#include "packets/pick_list_setup.h"

namespace ks::packets {

namespace {

platform::DialogTemplate buildTemplate() {
    using platform::ControlKind;
    using S = PickListSetup;
    platform::DialogTemplate t;
    t.name = "PICKLIST";
    t.caption = "Setup Picklist";
    t.width = 260;
    t.height = 214;
    // The check boxes sit 24 units apart, and OK is centred: 92 + 76 / 2 = 130, half the width of
    // 260.
    t.controls = {
        {S::kPersonal, ControlKind::CheckBox, "Personal Mail", {20, 16, 220, 20}, 0, 0},
        {S::kToAll, ControlKind::CheckBox, "Mail to All", {20, 40, 220, 20}, 0, 0},
        {S::kOther, ControlKind::CheckBox, "Other Mail", {20, 64, 220, 20}, 0, 0},
        {S::kUserDefined, ControlKind::CheckBox, "User Defined", {20, 88, 220, 20}, 0, 0},
        {-1, ControlKind::Static, "User Definitions", {20, 120, 220, 18}, 0, 0},
        {S::kDefinitions, ControlKind::Edit, "", {20, 140, 220, 24}, 0, 0},
        {platform::kOkId, ControlKind::DefaultButton, "OK", {92, 176, 76, 26}, 0, 0},
    };
    return t;
}

} // namespace

const platform::DialogTemplate& pickListSetupTemplate() {
    // Built on the first call only; the returned reference stays valid until the program exits.
    static const platform::DialogTemplate t = buildTemplate();
    return t;
}

} // namespace ks::packets
