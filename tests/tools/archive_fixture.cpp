/*
 * Builds archives with libarchive, lists them back, captures directory contents, generates
 * repeatable bytes and runs built programs. writeArchive turns ArchiveMember records into entries
 * and listArchive maps entries back to the same MemberKind values, so a test can confirm what was
 * stored before unpacking it.
 */
#include "archive_fixture.h"

#include <fcntl.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

extern char** environ;

namespace ks::test {

namespace fs = std::filesystem;

namespace {

void setKind(struct archive_entry* entry, const ArchiveMember& m) {
    switch (m.kind) {
    case MemberKind::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(m.bytes.size()));
        break;
    case MemberKind::Directory:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
    case MemberKind::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, m.link.c_str());
        break;
    case MemberKind::Hardlink:
        // A hard link has no file type of its own; the link target set next is what marks it. It
        // gets no size, as no data follows.
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, m.link.c_str());
        break;
    case MemberKind::Fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
    }
}

MemberKind kindOf(struct archive_entry* entry) {
    // Asked first, because the file type alone would report a hard link as an ordinary file.
    if (archive_entry_hardlink(entry)) return MemberKind::Hardlink;
    switch (archive_entry_filetype(entry)) {
    case AE_IFDIR:
        return MemberKind::Directory;
    case AE_IFLNK:
        return MemberKind::Symlink;
    case AE_IFIFO:
        return MemberKind::Fifo;
    default:
        return MemberKind::File;
    }
}

} // namespace

bool writeArchive(const std::string& path, int format, int filter,
                  const std::vector<ArchiveMember>& members, bool utf8Names) {
    // The writers convert names through the locale's character set.
    locale_t utf8 = utf8Names ? ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}) : locale_t{};
    // uselocale affects the calling thread only. If newlocale failed, utf8 is null and the locale
    // stays as it was.
    locale_t previous = utf8 ? ::uselocale(utf8) : locale_t{};
    // Declared before the archive handle and so destroyed after it: the UTF-8 locale is still
    // active while the handle is freed. The previous locale goes back first, because a locale in
    // use must not be freed.
    struct Restore {
        locale_t utf8, previous;
        ~Restore() {
            if (!utf8) return;
            ::uselocale(previous);
            ::freelocale(utf8);
        }
    } restoreLocale{utf8, previous};
    std::unique_ptr<struct archive, int (*)(struct archive*)> a(archive_write_new(),
                                                                archive_write_free);
    if (archive_write_set_format(a.get(), format) != ARCHIVE_OK) return false;
    if (archive_write_add_filter(a.get(), filter) != ARCHIVE_OK) return false;
    // Options reach only modules already added, so this has to come after the format is set.
    if (utf8Names && format == ARCHIVE_FORMAT_ZIP &&
        archive_write_set_options(a.get(), "hdrcharset=UTF-8") != ARCHIVE_OK)
        return false;
    if (archive_write_open_filename(a.get(), path.c_str()) != ARCHIVE_OK) return false;
    for (const auto& m : members) {
        std::unique_ptr<struct archive_entry, void (*)(struct archive_entry*)> entry(
            archive_entry_new(), archive_entry_free);
        if (utf8Names)
            archive_entry_set_pathname_utf8(entry.get(), m.name.c_str());
        else
            archive_entry_set_pathname(entry.get(), m.name.c_str());
        archive_entry_set_perm(entry.get(), m.kind == MemberKind::Directory ? 0755 : 0644);
        // A fixed time keeps the entries from depending on when the test runs.
        archive_entry_set_mtime(entry.get(), 800000000, 0);
        setKind(entry.get(), m);
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK) return false;
        // Only files carry data, and an empty one needs no write. A short write counts as failure.
        if (m.kind == MemberKind::File && !m.bytes.empty() &&
            archive_write_data(a.get(), m.bytes.data(), m.bytes.size()) !=
                static_cast<la_ssize_t>(m.bytes.size()))
            return false;
    }
    // Closing writes the archive's tail. Its result is checked here because the deleter would drop
    // an error.
    return archive_write_close(a.get()) == ARCHIVE_OK;
}

std::vector<ListedMember> listArchive(const std::string& path) {
    std::vector<ListedMember> out;
    std::unique_ptr<struct archive, int (*)(struct archive*)> a(archive_read_new(),
                                                                archive_read_free);
    archive_read_support_format_all(a.get());
    archive_read_support_filter_all(a.get());
    // A file that cannot be opened gives the same empty list as an archive without members.
    if (archive_read_open_filename(a.get(), path.c_str(), 10240) != ARCHIVE_OK) return out;
    struct archive_entry* entry = nullptr;
    // A warning still delivers a usable entry. End of archive or an error stops the loop, so a
    // damaged archive lists the members before the damage.
    for (int r; (r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN;)
        out.push_back({archive_entry_pathname(entry), kindOf(entry)});
    return out;
}

std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        std::string rel = fs::relative(item.path(), dir).string();
        // Tested before is_directory, which follows links and would report a link to a directory
        // as "<dir>".
        if (item.is_symlink()) {
            out[rel] = "<link>";
        } else if (item.is_directory()) {
            out[rel] = "<dir>";
        } else {
            std::ifstream in(item.path(), std::ios::binary);
            out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return out;
}

std::string testBytes(std::size_t size, unsigned seed) {
    std::string out;
    out.reserve(size);
    // For size 300 this gives the values 0 to 255 and the generator adds 44 more; a size below 256
    // gets only the first values. The same seed gives the same bytes on every run.
    for (int b = 0; b < 256 && out.size() < size; ++b)
        out += static_cast<char>(b);
    std::mt19937 rng(seed);
    while (out.size() < size)
        out += static_cast<char>(rng() & 0xFF);
    return out;
}

RunResult runTool(const std::vector<std::string>& argv, const std::string& cwd) {
    RunResult result;
    std::string program = std::string(KS_BUILD_DIR) + "/" + argv.at(0);
    // The process ID keeps parallel test processes apart. Calls within one process share the name,
    // so they must not overlap.
    std::string errPath = fs::temp_directory_path() / ("kstest-stderr-" + std::to_string(getpid()));
    std::vector<char*> args;
    args.push_back(program.data());
    // args holds pointers into program and rest, so neither may change or go out of scope before
    // the spawn.
    std::vector<std::string> rest(argv.begin() + 1, argv.end());
    for (auto& a : rest)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The directory changes in the child only; the test process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // exitCode stays -1 when the program did not start, and also when it ended by a signal.
    if (rc != 0) return result;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    std::ifstream in(errPath, std::ios::binary);
    result.stderrText.assign(std::istreambuf_iterator<char>(in), {});
    in.close();
    ::unlink(errPath.c_str());
    return result;
}

} // namespace ks::test
