/*
 * Runs real transfer servers as child processes and builds the accounts that reach them. start()
 * first has runProgram() make the certificate or SSH keys the protocol needs, then puts together
 * the script's arguments; launch() forks the script and waits for its "PORT n" line, whose number
 * ends up in account(). start() returns an object on failure too, with the reason in why_. The
 * object owns the process, and its destructor ends it.
 */
#include "support/test_servers.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <pwd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace ks::test {

namespace {

const std::string kServers = std::string(KS_SOURCE_DIR) + "/tests/transfer/servers/";

// The result points into the strings of argv, which must stay alive and unchanged until exec; the
// closing null pointer marks the end of the list for it.
std::vector<char*> argvOf(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// The first line a child writes, within ten seconds.
std::string firstLine(int fd) {
    std::string line;
    char c = 0;
    // Reads one byte at a time to stop exactly at the newline, and gives up at 200 characters if
    // none comes. A timeout, an error or the end of the pipe returns what has arrived so far.
    while (line.size() < 200) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        if (::read(fd, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

} // namespace

// Gives the program's exit status, 127 when it could not be executed, or -1 when a pipe or the
// fork failed or a signal ended it.
int runProgram(const std::vector<std::string>& argv, std::string* output, const std::string& input,
               const std::vector<std::string>& environment) {
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        if (!output) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
        }
        ::close(in[1]);
        ::close(out[0]);
        // Done after the fork, so the test process keeps its own environment. putenv stores the
        // pointer itself, and the strings live until exec.
        for (const auto& e : environment)
            ::putenv(const_cast<char*>(e.c_str()));
        auto args = argvOf(argv);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The input is written before any output is read; closing the pipe after it gives the child
    // its end of file.
    if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    char buffer[4096];
    // Drains the pipe until every write end is closed, and only then waits: a child blocked on a
    // full pipe would never exit.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        if (output) output->append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Compares raw bytes over whole files in all subdirectories. An empty text matches every regular
// file.
std::vector<std::string> filesHolding(const std::string& dir, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.find(text) != std::string::npos) found.push_back(e.path().string());
    }
    return found;
}

TestServer::~TestServer() {
    // The negative pid signals the whole process group. SIGTERM lets the server finish and its
    // leader is reaped, then SIGKILL takes whatever is left of the group.
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::kill(-pid_, SIGKILL);
}

bool TestServer::launch(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe(out) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // A group of its own, so sshd under the script ends with it; and
        // a test that dies leaves no server behind.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(out[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(out[0]);
        // execv does not search PATH as runProgram()'s execvp does, so the first argument has to
        // be a full path.
        auto args = argvOf(argv);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // This line doubles as the ready signal: start() does not return a running server before its
    // port is known.
    const std::string line = firstLine(out[0]);
    ::close(out[0]);
    // Stored before the line is checked, so the destructor also ends a child that reported no
    // port.
    pid_ = pid;
    if (line.rfind("PORT ", 0) != 0) {
        why_ = argv[1] + " did not start";
        return false;
    }
    // "PORT 40123" has its number from index 5 on, which gives 40123.
    port_ = std::stoi(line.substr(5));
    return true;
}

std::unique_ptr<TestServer> TestServer::start(transfer::Protocol protocol, const std::string& root,
                                              long dropAfter,
                                              const std::vector<std::string>& more) {
    auto s = std::make_unique<TestServer>();
    s->protocol_ = protocol;
    const std::string dir = s->home_.path();
    const bool tls = protocol == transfer::Protocol::Ftps || protocol == transfer::Protocol::Https;
    const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    if (tls) {
        if (runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1"}) != 0) {
            s->why_ = "openssl could not make a certificate";
            return s;
        }
        std::string fp;
        (void)runProgram({"openssl", "x509", "-in", cert, "-noout", "-fingerprint", "-sha256"},
                         &fp);
        // openssl prints a label, "=" and the fingerprint, and the part after "=" is kept. With no
        // "=" in the text, npos + 1 wraps to 0 and the whole text stays.
        s->certFingerprint_ = trimmed(fp.substr(fp.find('=') + 1));
    }
    const std::string py = "/usr/bin/python3";
    std::vector<std::string> argv;
    switch (protocol) {
    case transfer::Protocol::Ftp:
    case transfer::Protocol::Ftps:
        argv = {py,       kServers + "ftp_server.py", "--root", root, "--user", kUser, "--password",
                kPassword};
        if (tls) argv.insert(argv.end(), {"--cert", cert, "--key", key});
        break;
    case transfer::Protocol::Https:
        argv = {py,           kServers + "https_server.py",
                "--root",     root,
                "--user",     kUser,
                "--password", kPassword,
                "--cert",     cert,
                "--key",      key};
        break;
    case transfer::Protocol::Sftp: {
        s->keyFile_ = dir + "/client_ed25519";
        // The empty passphrase keeps ssh-keygen from prompting. One pair identifies the client,
        // the other the host.
        if (runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", s->keyFile_}) != 0 ||
            runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f",
                        dir + "/host_ed25519"}) != 0) {
            s->why_ = "ssh-keygen could not make the keys";
            return s;
        }
        std::string fp;
        (void)runProgram({"ssh-keygen", "-l", "-f", dir + "/host_ed25519.pub"}, &fp);
        // "256 SHA256:abc... comment (ED25519)"
        const auto a = fp.find(' ') + 1;
        // For "256 SHA256:abc host (ED25519)", a is 4 and the next space is at 14, so the 10
        // characters "SHA256:abc" are kept.
        s->hostKeyFingerprint_ = fp.substr(a, fp.find(' ', a) - a);
        argv = {py,
                kServers + "sftp_server.py",
                "--dir",
                dir,
                "--root",
                root,
                "--authorized",
                s->keyFile_ + ".pub"};
        break;
    }
    }
    // Zero or a negative value leaves the option out.
    if (dropAfter > 0) argv.insert(argv.end(), {"--drop-after", std::to_string(dropAfter)});
    argv.insert(argv.end(), more.begin(), more.end());
    if (!s->launch(argv)) {
        // launch() sets its own reason when the script reports no port; this one covers a failed
        // pipe or fork.
        if (s->why_.empty()) s->why_ = "the server could not start";
    }
    return s;
}

// Makes sense only after a successful start, since port_ is taken from the server's first line.
transfer::Account TestServer::account(const std::string& bbsId) const {
    transfer::Account a;
    a.bbsId = bbsId;
    a.protocol = protocol_;
    a.host = "127.0.0.1";
    a.port = port_;
    a.user = kUser;
    if (protocol_ == transfer::Protocol::Sftp) {
        a.keyFile = keyFile_;
        // ForceCommand ignores who logs in; sshd still wants a real user.
        a.user = ::getpwuid(::getuid())->pw_name;
    }
    return a;
}

} // namespace ks::test
