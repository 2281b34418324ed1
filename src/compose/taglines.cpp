/*
 * Picks the tagline for an outgoing message and lifts taglines from received ones. Choosing reads
 * the current tagline file, moves the position kept in the host's tagline state and puts the
 * chosen line into the config, from which taglineLine builds the message's last line. Stealing
 * passes a text through the shared steal buffer and the dialog to storeTagline. autoSteal looks
 * for a known tagline before the dialog, stealMarkedText after it, on the edited text.
 */
#include "compose/taglines.h"

#include <algorithm>

#include "compose/tagline_dialogs.h"
#include "core/files.h"
#include "core/text.h"
#include "folders/message_append.h"

namespace ks::compose {

namespace cfg = model::cfg;
using platform::Icon;

namespace {

constexpr std::size_t kMinStolenLength = 11; // a steal of 10 characters or fewer is dropped
constexpr std::size_t kSeparatorReach = 20;  // the second separator lies within these
constexpr int kDottedLines = 3;

void tellCannotWrite(Host& host, const std::string& path) {
    tell(host.session.ui(), "\r\nCannot write\r\n" + path, Icon::Stop);
}

// The test runs both ways, so a shortened copy of a stored tagline matches too. An empty line is
// turned away first, because an empty string is found in every text. An empty text would match any
// filled line, so isKnownTagline keeps it out.
bool matchesLine(std::string_view line, std::string_view text) {
    if (line.empty()) return false;
    return line.find(text) != std::string_view::npos || text.find(line) != std::string_view::npos;
}

bool fileHolds(const std::string& path, std::string_view text) {
    core::LineReader in(path);
    while (auto line = in.next(kTaglineLineWidth))
        if (matchesLine(*line, text)) return true;
    return false;
}

// Exactly three dots: "... Hello" and a bare "..." pass, "...." does not.
bool isDottedLine(const std::string& line) {
    return line.size() >= 3 && line.compare(0, 3, "...") == 0 &&
           (line.size() < 4 || line[3] != '.');
}

// The square is preferred wherever it stands: a '*' counts only when no square follows from on the
// line.
std::size_t findSeparator(const std::string& line, std::size_t from) {
    auto at = line.find(kStealSeparator, from);
    return at != std::string::npos ? at : line.find('*', from);
}

// A line of the form " * KS 2.10 * tagline" gives the text after its second
// separator and one space.
void trySeparatorLine(const std::string& line, std::string& buffer) {
    if (line.size() <= 2) return;
    const auto first = findSeparator(line, 0);
    if (first == std::string::npos) return;
    const auto second = findSeparator(line, first + 1);
    // In the form above the separators stand at 1 and 11, and the text starts at 13. The last test
    // keeps second + 2 within the line's size, beyond which substr throws.
    if (second == std::string::npos || second >= kSeparatorReach || second + 1 >= line.size())
        return;
    buffer = line.substr(second + 2);
}

int findTearLine(const std::vector<std::string>& lines) {
    for (int i = static_cast<int>(lines.size()) - 1; i >= 1; --i) {
        const auto& l = lines[static_cast<std::size_t>(i)];
        if (l.size() >= 3 && l.compare(0, 3, "---") == 0) return i;
    }
    return -1;
}

} // namespace

const std::array<std::string_view, 9>& defaultTaglines() {
    static const std::array<std::string_view, 9> lines = {
        "Kestrelon IS the e-mail reader of choice!",
        "Kestrelon: The new kid in town.",
        "Kestrelon: Bicycle not included.",
        "Kestrelon: He rides a bike. He's lean and mean",
        "Kestrelon: Luxuriantly hand-crafted from Windows.",
        "Kestrelon: So is this neat or what?!",
        "Kestrelon: There's no one way to do it. Keep it loose.",
        "Kestrelon: This kid's got the right stuff!",
        "Kestrelon: Ask your SysOp where to get a copy!",
    };
    return lines;
}

std::string taglineFileName(const model::ConfigRecord& config, int conference) {
    if (!config.flag(cfg::kConferenceTaglines)) return std::string(kGeneralTaglineFile);
    return "KS" + std::to_string(conference) + ".TAG";
}

std::string currentTaglineFile(Host& host) {
    const std::string& dir = host.session.startDirectory;
    const std::string name = taglineFileName(host.session.config, host.folder.message().conference);
    if (auto existing = core::findExisting(dir, name)) return *existing;
    // A missing tagline file is no error: it starts with the default taglines.
    const std::string path = core::joinPath(dir, name);
    const auto& defaults = defaultTaglines();
    // The path is returned even when this write fails, after the message.
    if (!core::writeLines(path, std::vector<std::string>(defaults.begin(), defaults.end())))
        tellCannotWrite(host, path);
    host.state.taglines.chooserPosition = 0;
    return path;
}

std::string ignoreTaglineFile(Host& host) {
    const std::string& dir = host.session.startDirectory;
    if (auto existing = core::findExisting(dir, kIgnoreTaglineFile)) return *existing;
    const std::string path = core::joinPath(dir, kIgnoreTaglineFile);
    if (!core::saveFile(path, "")) tellCannotWrite(host, path);
    return path;
}

std::vector<std::string> readTaglineLines(const std::string& path) {
    std::vector<std::string> lines;
    core::LineReader in(path);
    while (auto line = in.next(kTaglineLineWidth))
        lines.push_back(std::move(*line));
    return lines;
}

int nextTaglinePosition(int mode, int position, int count, std::mt19937& random) {
    count = std::max(count, 1);
    // A position left over from a longer file starts again at 0 before the mode acts on it. With 3
    // lines, sequence mode goes 0, 1, 2, 0, and a stale 7 gives 1. The count of at least 1 keeps
    // the random range valid.
    if (position < 0 || position > count - 1) position = 0;
    switch (mode) {
    case kPickInSequence:
        return position + 1 > count - 1 ? 0 : position + 1;
    case kPickAtRandom:
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    default:
        return position;
    }
}

void chooseTagline(Host& host) {
    auto& config = host.session.config;
    const int mode = config.byte(cfg::kTaglineMode);
    if (mode == kDontChange) return;
    // Must come before the position is used, since creating a missing file sets it to 0. In
    // sequence mode the step then gives 1, so a fresh file's second line is chosen first.
    const auto lines = readTaglineLines(currentTaglineFile(host));
    TaglineState& state = host.state.taglines;
    // Every read counts, so an empty file counts one line.
    state.count = std::max<int>(static_cast<int>(lines.size()), 1);
    state.chooserPosition =
        nextTaglinePosition(mode, state.chooserPosition, state.count, state.random);
    const auto at = static_cast<std::size_t>(state.chooserPosition);
    config.setText(cfg::kCurrentTagline, at < lines.size() ? lines[at] : kTaglineFailed);
}

std::string taglineLine(const model::ConfigRecord& config) {
    const char separator = static_cast<char>(config.byte(cfg::kTaglineSeparator));
    std::string line = " ";
    line += separator;
    line += kProductStamp;
    line += ' ';
    line += separator;
    line += ' ';
    return line + config.text(cfg::kCurrentTagline);
}

void appendTaglineLines(platform::EditBox& box, const model::ConfigRecord& config) {
    const std::string tear(3, static_cast<char>(config.byte(cfg::kTearlineCharacter)));
    // An empty selection at the end turns the replacement into an insertion, so text the user has
    // marked is not overwritten.
    box.setSelection(kEndOfText, kEndOfText);
    box.replaceSelection("\r\n" + tear + "\r\n" + taglineLine(config));
}

bool isKnownTagline(Host& host, std::string_view text) {
    bool known = !text.empty() && fileHolds(currentTaglineFile(host), text);
    // Asked for even when the text is already known, so a missing IGNORE.TAG is created then too.
    const std::string ignore = ignoreTaglineFile(host);
    if (!known && !text.empty()) known = fileHolds(ignore, text);
    return known;
}

bool storeTagline(Host& host, std::string_view text, bool ignore) {
    const std::string path = ignore ? ignoreTaglineFile(host) : currentTaglineFile(host);
    std::string bytes = core::readFile(path).value_or("");
    // A last line without its line end keeps it, so the new one stands alone.
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    bytes.append(text);
    bytes += "\r\n";
    if (core::saveFile(path, bytes)) return true;
    tellCannotWrite(host, path);
    return false;
}

std::string stealableTagline(const std::vector<std::string>& lines) {
    const int tear = findTearLine(lines);
    // From 6 on, the lines up to tear - 4 exist, so the loops below need no lower bound. The -1
    // for no tear line leaves here as well.
    if (tear <= 5) return {};
    auto line = [&lines](int i) -> const std::string& {
        return lines[static_cast<std::size_t>(i)];
    };
    std::string buffer;
    for (int k = 1; k <= kDottedLines; ++k) {
        // The dotted line nearest the tear line ends the search, even if it is too short to give a
        // text. Four characters are dropped: "... Hello" gives "Hello".
        if (!isDottedLine(line(tear - k))) continue;
        if (line(tear - k).size() > 4) buffer = line(tear - k).substr(4);
        break;
    }
    const int tries[] = {tear - 1, tear - 2, tear - 3, tear - 4, tear + 1};
    for (int t : tries) {
        // Ten characters are enough to stop. A shorter dotted text can still be replaced by
        // separator text, tried from the tear line upwards and last on the line below it, where
        // appendTaglineLines puts the tagline line.
        if (buffer.size() >= 10) break;
        // When the tear line is the last line, tear + 1 lies past the end.
        if (t < static_cast<int>(lines.size())) trySeparatorLine(line(t), buffer);
    }
    return buffer;
}

void autoSteal(Host& host) {
    auto& config = host.session.config;
    if (config.flag(cfg::kAutoGrabOff)) return;
    TaglineState& state = host.state.taglines;
    state.stealBuffer =
        core::rightTrim(stealableTagline(folders::textBoxLines(host.session.editBox())));
    if (state.stealBuffer.size() < kMinStolenLength) return;
    if (isKnownTagline(host, state.stealBuffer)) return;
    // Folder, offset and text together identify an offer, so displaying the same message again
    // does not ask twice running. Only the latest offer is kept, and it is recorded before the
    // dialog, so a cancelled one counts too.
    std::string offered = host.folder.folderFileName() + '\n' +
                          std::to_string(host.folder.message().offset) + '\n' + state.stealBuffer;
    if (offered == state.lastOffered) return;
    state.lastOffered = std::move(offered);
    bool ignore = false;
    if (!config.flag(cfg::kAskGrabOff)) {
        host.session.playSound(kStealSound);
        StealResult result = runStealDialog(host, state.stealBuffer);
        if (result.answer == StealAnswer::Cancel) return;
        state.stealBuffer = result.text;
        ignore = result.answer == StealAnswer::Ignore;
    }
    // Short texts have already left above, so only an edit in the dialog can lead here.
    if (state.stealBuffer.empty()) {
        tell(host.session.ui(), kNothingToSteal, Icon::Information);
        return;
    }
    (void)storeTagline(host, state.stealBuffer, ignore); // a failure is told there
}

void stealMarkedText(Host& host) {
    TaglineState& state = host.state.taglines;
    state.stealBuffer = host.session.editBox().selectedText();
    if (state.stealBuffer.empty()) {
        tell(host.session.ui(), kNothingMarked, Icon::Information);
        return;
    }
    StealResult result = runStealDialog(host, state.stealBuffer);
    // Cancel empties the buffer and so ends without a message, as does a text edited down to
    // nothing.
    state.stealBuffer = result.answer == StealAnswer::Cancel ? std::string() : result.text;
    if (state.stealBuffer.empty()) return;
    if (isKnownTagline(host, state.stealBuffer)) {
        tell(host.session.ui(), kDuplicateTag, Icon::Information);
        return;
    }
    host.session.config.setText(cfg::kCurrentTagline, state.stealBuffer);
    (void)storeTagline(host, state.stealBuffer,
                       result.answer == StealAnswer::Ignore); // a failure is told there
}

} // namespace ks::compose
