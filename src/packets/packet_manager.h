#pragma once
// The packet manager, "Inbox/Qwk Manager" (resource PACKET): lists the new
// packets of the QWK directory or the opened ones of BACKUPS with their date,
// time and size, picks the newest, second newest or oldest by day of month,
// and hands the chosen packet to the opening step. Backup, Delete and Browse
// work on the files directly.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "model/dialog_resource.h"
#include "model/help.h"
#include "packets/packet_workflow.h"
#include "platform/dialog.h"
#include "platform/help_viewer.h"
#include "platform/ui.h"

namespace ks::packets {

// The View group holds a radio button per registered format, then Backups.
model::DialogResource packetManagerDialog(const PacketFormats& formats);

// One list entry: "NAME : 3-05-1995 - 9:07 > 1234" (month, two-digit day,
// year, hour, two-digit minute of the local modification time, then size).
std::string packetListEntry(const std::string& name, std::time_t modified, std::uintmax_t size);

// The day of month an entry carries: the two characters after the first '-'
// that follows its first ':', 0 when they are no number; -1 for an entry
// without ':' and '-' (a Browse entry), which takes no part in the selection.
int entryDay(const std::string& entry);

enum class Pick { Newest, Recent, Oldest };
// The entry to select: the largest day (Newest), the largest below it
// (Recent) or the smallest (Oldest), the first entry winning a tie; the first
// entry when no entry carries a day or the pick has no candidate. kNone for an
// empty list.
int pickEntry(const std::vector<std::string>& entries, Pick pick);

// A file of dir matching one of the patterns (';' between them), each cut
// as the directory search takes it.
[[nodiscard]] bool packetsWaitingIn(const std::string& dir, const std::string& patterns);

// The manager's resource, built from the formats, held before the dialog's
// logic is made from it.
struct PacketManagerResource {
    model::DialogResource resource;
};

class PacketManagerDialog : private PacketManagerResource, public model::ResourceDialog {
  public:
    static constexpr int kList = 101, kPattern = 102, kSummary = 822;
    static constexpr int kBackupsView = 116;
    static constexpr int kNewest = 111, kRecent = 112, kOldest = 113;
    static constexpr int kBrowse = 514, kBackup = 516, kDelete = 528, kHelp = 205;
    static constexpr int kViewFrame = 100, kSelectFrame = 110;
    // Only this many characters of each pattern reach the directory search.
    static constexpr std::size_t kPatternWidth = 9;

    PacketManagerDialog(PacketDirs dirs, platform::Ui& ui, platform::HelpViewer& helpViewer,
                        const PacketFormats& formats);

    void onInit(platform::DialogHost& host) override;

    const PacketChoice& choice() const { return choice_; }
    // Open in a format's view (its radio button's ID): the packets waiting
    // are of that format.
    void openInView(int view) { firstView_ = view; }

  private:
    // What an entry of the list stands for, kept beside it by position: a
    // file of the view's directory, or the full path a Browse gave.
    struct Source {
        std::string name;
        bool browsed = false;
    };

    // A format's view or kBackupsView.
    void setView(platform::DialogHost& host, int view);
    void listView(platform::DialogHost& host);
    void applyPick(platform::DialogHost& host);
    int addEntry(platform::DialogHost& host, const std::string& entry, Source source);
    const Source* selectedSource(platform::DialogHost& host) const;
    std::string viewDirectory() const;
    void browse(platform::DialogHost& host);
    void backup(platform::DialogHost& host);
    void remove(platform::DialogHost& host);
    void choose(platform::DialogHost& host);

    PacketDirs dirs_;
    platform::Ui& ui_;
    const PacketFormats& formats_;
    int view_ = 0;
    int firstView_ = 0;
    std::vector<Source> sources_;
    PacketChoice choice_;
};

// Runs the dialog modally and returns what it chose.
// Opened in the view `view` when it is not 0.
PacketChoice runPacketManager(platform::Ui& ui, platform::HelpViewer& helpViewer,
                              const PacketDirs& dirs, const PacketFormats& formats, int view = 0);

} // namespace ks::packets
