#pragma once
// The index file of a database (<base>.NDX in the start directory): the
// quick index saved as CR LF text lines so that opening a large database
// need not rescan it. Lines: message count, personal count, to-all count;
// C, then C pairs of conference run text and run offset; M, then M pairs of
// index line and header offset.

#include <optional>
#include <string>
#include <string_view>

#include "core/offsets.h"
#include "core/save_file.h"
#include "core/string_list.h"
#include "formats/index_counts.h"

namespace ks::folders {

// List texts are cut to this when read back.
constexpr std::size_t kIndexTextWidth = 128;

// The counts the file keeps: messages, personal and to-all (the pick count
// is not stored).
using formats::IndexCounts;

// The quick index lists the file holds: conference runs (532) and their run
// offsets (533), index lines (534) and their message offsets (535).
struct IndexLists {
    core::StringList& conferenceRuns;
    core::OffsetList& runOffsets;
    core::StringList& indexLines;
    core::OffsetList& messageOffsets;
};

// Writes the index file of a database folder file; nullopt (nothing written)
// for a folder that is no database or an empty quick index. A failed write
// removes the old index file too, since it no longer matches. CR, LF and ^Z
// inside a list text become spaces, so every text stays one line.
[[nodiscard]] std::optional<core::SaveResult> saveIndexFile(const std::string& startDir,
                                                            std::string_view folderFileName,
                                                            const IndexCounts& counts,
                                                            const IndexLists& lists);

// Reads the index file of a folder file and appends its entries to the lists
// (which the caller has cleared). False, with lists and counts untouched,
// when there is no index file or it is damaged (a count that is no number,
// an offset that is none, lines missing): the caller then rebuilds the quick
// index from the folder file.
[[nodiscard]] bool loadIndexFile(const std::string& startDir, std::string_view folderFileName,
                                 IndexCounts& counts, IndexLists lists);

// Whether index offsets fit the folder file at folderPath: every offset a
// number at which a header the scan would take starts. An index file saved
// for another state of the folder (a copy restored, a stale or damaged file)
// does not fit and is to be rebuilt.
[[nodiscard]] bool indexFitsFolder(const std::string& folderPath,
                                   const core::OffsetList& messageOffsets);

// Deletes the index file of a database (by its name, or by its file name);
// true when there is none now (deleted, or there was none), false when it
// stays or the name can have none.
[[nodiscard]] bool discardIndexFile(const std::string& startDir, std::string_view databaseName);
[[nodiscard]] bool discardIndexFileOf(const std::string& startDir, std::string_view folderFileName);

} // namespace ks::folders
