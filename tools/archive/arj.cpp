/*
 * Unpacks and packs ARJ archives by running the outside arj program in a private temporary
 * directory. For unpacking, the packet's headers are walked first, bad members are refused and the
 * accepted names gathered; arj then extracts a copy of the packet, and what it wrote is compared
 * with those names before it moves to the work directory. Packing goes the other way: the files
 * are copied under their member names, arj packs the copies, and the finished archive is written
 * to its place. The order matters, since a packet must pass the name checks before arj is given
 * it.
 */
#include "archive/arj.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>

#include "core/files.h"
#include "core/save_file.h"
#include "core/text.h"

// POSIX leaves this declaration to the program. runArj hands it on, so arj runs with the caller's
// environment and is found through its PATH.
extern char** environ;

namespace ks::archive {

namespace fs = std::filesystem;

namespace {

constexpr unsigned char kMark0 = 0x60, kMark1 = 0xEA;
// The largest basic header ARJ writes.
constexpr std::size_t kMaxBasicHeader = 2600;
// Fields of the local header, from its start (the mark).
constexpr std::size_t kBasicSize = 2, kFirstSize = 4, kFlags = 8, kFileType = 10,
                      kCompressedSize = 16;
// The fixed part must reach the file access mode (offsets 4 to 31).
constexpr std::size_t kShortestFirstHeader = 28;
// Values of the file type byte. kMainHeader must stand in the first header; on a later one
// checkMembers refuses it, as it does any type but the other three.
constexpr int kMainHeader = 2, kBinary = 0, kText = 1, kDirectory = 3;
// A single bit of the flags byte, so it is masked out: flags of 0x11 mean garbled, 0x10 do not.
constexpr unsigned kGarbledFlag = 0x01;
// The extended header that carries UNIX links and devices.
constexpr char kUnixSpecial = 'U';
// Fixed names inside the temporary directory: arj takes a name beginning with
// '-' for a switch, '!' for a list file and '*' or '?' for a wildcard.
constexpr const char* kStagedArchive = "PACKET.ARJ";
constexpr const char* kOutDir = "OUT";
constexpr const char* kInDir = "IN"; // the files to pack, by their member names

// Low byte first: the bytes 0x2C 0x01 give 0x012C, or 300. There is no bounds check here, so the
// caller must know that at + 1 lies within the string. The casts keep bytes from 0x80 up from
// turning negative.
unsigned u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t u32(const std::string& b, std::size_t at) {
    return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}

// Names come from outside: keep a message on one line.
std::string printable(std::string_view text) {
    // Each control byte becomes one '?', so the length stays the same and "A\nB" reads "A?B".
    // Bytes from 0x80 up pass unchanged.
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

// A private directory under TMPDIR, removed with everything in it.
class StagingDir {
  public:
    StagingDir() {
        const char* base = std::getenv("TMPDIR");
        // An unset and an empty TMPDIR both fall back to /tmp.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/ks-arj-XXXXXX";
        // mkdtemp fills in the X's in place and makes the directory with access for its owner
        // alone. On failure path_ stays empty, which is what ok() reports.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~StagingDir() {
        // The error code form of remove_all reports a failure here instead of throwing out of the
        // destructor. An empty path_ means that nothing was made and nothing is to be removed.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // Two copies would both remove the one directory, the first while the other still used it.
    StagingDir(const StagingDir&) = delete;
    StagingDir& operator=(const StagingDir&) = delete;

    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Runs arj with `args` in `dir`, without a shell, its input and output on
// /dev/null. The exit status; -1 when it could not be started.
int runArj(const std::vector<std::string>& args, const std::string& dir) {
    // argv points into these strings, so `words` must not grow or change once the pointers have
    // been taken.
    std::vector<std::string> words{kArjProgram};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With its input on /dev/null, a question from arj meets end of file instead of waiting for an
    // answer.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno; 0 means the
    // child was started.
    int started = posix_spawnp(&pid, kArjProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    // A signal to this process can interrupt the wait. Without another try the child would be left
    // running in a directory about to be removed.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child ended by a signal has no exit status, so it gives -1 as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string arjFailed(int status) {
    return status < 0
               ? std::string("cannot run ") + kArjProgram + " (is the arj package installed?)"
               : std::string(kArjProgram) + " ended with status " + std::to_string(status);
}

bool copyInto(const std::string& from, const std::string& to) {
    std::error_code ec;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

// Checks the members before anything is extracted; the bare names of the
// files, or the refusal.
UnpackStatus checkMembers(const std::vector<ArjMember>& members, std::set<std::string>& names,
                          std::string& error, const std::string& packet) {
    MemberNames seen;
    for (const auto& m : members) {
        auto refuse = [&](const std::string& why) {
            error = printable(packet + ": member \"" + m.storedName + "\" " + why +
                              "; nothing extracted");
            return UnpackStatus::Refused;
        };
        MemberName name = memberName(m.storedName);
        // Tested ahead of the file type, so that a special entry stored under the directory type
        // is refused and not skipped.
        if (m.special) return refuse("is a link or a device");
        if (m.fileType == kDirectory) {
            // A flat packet needs no directories; a hostile path is refused all the same.
            if (!name.refusal.empty() && name.refusal != "has no file name")
                return refuse(name.refusal);
            // A directory enters neither `seen` nor `names`: it cannot clash with a file of the
            // same name, and a directory turning up in arj's output is refused later.
            continue;
        }
        if (m.fileType != kBinary && m.fileType != kText) return refuse("is not a regular file");
        if (m.garbled) return refuse("is protected by a password");
        if (!name.refusal.empty()) return refuse(name.refusal);
        if (std::string clash = seen.add(name.bareName); !clash.empty()) {
            error = printable(packet + ": " + clash + "; nothing extracted");
            return UnpackStatus::Refused;
        }
        // Kept in capitals, the form in which unpackArj looks up the names arj wrote.
        names.insert(core::toUpper(name.bareName));
    }
    return UnpackStatus::Ok;
}

// A file extracted into the temporary directory, copied to its temporary
// beside its place in the work directory.
struct Landing {
    // Held by pointer, so a Landing can move within its vector while the SaveFile itself stays
    // where it is.
    std::unique_ptr<core::SaveFile> temp;
    std::string bareName;
};

// Same-named files in the DOS sense: the name in another letter case.
void removeCaseVariants(const std::string& workDir, const std::string& bareName,
                        const std::vector<Landing>& landings) {
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(fs::path(workDir), ec)) {
        std::string name = item.path().filename().string();
        // The file just committed has exactly this name and must stay. For "A.MSG" an entry
        // "a.msg" goes on to the checks below.
        if (name == bareName || !core::equalsIgnoreCase(name, bareName)) continue;
        // A member's temporary lies in the same directory and might match too; removing it would
        // lose a file still waiting to be committed.
        bool pending = false;
        for (const auto& l : landings)
            pending = pending || fs::path(l.temp->tempPath()).filename() == name;
        if (pending || item.is_directory(ec)) continue;
        fs::remove(item.path(), ec);
    }
}

} // namespace

bool isArjArchive(const std::string& path) {
    // The head only: a packet of a gigabyte is not read to tell its kind.
    std::ifstream in(path, std::ios::binary);
    // A file shorter than these four bytes is no ARJ archive, even if it begins with the mark.
    char head[4] = {};
    return in.read(head, sizeof head) && static_cast<unsigned char>(head[0]) == kMark0 &&
           static_cast<unsigned char>(head[1]) == kMark1;
}

// Walks header by header, with `pos` at the next unread byte and never past the end of the bytes.
// After a false return `members` may still hold those read before the fault.
bool readArjMembers(const std::string& b, std::vector<ArjMember>& members, std::string& error) {
    members.clear();
    std::size_t pos = 0;
    bool first = true;
    auto damaged = [&](const char* what) {
        error = std::string("damaged archive (") + what + ")";
        return false;
    };
    for (;;) {
        if (pos + 4 > b.size()) return damaged("no end of archive");
        if (static_cast<unsigned char>(b[pos]) != kMark0 ||
            static_cast<unsigned char>(b[pos + 1]) != kMark1)
            return damaged("no header mark");
        const std::size_t basic = u16(b, pos + kBasicSize);
        // A basic size of 0 marks the end of the archive. That is a good end only once the main
        // header has been seen; an archive with no members is then valid.
        if (basic == 0) return !first || damaged("no main header");
        // When pos + 4 is the very end of the bytes, this reads the string's closing null: a size
        // of 0, which the next check refuses.
        const std::size_t firstSize = static_cast<unsigned char>(b[pos + kFirstSize]);
        if (basic > kMaxBasicHeader || firstSize < kShortestFirstHeader || firstSize > basic ||
            pos + 4 + basic + 4 > b.size())
            return damaged("header out of bounds");
        // With pos 0, a basic size of 40 and a first size of 30, the name starts at 34 and the
        // basic header ends at 44. Its CRC fills 44 to 47, and the extended headers start at 48.
        const std::size_t nameAt = pos + 4 + firstSize, end = pos + 4 + basic;
        const std::size_t nul = b.find('\0', nameAt);
        // The search runs on to the end of the bytes, so a null found beyond this header does not
        // count. A first size equal to the basic size leaves no room for a name and fails here
        // too.
        if (nul == std::string::npos || nul >= end) return damaged("name without an end");
        ArjMember m;
        m.storedName = b.substr(nameAt, nul - nameAt);
        m.fileType = static_cast<unsigned char>(b[pos + kFileType]);
        m.garbled = (static_cast<unsigned char>(b[pos + kFlags]) & kGarbledFlag) != 0;
        const std::uint64_t compressed = u32(b, pos + kCompressedSize);
        pos = end + 4; // the header's CRC
        // Extended headers, each with its CRC, until one of size 0.
        for (;;) {
            if (pos + 2 > b.size()) return damaged("extended header out of bounds");
            const std::size_t ext = u16(b, pos);
            pos += 2;
            if (ext == 0) break;
            if (pos + ext + 4 > b.size()) return damaged("extended header out of bounds");
            // The first byte of an extended header tells its kind. There is one to read, since a
            // size of 0 has already left the loop.
            if (b[pos] == kUnixSpecial) m.special = true;
            pos += ext + 4;
        }
        if (first) {
            if (m.fileType != kMainHeader) return damaged("no main header");
            first = false;
            continue;
        }
        // Written as a subtraction, which cannot wrap because `pos` is at most b.size() here. The
        // main header has gone round the loop before this point, so its size field is not taken
        // for member data.
        if (compressed > b.size() - pos) return damaged("member data out of bounds");
        pos += static_cast<std::size_t>(compressed);
        members.push_back(std::move(m));
    }
}

UnpackResult unpackArj(const std::string& packet, const std::string& workDir, std::string& error) {
    auto fail = [&](UnpackStatus status, const std::string& message) {
        error = printable(message);
        return UnpackResult{status, {}};
    };
    if (!core::fileExists(packet)) return fail(UnpackStatus::Missing, packet + ": no such file");
    if (!core::dirExists(workDir))
        return fail(UnpackStatus::Missing, workDir + ": no such directory");
    std::vector<ArjMember> members;
    std::string why;
    auto bytes = core::readFile(packet);
    if (!bytes || !readArjMembers(*bytes, members, why))
        return fail(UnpackStatus::Damaged, packet + ": " + why);
    std::set<std::string> names;
    // checkMembers has already set `error`, so its status is returned without going through
    // `fail`.
    if (UnpackStatus s = checkMembers(members, names, error, packet); s != UnpackStatus::Ok)
        return {s, {}};

    // Made only after the checks, so a refused packet leaves no trace on disk. From here on, each
    // return removes the directory with what arj wrote.
    StagingDir staging;
    if (!staging.ok()) return fail(UnpackStatus::WriteFailed, "cannot make a temporary directory");
    const std::string out = staging.file(kOutDir);
    std::error_code ec;
    if (!copyInto(packet, staging.file(kStagedArchive)) || !fs::create_directory(out, ec))
        return fail(UnpackStatus::WriteFailed, staging.path() + ": cannot write");
    // "e": every member by its bare name; -y answers every question; -i no
    // progress display.
    int status =
        runArj({"e", "-y", "-i", kStagedArchive, std::string(kOutDir) + "/"}, staging.path());
    // Any status but 0 rejects the whole packet, even if arj has already written some of its
    // members.
    if (status != 0) return fail(UnpackStatus::Damaged, packet + ": " + arjFailed(status));

    // What arj wrote is checked again before any of it lands.
    std::vector<std::string> extracted;
    for (const auto& item : fs::directory_iterator(fs::path(out), ec)) {
        const std::string name = item.path().filename().string();
        // is_regular_file follows symbolic links and would accept a link to a regular file, hence
        // the separate test for links.
        if (!item.is_regular_file(ec) || item.is_symlink(ec))
            return fail(UnpackStatus::Refused, packet + ": member \"" + name +
                                                   "\" is not a regular file; nothing extracted");
        // Compared in capitals, so a name arj wrote in another letter case than the header's still
        // matches.
        if (!names.count(core::toUpper(name)))
            return fail(UnpackStatus::Refused,
                        packet + ": member \"" + name +
                            "\" is not in the archive's list; nothing extracted");
        extracted.push_back(name);
    }
    // If OUT could not be opened, the loop ran zero times; without this test that would pass for
    // an empty archive.
    if (ec) return fail(UnpackStatus::WriteFailed, out + ": cannot read");

    // Two passes: every file is first written in full to its temporary, and the commits begin
    // after that. A full disk therefore shows before any old file has been replaced.
    std::vector<Landing> landings;
    for (const auto& name : extracted) {
        Landing l{std::make_unique<core::SaveFile>(core::joinPath(workDir, name), 0666,
                                                   core::Links::Replace),
                  name};
        auto content = core::readFile(out + "/" + name);
        if (!content || !l.temp->write(*content) || !l.temp->finish())
            return fail(UnpackStatus::WriteFailed, l.temp->result().message());
        landings.push_back(std::move(l));
    }
    UnpackResult result;
    for (auto& l : landings) {
        core::SaveResult saved = l.temp->commit();
        if (!saved) return fail(UnpackStatus::WriteFailed, saved.message());
        // Comes after the commit, so an older file in another letter case goes only when the new
        // one is in place.
        removeCaseVariants(workDir, l.bareName, landings);
        result.written.push_back(l.bareName);
    }
    return result;
}

bool packArj(const std::string& archive, const std::vector<std::string>& args, std::string& error) {
    std::vector<PackFile> files;
    if (!expandPackArgs(args, archive, files, error)) return false;
    StagingDir staging;
    if (!staging.ok()) {
        error = "cannot make a temporary directory";
        return false;
    }
    const std::string in = staging.file(kInDir);
    std::error_code ec;
    if (!fs::create_directory(in, ec)) {
        error = staging.path() + ": cannot write";
        return false;
    }
    // arj runs inside IN, where each file is a bare name, and the archive is made one level up so
    // that it does not lie among the files being packed.
    std::vector<std::string> arjArgs{"a", "-e", "-y", "-i", std::string("../") + kStagedArchive};
    for (const auto& f : files) {
        // Fixed in the list below: arj reads these characters as its own.
        if (f.memberName.find_first_of("*?") != std::string::npos || f.memberName[0] == '-' ||
            f.memberName[0] == '!') {
            error = printable("cannot store " + f.memberName + " in an ARJ archive");
            return false;
        }
        // The copy bears the member name, which is the name arj will store. expandPackArgs fails
        // on two different files of one bare name, so one copy does not overwrite another.
        if (!copyInto(f.path, in + "/" + f.memberName)) {
            error = printable(f.path + ": cannot read");
            return false;
        }
        arjArgs.push_back(f.memberName);
    }
    if (int status = runArj(arjArgs, in); status != 0) {
        error = printable(archive + ": " + arjFailed(status));
        return false;
    }
    // The archive's own path comes into play only now, when arj has ended with status 0; a failure
    // before this leaves an old archive alone.
    auto packed = core::readFile(staging.file(kStagedArchive));
    core::SaveFile temp(archive);
    if (!packed || !temp.write(*packed)) {
        error = printable(archive + ": cannot write");
        return false;
    }
    if (core::SaveResult saved = temp.commit(); !saved) {
        error = printable(saved.message());
        return false;
    }
    return true;
}

} // namespace ks::archive
