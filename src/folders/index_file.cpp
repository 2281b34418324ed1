/*
 * Saves, reloads, checks and deletes the text file that keeps a database's quick index between
 * sessions. Saving and loading are mirror images: three counts, then two counted blocks of text
 * and offset pairs, so a change to the layout on one side needs the same change on the other.
 * Loading judges only whether the lines parse; whether the offsets still match the folder file is
 * a separate question, answered by indexFitsFolder. Saving, loading and discarding all get the
 * index file's name from indexNameFor, which turns away unusable folder names.
 */
#include "folders/index_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "formats/message_record.h"

namespace ks::folders {

namespace {

constexpr std::size_t kCountWidth = 255;

// The shorter list sets the count, so the number written matches the pairs that follow: 3 texts
// and 2 offsets give "2" and two pairs.
void addPairs(std::string& out, const core::StringList& texts, const core::OffsetList& offsets) {
    const int count = std::min(texts.count(), static_cast<int>(offsets.size()));
    out += std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) {
        // A line break left inside a text would shift the lines after it, and the reader would
        // take text for an offset.
        out += core::oneLine(std::string(texts.get(i))) + "\r\n";
        out += std::to_string(offsets[static_cast<std::size_t>(i)]) + "\r\n";
    }
}

// Trailing spaces are allowed ("12  " gives 12). A missing line, a non-number, a negative value or
// one above INT_MAX gives nullopt, so the cast to int loses nothing.
std::optional<int> readCount(core::LineReader& in) {
    auto line = in.next(kCountWidth);
    if (!line) return std::nullopt;
    while (!line->empty() && line->back() == ' ')
        line->pop_back();
    auto value = core::parseWholeInt(*line);
    if (!value || *value < 0 || *value > INT_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

using Pairs = std::vector<std::pair<std::string, std::uint64_t>>;

// A count and its text/offset pairs; nullopt when any of it is missing or an
// offset is no number. A huge count stops at the end of the file.
std::optional<Pairs> readPairs(core::LineReader& in) {
    auto count = readCount(in);
    if (!count) return std::nullopt;
    // Nothing is reserved from the count, since it is whatever the file claims; memory grows only
    // with pairs really read.
    Pairs pairs;
    for (int i = 0; i < *count; ++i) {
        auto text = in.next(kIndexTextWidth);
        auto offset = in.next(kIndexTextWidth);
        if (!text || !offset) return std::nullopt;
        auto value = core::parseWholeInt(*offset);
        // A negative offset would become a huge unsigned one in the cast below.
        if (!value || *value < 0) return std::nullopt;
        pairs.emplace_back(std::move(*text), static_cast<std::uint64_t>(*value));
    }
    return pairs;
}

// The index file name of a folder file named by outside input, if it has one.
std::optional<std::string> indexNameFor(std::string_view folderFileName) {
    // A name such as ".DB" passes isSafeFileName but has an empty base, which would give an index
    // file called just ".NDX".
    if (!isSafeFileName(folderFileName) || baseName(folderFileName).empty()) return std::nullopt;
    return indexFileName(folderFileName);
}

// Both lists grow in step, so a text and its offset share a position as long as the lists had
// equal length before.
void appendPairs(Pairs& pairs, core::StringList& texts, core::OffsetList& offsets) {
    offsets.reserve(offsets.size() + pairs.size());
    for (auto& [text, offset] : pairs) {
        texts.append(text);
        offsets.push_back(offset);
    }
}

} // namespace

std::optional<core::SaveResult> saveIndexFile(const std::string& startDir,
                                              std::string_view folderFileName,
                                              const IndexCounts& counts, const IndexLists& lists) {
    auto name = indexNameFor(folderFileName);
    if (!name || !isDatabaseFileName(folderFileName) || lists.indexLines.empty())
        return std::nullopt;
    std::string out;
    out += std::to_string(counts.messages) + "\r\n";
    out += std::to_string(counts.personal) + "\r\n";
    out += std::to_string(counts.toAll) + "\r\n";
    // Runs come before index lines; loadIndexFile reads the two blocks by position alone.
    addPairs(out, lists.conferenceRuns, lists.runOffsets);
    addPairs(out, lists.indexLines, lists.messageOffsets);
    core::SaveResult saved = core::saveFile(core::resolveName(startDir, *name), out);
    // An old index no longer matches; without one the quick index is rebuilt
    // from the folder file.
    // (One that stays is refused by the fit check when the folder opens.)
    if (!saved) (void)discardIndexFileOf(startDir, folderFileName);
    return saved;
}

bool loadIndexFile(const std::string& startDir, std::string_view folderFileName,
                   IndexCounts& counts, IndexLists lists) {
    auto name = indexNameFor(folderFileName);
    if (!name) return false;
    auto path = core::findExisting(startDir, *name);
    if (!path || !core::fileExists(*path)) return false;
    core::LineReader in(*path);
    if (!in.isOpen()) return false;
    auto messages = readCount(in);
    auto personal = readCount(in);
    auto toAll = readCount(in);
    if (!messages || !personal || !toAll) return false;
    auto runs = readPairs(in);
    if (!runs) return false;
    auto entries = readPairs(in);
    if (!entries) return false;

    // The whole file has parsed by now. Assigning any earlier would leave the caller with half an
    // index after a damaged line.
    counts = {*messages, *personal, *toAll};
    appendPairs(*runs, lists.conferenceRuns, lists.runOffsets);
    appendPairs(*entries, lists.indexLines, lists.messageOffsets);
    return true;
}

// Reads one header per offset and stops at the first misfit. An empty list fits any folder file
// whose size can be read.
bool indexFitsFolder(const std::string& folderPath, const core::OffsetList& messageOffsets) {
    auto size = core::fileSize(folderPath);
    if (!size) return false;
    std::ifstream in(folderPath, std::ios::binary);
    std::array<std::uint8_t, formats::kHeaderSize> header{};
    for (std::uint64_t offset : messageOffsets) {
        // Offsets 0 to 127 lie in the name record, where no message can start.
        if (offset < kNameRecordSize || offset >= *size) return false;
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(header.data()), header.size());
        // The stream test also catches a file that did not open and a header cut short by the end
        // of the file.
        if (!in || !formats::isMessageHeaderAt(header, offset, *size)) return false;
    }
    return true;
}

bool discardIndexFileOf(const std::string& startDir, std::string_view folderFileName) {
    auto name = indexNameFor(folderFileName);
    if (!name) return false;
    auto path = core::findExisting(startDir, *name);
    return !path || !core::fileExists(*path) || core::removeFile(*path);
}

// "Fido Net" becomes FIDO_NET.DB, and so FIDO_NET.NDX is removed.
bool discardIndexFile(const std::string& startDir, std::string_view databaseName) {
    return discardIndexFileOf(startDir, databaseFileName(databaseName));
}

} // namespace ks::folders
