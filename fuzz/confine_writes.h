#pragma once
// Keeps a fuzz target's writes inside the directories it may use. The
// settings target hands the program a KS.PTH of fuzzed paths, and the program
// makes the directories its paths name, wherever they are: unconfined, a run
// litters the machine. Landlock (Linux 5.13 and later) lets a process give
// up, for itself and its children, every kind of write outside chosen
// directories; reading stays as it was.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Newer than the system's kernel headers (Linux 6.2).
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace ks::fuzz {

namespace landlock {

inline long abiVersion() {
    return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
}

// Every right that makes, changes or removes something, as far as the
// kernel's version of Landlock knows them.
inline std::uint64_t writeRights(long abi) {
    std::uint64_t rights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                           LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                           LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                           LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                           LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2) rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    return rights;
}

// Rights that a rule on a file (not a directory) may carry.
inline std::uint64_t fileRights(long abi) {
    return LANDLOCK_ACCESS_FS_WRITE_FILE | (abi >= 3 ? LANDLOCK_ACCESS_FS_TRUNCATE : 0);
}

inline bool allow(int ruleset, const std::string& path, std::uint64_t rights) {
    int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return false;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = fd;
    long r = ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    ::close(fd);
    return r == 0;
}

} // namespace landlock

// From here on this process writes only below `dirs` (and to /dev/null). A
// process that cannot be confined says why and ends: it never runs loose.
inline void confineWritesTo(const std::vector<std::filesystem::path>& dirs) {
    auto give_up = [](const char* why) {
        std::fprintf(stderr, "fuzz target: cannot confine its writes (%s: %s); not running\n", why,
                     std::strerror(errno));
        std::exit(1);
    };
    const long abi = landlock::abiVersion();
    if (abi < 1) give_up("Landlock");
    landlock_ruleset_attr attr{};
    attr.handled_access_fs = landlock::writeRights(abi);
    int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset < 0) give_up("Landlock ruleset");
    for (const auto& dir : dirs)
        if (!landlock::allow(ruleset, dir.string(), landlock::writeRights(abi)))
            give_up(dir.c_str());
    if (!landlock::allow(ruleset, "/dev/null", landlock::fileRights(abi))) give_up("/dev/null");
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) give_up("no_new_privs");
    if (::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) give_up("Landlock restrict");
    ::close(ruleset);
}

// libFuzzer's command line with every path made absolute, and an artifact
// prefix of the current directory when none is given: a target that changes
// its current directory then still writes its new inputs and findings where
// they were asked for. Called from LLVMFuzzerInitialize, which runs before
// libFuzzer reads its flags.
inline void makePathsAbsolute(int* argc, char*** argv) {
    namespace fs = std::filesystem;
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    std::error_code ec;
    auto absolute = [&](std::string_view path) {
        return fs::absolute(fs::path(path), ec).string();
    };
    bool prefixGiven = false;
    for (int i = 0; i < *argc; ++i) {
        std::string_view arg = (*argv)[i];
        if (i > 0 &&
            (arg.starts_with("-artifact_prefix=") || arg.starts_with("-exact_artifact_path="))) {
            auto eq = arg.find('=') + 1;
            prefixGiven = true;
            std::string path = absolute(arg.substr(eq));
            if (arg.ends_with("/") && !path.ends_with("/")) path += '/';
            args.push_back(std::string(arg.substr(0, eq)) + path);
        } else if (i > 0 && !arg.starts_with("-")) {
            args.push_back(absolute(arg));
        } else {
            args.emplace_back(arg);
        }
    }
    if (!prefixGiven) args.push_back("-artifact_prefix=" + fs::current_path(ec).string() + "/");
    for (auto& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
}

// Whether this process only runs workers (-jobs, -fork): it runs no input
// itself, and its workers, started without that flag, confine themselves.
inline bool runsWorkers(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("-jobs=") || arg.starts_with("-fork=")) return true;
    }
    return false;
}

// The directories libFuzzer itself writes to, from its (absolute) command
// line: the first corpus directory (new inputs) and where artifacts go.
inline std::vector<std::filesystem::path> fuzzerOutputDirs(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> dirs;
    bool corpusSeen = false;
    std::error_code ec;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("-artifact_prefix=") || arg.starts_with("-exact_artifact_path=")) {
            fs::path p(std::string(arg.substr(arg.find('=') + 1)));
            dirs.push_back(arg.ends_with("/") ? p : p.parent_path());
        } else if (!arg.starts_with("-") && !corpusSeen && fs::is_directory(arg, ec)) {
            dirs.emplace_back(std::string(arg));
            corpusSeen = true;
        }
    }
    return dirs;
}

} // namespace ks::fuzz
