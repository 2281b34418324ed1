// How far the archivers are, and their stop: the lines ks-pack and ks-unpack
// write for the window, and a stopped run leaving every file as it was.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_io.h"
#include "archive/deflate_chunks.h"
#include "archive/unpack_record.h"
#include "archive_fixture.h"
#include "core/files.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

std::string mail(std::size_t size) {
    std::string out;
    for (int i = 0; out.size() < size; ++i)
        out += "Message " + std::to_string(i) + " to ALL from SYSOP: re the modem upload\r\n";
    out.resize(size);
    return out;
}

// The tool's standard output with KS_PROGRESS=1; its exit status in `status`.
std::string progressOutput(const std::vector<std::string>& args, const std::string& outFile,
                           int& status) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"KS_PROGRESS=1"};
    std::vector<char*> envp = {env[0].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return *core::readFile(outFile);
}

struct ToolCase {
    const char* label;
    std::vector<std::string> argv; // "@" stands for the temporary directory
    std::string task;
};

class ProgressLinesTest : public ::testing::TestWithParam<ToolCase> {};

// "task TEXT", then rising "progress DONE TOTAL" lines a MiB or more apart,
// the last at the total.
TEST_P(ProgressLinesTest, ATaskLineThenRisingBytesToTheTotal) {
    TempDir tmp;
    const std::string messages = mail(3 * archive::kDeflateChunk + 5);
    tmp.write("WORK/MESSAGES.DAT", messages);
    tmp.write("WORK/CONTROL.DAT", "control");
    fs::create_directory(tmp.file("OUT"));
    std::string error;
    ASSERT_TRUE(archive::packFiles(tmp.file("NODE.QWK"), {tmp.file("WORK") + "/*.*"}, error))
        << error;
    std::vector<std::string> args;
    for (std::string a : GetParam().argv) {
        if (a.rfind("@", 0) == 0) a = tmp.path() + a.substr(1);
        args.push_back(a);
    }
    args[0] = std::string(KS_BUILD_DIR) + "/" + args[0];
    int status = 0;
    std::istringstream lines(progressOutput(args, tmp.file("stdout.txt"), status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "task " + GetParam().task);
    std::uint64_t last = 0, total = 0;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word;
        std::uint64_t done = 0;
        ASSERT_TRUE(fields >> word >> done >> total) << line;
        EXPECT_EQ(word, "progress");
        if (count++ > 0 && done != total) {
            EXPECT_GE(done, last + (1u << 20)) << line;
        }
        EXPECT_LE(done, total);
        last = done;
    }
    EXPECT_GE(count, 2);
    EXPECT_EQ(last, total);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ProgressLinesTest,
    ::testing::Values(
        ToolCase{"Pack", {"ks-pack", "@/OUT/NODE.QWK", "@/WORK/*.*"}, "Packing NODE.QWK"},
        ToolCase{"Unpack", {"ks-unpack", "@/NODE.QWK", "@/OUT"}, "Unpacking NODE.QWK"}),
    [](const auto& info) { return std::string(info.param.label); });

// A progress that says stop at its n-th call.
archive::Progress stopAt(int n) {
    return [n, calls = 0](std::uint64_t, std::uint64_t) mutable { return ++calls < n; };
}

// A stopped unpack leaves WORK as it was, a stopped pack the old packet and
// no temporary beside it, byte for byte.
TEST(StoppedRunTest, LeavesEveryFileAsItWas) {
    TempDir tmp;
    tmp.write("SRC/MESSAGES.DAT", mail(3 * archive::kDeflateChunk + 5));
    tmp.write("SRC/CONTROL.DAT", "control");
    fs::create_directory(tmp.file("QWK"));
    std::string error;
    ASSERT_TRUE(archive::packFiles(tmp.file("QWK/NODE.QWK"), {tmp.file("SRC") + "/*.*"}, error))
        << error;
    tmp.write("WORK/MESSAGES.DAT", "the old WORK");
    for (int n : {1, 3}) {
        const auto packets = snapshot(tmp.file("QWK"));
        const auto work = snapshot(tmp.file("WORK"));
        auto unpacked =
            archive::unpackArchive(tmp.file("QWK/NODE.QWK"), tmp.file("WORK"), error, stopAt(n));
        EXPECT_EQ(unpacked.status, archive::UnpackStatus::Cancelled);
        EXPECT_EQ(error, archive::kCancelledText);
        EXPECT_TRUE(snapshot(tmp.file("WORK")) == work);
        EXPECT_FALSE(archive::packFiles(tmp.file("QWK/NODE.QWK"), {tmp.file("SRC") + "/*.*"}, error,
                                        stopAt(n)));
        EXPECT_NE(error.find(archive::kCancelledText), std::string::npos) << error;
        EXPECT_TRUE(snapshot(tmp.file("QWK")) == packets);
    }
}

} // namespace
} // namespace ks::test
