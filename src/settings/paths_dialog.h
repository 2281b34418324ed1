#pragma once
// The paths dialog "Setup Paths" (resource SETUP): the five directories, the
// archiver and un-archiver commands of the packet information record and the
// command lines of the terminal program and the two editors.

#include "formats/current_bbs.h"
#include "model/dialog_resource.h"
#include "model/session.h"
#include "packets/packet_format.h"

namespace ks::settings {

namespace paths {
// Edit boxes 601..610 hold, in order, path slots 0..4, the archiver and
// un-archiver commands and path slots 7..9.
constexpr int kQwk = 601, kRep = 602, kWork = 603, kBackups = 604, kDatabase = 605, kArchiver = 606,
              kUnarchiver = 607, kTerminal = 608, kTextEditor = 609, kAnsiEditor = 610;
constexpr int kDefaults = 529, kHelp = 205;
constexpr int kPathsSound = 21;
// The archiver commands live in 40-character packet information slots.
constexpr std::size_t kCommandLength = 40;
} // namespace paths

const model::DialogResource& pathsDialog();

// The edit box of a directory slot (0..4).
constexpr int directoryBox(int slot) {
    return paths::kQwk + slot;
}

class PathsDialog : public model::ResourceDialog {
  public:
    // The formats say which files make a directory a packet's WORK.
    PathsDialog(model::Session& session, formats::CurrentBbs& bbs,
                const packets::PacketFormats& formats);

    void onInit(platform::DialogHost& host) override;

  private:
    void show(platform::DialogHost& host);
    // OK: the boxes into the record. False, with the reason shown and the
    // record unchanged, when a directory is refused.
    [[nodiscard]] bool store(platform::DialogHost& host);
    [[nodiscard]] bool refuse(platform::DialogHost& host, int box, const std::string& why);
    void defaults(platform::DialogHost& host);
    void rewriteBbsInformation();
    [[nodiscard]] bool accept(platform::DialogHost& host);

    model::Session& session_;
    formats::CurrentBbs& bbs_;
    const packets::PacketFormats& formats_;
};

} // namespace ks::settings
