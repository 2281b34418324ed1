/*
 * Unpacks archives into one flat directory and packs files into a zip. Unpacking checks each
 * member's name before reading its data, writes the data to a temporary file, and puts the members
 * in place only after the whole archive has been read, so a fault found while reading leaves the
 * directory's own files as they were. Two limits run alongside: one on how far a packet may
 * expand, which refuses it, and one on free space, which stops the writing but reads on to learn
 * the size needed. Packing first turns its arguments into a list of distinct files, then writes
 * the zip to a temporary that is committed at the end. ARJ packets are recognised first and take a
 * separate path.
 */
#include "archive/archive_io.h"
#include "archive/arj.h"
#include "archive/zip_pack.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/files.h"
#include "core/save_file.h"
#include "core/text.h"

namespace ks::archive {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Both slashes count, so the ".." in "A\..\B" is found just as in "A/../B".
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Names come from outside: keep a message on one line.
std::string printable(std::string_view text) {
    std::string out(text);
    // The cast matters where char is signed: without it, bytes of 0x80 and up would be negative,
    // count as control characters and turn into '?'.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

std::string inQuotes(std::string_view text) {
    return "\"" + printable(text) + "\"";
}

std::string systemError(int err) {
    return std::strerror(err);
}

// Returns a copy, because the text belongs to the libarchive handle and goes when that is freed.
std::string archiveError(struct archive* a) {
    const char* text = archive_error_string(a);
    return text && *text ? printable(text) : std::string("unreadable data");
}

std::string replaceBackslashes(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// Only '/' is looked for: "A/B.ZIP" gives "A", "/B.ZIP" gives "/", and "B.ZIP" gives ".".
std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string bareOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

using ArchivePtr = std::unique_ptr<struct archive, int (*)(struct archive*)>;

// Every archive format libarchive reads, except mtree (its members are files
// of this machine), raw and empty (they take any file for an archive) and warc.
ArchivePtr openReader(const std::string& packet, std::string& error) {
    ArchivePtr a(archive_read_new(), archive_read_free);
    using Support = int (*)(struct archive*);
    constexpr std::array<Support, 11> kFormats = {
        archive_read_support_format_7zip,    archive_read_support_format_ar,
        archive_read_support_format_cab,     archive_read_support_format_cpio,
        archive_read_support_format_iso9660, archive_read_support_format_lha,
        archive_read_support_format_rar,     archive_read_support_format_rar5,
        archive_read_support_format_tar,     archive_read_support_format_xar,
        archive_read_support_format_zip};
    // Filters that decode in-process; lrzip, lzop and grzip need outside programs.
    constexpr std::array<Support, 10> kFilters = {
        archive_read_support_filter_bzip2, archive_read_support_filter_compress,
        archive_read_support_filter_gzip,  archive_read_support_filter_lz4,
        archive_read_support_filter_lzip,  archive_read_support_filter_lzma,
        archive_read_support_filter_xz,    archive_read_support_filter_zstd,
        archive_read_support_filter_uu,    archive_read_support_filter_rpm};
    // The results are dropped, so a format or filter that fails to register does not stop the
    // others.
    for (Support s : kFormats)
        s(a.get());
    for (Support s : kFilters)
        s(a.get());
    if (archive_read_open_filename(a.get(), packet.c_str(), kChunk) != ARCHIVE_OK) {
        // The text must be fetched before the return, which destroys the handle it belongs to.
        error = archiveError(a.get());
        return ArchivePtr(nullptr, archive_read_free);
    }
    return a;
}

// Why a stored path may not be written anywhere: absolute, on a drive, or
// climbing out with "..". Empty when it is safe.
std::string unsafeReason(std::string_view path) {
    if (path.empty()) return "has no name";
    if (isSeparator(path.front())) return "has an absolute path";
    // This catches "C:FILE" as well as "C:\FILE", since both have the colon in second place.
    if (path.size() >= 2 && path[1] == ':') return "has a drive in its path";
    std::size_t start = 0;
    // Components are compared whole, so "A/../B" is refused while "A..B" passes. With a trailing
    // separator, start ends up equal to size(), where substr still gives an empty piece; one step
    // further it would throw, which is why the loop stops there.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        if (path.substr(start, end - start) == "..") return "has \"..\" in its path";
        start = end + 1;
    }
    return {};
}

// Why a bare name is no plain file name of a packet: a wildcard would stand
// for other files on the archiver's command line, a control character for
// nothing a listing shows, and a leading dot hides the file from the
// listings and from the packet packed again. Empty when it is plain.
std::string plainNameReason(std::string_view bare) {
    if (bare.find_first_of("*?") != std::string_view::npos) return "has a wildcard in its name";
    // "DOOR/I:" would land as "I:", which a packet packed again stores as a drive.
    if (bare.size() >= 2 && bare[1] == ':') return "has a drive in its name";
    for (char c : bare)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "has a control character in its name";
    // front() needs a name that is not empty; memberName() turns empty ones away before calling
    // this.
    if (bare.front() == '.') return "has a hidden name";
    return {};
}

// libarchive converts names stored as Unicode (zip's UTF-8 flag, pax, 7z) to
// the locale's character set, and the C locale loses every one outside ASCII.
// A UTF-8 locale for this thread keeps them; names stored as plain bytes (DOS
// packets) pass unchanged either way.
class Utf8Names {
  public:
    // newlocale gives a null handle when the system has no such locale. The thread then keeps the
    // locale it had, and the destructor has nothing to undo.
    Utf8Names() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
        if (locale_) previous_ = ::uselocale(locale_);
    }
    // The old locale goes back first, because a locale must not be freed while the thread still
    // uses it.
    ~Utf8Names() {
        if (!locale_) return;
        ::uselocale(previous_);
        ::freelocale(locale_);
    }
    // A copy would free the same locale a second time.
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

  private:
    locale_t locale_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

// The bytes WORK may take from one packet (see unpackLimit).
UnpackLimits limitsFor(const std::string& packet, const std::string& workDir) {
    std::error_code ec;
    std::uint64_t packetSize = fs::file_size(packet, ec);
    // On failure file_size returns the largest possible value, which would wreck the ratio limit.
    // Zero makes it fall back to the allowance for small packets.
    if (ec) packetSize = 0;
    fs::space_info space = fs::space(workDir, ec);
    // On failure fs::space sets its members to the largest value, which would read as endless
    // room. Zeroes make the space limit 0 instead, so no data is written.
    if (ec) space = {};
    return unpackLimits(packetSize, space.available, space.capacity);
}

// Whole megabytes (of 1,000,000 bytes), or kilobytes below one.
std::string sizeText(std::uint64_t bytes, bool roundUp) {
    const std::uint64_t unit = bytes < 1000000 ? 1000 : 1000000;
    // 1,500,000 bytes give "2 MB" rounded up and "1 MB" rounded down.
    const std::uint64_t n = roundUp ? (bytes + unit - 1) / unit : bytes / unit;
    return std::to_string(n) + (unit == 1000 ? " KB" : " MB");
}

// A member read into its temporary file, waiting for the end of the archive.
struct Pending {
    std::unique_ptr<core::SaveFile> temp;
    std::string bareName;
};

// Unpacks one packet per object: names_, extracted_ and counting_ are not reset, so a second run()
// would start from the first one's totals. The helpers put their message in error_ and return a
// status, which readAll() passes up at once; run() then ends through fail() or commit(). The
// strings and the progress callback are held by reference and must outlive the object.
class Unpacker {
  public:
    Unpacker(const std::string& packet, const std::string& workDir, std::string& error,
             const Progress& progress)
        : packet_(packet), workDir_(workDir), error_(error), progress_(progress) {}

    UnpackResult run() {
        if (!core::fileExists(packet_))
            return fail(UnpackStatus::Missing, packet_ + ": no such file");
        if (!core::dirExists(workDir_))
            return fail(UnpackStatus::Missing, workDir_ + ": no such directory");
        // Must be in force while headers are read, since that is when names are converted. Being
        // declared before the reader, it also outlives it.
        Utf8Names names;
        std::string why;
        ArchivePtr reader = openReader(packet_, why);
        if (!reader)
            return fail(UnpackStatus::Damaged, packet_ + ": not a readable archive (" + why + ")");
        limits_ = limitsFor(packet_, workDir_);
        std::error_code ec;
        packetSize_ = fs::file_size(packet_, ec);
        UnpackStatus status = readAll(reader.get());
        // An Ok with counting_ set means the archive was read to its end but not written. Only
        // here is extracted_ the full total that noSpace() reports.
        if (status == UnpackStatus::Ok && counting_) status = noSpace();
        if (status != UnpackStatus::Ok) return fail(status, error_);
        return commit();
    }

  private:
    UnpackResult fail(UnpackStatus status, const std::string& message) {
        // The message may be error_ itself; printable() builds a new string before the assignment,
        // so that works.
        error_ = printable(message);
        pending_.clear(); // the temporaries go with it
        return UnpackResult{status, {}};
    }

    // The extra text brings its own leading space, as in " (reason)" or " at member ...".
    UnpackStatus damaged(const std::string& what) {
        error_ = packet_ + ": damaged archive" + what;
        return UnpackStatus::Damaged;
    }

    // The promise that nothing was extracted holds because members reach their final names only in
    // commit(), which a refusal never gets to.
    UnpackStatus refused(std::string_view stored, const std::string& why) {
        error_ = packet_ + ": member " + inQuotes(stored) + " " + why + "; nothing extracted";
        return UnpackStatus::Refused;
    }

    UnpackStatus readAll(struct archive* a) {
        for (;;) {
            struct archive_entry* entry = nullptr;
            int r = archive_read_next_header(a, &entry);
            if (r == ARCHIVE_EOF) return UnpackStatus::Ok;
            // libarchive's codes fall as they get worse, so this catches failed and fatal results.
            // A mere warning still delivers a usable entry and goes on.
            if (r < ARCHIVE_WARN) return damaged(" (" + archiveError(a) + ")");
            UnpackStatus status = readMember(a, entry);
            if (status != UnpackStatus::Ok) return status;
        }
    }

    UnpackStatus readMember(struct archive* a, struct archive_entry* entry) {
        const char* path = archive_entry_pathname(entry);
        // libarchive returns null when a stored name cannot be converted to the thread's character
        // set.
        if (!path) return refused("?", "has an unreadable name");
        std::string_view stored = path;
        // Links are looked for before the file type, because a hard link in a tar can come with
        // the type of a regular file.
        if (archive_entry_symlink(entry) || archive_entry_hardlink(entry) ||
            archive_entry_filetype(entry) == AE_IFLNK)
            return refused(stored, "is a link");
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            // A flat packet needs no directories; a hostile path is refused all the same.
            std::string why = unsafeReason(stored);
            return why.empty() ? UnpackStatus::Ok : refused(stored, why);
        }
        if (archive_entry_filetype(entry) != AE_IFREG)
            return refused(stored, "is not a regular file");
        MemberName name = memberName(stored);
        if (!name.refusal.empty()) return refused(stored, name.refusal);
        // The clash has to be caught here. If DOOR.EXE and door.exe both got through,
        // removeCaseVariants() would delete the first when the second was committed.
        if (std::string clash = names_.add(name.bareName); !clash.empty()) {
            error_ = packet_ + ": " + clash + "; nothing extracted";
            return UnpackStatus::Refused;
        }
        return extract(a, entry, name.bareName);
    }

    UnpackStatus extract(struct archive* a, struct archive_entry* entry,
                         const std::string& bareName) {
        const std::string target = core::joinPath(workDir_, bareName);
        auto temp = std::make_unique<core::SaveFile>(target, 0666, core::Links::Replace);
        if (!temp->isOpen()) return writeFailed(workDir_, temp->result().error);
        std::array<char, kChunk> buffer;
        for (;;) {
            la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
            if (n == 0) break;
            // Every negative result ends the packet, warnings included; data is held to a stricter
            // rule than headers.
            if (n < 0)
                return damaged(" at member " + inQuotes(bareName) + " (" + archiveError(a) + ")");
            // Bytes are counted before they are written, so the chunk that crosses a limit never
            // reaches the disk. With bySpace at 100,000 and full chunks of 65,536, the first chunk
            // is written; the second brings the total to 131,072 and starts the counting. The
            // ratio test comes ahead of the `continue`, so it also applies while counting.
            extracted_ += static_cast<std::uint64_t>(n);
            if (progress_ && !progress_(readSoFar(a), packetSize_)) return cancelled();
            if (extracted_ > limits_.byRatio) return tooBig(bareName);
            if (extracted_ > limits_.bySpace) startCounting();
            if (counting_) continue;
            if (!temp->write({buffer.data(), static_cast<std::size_t>(n)}))
                return writeFailed(target, temp->result().error);
        }
        // The member's temporary was never added to pending_, so it is dropped on this return.
        if (counting_) return UnpackStatus::Ok;
        // The member keeps its time in the archive; a time that cannot be set is no fault.
        if (archive_entry_mtime_is_set(entry)) {
            // UTIME_OMIT leaves the access time alone. The times are set after the last write()
            // call, since a later write would move the modification time again.
            struct timespec times[2] = {
                {0, UTIME_OMIT}, {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
            ::futimens(temp->fd(), times);
        }
        if (!temp->finish()) return writeFailed(target, temp->result().error);
        pending_.push_back({std::move(temp), bareName});
        return UnpackStatus::Ok;
    }

    // Filter -1 is the one nearest the file, so this counts bytes as stored in the packet, before
    // decompression, and can be compared with packetSize_. The result is kept within 0 and
    // packetSize_.
    std::uint64_t readSoFar(struct archive* a) const {
        const la_int64_t n = archive_filter_bytes(a, -1);
        return n < 0 ? 0 : std::min(static_cast<std::uint64_t>(n), packetSize_);
    }

    UnpackStatus cancelled() {
        error_ = kCancelledText;
        return UnpackStatus::Cancelled;
    }

    // WORK cannot take the packet: nothing more is written, but the rest is
    // read to tell how much room it needs (the bomb guard still holds).
    void startCounting() {
        // extract() calls this for each chunk past the limit; only the first call has work to do.
        if (counting_) return;
        counting_ = true;
        pending_.clear();
    }

    UnpackStatus noSpace() {
        error_ = noSpaceText(limits_, extracted_);
        return UnpackStatus::WriteFailed;
    }

    UnpackStatus tooBig(const std::string& bareName) {
        return refused(bareName, "takes the packet past " + std::to_string(limits_.byRatio) +
                                     " bytes unpacked (more than a packet expands)");
    }

    UnpackStatus writeFailed(const std::string& path, int err) {
        error_ = path + ": cannot write (" + systemError(err) + ")";
        return UnpackStatus::WriteFailed;
    }

    // WORK's files by their names in capitals, listed once per commit: a
    // packet of many members costs one listing, not one per member, and
    // each name is looked up among the temporaries in one step.
    using CaseVariants = std::unordered_map<std::string, std::vector<std::string>>;
    CaseVariants listWork() const {
        // The members' temporaries are still waiting at this point and must not be taken for files
        // of WORK.
        std::unordered_set<std::string> temps;
        for (const auto& p : pending_)
            temps.insert(bareOf(p.temp->tempPath()));
        CaseVariants byName;
        std::error_code ec;
        for (const auto& item : fs::directory_iterator(fs::path(workDir_), ec)) {
            std::string name = item.path().filename().string();
            // Directories are left out, so removeCaseVariants() never tries to remove one.
            if (temps.contains(name) || item.is_directory(ec)) continue;
            byName[core::toUpper(name)].push_back(std::move(name));
        }
        return byName;
    }

    // Same-named files in the DOS sense: the name in another letter case.
    void removeCaseVariants(CaseVariants& work, const std::string& bareName) {
        // Called after the member's own commit, so an old file goes only once its successor is in
        // place. If WORK holds Door.exe and the member is DOOR.EXE, Door.exe is removed and the
        // list becomes just DOOR.EXE. A removal that fails is passed over.
        auto& names = work[core::toUpper(bareName)];
        for (const auto& name : names) {
            std::error_code ec;
            if (name != bareName) fs::remove(fs::path(workDir_) / name, ec);
        }
        names.assign(1, bareName);
    }

    UnpackResult commit() {
        // A directory in the way would fail half-way through; look first.
        for (const auto& p : pending_) {
            std::string target = core::joinPath(workDir_, p.bareName);
            std::error_code ec;
            // symlink_status looks at the name itself, so a link that points to a directory does
            // not count as one here.
            if (fs::is_directory(fs::symlink_status(target, ec)))
                return fail(UnpackStatus::WriteFailed, target + ": cannot write (a directory)");
        }
        CaseVariants work = listWork();
        for (auto& p : pending_) {
            // Members are committed one by one, and a failure here does not take back those
            // already in place. That is why the check for directories runs over all of them
            // beforehand.
            core::SaveResult saved = p.temp->commit();
            if (!saved) return fail(UnpackStatus::WriteFailed, saved.message());
            removeCaseVariants(work, p.bareName);
        }
        UnpackResult result{UnpackStatus::Ok, {}};
        for (const auto& p : pending_)
            result.written.push_back(p.bareName);
        pending_.clear();
        return result;
    }

    const std::string& packet_;
    const std::string& workDir_;
    std::string& error_;
    const Progress& progress_;
    // Serves only as the scale for progress; the limits are worked out separately in limitsFor().
    std::uint64_t packetSize_ = 0;
    std::vector<Pending> pending_;
    MemberNames names_;
    // Filled in by run() before the first member is read.
    UnpackLimits limits_;
    bool counting_ = false;       // past the free space: reading on without writing
    std::uint64_t extracted_ = 0; // bytes of all members so far
};

// The archive's own path: a backslash separates directories when the
// directory it then names exists.
std::string archivePath(const std::string& archive) {
    if (archive.find('\\') == std::string::npos) return archive;
    // "PACKETS\A.ZIP" becomes "PACKETS/A.ZIP" if PACKETS is a directory. Otherwise the backslash
    // stays as part of the file name.
    std::string converted = replaceBackslashes(archive);
    return core::dirExists(parentOf(converted)) ? converted : archive;
}

// Collects the files to pack into the caller's vector, leaving out repeats and the archive being
// written. It compares resolved paths, so "A.TXT" and "./A.TXT" count as one file, kept under the
// path given first.
class FileList {
  public:
    FileList(const std::string& archive, std::vector<PackFile>& files, std::string& error)
        : files_(files), error_(error) {
        std::error_code ec;
        std::string path = archivePath(archive);
        // canonical needs an existing file. For a new archive archive_ stays empty and add() has
        // nothing to leave out.
        if (core::fileExists(path)) archive_ = fs::canonical(path, ec);
    }

    // True also means "skipped"; false is returned only when two different files would get the
    // same member name.
    bool add(const std::string& path, const std::string& member) {
        std::error_code ec;
        fs::path real = fs::canonical(path, ec);
        if (!archive_.empty() && real == archive_) return true;
        if (!seen_.insert(real.string()).second) return true; // named twice
        for (const auto& f : files_) {
            if (f.memberName == member) {
                error_ = printable("two different files named " + member + ": " + f.path + " and " +
                                   path);
                return false;
            }
        }
        files_.push_back({path, member});
        return true;
    }

  private:
    std::vector<PackFile>& files_;
    std::string& error_;
    fs::path archive_;
    std::set<std::string> seen_;
};

// Asks about the name itself without following it, so a dangling link is recognised too.
bool isSymlink(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

bool expandPattern(const PackArg& arg, FileList& list, std::string& error) {
    std::string dir = arg.dir.empty() ? std::string(".") : arg.dir;
    if (!core::dirExists(dir)) {
        error = printable(dir + ": no such directory");
        return false;
    }
    for (const auto& found : core::findFiles(dir, arg.name)) {
        // Built from arg.dir, not dir: the "." that stands in for an empty directory is only for
        // the search.
        std::string path = core::joinPath(arg.dir, found.name);
        // A pattern passes over symbolic links, while expandOne() makes no such test for a file
        // named outright.
        if (isSymlink(path)) continue;
        if (!list.add(path, found.name)) return false;
    }
    // A pattern that matches nothing is no error by itself; expandPackArgs() complains only if the
    // whole list stays empty.
    return true;
}

bool expandOne(const std::string& arg, FileList& list, std::string& error) {
    // The argument is tried exactly as given first, so an existing file with '*' or a backslash in
    // its name is taken literally before either is given a meaning.
    if (core::fileExists(arg)) return list.add(arg, bareOf(arg));
    PackArg split = splitPackArg(arg);
    if (split.isPattern) return expandPattern(split, list, error);
    std::string path = core::joinPath(split.dir, split.name);
    // The name is empty when the argument ends in a separator, as in "DIR\".
    if (split.name.empty() || !core::fileExists(path)) {
        error = printable(arg + ": no such file");
        return false;
    }
    return list.add(path, split.name);
}

} // namespace

// Exactly one of the two fields is filled: the bare name, or the reason for refusing it.
MemberName memberName(std::string_view storedPath) {
    std::string why = unsafeReason(storedPath);
    if (!why.empty()) return {{}, why};
    // Walks back to the last separator of either kind: "DOOR\DOCS/README.TXT" gives "README.TXT",
    // and "DOCS/" gives an empty name, refused below.
    std::size_t cut = storedPath.size();
    while (cut > 0 && !isSeparator(storedPath[cut - 1]))
        --cut;
    std::string bare(storedPath.substr(cut));
    if (bare.empty() || bare == ".") return {{}, "has no file name"};
    why = plainNameReason(bare);
    if (!why.empty()) return {{}, why};
    return {bare, {}};
}

std::string MemberNames::add(const std::string& bareName) {
    // emplace leaves an existing entry alone, so on a clash `it` points at the first member's
    // name. README.TXT followed by Readme.txt is reported as a difference in case, README.TXT
    // twice as a repeat.
    auto [it, added] = byCapitals_.emplace(core::toUpper(bareName), bareName);
    if (added) return {};
    if (it->second == bareName) return "member " + printable(bareName) + " is stored twice";
    return "members " + printable(it->second) + " and " + printable(bareName) +
           " differ only in letter case";
}

std::uint64_t freeSpaceReserve(std::uint64_t diskBytes) {
    // A twentieth of the disk, held between the two bounds: 10,000,000,000 bytes give 500,000,000
    // before clamping. std::clamp requires kMinFreeReserve to be no larger than kFreeSpaceMargin.
    return std::clamp(diskBytes / 20, kMinFreeReserve, kFreeSpaceMargin);
}

UnpackLimits unpackLimits(std::uint64_t packetSize, std::uint64_t freeBytes,
                          std::uint64_t diskBytes) {
    UnpackLimits limits;
    // The fixed allowance keeps a tiny packet from being refused just because its ratio limit is
    // tiny too.
    limits.byRatio = std::max(packetSize * kMaxExpansion, kSmallPacketAllowance);
    limits.reserve = freeSpaceReserve(diskBytes);
    limits.freeBytes = freeBytes;
    // The values are unsigned, so the comparison is needed: 300 free with a reserve of 500 must
    // give 0, not wrap round to a huge number.
    limits.bySpace = freeBytes > limits.reserve ? freeBytes - limits.reserve : 0;
    return limits;
}

std::uint64_t unpackLimit(std::uint64_t packetSize, std::uint64_t freeBytes,
                          std::uint64_t diskBytes) {
    UnpackLimits limits = unpackLimits(packetSize, freeBytes, diskBytes);
    // The stricter limit as one number. Unpacker keeps the two apart because passing them has
    // different results: Refused for the ratio, WriteFailed for the space.
    return std::min(limits.byRatio, limits.bySpace);
}

std::string noSpaceText(const UnpackLimits& limits, std::uint64_t unpackedBytes) {
    // Free space is rounded down and the need rounded up, so a shortfall of a few bytes does not
    // show as two equal figures.
    return "Not enough free space in WORK: " + sizeText(limits.freeBytes, false) + " free, about " +
           sizeText(unpackedBytes + limits.reserve, true) + " needed";
}

UnpackResult unpackArchive(const std::string& packet, const std::string& workDir,
                           std::string& error, const Progress& progress) {
    error.clear();
    // libarchive has no ARJ reader.
    if (isArjArchive(packet)) return unpackArj(packet, workDir, error);
    UnpackResult result = Unpacker(packet, workDir, error, progress).run();
    // The last count from reading can fall short of the packet's size, so a final call reports it
    // as complete. Its answer is ignored, because the files are already in place and there is
    // nothing left to cancel.
    if (result.ok() && progress) {
        std::error_code ec;
        const std::uint64_t size = fs::file_size(packet, ec);
        (void)progress(size, size);
    }
    return result;
}

PackArg splitPackArg(std::string_view arg) {
    std::size_t cut = arg.size();
    while (cut > 0 && !isSeparator(arg[cut - 1]))
        --cut;
    PackArg out;
    out.name = std::string(arg.substr(cut));
    if (cut > 0) {
        // The separator itself is cut off: "DOCS\*.TXT" gives the directory "DOCS" and the pattern
        // "*.TXT". For "/A.TXT" nothing is left before the slash, so the root is put back; a bare
        // "A.TXT" keeps an empty directory.
        out.dir = replaceBackslashes(arg.substr(0, cut - 1));
        if (out.dir.empty()) out.dir = "/";
    }
    out.isPattern = out.name.find_first_of("*?") != std::string::npos;
    return out;
}

// On failure files may hold the entries gathered so far, so callers should use it only when this
// returns true.
bool expandPackArgs(const std::vector<std::string>& args, const std::string& archive,
                    std::vector<PackFile>& files, std::string& error) {
    files.clear();
    error.clear();
    FileList list(archive, files, error);
    for (const auto& arg : args)
        if (!expandOne(arg, list, error)) return false;
    // Also reached when the patterns matched nothing but the archive itself.
    if (files.empty()) {
        error = "no files to pack";
        return false;
    }
    return true;
}

bool packFiles(const std::string& archive, const std::vector<std::string>& args, std::string& error,
               const Progress& progress) {
    std::vector<PackFile> files;
    // The list is made before the temporary is opened, so a pattern cannot pick up the
    // half-written packet.
    if (!expandPackArgs(args, archive, files, error)) return false;
    std::string target = archivePath(archive);
    std::string dir = parentOf(target);
    // Sets the message and returns false, so that each check below can end the function in one
    // statement.
    auto cannotWrite = [&](const std::string& why) {
        error = printable(target + ": cannot write (" + why + ")");
        return false;
    };
    if (!core::dirExists(dir)) return cannotWrite("no such directory");
    if (core::dirExists(target)) return cannotWrite("a directory");
    core::SaveFile temp(target);
    if (!temp.isOpen()) return cannotWrite(systemError(temp.result().error));
    std::string why;
    if (!writeZipPacket(temp, files, why, nullptr, progress)) {
        error = printable(target + ": " + why);
        return false;
    }
    // The packet takes its final name only here; the failures above return without committing.
    core::SaveResult saved = temp.commit();
    if (!saved) return cannotWrite(systemError(saved.error));
    return true;
}

} // namespace ks::archive
