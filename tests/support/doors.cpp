/*
 * Finds the door packets and tools, runs the tools as child processes and turns their JSON into
 * values for the tests. Fixture paths start from a folder fixed at build time, while tool paths
 * are worked out from the environment on each request. writeDoorPacket ties the parts together: it
 * saves the input, runs the writer through runTool and reads back the expected.json left in the
 * same folder. doorsMissing looks up the same paths beforehand, so a test can stop before it needs
 * them.
 */
#include "support/doors.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace ks::test {

namespace fs = std::filesystem;

namespace {

fs::path doorFixturesDir() {
    return fs::path(KS_DOOR_FIXTURES_DIR).lexically_normal();
}

// An unset variable and one set to nothing both read as an empty string, so callers need a single
// test for "not given".
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string readAll(int fd) {
    std::string text;
    char buffer[65536];
    // The child wrote through a duplicate of this descriptor, and duplicates share one file
    // offset. It therefore stands at the end of the output and must go back to 0 before reading.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

} // namespace

std::string doorFixturePath(const std::string& relative) {
    return (doorFixturesDir() / relative).string();
}

std::vector<std::string> doorFixtureFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    // With the error code, an absent folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(doorFixturesDir(), ec))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting gives the tests the same order on every machine.
    std::sort(folders.begin(), folders.end());
    return folders;
}

Json doorExpected(const std::string& folder) {
    std::ifstream in(doorFixturePath(folder + "/expected.json"));
    // A missing or malformed file makes the parser throw, which ends the calling test.
    return Json::parse(in);
}

Json doorInput(const std::string& folder) {
    std::error_code ec;
    // Takes the first .json file that is not expected.json, so a folder should hold one such
    // input: with two, the directory order would decide.
    for (const auto& entry : fs::directory_iterator(doorFixturePath(folder), ec)) {
        const fs::path& path = entry.path();
        if (path.extension() == ".json" && path.filename() != "expected.json") {
            std::ifstream in(path);
            return Json::parse(in);
        }
    }
    ADD_FAILURE() << "no door input in " << doorFixturePath(folder);
    return nullptr;
}

Json writeDoorPacket(const std::string& writer, const Json& input, const std::string& dir) {
    const std::string given = (fs::path(dir) / "door.json").string();
    // The stream is a temporary that closes at the end of this statement, so the whole input is on
    // disk before the writer starts.
    std::ofstream(given) << input.dump();
    const ToolRun run = runTool({doorTool(writer), given, dir});
    EXPECT_EQ(run.exitCode, 0) << writer << ": " << run.err;
    std::ifstream expected(fs::path(dir) / "expected.json");
    if (run.exitCode != 0 || !expected) return nullptr;
    return Json::parse(expected);
}

std::string doorTool(const std::string& name) {
    static const std::pair<const char*, const char*> kVariables[] = {
        {"enigma-read", "ENIGMA_READ"},
        {"enigma-write", "ENIGMA_WRITE"},
        {"v3read", "V3READ"},
        {"v3write", "V3WRITE"}};
    // A variable that is set gives the full path of the tool, not a folder. An unlisted name falls
    // through to the cache.
    for (const auto& [tool, variable] : kVariables)
        if (name == tool && !environment(variable).empty()) return environment(variable);
    fs::path cache = environment("KS_DOORS_CACHE");
    if (cache.empty()) {
        const std::string xdg = environment("XDG_CACHE_HOME");
        // With HOME=/home/u and the other variables unset, "v3read" becomes
        // /home/u/.cache/kestrelon-doors/bin/v3read. KS_DOORS_CACHE replaces everything before
        // bin, including the kestrelon-doors part.
        cache = (xdg.empty() ? fs::path(environment("HOME")) / ".cache" : fs::path(xdg)) /
                "kestrelon-doors";
    }
    return (cache / "bin" / name).string();
}

std::optional<std::string> doorsMissing() {
    std::error_code ec;
    if (!fs::is_directory(doorFixturesDir(), ec))
        return "no door packets: the folder " + doorFixturesDir().string() + " is absent";
    // Stops at the first tool that is absent or not executable, so the message names one tool even
    // if several are missing.
    for (const char* tool : {"enigma-read", "enigma-write", "v3read", "v3write"})
        if (access(doorTool(tool).c_str(), X_OK) != 0)
            return "the door tool " + doorTool(tool) +
                   " is not built (run ../shared/doors/setup.sh)";
    return std::nullopt;
}

ToolRun runTool(const std::vector<std::string>& argv) {
    ToolRun run;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The spawn call finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    // Files rather than pipes take the output: a pipe that nobody drains would block a talkative
    // child while waitpid waits for it.
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    if (!out || !err) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv.at(0).c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code, so exitCode keeps its -1, as it does when
        // the spawn fails.
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    run.out = readAll(fileno(out));
    run.err = readAll(fileno(err));
    std::fclose(out);
    std::fclose(err);
    return run;
}

std::vector<Json> jsonLines(const std::string& text) {
    std::vector<Json> objects;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Parsing without exceptions gives a discarded value for a bad line, so the lines after it
        // are still read.
        Json object = Json::parse(line, nullptr, false);
        EXPECT_FALSE(object.is_discarded()) << "not JSON: " << line;
        if (!object.is_discarded()) objects.push_back(std::move(object));
    }
    return objects;
}

} // namespace ks::test
