#pragma once
// The Sounds dialog "Setup Sounds" (resource SOUNDS): each event's wave file
// and flag, Tryout, the default map and the file browser.

#include <string>

#include "accessories/sound_player.h"
#include "core/string_list.h"
#include "model/dialog_resource.h"
#include "model/session.h"

namespace ks::accessories {

namespace sounds {
constexpr int kPath = 101, kEvents = 102, kEnable = 108, kBrowse = 349, kTryout = 518,
              kDefaults = 529, kHelp = 205;
constexpr int kSoundsSound = 26;
} // namespace sounds

const model::DialogResource& soundsDialog();

class SoundsDialog : public model::ResourceDialog {
  public:
    SoundsDialog(model::Session& session, SoundPlayer& player);

    void onInit(platform::DialogHost& host) override;

    int shown() const { return shown_; }

  private:
    core::StringList& map() { return session_.lists.soundMap; }
    void show(platform::DialogHost& host, int slot);
    // Store the event shown: the fields into its two map entries.
    void storeShown(platform::DialogHost& host);
    void defaults();
    void chooseEvent(platform::DialogHost& host);
    void tryOut(platform::DialogHost& host);
    void browse(platform::DialogHost& host);
    void keep(platform::DialogHost& host);
    void report(const core::SaveResult& result);

    model::Session& session_;
    SoundPlayer& player_;
    int shown_ = 0;
};

} // namespace ks::accessories
