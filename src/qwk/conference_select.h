#pragma once
// Conferences | Select for a QWKE packet (resource CONFSELECT, "Select
// Conferences"): the BBS's conferences as TOREADER.EXT lists them, each row
// with its flags and a tick for whether the user takes it. The user ticks or
// unticks rows, chooses all, personal or general mail for the selected one,
// and may reset its pointer to the last N messages; OK keeps the changes for
// the BBS's next REP (TODOOR.EXT).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/dialog_resource.h"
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
// The text of a conference's row, its tick aside: "Main Board - 0: all,
// read-only", "Sales - 5" (not taken), "... reset to last 100".
std::string conferenceRow(const ConferenceState& state);

const model::DialogResource& conferenceSelectDialog();

class ConferenceSelectDialog : public model::ResourceDialog {
  public:
    // kList: a row per conference, ticked when taken.
    static constexpr int kList = 101, kAll = 103, kPersonal = 104, kGeneral = 105, kReset = 106,
                         kResetCount = 107;
    static constexpr int kDefaultResetCount = 100;

    ConferenceSelectDialog(std::vector<ConferenceState> states, platform::Ui& ui,
                           platform::HelpViewer& helpViewer);

    void onInit(DialogHost& host) override;

    // The conferences as OK left them.
    const std::vector<ConferenceState>& states() const { return states_; }

  private:
    ConferenceState* current(DialogHost& host);
    void showCurrent(DialogHost& host);
    // The selected row's tick: taken with the mail chosen, or dropped.
    void takeTick(DialogHost& host);
    void takeControls(DialogHost& host);
    void typedCount(DialogHost& host);
    void showRow(DialogHost& host, int row);

    std::vector<ConferenceState> states_;
};

} // namespace ks::qwk
