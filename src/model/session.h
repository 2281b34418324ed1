#pragma once
// What every module of a run shares: the platform services, the start
// directory, the configuration record, the hidden lists of the main window,
// the command map and the few flags of the window itself. The application
// owns the one Session; each module is handed it, and the role interfaces of
// the modules it works with, when it is made.

#include <string>

#include "core/offsets.h"
#include "core/string_list.h"
#include "model/commands.h"
#include "model/config.h"
#include "platform/clock.h"
#include "platform/edit_box.h"
#include "platform/help_viewer.h"
#include "platform/instance_lock.h"
#include "platform/main_window_host.h"
#include "platform/print_spooler.h"
#include "platform/programs.h"
#include "platform/secrets.h"
#include "platform/sound.h"
#include "platform/ui.h"

namespace ks::model {

struct Services {
    platform::Ui& ui;
    platform::MainWindowHost& window;
    platform::EditBox& editBox;
    platform::Programs& programs;
    platform::Clock& clock;
    platform::InstanceLock& lock;
    platform::HelpViewer& helpViewer;
    platform::AliasTable aliases;
    // The printer and the sound device (null: none), and the directory of
    // the sound files installed with the program.
    platform::PrintSpooler* printSpooler = nullptr;
    platform::Sound* sound = nullptr;
    std::string soundsDirectory{};
    // The editor variables and installed programs the editors and the Run
    // menu are mapped onto.
    platform::Desktop desktop{};
    // The desktop's keyring (null: none; passwords are asked each session).
    platform::Secrets* secrets = nullptr;
};

// The hidden lists of the main window: plain string lists, never widgets.
// (The visible combo boxes 539, 532 and 584 belong to the window host.)
struct HiddenLists {
    core::StringList indexLines{true};    // 534
    core::OffsetList pickOffsets;         // 585
    core::StringList confNames{true};     // 530
    core::StringList confNumbers{true};   // 531
    core::OffsetList runOffsets;          // 533
    core::OffsetList messageOffsets;      // 535
    core::StringList users{true};         // 536
    core::StringList subjects{true};      // 537
    core::StringList dictionary{true};    // 541
    core::StringList soundMap{true};      // 542
    core::StringList routes{true};        // 543
    core::StringList searchResults{true}; // 544
};

// Sound events by slot; the player is a platform seam of its own, and until
// one is attached every event is silent.
class SoundEvents {
  public:
    virtual ~SoundEvents() = default;
    virtual void play(int slot) = 0;
};

struct Session {
    Session(Services s, std::string start)
        : services(std::move(s)), startDirectory(std::move(start)) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Services services;
    const std::string startDirectory;
    ConfigRecord config;
    HiddenLists lists;
    CommandMap commands;
    // The client area of the main window, as the last size message gave it.
    int clientWidth = 0, clientHeight = 0;
    // The program itself changes the text box: the typing handler keeps out.
    bool busy = false;
    SoundEvents* sounds = nullptr;

    // A message box captioned with the application title.
    platform::Answer message(const std::string& text, platform::Icon icon,
                             platform::Buttons buttons = platform::Buttons::Ok);
    void playSound(int slot) {
        if (sounds) sounds->play(slot);
    }
    platform::Ui& ui() { return services.ui; }
    platform::MainWindowHost& window() { return services.window; }
    platform::EditBox& editBox() { return services.editBox; }
    std::string path(int slot) const { return config.path(slot); }
};

// Sets the busy flag for a scope, so the typing handler leaves the system's
// own changes of the text box alone.
class BusyScope {
  public:
    explicit BusyScope(Session& session) : busy_(session.busy), was_(session.busy) { busy_ = true; }
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
    bool was_;
};

} // namespace ks::model
