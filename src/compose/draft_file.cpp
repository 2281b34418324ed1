/*
 * Turns a draft into the bytes of its file and back, and saves, loads and removes that file.
 * Writing puts a fixed first line, the header fields, an empty line and then the text unchanged.
 * Reading walks the same layout with one position that nextLine moves on. A change to a field's
 * name or form has to be made in both directions, or a saved draft will not come back whole.
 */
#include "compose/draft_file.h"

#include <vector>

#include "core/files.h"
#include "core/text.h"

namespace ks::compose {

namespace {

constexpr std::string_view kSignature = "Kestrelon draft";
constexpr std::string_view kBbs = "BBS", kTo = "To", kSubject = "Subject",
                           kConference = "Conference", kPrivate = "Private", kReply = "Reply";

// A header value on one line: a line end in it would end the header.
std::string oneLine(std::string_view value) {
    std::string out;
    for (char c : value)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

void field(std::string& out, std::string_view name, std::string_view value) {
    out.append(name).append(": ").append(oneLine(value)).append("\r\n");
}

// The next line of bytes from at, without its line end; at moves past it.
std::optional<std::string_view> nextLine(std::string_view bytes, std::size_t& at) {
    if (at >= bytes.size()) return std::nullopt;
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // With no line end left, end is the size and at lands one past it: "ab" gives end 2 and at 3.
    at = end + 1;
    return line;
}

// A name not listed here is skipped, and a field that comes twice keeps its last value.
void takeField(Draft& draft, std::string_view name, std::string_view value) {
    if (name == kBbs)
        draft.bbsId = value;
    else if (name == kTo)
        draft.to = value;
    else if (name == kSubject)
        draft.subject = value;
    else if (name == kConference)
        draft.conference = static_cast<int>(core::leadingInt(value));
    else if (name == kPrivate)
        draft.isPrivate = value == "yes";
    else if (name == kReply)
        draft.repliesTo = value;
}

} // namespace

std::string draftFileBytes(const Draft& draft) {
    std::string out(kSignature);
    out += "\r\n";
    field(out, kBbs, draft.bbsId);
    field(out, kTo, draft.to);
    field(out, kSubject, draft.subject);
    field(out, kConference, std::to_string(draft.conference));
    field(out, kPrivate, draft.isPrivate ? "yes" : "no");
    field(out, kReply, draft.repliesTo);
    out += "\r\n";
    return out + draft.text;
}

std::optional<Draft> parseDraftFile(std::string_view bytes) {
    std::size_t at = 0;
    // An empty file yields no line at all, which also differs from the signature.
    if (nextLine(bytes, at) != kSignature) return std::nullopt;
    Draft draft;
    while (auto line = nextLine(bytes, at)) {
        if (line->empty()) {
            // A file that ends in a lone CR here leaves at one past the size, where substr would
            // throw; the min makes that an empty text.
            draft.text = bytes.substr(std::min(at, bytes.size()));
            return draft;
        }
        // The first ": " ends the name, so "Subject: Re: x" splits at 7 and keeps "Re: x" as its
        // value.
        const std::size_t colon = line->find(": ");
        if (colon != std::string_view::npos)
            takeField(draft, line->substr(0, colon), line->substr(colon + 2));
    }
    return std::nullopt; // cut short before the text: not a whole draft
}

std::string draftFilePath(const std::string& startDir) {
    return core::joinPath(startDir, kDraftFileName);
}

core::SaveResult saveDraftFile(const std::string& startDir, const Draft& draft) {
    return core::saveFile(draftFilePath(startDir), draftFileBytes(draft));
}

std::optional<Draft> loadDraftFile(const std::string& startDir) {
    auto bytes = core::readFile(draftFilePath(startDir));
    if (!bytes) return std::nullopt;
    return parseDraftFile(*bytes);
}

bool removeDraftFile(const std::string& startDir) {
    const std::string path = draftFilePath(startDir);
    // A file that was not there to begin with counts as removed.
    return core::removeFile(path) || !core::pathExists(path);
}

} // namespace ks::compose
