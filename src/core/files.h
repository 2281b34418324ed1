#pragma once
// File helpers: DOS wildcard search, case-insensitive name lookup, CR LF text
// lines read up to a width and 128-byte records.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"

namespace ks::core {

namespace fs = std::filesystem;

constexpr std::size_t kBlockSize = 128;

// Joins a directory and a bare name with '/'.
std::string joinPath(std::string_view dir, std::string_view name);

// DOS wildcard match, letter case ignored. '*' matches any run, '?' one
// character or nothing at the end of a name part, and "*.*" matches every name
// (a name without a dot too), as on DOS.
[[nodiscard]] bool wildcardMatch(std::string_view pattern, std::string_view name);

struct DirEntry {
    std::string name; // bare file name
    std::uintmax_t size = 0;
    std::time_t modified = 0; // local time of the last change
    bool isDirectory = false;
};

// Regular files of dir whose names match the pattern (several patterns may be
// joined with ';'), sorted case-insensitively, so "the first file found" is
// stable. A missing directory gives an empty list. Hidden names (a leading
// dot: the temporaries of saves and of the archiver) match only a pattern
// that begins with a dot, so no listing shows them.
std::vector<DirEntry> findFiles(std::string_view dir, std::string_view pattern);

// The path of an existing file named `name` in dir, whatever its letter case
// (a packet may hold control.dat); an exact match wins.
[[nodiscard]] std::optional<std::string> findExisting(std::string_view dir, std::string_view name);
// The existing file's path, or dir/name when there is none.
std::string resolveName(std::string_view dir, std::string_view name);

[[nodiscard]] bool fileExists(std::string_view path);
[[nodiscard]] bool dirExists(std::string_view path);
[[nodiscard]] bool pathExists(std::string_view path);
[[nodiscard]] std::optional<std::uintmax_t> fileSize(std::string_view path);
// True when the file is gone: removed, or there was none.
[[nodiscard]] bool removeFile(std::string_view path);

// Whole files.
[[nodiscard]] std::optional<std::string> readFile(std::string_view path);

// Text lines with CR LF (or bare LF) ends. Each read returns at most `width`
// characters of the next line; the rest of that line is skipped. A ^Z marks
// the end of a DOS text file.
class LineReader {
  public:
    explicit LineReader(std::string_view path);
    bool isOpen() const { return open_; }
    // The next line, or nullopt at the end of the file.
    [[nodiscard]] std::optional<std::string> next(std::size_t width = 255);
    // The next line, or an empty text at the end ("lines missing at the end
    // of the file read as empty").
    std::string nextOrEmpty(std::size_t width = 255);
    [[nodiscard]] bool atEnd();

  private:
    // The next byte, or -1 at the end of the file; read in large pieces, so
    // a line costs no call per character.
    int get();
    int peek();
    [[nodiscard]] bool refill();

    std::ifstream in_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool open_ = false;
    bool ended_ = false;
};

// Text lines written with CR LF ends, saved through saveFile.
SaveResult writeLines(std::string_view path, const std::vector<std::string>& lines);

// 128-byte block access to binary files.
[[nodiscard]] std::optional<std::string> readBlocks(std::string_view path, std::uintmax_t offset,
                                                    std::size_t count);

} // namespace ks::core
