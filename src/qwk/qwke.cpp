#include "qwk/qwke.h"

#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"

namespace ks::qwk {

std::string toDoorText(const std::vector<ConferenceChange>& changes) {
    std::string out;
    for (const auto& c : changes) {
        const std::string n = std::to_string(c.conference);
        switch (c.kind) {
        case ConferenceChange::Kind::Drop:
            out += "AREA " + n + " D\r\n";
            break;
        case ConferenceChange::Kind::Take:
            out += "AREA " + n + " " + std::string(1, c.scope) + "\r\n";
            break;
        case ConferenceChange::Kind::Reset:
            // Without a count the line ends after the conference number, as in "RESET 3".
            out += "RESET " + n + (c.count ? " " + std::to_string(*c.count) : "") + "\r\n";
            break;
        }
    }
    return out;
}

std::vector<ConferenceChange> parseToDoor(std::string_view text) {
    std::vector<ConferenceChange> out;
    for (const auto& line : formats::extLines(text)) {
        // The arguments are split once more: "AREA 7 p" gives the number from "7" and leaves "p"
        // as the rest.
        const formats::ExtLine args = formats::splitWord(line.rest);
        const auto n = formats::extNumber(args.identifier);
        if (!n) continue;
        if (core::equalsIgnoreCase(line.identifier, "AREA")) {
            // The keyword may be in either case, but the letters must match exactly: "AREA 5 d" is
            // passed over.
            if (args.rest == "D")
                out.push_back({ConferenceChange::Kind::Drop, *n});
            else if (args.rest == "a" || args.rest == "p" || args.rest == "g")
                out.push_back({ConferenceChange::Kind::Take, *n, args.rest[0]});
        } else if (core::equalsIgnoreCase(line.identifier, "RESET")) {
            ConferenceChange c{ConferenceChange::Kind::Reset, *n};
            // An unreadable count leaves a reset without one; the line is still kept.
            if (!args.rest.empty()) c.count = formats::extNumber(args.rest);
            out.push_back(c);
        }
    }
    return out;
}

std::string toDoorPath(const std::string& startDir, const std::string& bbsId) {
    return core::joinPath(core::joinPath(folders::outboxDirectory(startDir), bbsId),
                          std::string(kToDoorFileName));
}

std::vector<ConferenceChange> waitingChanges(const std::string& startDir,
                                             const std::string& bbsId) {
    auto text = core::readFile(toDoorPath(startDir, bbsId));
    // A file that cannot be read counts as no changes.
    return text ? parseToDoor(*text) : std::vector<ConferenceChange>{};
}

// Writes the whole list, so the caller must pass the changes already waiting along with new ones.
core::SaveResult keepChanges(const std::string& startDir, const std::string& bbsId,
                             const std::vector<ConferenceChange>& changes) {
    const std::string path = toDoorPath(startDir, bbsId);
    if (changes.empty()) {
        if (core::removeFile(path)) return {path, 0};
        // removeFile tells only that it failed, so a general I/O error stands for the cause.
        return {path, EIO};
    }
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, the save below fails and reports
    // it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return core::saveFile(path, toDoorText(changes));
}

std::string changesText(const std::vector<ConferenceChange>& changes) {
    if (changes.empty()) return {};
    // Counts changes, not conferences: taking and resetting the same one makes 2.
    const std::size_t n = changes.size();
    return std::to_string(n) + (n == 1 ? " conference change" : " conference changes");
}

} // namespace ks::qwk
