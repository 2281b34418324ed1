#pragma once
// The BBS accounts of the mail run, one per BBS ID, in KS.ACC in the start
// directory: a text file of its own (mode 0600), never part of KS.CFG. It
// holds no password: that lives in the desktop's keyring or, without one,
// in memory for the session.
//
//   [NODE]
//   protocol=sftp
//   host=bbs.example.org
//   ...

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"

namespace ks::transfer {

inline constexpr std::string_view kAccountsFileName = "KS.ACC";

enum class Protocol { Ftp, Ftps, Sftp, Https };

// "ftp", "ftps", "sftp", "https" as the file names them; the labels the
// dialog shows.
std::string_view protocolKey(Protocol p);
std::string_view protocolLabel(Protocol p);
std::optional<Protocol> protocolFromKey(std::string_view key);
int defaultPort(Protocol p);

struct Account {
    std::string bbsId;
    Protocol protocol = Protocol::Ftps;
    std::string host;
    int port = 0; // 0: the protocol's own
    std::string user;
    // SFTP: a private key to log in with; the password is then its passphrase.
    std::string keyFile;
    std::string packetName; // the packet on the BBS; empty: <BBSID>.QWK
    std::string repName;    // where the REP goes; empty: <BBSID>.REP in the root
    bool passive = true;
    // A certificate the user chose to trust though the system's store does
    // not: its SHA-256 fingerprint as shown, and its public key's pin.
    std::string trustedFingerprint;
    std::string trustedPin;
    // The plain FTP warning was shown once for this account.
    bool plainWarned = false;

    int effectivePort() const { return port > 0 ? port : defaultPort(protocol); }
    std::string effectivePacketName() const;
    std::string effectiveRepName() const;
    bool operator==(const Account&) const = default;
};

// The accounts of KS.ACC in file order; none when it is missing. Lines that
// do not parse are skipped.
std::vector<Account> readAccounts(const std::string& startDirectory);
std::string encodeAccounts(const std::vector<Account>& accounts);
// Written whole through the save path, readable by the user alone.
[[nodiscard]] core::SaveResult saveAccounts(const std::string& startDirectory,
                                            const std::vector<Account>& accounts);

const Account* findAccount(const std::vector<Account>& accounts, std::string_view bbsId);
// Replaces the account of the same BBS ID or adds it.
void putAccount(std::vector<Account>& accounts, const Account& account);

// The keyring entry of an account's password.
std::string passwordKey(const Account& account);

// Why a name from a setting or a server cannot become a local file name:
// empty, a path separator, "..", a control character. nullopt when it can.
std::optional<std::string> localNameRefusal(std::string_view name);

} // namespace ks::transfer
