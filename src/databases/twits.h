#pragma once
// The twit filter: names the user does not want to read, kept in TWITS.ASC
// of the start directory. After a folder is scanned, every index line that
// holds one of them is dropped from the quick index, so no pick list shows
// the message. The "Setup Twits" dialog (resource TWITS) moves names between
// the user list and the twit list and switches the filter on or off.

#include <string>
#include <string_view>
#include <vector>

#include "core/offsets.h"
#include "core/save_file.h"
#include "core/string_list.h"
#include "formats/index_counts.h"
#include "model/dialog_resource.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/folder_module.h"

namespace ks::databases {

namespace twits {
constexpr int kUserList = 116, kTwitList = 117, kEnable = 107, kAdd = 522, kErase = 523,
              kHelp = 205;
constexpr int kTwitsSound = 29;
inline constexpr std::string_view kTwitsFile = "TWITS.ASC";
} // namespace twits

// The names of TWITS.ASC in file order, empty lines left out; no file gives
// none.
std::vector<std::string> readTwitNames(const std::string& startDirectory);
// TWITS.ASC rewritten with the non-empty names, one a line.
[[nodiscard]] core::SaveResult writeTwitNames(const core::StringList& names,
                                              const std::string& startDirectory);

// Whether an index line holds one of the names as it is written (letter case
// counts; a name in the subject counts too). A name of only spaces would
// match every line at its " > ", so it matches nothing, as an empty one.
// The names are looked up by their first two characters, so a line costs
// one pass over its characters however many names there are.
class TwitMatcher {
  public:
    explicit TwitMatcher(const std::vector<std::string>& names);
    bool empty() const { return names_.empty(); }
    bool isTwitLine(std::string_view indexLine) const;

  private:
    static std::size_t pair(char a, char b) {
        return static_cast<std::size_t>(static_cast<unsigned char>(a)) << 8 |
               static_cast<unsigned char>(b);
    }
    std::vector<std::string> names_;
    std::vector<bool> single_;             // by character: a name of one character
    std::vector<bool> pairs_;              // by the first two characters of a longer name
    std::vector<std::vector<int>> byPair_; // the names of each pair, by pair
};
bool isTwitLine(std::string_view indexLine, const std::vector<std::string>& names);

// The twit filter over the index lines and their offsets: every twit line
// and its offset removed, the message count lowered by each. Returns how many
// were removed.
int filterTwits(core::StringList& indexLines, core::OffsetList& messageOffsets,
                formats::IndexCounts& counts, const std::vector<std::string>& names);

const model::DialogResource& twitsDialog();

class TwitsDialog : public model::ResourceDialog {
  public:
    explicit TwitsDialog(model::Session& session);

    void onInit(platform::DialogHost& host) override;

  private:
    void add(platform::DialogHost& host);
    void erase(platform::DialogHost& host);
    void accept(platform::DialogHost& host);

    model::Session& session_;
};

// Setup|Twits... (command 705), and the filter the folder runs after every
// scan while the twit list is enabled.
class TwitsModule final : public model::Module {
  public:
    TwitsModule(model::Session& session, packets::FolderModule& folder);

  private:
    model::Session& session_;
};

} // namespace ks::databases
