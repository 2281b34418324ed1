/*
 * Reads from the packet in the work directory what the BBS's door understands, and turns the
 * message box into lines for it. doorReads comes first: its qwke flag decides whether qwkeRules
 * looks for an area, and its utf8 flag helps the caller decide what to allow sentBody. sentBody
 * leaves the box unchanged, so send can call it once to count lost characters and again for the
 * final text.
 */
#include "compose/send_door.h"

#include "core/cp437.h"
#include "core/files.h"
#include "core/text.h"
#include "formats/bbs_info.h"
#include "formats/headers_dat.h"
#include "formats/to_reader.h"
#include "formats/utf8_body.h"

namespace ks::compose {

namespace {

constexpr std::string_view kControlFile = "CONTROL.DAT";
// Counted from 0, so this is the fifth line.
constexpr std::size_t kPacketIdLine = 4;
// A door's files of many thousand messages are still far below this.
constexpr std::uintmax_t kMaxReadBytes = 16u << 20;

// A file that is missing, of unknown size or too large gives the same nullopt, so callers treat it
// as absent. The size is checked before anything is read.
std::optional<std::string> smallFile(const std::string& dir, std::string_view name) {
    const auto path = core::findExisting(dir, name);
    if (!path) return std::nullopt;
    const auto size = core::fileSize(*path);
    if (!size || *size > kMaxReadBytes) return std::nullopt;
    return core::readFile(*path);
}

// One matching line anywhere is enough for the whole packet. Case and blanks around the colon do
// not matter, so "utf8 : TRUE" counts.
bool saysUtf8(std::string_view headersDat) {
    for (std::string_view line : core::fileLines(headersDat)) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (core::equalsIgnoreCase(core::trimmed(line.substr(0, colon), " \t"), "Utf8") &&
            core::equalsIgnoreCase(core::trimmed(line.substr(colon + 1), " \t"), "true"))
            return true;
    }
    return false;
}

// A line in CP437: each character by its byte, else the display's stand-in,
// else '?' (counted).
std::string cp437Line(std::string_view utf8, int& unsendable) {
    std::string out;
    // nextUtf8 moves the position on, so the loop has no step of its own.
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = core::nextUtf8(utf8, at);
        // A '?' the user typed is itself in CP437 and is taken here, so it is not counted as lost.
        if (const auto byte = core::unicodeToCp437(c)) {
            out += static_cast<char>(*byte);
            continue;
        }
        const std::string standIn = formats::cp437For(c);
        if (standIn == "?") ++unsendable;
        out += standIn;
    }
    return out;
}

bool holdsOthers(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();)
        if (!core::unicodeToCp437(core::nextUtf8(utf8, at))) return true;
    return false;
}

} // namespace

DoorReads doorReads(const std::string& workDir, std::string_view bbsId) {
    const auto control = smallFile(workDir, kControlFile);
    if (!control || bbsId.empty()) return {};
    const auto lines = core::fileLines(*control);
    // A packet left by another BBS must not decide for this one. The index needs at least five
    // lines; a file with four is refused here.
    if (lines.size() <= kPacketIdLine ||
        !core::equalsIgnoreCase(formats::bbsIdFromPacketId(lines[kPacketIdLine]), bbsId))
        return {};
    DoorReads reads;
    reads.qwke = core::findExisting(workDir, formats::kToReaderFileName).has_value();
    const auto headers = smallFile(workDir, formats::kHeadersFileName);
    reads.utf8 = headers && saysUtf8(*headers);
    return reads;
}

std::optional<QwkeRules> qwkeRules(const std::string& workDir, const DoorReads& door,
                                   int conference) {
    if (!door.qwke) return std::nullopt;
    auto toReader = formats::readToReader(workDir);
    if (!toReader) return std::nullopt;
    const formats::QwkeArea* area = toReader->area(conference);
    if (!area) return std::nullopt;
    // The area was found through the local toReader, so its value is handed on and not the
    // pointer.
    return QwkeRules{*area, toReader->alias};
}

std::string unsendableText(int count) {
    return std::to_string(count) + (count == 1 ? " character cannot" : " characters cannot") +
           " be sent in this BBS's character set: shown as ?";
}

SentBody sentBody(const platform::EditBox& box, bool utf8Allowed) {
    SentBody body;
    const int count = box.lineCount();
    // Only a line with a '?' can hold a character the PC set lacks.
    std::vector<std::string> typed;
    for (int i = 0; i < count; ++i) {
        std::string line = box.lineText(i);
        typed.push_back(line.find('?') == std::string::npos ? core::cp437ToUtf8(line)
                                                            : box.lineUtf8(i));
        // Once set, the flag stays set for the remaining lines. Without utf8Allowed it is never
        // set, and the message takes the CP437 way below.
        body.utf8 = body.utf8 || (utf8Allowed && holdsOthers(typed.back()));
        body.lines.push_back(std::move(line));
    }
    // The encoding is one for the whole message: a single euro sign, which CP437 lacks, turns all
    // lines to UTF-8 when that is allowed. Nothing is replaced or counted then.
    if (body.utf8) {
        body.lines = std::move(typed);
        return body;
    }
    // Lines without a '?' are already right as the box gave them. The others are made anew from
    // typed, which has the same indexes as body.lines.
    for (int i = 0; i < count; ++i)
        if (body.lines[static_cast<std::size_t>(i)].find('?') != std::string::npos)
            body.lines[static_cast<std::size_t>(i)] =
                cp437Line(typed[static_cast<std::size_t>(i)], body.unsendable);
    return body;
}

} // namespace ks::compose
