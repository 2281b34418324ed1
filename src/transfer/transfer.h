#pragma once
// One transfer with a BBS through libcurl: list, upload or download a file
// over FTP, FTPS (explicit TLS), SFTP or HTTPS. Blocking: the caller runs it
// off the window's thread and cancels through the progress callback.
//
// Safe by default: a TLS peer is verified against the system's store unless
// the user trusted its public key (then that key alone is accepted); an SSH
// host key is checked against known_hosts, and a new one is accepted only
// when the user was shown its fingerprint and agreed. No password reaches a
// URL, a message or a log.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/save_file.h"
#include "transfer/mail_account.h"

namespace ks::transfer {

struct Endpoint {
    Protocol protocol = Protocol::Ftps;
    std::string host;
    int port = 0;
    std::string user;
    std::string password; // for SFTP with a key file: the key's passphrase
    std::string keyFile;  // SFTP: a private key instead of the password
    bool passive = true;
    std::string trustedPin;     // "sha256//<base64>", a key the user trusted
    std::string knownHostsPath; // SFTP
    // SFTP: the fingerprint of a new host key the user agreed to; it is
    // added to known_hosts when the server shows that key.
    std::string acceptedHostKey;
};

Endpoint endpointOf(const Account& account, std::string password, std::string knownHostsPath);

enum class Failure {
    None,
    Login,          // user name or password refused
    NotFound,       // no such file on the server
    Untrusted,      // certificate not trusted by the system's store
    NotTrustedOne,  // certificate is not the one the user trusted
    HostKeyUnknown, // SSH host key not in known_hosts
    HostKeyChanged, // SSH host key differs from known_hosts
    Unreachable,
    Dropped,
    Cancelled,
    LocalFile,
    Other
};

struct Outcome {
    Failure failure = Failure::None;
    std::string message; // in the user's words
    // Untrusted: the certificate's SHA-256 fingerprint and its key's pin.
    // HostKeyUnknown: the host key's fingerprint ("SHA256:...").
    std::string fingerprint;
    std::string pin;
    bool ok() const { return failure == Failure::None; }
};

// Bytes done and expected (0: not known yet); false cancels the transfer.
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The names in the login directory (HTTPS has no listing: the names are
// empty and the login was checked by a request for the root).
[[nodiscard]] Outcome listNames(const Endpoint& endpoint, std::vector<std::string>& names,
                                const Progress& progress);
// The whole file sent; ok only when the server confirmed all of it.
[[nodiscard]] Outcome uploadFile(const Endpoint& endpoint, const std::string& localPath,
                                 const std::string& remoteName, const Progress& progress);
// The file written into `into`, which the caller commits only when this
// returns ok.
[[nodiscard]] Outcome downloadFile(const Endpoint& endpoint, const std::string& remoteName,
                                   core::SaveFile& into, const Progress& progress);

// The URL of a remote name, without credentials (for tests and messages).
std::string urlOf(const Endpoint& endpoint, const std::string& remoteName);

} // namespace ks::transfer
