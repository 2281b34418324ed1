#pragma once
// Programs for tests that run the real archivers: starts a program without a
// shell and waits for it, as the platform's run does, keeping what it wrote
// to its error output.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/files.h"
#include "platform/programs.h"

extern char** environ;

namespace ks::test {

struct SpawningPrograms : platform::Programs {
    std::vector<int> statuses; // the wait status of every program run

    [[nodiscard]] bool start(const std::vector<std::string>& argv, const std::string&) override {
        return spawn(argv) >= 0;
    }
    [[nodiscard]] bool run(const std::vector<std::string>& argv, const std::string&,
                           const std::function<void()>&) override {
        int status = spawn(argv);
        return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    bool waitsForEnd() const override { return true; }
    std::string lastErrorOutput() const override { return errorOutput_; }

  private:
    // The wait status, or -1 when the program could not be started.
    int spawn(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        char errors[] = "/tmp/ks-spawn-errors-XXXXXX";
        int fd = mkstemp(errors);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (fd >= 0) posix_spawn_file_actions_adddup2(&actions, fd, 2);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, argv.at(0).c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        if (rc == 0) {
            waitpid(pid, &status, 0);
            statuses.push_back(status);
        }
        if (fd >= 0) {
            close(fd);
            errorOutput_ = core::readFile(errors).value_or("");
            unlink(errors);
        }
        return status;
    }
    std::string errorOutput_;
};

} // namespace ks::test
