#pragma once
// Conferences | Select for a QWKE packet (resource CONFSELECT, "Select
// Conferences"): the BBS's conferences as TOREADER.EXT lists them, with their
// flags. The user takes or drops each, chooses all, personal or general mail
// for it, and may reset its pointer to the last N messages; OK keeps the
// changes for the BBS's next REP (TODOOR.EXT).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/dialog_resource.h"
#include "platform/dialog.h"
#include "platform/help_viewer.h"
#include "platform/ui.h"
#include "qwk/qwke.h"

namespace ks::qwk {

// A conference as the dialog shows and changes it.
struct ConferenceState {
    int conference = 0;
    std::string name;         // its display name
    std::string flags;        // TOREADER.EXT's
    char scope = 0;           // 'a', 'p', 'g'; 0 dropped
    std::optional<int> reset; // the pointer reset to the last this many
    bool operator==(const ConferenceState&) const = default;
};

using ConferenceNames = std::function<std::string(int conference)>;

// The conferences of TOREADER.EXT with the changes waiting already applied.
std::vector<ConferenceState> conferenceStates(const ToReader& toReader,
                                              const std::vector<ConferenceChange>& waiting,
                                              const ConferenceNames& names);
// What turns TOREADER.EXT's state into `now`, in the conferences' order.
std::vector<ConferenceChange> changesFrom(const ToReader& toReader,
                                          const std::vector<ConferenceState>& now);
// "Main Board - 0: all, read-only", "Sales - 5: dropped", "... reset to last 100".
std::string conferenceRow(const ConferenceState& state);

const model::DialogResource& conferenceSelectDialog();

class ConferenceSelectDialog : public platform::DialogLogic {
  public:
    static constexpr int kList = 101, kTake = 102, kAll = 103, kPersonal = 104, kGeneral = 105,
                         kReset = 106, kResetCount = 107, kHelp = 205;
    static constexpr int kDefaultResetCount = 100;

    ConferenceSelectDialog(std::vector<ConferenceState> states, platform::Ui& ui,
                           platform::HelpViewer& helpViewer)
        : states_(std::move(states)), ui_(ui), helpViewer_(helpViewer) {}

    void onInit(platform::DialogHost& host) override;
    void onCommand(platform::DialogHost& host, int id, platform::Notice notice) override;

    // The conferences as OK left them.
    const std::vector<ConferenceState>& states() const { return states_; }

  private:
    ConferenceState* current(platform::DialogHost& host);
    void showCurrent(platform::DialogHost& host);
    void takeControls(platform::DialogHost& host);

    std::vector<ConferenceState> states_;
    platform::Ui& ui_;
    platform::HelpViewer& helpViewer_;
};

} // namespace ks::qwk
