#pragma once
// The text files a mail door adds to a packet: the welcome, news, new-files
// and goodbye screens, found by name in WORK, and the bulletins BLT-<conf>.<n>
// listed by conference in the "View Bulletin" dialog (resource BULLETINS).
// Showing a file is the display's Show text file; this module picks the file.

#include <optional>
#include <string>
#include <vector>

#include "formats/bbs_info.h"
#include "model/dialog_resource.h"
#include "model/help.h"
#include "packets/packet_format.h"
#include "platform/dialog.h"
#include "platform/help_viewer.h"
#include "platform/ui.h"

namespace ks::packets {

// Sound event played before the bulletins dialog opens.
constexpr int kBulletinsSound = 11;

inline constexpr const char* kNoBulletinsText = "No bulletin files found!";

enum class PacketText { Welcome, News, NewFiles, Goodbye };

// The name pattern of a text file: "welcome.*", "news.*", ...
const char* packetTextPattern(PacketText which);
// The first file of WORK the search finds for it; nullopt when none matches.
[[nodiscard]] std::optional<std::string> findPacketText(const std::string& workDir,
                                                        PacketText which);

// The display entry of a bulletin file: the conference's display name
// ("Sales - 12", looked up by select-by-prefix of the number), " - Bulletin "
// and the text after the name's first '.'. A conference missing from the
// lists shows its number alone ("12 - Bulletin 1").
std::string bulletinEntry(const std::string& fileName, const core::StringList& confNumbers,
                          const core::StringList& confNames);

const model::DialogResource& bulletinsDialog();

class BulletinsDialog : public model::ResourceDialog {
  public:
    static constexpr int kEntries = 100, kFileNames = 101, kHelp = 205;

    // `named`: the bulletins the packet describes, listed by their
    // descriptions (those of other names than BLT-* too, when WORK holds them).
    BulletinsDialog(std::string workDir, const core::StringList& confNumbers,
                    const core::StringList& confNames, platform::Ui& ui,
                    platform::HelpViewer& helpViewer, std::vector<NamedBulletin> named = {});

    void onInit(platform::DialogHost& host) override;

    // Full path of the bulletin chosen with OK; empty when none was.
    const std::string& chosen() const { return chosen_; }

  private:
    void choose(platform::DialogHost& host);

    std::string workDir_;
    const core::StringList& confNumbers_;
    const core::StringList& confNames_;
    platform::Ui& ui_;
    std::vector<NamedBulletin> named_;
    std::string chosen_;
};

// Runs the bulletins dialog; the path of the bulletin to show (without the
// refresh flag), or nullopt after Cancel or with no bulletin chosen.
[[nodiscard]] std::optional<std::string>
chooseBulletin(platform::Ui& ui, platform::HelpViewer& helpViewer, const std::string& workDir,
               formats::ConferenceLists lists, std::vector<NamedBulletin> named = {});

} // namespace ks::packets
