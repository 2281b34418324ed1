#pragma once
// Real servers on 127.0.0.1 for the mail run tests, each on a free port
// with a throw-away home: FTP and FTPS (pyftpdlib), SFTP (OpenSSH's sshd
// with a config of its own), HTTPS (Python's http.server with ssl). A
// server that cannot start skips its test with the reason.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "transfer/mail_account.h"

namespace ks::test {

// A program run to its end without a shell; its exit status, -1 when it
// could not start. Output goes to `output` when given; `environment`
// ("NAME=value") is added to the program's own.
int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr,
               const std::string& input = {}, const std::vector<std::string>& environment = {});

// Every file under dir (recursively) whose bytes hold text; their paths.
std::vector<std::string> filesHolding(const std::string& dir, const std::string& text);

class TestServer {
  public:
    TestServer() = default;
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    ~TestServer();

    // The server for a protocol, serving `root`; the login is
    // kUser / kPassword (SFTP: the key in keyFile()). dropAfter cuts a
    // download after that many bytes (FTP, FTPS, HTTPS). Empty `why` when it
    // started. `more` are further arguments of the server script.
    static std::unique_ptr<TestServer> start(transfer::Protocol protocol, const std::string& root,
                                             long dropAfter = 0,
                                             const std::vector<std::string>& more = {});
    bool started() const { return pid_ > 0; }
    const std::string& why() const { return why_; }
    int port() const { return port_; }
    // TLS: the certificate's SHA-256 fingerprint as openssl prints it.
    const std::string& certificateFingerprint() const { return certFingerprint_; }
    // SFTP: the client key, and the host key's fingerprint as ssh-keygen
    // prints it.
    const std::string& keyFile() const { return keyFile_; }
    const std::string& hostKeyFingerprint() const { return hostKeyFingerprint_; }

    // The account a user would set up for this server.
    transfer::Account account(const std::string& bbsId) const;

  private:
    bool launch(const std::vector<std::string>& argv);

    TempDir home_;
    pid_t pid_ = -1;
    int port_ = 0;
    transfer::Protocol protocol_ = transfer::Protocol::Ftp;
    std::string why_;
    std::string certFingerprint_;
    std::string keyFile_;
    std::string hostKeyFingerprint_;
};

inline constexpr const char* kUser = "sysop";
inline constexpr const char* kPassword = "s3cret-Pa55word";

} // namespace ks::test
