#pragma once
// The search of the current folder: the criteria of the "Search Query"
// dialog, the field search over the index lines of the quick index (no file
// touched) and the body search that reads the folder file message by message
// inside the progress dialog. Hits are index lines, kept in hidden list 544
// for the search-results pick list.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/offsets.h"
#include "core/string_list.h"
#include "folders/folder_files.h"
#include "model/config.h"
#include "packets/progress_dialog.h"

namespace ks::databases {

// Kept while the program runs; the dialog offers them again.
struct SearchCriteria {
    std::string from, to, subject, body;
    bool useFrom = false, useTo = false, useSubject = false, useBody = false;
    // "Search ALL": kept with the criteria, read by no search.
    bool searchAll = false;
    // Our own: every folder searched rather than the current one.
    bool allFolders = false;
    bool andMode = false; // And: every checked field criterion; Or: one suffices
};

// The three parts of an index line: before the first '>' (marker and
// sender), from it to the first ':', and from that ':' to the end.
struct IndexLineParts {
    std::string_view from, to, subject;
};
IndexLineParts splitIndexLine(std::string_view line);

// Whether an index line is a hit of the field criteria (texts compared
// exactly, an empty text never occurs).
bool fieldMatch(std::string_view line, const SearchCriteria& criteria);
// Every hit of the index lines appended to the results, in order.
void fieldSearch(const core::StringList& indexLines, const SearchCriteria& criteria,
                 core::StringList& results);

// The body test: the text as typed, upper-cased or lower-cased, each a
// case-sensitive substring of the body (which ends at a NUL, as the body
// buffer's text does). An empty text matches nothing. The three forms have
// one length and differ only in letter case, so one pass over the body finds
// the places where the first and last characters fit any form, letter case
// ignored, 16 or 32 places at a time, and only those are compared with the
// forms.
class BodyMatcher {
  public:
    explicit BodyMatcher(std::string_view text);
    bool matches(std::string_view body) const;

  private:
    bool formAt(const char* at) const;

    std::vector<std::string> forms_;
    std::size_t length_ = 0;
    // The first and last characters lower-cased, and the bit that letter
    // case flips in them (0 for a character that is no letter).
    unsigned char first_ = 0, last_ = 0, firstCase_ = 0, lastCase_ = 0;
};

// One folder file read record by record to its last whole block, as the
// quick index reads it, damaged records stepped over uncounted.
class FolderWalk {
  public:
    FolderWalk() = default; // over at once
    explicit FolderWalk(const std::string& path) { open(path); }
    // Starts over on another folder file, keeping the reader's buffer.
    void open(const std::string& path);
    // On to the next sound record; false when the walk is over.
    [[nodiscard]] bool next();
    // The record next() went to: its offset, header and body.
    const folders::FolderReader& record() const { return reader_; }
    std::uint64_t position() const { return reader_.position(); }
    std::uint64_t size() const { return reader_.size(); }

  private:
    folders::FolderReader reader_;
    bool over_ = true;
};

// Progress dialog PARUSE of the body search.
inline constexpr std::string_view kSearchCaption = "Searching Messages...";
inline constexpr std::string_view kSearchedLabel = "Messages Searched:";
inline constexpr std::string_view kFoundLabel = "Messages Found:";

// The body search of one folder. A hit's result line is the index line of
// its header offset, so a folder the twit filter thinned still gives the
// right lines (a message the filter removed is not found).
class BodySearch : public packets::ProgressTask {
  public:
    BodySearch(const std::string& folderFile, std::string_view text,
               const core::StringList& indexLines, const core::OffsetList& messageOffsets,
               core::StringList& results);

    // Up to `records` sound records; false when the search is over.
    [[nodiscard]] bool stepRecords(int records);
    // ProgressTask: a slice of about a sixtieth of a second. The counters
    // change every tenth message and at the end.
    bool step() override;
    std::uint64_t done() const override { return shown_.position; }
    std::uint64_t total() const override { return shown_.size; }
    long firstCount() const override { return shown_.searched; }
    long secondCount() const override { return shown_.found; }

  private:
    struct Figures {
        std::uint64_t position = 0, size = 0;
        long searched = 0, found = 0;
    };
    void test(const folders::FolderReader& record);

    FolderWalk walk_;
    BodyMatcher matcher_;
    const core::StringList& indexLines_;
    const core::OffsetList& messageOffsets_;
    core::StringList& results_;
    Figures now_, shown_;
};

} // namespace ks::databases
