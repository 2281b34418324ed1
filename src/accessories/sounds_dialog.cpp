/*
 * Lets the user edit the path and on/off flag of each sound event. The two fields show one slot at
 * a time, remembered in shown_, and are stored into the map before another slot is shown, a sound
 * is tried or the dialog is accepted. Edits thus gather in the map, while the file is written on
 * OK or on a confirmed reset.
 */
#include "accessories/sounds_dialog.h"

#include "accessories/sound_map.h"
#include "core/files.h"

namespace ks::accessories {

namespace {

using namespace sounds;
using platform::ControlKind;
using platform::Icon;

// Equal to the length storeSlot keeps, so a path typed here is not cut when stored; the two limits
// must change together.
constexpr int kMaxPath = 249;

platform::DialogTemplate buildSoundsTemplate() {
    platform::DialogTemplate t{"SOUNDS", "Setup Sounds", 380, 170};
    t.controls = {
        {kEvents, ControlKind::ComboBox, "", {10, 12, 360, 220}, platform::kSorted},
        {-1, ControlKind::Static, "Path/File", {10, 52, 70, 20}},
        {kPath, ControlKind::Edit, "", {82, 48, 254, 24}, 0, kMaxPath},
        {kBrowse, ControlKind::Button, "F", {342, 48, 28, 24}},
        {kEnable, ControlKind::CheckBox, "Enable", {82, 82, 120, 22}},
        {platform::kOkId, ControlKind::Button, "OK", {10, 120, 64, 36}},
        {platform::kCancelId,
         ControlKind::DefaultButton,
         "Cancel",
         {82, 120, 64, 36},
         platform::kDefault},
        {kTryout, ControlKind::Button, "Tryout", {154, 120, 64, 36}},
        {kDefaults, ControlKind::Button, "Defaults", {226, 120, 72, 36}},
        platform::helpButton({306, 120, 64, 36}),
    };
    return t;
}

} // namespace

const model::DialogResource& soundsDialog() {
    static const model::DialogResource r{
        buildSoundsTemplate(),
        {
            "This dialog lets you have a little fun by associating .wav sound files",
            "with any of the dialogs and message events in Kestrelon.",
            "You can selectively turn individual sounds on and off with the checkbox.",
            "Use the little silver button to browse, and Retry to hear it.",
            "This feature is now working in version 1.15 and later!",
        },
        "sounds.html"};
    return r;
}

SoundsDialog::SoundsDialog(model::Session& session, SoundPlayer& player)
    : ResourceDialog(soundsDialog(), session), session_(session), player_(player) {
    on(kEvents, SelChange, &SoundsDialog::chooseEvent);
    on(kTryout, Clicked, &SoundsDialog::tryOut);
    on(kDefaults, Clicked, &SoundsDialog::defaults);
    on(kBrowse, Clicked, &SoundsDialog::browse);
    onEnd(platform::kOkId, &SoundsDialog::keep);
}

void SoundsDialog::onInit(platform::DialogHost& host) {
    auto& events = host.list(kEvents);
    events.clear();
    // The labels are already in sorted order, so the sorted box gives each the index of its slot,
    // and the selection can be used as a slot number.
    for (const auto& slot : soundSlots())
        events.add(slot.label);
    events.select(0);
    show(host, 0);
}

// Overwrites both fields, so anything typed must have been stored before. Setting shown_ here
// keeps it in step with what the fields display.
void SoundsDialog::show(platform::DialogHost& host, int slot) {
    host.setText(kPath, slotPath(map(), slot));
    host.setChecked(kEnable, slotOn(map(), slot));
    shown_ = slot;
}

void SoundsDialog::storeShown(platform::DialogHost& host) {
    // Uses shown_, not the box's selection, which by the time of a change already names the new
    // event.
    storeSlot(map(), shown_, host.text(kPath), host.checked(kEnable));
}

void SoundsDialog::chooseEvent(platform::DialogHost& host) {
    int chosen = host.list(kEvents).selected();
    if (chosen == core::StringList::kNone) return;
    // Store first, then show: moving from slot 3 to slot 7 saves the fields into 3 and only then
    // loads 7. The other order would write slot 7's own values back and lose the edit.
    storeShown(host);
    show(host, chosen);
}

void SoundsDialog::tryOut(platform::DialogHost& host) {
    // The player reads path and flag from the map, so the fields must be stored first for the
    // sound to be the one on display. An event with Enable unchecked stays silent here too.
    storeShown(host);
    player_.play(host.list(kEvents).selected());
}

// Changes just the field, and nothing if the user cancels; the path enters the map with the next
// storeShown.
void SoundsDialog::browse(platform::DialogHost& host) {
    if (auto file =
            session_.ui().openFile("Sound File", core::joinPath(session_.startDirectory, "*.WAV")))
        host.setText(kPath, *file);
}

void SoundsDialog::keep(platform::DialogHost& host) {
    // The slot on display has not been stored since its last edit, so it must be before the map is
    // written.
    storeShown(host);
    report(writeSoundMap(map(), session_.startDirectory));
}

// The fields keep what they showed: OK later stores them into the slot shown.
void SoundsDialog::defaults() {
    if (session_.message("Reset all sound paths/names to defaults?", Icon::Question,
                         platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    // Writes the file at once, so cancelling the dialog afterwards does not bring the old choices
    // back.
    report(buildDefaultSoundMap(map(), session_.startDirectory));
}

void SoundsDialog::report(const core::SaveResult& result) {
    if (!result) session_.message("\r\n" + result.message(), Icon::Stop);
}

} // namespace ks::accessories
