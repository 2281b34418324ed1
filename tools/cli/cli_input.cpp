/*
 * Turns a path into something the commands can read. Input::open decides by the path's kind and
 * name whether it is a packet directory, a folder file or an archive, and an archive is first
 * unpacked into a new temporary directory. The Input then owns that directory: ownership passes
 * along on a move, and the destructor of the last owner removes it. What source() and workDir()
 * return is therefore good only while the Input lives.
 */
#include "cli/cli_input.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "archive/archive_io.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "formats/headers_dat.h"

namespace ks::cli {

namespace fs = std::filesystem;

std::string makeTemporaryDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrelon-cli.XXXXXX";
    // mkdtemp fills in the X's in place, hence a writable string, and makes the directory. An
    // empty TMPDIR counts as unset.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string unpackIntoTemporary(const std::string& archive, std::string& error) {
    std::string work = makeTemporaryDirectory();
    if (work.empty()) {
        error = "cannot make a temporary WORK directory";
        return {};
    }
    // The un-archiver of the packet workflow: members land by bare name in
    // WORK, never outside it.
    if (!archive::unpackArchive(archive, work, error).ok()) {
        // What was unpacked before the fault is removed here, since the empty result leaves the
        // caller nothing to clean up. A separate code keeps the text in error untouched.
        std::error_code ec;
        fs::remove_all(work, ec);
        return {};
    }
    return work;
}

namespace {

// A reply packet: <BBSID>.MSG (the outbox file's layout) and HEADERS.DAT.
std::optional<exports::ExportSource> replySource(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() ||
            !core::equalsIgnoreCase(entry.path().extension().string(), folders::kOutboxExtension))
            continue;
        auto source = exports::folderSource(entry.path().string(), "", folders::baseName(name));
        source.context.longHeaders =
            formats::readHeadersDat(dir, &source.context.threads, formats::HeaderValues::AsWritten);
        return source;
    }
    return std::nullopt;
}

} // namespace

Input::Input(Input&& other) noexcept
    : source_(std::move(other.source_)), packet_(other.packet_),
      workDir_(std::move(other.workDir_)), temporary_(std::move(other.temporary_)) {
    // A moved-from string may keep its text; cleared, it stops the old object's destructor from
    // deleting the directory the new one now owns.
    other.temporary_.clear();
}

Input::~Input() {
    // Empty unless an archive was unpacked, so a directory the user named is never deleted.
    if (temporary_.empty()) return;
    std::error_code ec;
    fs::remove_all(temporary_, ec);
}

std::optional<Input> Input::open(const std::string& path, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = path + ": no such file or directory";
        return std::nullopt;
    }
    Input input;
    const std::string name = fs::path(path).filename().string();
    std::string packetDir;
    if (fs::is_directory(status)) {
        packetDir = path;
    } else if (core::equalsIgnoreCase(name, folders::kInboxFileName)) {
        packetDir = fs::path(path).parent_path().string();
        // A bare MESSAGES.DAT has no parent path and lies in the current directory.
        if (packetDir.empty()) packetDir = ".";
    } else if (folders::isDatabaseFileName(name) ||
               core::equalsIgnoreCase(fs::path(name).extension().string(),
                                      folders::kOutboxExtension)) {
        input.source_ = exports::folderSource(path, "", "");
        input.workDir_ = fs::path(path).parent_path().string();
        return input;
    } else {
        input.temporary_ = unpackIntoTemporary(path, error);
        if (input.temporary_.empty()) {
            if (!error.starts_with(path)) error = path + ": " + error;
            return std::nullopt;
        }
        packetDir = input.temporary_;
    }
    auto source = exports::packetSource(packetDir);
    if (!source) source = replySource(packetDir);
    if (!source) {
        error = path + ": no MESSAGES.DAT in the packet";
        // Leaving here destroys input, and with it any directory just unpacked.
        return std::nullopt;
    }
    input.source_ = std::move(*source);
    input.packet_ = true;
    input.workDir_ = packetDir;
    return input;
}

} // namespace ks::cli
