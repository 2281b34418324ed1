/*
 * Finds files by DOS patterns or by a name in whatever letter case, answers questions about paths,
 * and reads and writes text lines and 128-byte blocks. A search runs from findFiles through
 * wildcardMatch down to matchPart. LineReader takes its file in through refill, one buffer at a
 * time, and next, get and peek all work at position at_ of that buffer. Its ended_ flag stays set
 * once the end or a ^Z is met. A path that cannot be opened gives false, nullopt or an empty list.
 */
#include "core/files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "core/text.h"

namespace ks::core {

std::string joinPath(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

namespace {

// After a mismatch the last '*' takes one more character and matching resumes behind it. With
// "A*C" and "ABCC" the star first takes "B", which leaves a C over, then "BC", and the last C
// fits.
bool matchPart(std::string_view p, std::string_view s) {
    // Iterative glob with backtracking on the last '*'.
    std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || toUpperAscii(p[pi]) == toUpperAscii(s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // Trailing '*' and '?' match nothing at the end, as DOS lets them.
    while (pi < p.size() && (p[pi] == '*' || p[pi] == '?'))
        ++pi;
    return pi == p.size();
}

// The last dot splits: "A.TAR.GZ" gives "A.TAR" and "GZ". Both views point into the text of s.
std::pair<std::string_view, std::string_view> splitExt(std::string_view s) {
    auto dot = s.rfind('.');
    if (dot == std::string_view::npos) return {s, {}};
    return {s.substr(0, dot), s.substr(dot + 1)};
}

} // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    // A pattern without a dot is held against the whole name, so "READ*" finds README.TXT while
    // "README" does not.
    if (pattern.find('.') == std::string_view::npos) return matchPart(pattern, name);
    // DOS matches base name and extension separately.
    auto [pBase, pExt] = splitExt(pattern);
    auto [sBase, sExt] = splitExt(name);
    // A name without a dot has an empty extension, so "README.*" matches README too, and "*."
    // matches only names whose extension is empty.
    return matchPart(pBase, sBase) && matchPart(pExt, sExt);
}

std::vector<DirEntry> findFiles(std::string_view dir, std::string_view pattern) {
    std::vector<std::string_view> patterns;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        auto semi = pattern.find(';', start);
        auto part = pattern.substr(start, semi == std::string_view::npos ? std::string_view::npos
                                                                         : semi - start);
        // Empty pieces, as in "*.TXT;", are dropped: the test of p.front() below needs at least
        // one character.
        if (!part.empty()) patterns.push_back(part);
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    std::vector<DirEntry> out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(std::string(dir)), ec);
    if (ec) return out;
    for (const auto& entry : it) {
        std::error_code e2;
        if (!entry.is_regular_file(e2)) continue;
        std::string name = entry.path().filename().string();
        // A hidden name (our temporaries among them) is listed only by a
        // pattern that asks for a leading dot.
        bool match = std::any_of(patterns.begin(), patterns.end(), [&](std::string_view p) {
            return (name.front() != '.' || p.front() == '.') && wildcardMatch(p, name);
        });
        if (!match) continue;
        DirEntry d;
        d.name = name;
        d.size = entry.file_size(e2);
        auto ftime = entry.last_write_time(e2);
        // When the time cannot be read, the entry is still listed and modified stays 0. Otherwise
        // the file's age is carried over: 60 seconds before the file clock's now becomes 60
        // seconds before the system clock's now.
        if (!e2) {
            // g++ 12 lacks clock_cast; the file clock's epoch differs from
            // the system clock's by a fixed amount.
            auto sys = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                ftime - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
            d.modified = std::chrono::system_clock::to_time_t(sys);
        }
        out.push_back(std::move(d));
    }
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
        int c = compareIgnoreCase(a.name, b.name);
        // Names that differ only in case fall back to byte order, so README.TXT comes before
        // readme.txt on every run.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return out;
}

std::optional<std::string> findExisting(std::string_view dir, std::string_view name) {
    std::string exact = joinPath(dir, name);
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    fs::directory_iterator it(fs::path(std::string(dir)), ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    for (const auto& entry : it) {
        std::string n = entry.path().filename().string();
        // Directory order is not fixed, so among several spellings the lowest in byte order wins:
        // CONTROL.DAT before Control.dat.
        if (equalsIgnoreCase(n, name) && (!best || n < fs::path(*best).filename().string()))
            best = entry.path().string();
    }
    return best;
}

std::string resolveName(std::string_view dir, std::string_view name) {
    auto found = findExisting(dir, name);
    return found ? *found : joinPath(dir, name);
}

// Links are followed, so a link to a regular file counts; a directory or a failed lookup gives
// false.
bool fileExists(std::string_view path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(std::string(path)), ec);
}

bool dirExists(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(fs::path(std::string(path)), ec);
}

bool pathExists(std::string_view path) {
    std::error_code ec;
    return fs::exists(fs::path(std::string(path)), ec);
}

std::optional<std::uintmax_t> fileSize(std::string_view path) {
    std::error_code ec;
    auto size = fs::file_size(fs::path(std::string(path)), ec);
    if (ec) return std::nullopt;
    return size;
}

bool removeFile(std::string_view path) {
    std::error_code ec;
    fs::remove(fs::path(std::string(path)), ec);
    // The return value of fs::remove would be false for a file that was never there; only the
    // error code tells a real failure.
    return !ec;
}

std::optional<std::string> readFile(std::string_view path) {
    std::ifstream in(std::string(path), std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

LineReader::LineReader(std::string_view path) : in_(std::string(path), std::ios::binary) {
    open_ = static_cast<bool>(in_);
    // A file that did not open counts as ended, so next and atEnd answer without trying a read.
    ended_ = !open_;
}

// Overwrites the buffer, so it may run only when at_ has reached its end. The last, short piece
// sets the stream's fail state but its bytes still count; the call after that returns false.
bool LineReader::refill() {
    constexpr std::size_t kPiece = 64 * 1024;
    if (!in_) return false;
    buffer_.resize(kPiece);
    in_.read(buffer_.data(), static_cast<std::streamsize>(kPiece));
    buffer_.resize(static_cast<std::size_t>(in_.gcount()));
    at_ = 0;
    return !buffer_.empty();
}

int LineReader::get() {
    if (at_ >= buffer_.size() && !refill()) return -1;
    // Through unsigned char, byte 0xFF comes out as 255 and cannot be taken for the -1 of the end.
    return static_cast<unsigned char>(buffer_[at_++]);
}

int LineReader::peek() {
    if (at_ >= buffer_.size() && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[at_]);
}

std::optional<std::string> LineReader::next(std::size_t width) {
    if (ended_) return std::nullopt;
    std::string line;
    // Tells a blank line from no line: "a\n" gives "a" and then nullopt, while "\n" gives one
    // empty line.
    bool any = false;
    for (;;) {
        // Copy the run of ordinary bytes up to the next line end at once.
        if (at_ >= buffer_.size() && !refill()) break;
        const char* begin = buffer_.data() + at_;
        const char* end = buffer_.data() + buffer_.size();
        const char* stop = begin;
        while (stop != end && *stop != '\n' && *stop != '\r' && *stop != 0x1A)
            ++stop;
        if (stop != begin) {
            any = true;
            std::size_t room = width > line.size() ? width - line.size() : 0;
            line.append(begin, std::min(room, static_cast<std::size_t>(stop - begin)));
            // The whole run is passed over even when only part of it was copied. With width 5,
            // "ABCDEFGH" gives "ABCDE" and the next read starts at the following line.
            at_ += static_cast<std::size_t>(stop - begin);
        }
        // The piece ran out before the line did; the next round refills and goes on with the same
        // line.
        if (stop == end) continue;
        int c = get();
        any = true;
        if (c == 0x1A) { // DOS end-of-file mark
            ended_ = true;
            if (line.empty()) return std::nullopt;
            return line;
        }
        // peek refills when needed, so a CR LF split between two pieces is still one line end. A
        // CR alone ends a line too.
        if (c == '\r' && peek() == '\n') get();
        return line;
    }
    ended_ = true;
    if (!any) return std::nullopt;
    return line;
}

std::string LineReader::nextOrEmpty(std::size_t width) {
    auto line = next(width);
    return line ? *line : std::string();
}

bool LineReader::atEnd() {
    if (ended_) return true;
    int c = peek();
    // Only peeked at, so a byte that is not the end stays for next.
    if (c == -1 || c == 0x1A) ended_ = true;
    return ended_;
}

// The last line gets its CR LF as well, and no lines at all give an empty file.
SaveResult writeLines(std::string_view path, const std::vector<std::string>& lines) {
    std::string data;
    for (const auto& l : lines) {
        data += l;
        data += "\r\n";
    }
    return saveFile(path, data);
}

// The offset counts bytes, count counts blocks. Near the end the result is shorter: offset 256 and
// two blocks of a 300-byte file give 44 bytes.
std::optional<std::string> readBlocks(std::string_view path, std::uintmax_t offset,
                                      std::size_t count) {
    std::ifstream in(std::string(path), std::ios::binary);
    if (!in) return std::nullopt;
    // No more room than the file holds past offset: a reader that allows
    // megabytes for a file of a few blocks should not clear megabytes.
    std::uintmax_t room = count * kBlockSize;
    in.seekg(0, std::ios::end);
    if (std::streamoff end = in.tellg(); end >= 0) {
        auto size = static_cast<std::uintmax_t>(end);
        // An offset past the end gives 0 here, where the unsigned subtraction would wrap to a huge
        // size.
        room = std::min(room, size > offset ? size - offset : 0);
    }
    // A failed seek or tell would otherwise leave the stream refusing the read below.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    std::string data(static_cast<std::size_t>(room), '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

} // namespace ks::core
