/*
 * Takes size and time stamps of files and turns a record of them into text and back. The text is a
 * heading line, then one line for the packet and one for each member, all in the same form.
 * formatRecord and parseRecord must agree on that order, since the parser knows the packet only by
 * its being first. Reading is all or nothing: one bad line and there is no record.
 */
#include "core/unpack_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>

#include "core/files.h"

namespace ks::core {

namespace {

constexpr std::string_view kHeading = "ks-unpacked 1\n";

FileStamp fromStat(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

std::string stampText(const FileStamp& s) {
    return std::to_string(s.size) + ' ' + std::to_string(s.seconds) + ' ' +
           std::to_string(s.nanoseconds);
}

// Takes one number and the single space after it off the front of the line. from_chars skips no
// blanks, so a doubled space fails, as does a number that ends the line. The line is left as it
// was on failure.
template <typename T> bool readNumber(std::string_view& line, T& value) {
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || end == line.data() + line.size() || *end != ' ') return false;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()) + 1);
    return true;
}

// "<size> <seconds> <nanoseconds> <name>"; the name is the rest of the line.
bool readLine(std::string_view line, FileStamp& stamp, std::string& name) {
    if (!readNumber(line, stamp.size) || !readNumber(line, stamp.seconds) ||
        !readNumber(line, stamp.nanoseconds))
        return false;
    // Taken whole after the third space, so a name with spaces in it comes back intact.
    name = std::string(line);
    return !name.empty();
}

} // namespace

std::optional<FileStamp> stampOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return fromStat(st);
}

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, which then fails the regular file test.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return fromStat(st);
}

std::string formatRecord(const UnpackRecord& record) {
    std::string text(kHeading);
    text += stampText(record.packet) + " " + std::string(kPacketLinkName) + "\n";
    // The map keeps the members in name order, so equal records give equal texts.
    for (const auto& [name, stamp] : record.members)
        text += stampText(stamp) + ' ' + name + '\n';
    return text;
}

std::optional<UnpackRecord> parseRecord(std::string_view text) {
    if (!text.starts_with(kHeading)) return std::nullopt;
    text.remove_prefix(kHeading.size());
    UnpackRecord record;
    bool first = true;
    while (!text.empty()) {
        auto end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt; // cut short
        FileStamp stamp;
        std::string name;
        if (!readLine(text.substr(0, end), stamp, name)) return std::nullopt;
        // The name on the packet's line has to be there but is not compared with anything. Among
        // members, a name given twice keeps the later stamp.
        if (first)
            record.packet = stamp;
        else
            record.members[name] = stamp;
        first = false;
        text.remove_prefix(end + 1);
    }
    // A heading with no packet line after it is no record; a packet line without members is one.
    if (first) return std::nullopt;
    return record;
}

std::optional<UnpackRecord> readUnpackRecord(const std::string& workDir) {
    auto text = readFile(joinPath(workDir, kRecordName));
    if (!text) return std::nullopt;
    return parseRecord(*text);
}

} // namespace ks::core
