#pragma once
// A packet handed over on the command line, as a file manager does on a
// double click: a mail packet is copied into the QWK directory and opened as
// the packet manager's choice is opened; a reply packet (*.re?) is copied into
// the REP directory and the reply export shown.

#include <string>
#include <string_view>

namespace ks::shell {

class App;

[[nodiscard]] bool isReplyPacket(std::string_view fileName);

struct HandedCopy {
    std::string path;  // the packet in the directory; empty when the copy failed
    std::string error; // why it failed
    bool made = false; // a new copy, not a file that was there
    bool ok() const { return !path.empty(); }
};

// The packet copied into dir under its own name, or under the numbered free
// name when another file has that name there; a packet already in dir, or
// the same bytes under that name, are taken as they are. Only a regular
// file (links followed) is copied, and the copy is readable by no more
// than the packet is: its permission bits, at most 0644.
HandedCopy copyIntoDirectory(const std::string& packet, const std::string& dir);

// A packet already in the QWK directory opened as the packet manager's
// choice is, when no other is being opened and no draft is in the way
// (else it waits there, and the user was told); Failed when it did not open.
enum class WaitingOpen { Opened, Waits, Failed };
[[nodiscard]] WaitingOpen openWaitingPacket(App& app, const std::string& path);

// After start-up. A failed copy is told; a packet handed over while another
// is being unpacked waits in the QWK directory, and the user is told so. A
// copy that does not open as a packet is removed again.
void openHandedPacket(App& app, const std::string& packet);

// A file dropped on the window. A packet (an archive by its first bytes, or a
// reply packet by its name) is handled as one handed over, wherever it falls;
// another file dropped on the text box is imported into it, as Import Text
// does; elsewhere the user is told it is no packet.
void openDroppedFile(App& app, const std::string& path, bool onTextBox);

// Whether a file begins as an archive a packet comes in does (ZIP, ARJ, LHA,
// RAR, 7-Zip, gzip).
[[nodiscard]] bool looksLikeArchive(const std::string& path);

} // namespace ks::shell
