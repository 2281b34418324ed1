#pragma once
// What the program knows of the current BBS: the BBS ID taken from a packet's
// CONTROL.DAT, the names derived from it, the packet information slots and the
// two conference lists, and the per-BBS copy of CONTROL.DAT (<BBSID>.DAT) kept
// in the start directory.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/save_file.h"
#include "core/string_list.h"
#include "model/config.h"

namespace ks::formats {

// A BBS ID is the base name of 8.3 file names but is held in up to 15 characters.
constexpr std::size_t kMaxBbsIdLength = 15;
// CONTROL.DAT lines that go into packet information slots are cut to this.
constexpr std::size_t kInfoLineWidth = 40;
// Every other line of CONTROL.DAT and of a BBS information file.
constexpr std::size_t kTextLineWidth = 255;

inline constexpr std::string_view kControlFileName = "CONTROL.DAT";

// The two parallel conference lists owned by the main window: entry k of the
// numbers belongs to entry k of the names ("Main Board - 0").
struct ConferenceLists {
    core::StringList& numbers;
    core::StringList& names;
};

// The BBS ID in the packet ID slot ("0 ,Benden" gives "Benden"), at most 15
// characters.
std::string bbsIdFromPacketId(std::string_view packetId);

// Whether the ID can name a file of the start directory: a packet is outside
// input, and its ID must never reach another directory. A plain ID is an 8.3
// base name: 1 to kPlainBbsIdLength characters, no '/', '\', NUL or "..",
// no wildcard or control character and no leading dot (the name rule the
// folders use, and nothing a listing hides or a pattern takes).
inline constexpr std::size_t kPlainBbsIdLength = 8;
[[nodiscard]] bool isPlainBbsId(std::string_view bbsId);

struct DerivedNames {
    std::string outboxFile; // BBSID.MSG, in the start directory's OUTBOX
    std::string infoFile;   // BBSID.DAT, in the start directory
};
DerivedNames deriveNames(std::string_view bbsId);

// Reads CONTROL.DAT of the WORK directory into packet information slots 0-6,
// 9 and 10 and replaces both conference lists. False (and nothing changed)
// when the directory holds no CONTROL.DAT.
[[nodiscard]] bool readControlFile(const std::string& workDir, model::ConfigRecord& record,
                                   ConferenceLists lists);

// Reads <bbsId>.DAT of the start directory into slots 0-10 and the conference
// lists. An empty ID first adopts the first *.DAT of the start directory; the
// adopted ID is stored in bbsId only when its file was read. False and nothing
// changed when there is no such file.
[[nodiscard]] bool readBbsInformation(const std::string& startDir, std::string& bbsId,
                                      model::ConfigRecord& record, ConferenceLists lists);

// Writes <bbsId>.DAT in the start directory as a copy of the WORK directory's
// CONTROL.DAT with lines 8 and 9 replaced by the archiver and un-archiver
// commands (slots 7 and 8). Failed when there is no BBS ID, no CONTROL.DAT or
// the file could not be written; the result names the file.
core::SaveResult saveBbsInformation(const std::string& startDir, const std::string& workDir,
                                    std::string_view bbsId, const model::ConfigRecord& record);

enum class RewriteResult { Rewritten, NotFound, Failed };
// Rewrites a BBS information file of the start directory with the current
// slots 7 and 8 as lines 8 and 9, keeping the previous version as <base>.BAK.
// NotFound: the caller shows "Not found error.".
[[nodiscard]] RewriteResult rewriteBbsInformation(const std::string& startDir,
                                                  std::string_view fileName,
                                                  const model::ConfigRecord& record);

} // namespace ks::formats
