#pragma once
// The one way a file is saved: a temporary created fresh next to the target
// (never an existing file, never through a link), written whole, flushed to
// the disk and closed with its result checked, then renamed over the target
// and the directory flushed. Until the rename the target is the old file;
// after it, the new one. A temporary not committed is removed again.
// A target that is a symbolic link stays one: the file it leads to is the one
// replaced. The new file keeps the old one's permission bits and owner.
// A target that is no regular file (a device such as /dev/null, a FIFO) is
// written straight into, as a shell's redirection does: renaming a file
// over it would put a plain file in the device's place.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ks::core {

// What became of a save: the system's error number of the first step that
// failed (0 when the file was saved) and the file it was for.
struct [[nodiscard]] SaveResult {
    std::string path;
    int error = 0;
    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // "<path>: cannot write (<reason>)", for the message shown.
    std::string message() const;
};

// The names of SaveFile's temporaries begin so: hidden, and in no DOS
// pattern of the program's files.
inline constexpr std::string_view kSaveTempPrefix = ".ks-save-";

// Removes the regular files of dir whose names begin with one of the prefixes
// (temporaries an earlier run left when it was killed); the number removed.
// Links and directories stay.
std::size_t removeStaleTemporaries(const std::string& dir,
                                   std::initializer_list<std::string_view> prefixes);

// Whether a target that is a symbolic link is written through (the program's
// own files, which a user may keep elsewhere) or replaced by the new file
// (what lands from outside, such as archive members, never follows a link).
enum class Links { WriteThrough, Replace };

class SaveFile {
  public:
    // Opens a new temporary in the target's directory, with the permission
    // bits given (less the umask) unless it replaces a file, whose bits it
    // keeps. Whether that worked shows in isOpen() and the result; a write to
    // a file that failed to open fails.
    explicit SaveFile(std::string target, unsigned mode = 0666, Links links = Links::WriteThrough);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return error_ != 0; }
    const std::string& target() const { return target_; }
    const std::string& tempPath() const { return temp_; }
    // For writers that take a descriptor (an archive library).
    int fd() const { return fd_; }
    SaveResult result() const { return {target_, error_}; }
    // Records a fault found by a writer working on fd() itself.
    void fail(int error);
    // A writer of many files (a Maildir) flushes them all with one
    // flushFileSystemOf at the end instead of file by file.
    void flushLater() { flushEach_ = false; }

    // Writes every byte, on through short writes and interrupted calls. The
    // first fault is kept; later writes do nothing, so a streamed rewrite may
    // check once at the end.
    [[nodiscard]] bool write(std::string_view bytes);
    // Flushes the temporary to the disk and closes it, checking both.
    [[nodiscard]] bool finish();
    // finish(), then the rename over the target and a flush of the
    // directory. On a fault the temporary is removed and the target is as
    // it was.
    SaveResult commit();
    // Drops the temporary; the target is as it was.
    void discard();

  private:
    // A destination that is no regular file is opened itself; false for a
    // file (or a name yet unused) that takes a temporary.
    bool openSpecialFile();

    std::string target_;
    std::string destination_; // target_, or the file its links lead to
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
    bool direct_ = false; // writing into a device or FIFO, no temporary
    bool flushEach_ = true;
};

// Saves the bytes as the whole file at path through a SaveFile.
SaveResult saveFile(std::string_view path, std::string_view bytes, unsigned mode = 0666);

// Appends the bytes at the end of the existing file at path, whole or not at
// all: on a fault the file is cut back to the length it had. A link leads to
// its file, as a save does. With `flush` the bytes are on the disk when it returns; a writer
// of many files may leave that to one flushFileSystemOf at the end. The test
// seam below counts an append as one write.
SaveResult appendWhole(std::string_view path, std::string_view bytes, bool flush = true);
// Cuts the file at path back to `size` bytes and flushes it: appends undone.
SaveResult cutBack(std::string_view path, std::uintmax_t size);
// Flushes every file written on the file system that holds path (syncfs).
SaveResult flushFileSystemOf(std::string_view path);

// Tests: the n-th write through a SaveFile from now on fails as on a full
// disk (1 is the next write); 0 lets every write through. One count for the
// whole process, so a test can reach any save of a user action.
void failNthSaveWrite(int n);
// Tests, in a child process: the process is killed (SIGKILL) at the n-th
// write from now on, half of its bytes written.
void killAtNthSaveWrite(int n);

} // namespace ks::core
