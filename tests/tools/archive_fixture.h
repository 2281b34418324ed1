#pragma once
// Helpers of the archiver tests: archives of any content written with
// libarchive (hostile ones too), what an archive holds, a directory's
// contents, and running the programs of the build directory.

#include <map>
#include <string>
#include <vector>

namespace ks::test {

enum class MemberKind { File, Directory, Symlink, Hardlink, Fifo };

struct ArchiveMember {
    std::string name; // stored exactly as given
    std::string bytes;
    MemberKind kind = MemberKind::File;
    std::string link; // target of a symbolic or hard link
};

// Writes an archive with libarchive's writer; format and filter are
// ARCHIVE_FORMAT_* and ARCHIVE_FILTER_* codes. With utf8Names the names are
// UTF-8 and stored as Unicode (zip's UTF-8 flag, pax, 7z). False when
// libarchive refuses.
bool writeArchive(const std::string& path, int format, int filter,
                  const std::vector<ArchiveMember>& members, bool utf8Names = false);

// What an archive holds as libarchive reads it back: stored names and kinds.
struct ListedMember {
    std::string name;
    MemberKind kind;
};
std::vector<ListedMember> listArchive(const std::string& path);

// Every entry under dir, by path relative to it: the bytes of a file,
// "<dir>" for a directory, "<link>" for a symbolic link.
std::map<std::string, std::string> snapshot(const std::string& dir);

// Bytes that exercise a copy: every byte value, then a long pseudo-random run.
std::string testBytes(std::size_t size, unsigned seed);

struct RunResult {
    int exitCode = -1;
    std::string stderrText;
};

// Runs a program of the build directory (argv[0] is its bare name) in cwd,
// without a shell; stdout is dropped.
RunResult runTool(const std::vector<std::string>& argv, const std::string& cwd);

} // namespace ks::test
