/*
 * Keeps the mail accounts as a text file of [bbsId] sections with key=value lines, and answers
 * questions about protocols and packet names. readAccounts and encodeAccounts are a pair: a key
 * written by one must be known to readField, or it is lost on the next load. Callers work on a
 * vector of accounts, change it through putAccount and write it back whole with saveAccounts. BBS
 * ids and protocol keys are compared without regard to case.
 */
#include "transfer/mail_account.h"

#include <sys/stat.h>

#include <array>
#include <charconv>

#include "core/files.h"
#include "core/text.h"

namespace ks::transfer {

namespace {

// The key is what the accounts file holds, so renaming one makes saved accounts fall back to the
// default protocol on reading. A new protocol needs its row here, since named() answers with the
// FTP row for a value it does not find.
struct ProtocolName {
    Protocol protocol;
    std::string_view key;
    std::string_view label;
    int port;
};
constexpr std::array<ProtocolName, 4> kProtocols{{
    {Protocol::Ftp, "ftp", "FTP", 21},
    {Protocol::Ftps, "ftps", "FTPS (explicit TLS)", 21},
    {Protocol::Sftp, "sftp", "SFTP", 22},
    {Protocol::Https, "https", "HTTPS", 443},
}};

const ProtocolName& named(Protocol p) {
    for (const auto& n : kProtocols)
        if (n.protocol == p) return n;
    return kProtocols[0];
}

// The whole text must be a number: "21" gives 21, while "21x", " 21", an empty text and a value
// too large for int give nothing.
std::optional<int> number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One key=value line into the account.
void readField(Account& a, std::string_view key, std::string_view value) {
    // An unknown key is passed over, and a bad protocol or port leaves the field as it was:
    // "port=70000" changes nothing. Values are taken as they stand, spaces included.
    const std::string v(value);
    if (key == "protocol") {
        if (auto p = protocolFromKey(value)) a.protocol = *p;
    } else if (key == "host") {
        a.host = v;
    } else if (key == "port") {
        if (auto n = number(value); n && *n > 0 && *n < 65536) a.port = *n;
    } else if (key == "user") {
        a.user = v;
    } else if (key == "key") {
        a.keyFile = v;
    } else if (key == "packet") {
        a.packetName = v;
    } else if (key == "rep") {
        a.repName = v;
    } else if (key == "passive") {
        a.passive = value != "0";
    } else if (key == "certificate") {
        a.trustedFingerprint = v;
    } else if (key == "pin") {
        a.trustedPin = v;
    } else if (key == "warned") {
        a.plainWarned = value == "1";
    }
}

// A value kept on its line: no line breaks reach the file.
std::string lineSafe(std::string_view text) {
    // A break inside a value would start a new line that readAccounts takes for a field or a
    // section. Without it, "a\r\nport=1" stays one value, "aport=1".
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

} // namespace

std::string_view protocolKey(Protocol p) {
    return named(p).key;
}
std::string_view protocolLabel(Protocol p) {
    return named(p).label;
}
int defaultPort(Protocol p) {
    return named(p).port;
}
std::optional<Protocol> protocolFromKey(std::string_view key) {
    for (const auto& n : kProtocols)
        if (core::compareIgnoreCase(n.key, key) == 0) return n.protocol;
    return std::nullopt;
}

std::string Account::effectivePacketName() const {
    return packetName.empty() ? bbsId + ".QWK" : packetName;
}
std::string Account::effectiveRepName() const {
    return repName.empty() ? bbsId + ".REP" : repName;
}

// A missing or unreadable file gives an empty list, the same as a file without accounts. Sections
// with the same id are all kept, and findAccount then returns the first.
std::vector<Account> readAccounts(const std::string& startDirectory) {
    std::vector<Account> accounts;
    auto text = core::readFile(core::joinPath(startDirectory, kAccountsFileName));
    if (!text) return accounts;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // "[AB]" has size 4, so two characters from position 1 give "AB". "[]" is no section, and
        // the fields after it still go to the account before it.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            accounts.push_back({});
            accounts.back().bbsId = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        // The split is at the first '=', so a value may hold further ones. Fields before the first
        // section have no account to go to and are skipped.
        const std::size_t eq = line.find('=');
        if (accounts.empty() || eq == std::string_view::npos) continue;
        readField(accounts.back(), line.substr(0, eq), line.substr(eq + 1));
    }
    return accounts;
}

std::string encodeAccounts(const std::vector<Account>& accounts) {
    std::string out;
    auto field = [&out](std::string_view key, std::string_view value) {
        out += std::string(key) + "=" + lineSafe(value) + "\r\n";
    };
    for (const Account& a : accounts) {
        out += "[" + lineSafe(a.bbsId) + "]\r\n";
        field("protocol", protocolKey(a.protocol));
        field("host", a.host);
        // The reader refuses a port of 0, so an unset port is left out instead of being written.
        if (a.port > 0) field("port", std::to_string(a.port));
        field("user", a.user);
        if (!a.keyFile.empty()) field("key", a.keyFile);
        if (!a.packetName.empty()) field("packet", a.packetName);
        if (!a.repName.empty()) field("rep", a.repName);
        field("passive", a.passive ? "1" : "0");
        if (!a.trustedFingerprint.empty()) field("certificate", a.trustedFingerprint);
        if (!a.trustedPin.empty()) field("pin", a.trustedPin);
        if (a.plainWarned) field("warned", "1");
    }
    return out;
}

// When the chmod fails, the new contents are already in the file; a failed result therefore does
// not mean that the old accounts are still there.
core::SaveResult saveAccounts(const std::string& startDirectory,
                              const std::vector<Account>& accounts) {
    const std::string path = core::joinPath(startDirectory, kAccountsFileName);
    core::SaveResult saved = core::saveFile(path, encodeAccounts(accounts), 0600);
    // A file that was there keeps its bits through the save; this one is the
    // user's alone whatever it had.
    if (saved && ::chmod(path.c_str(), 0600) != 0) saved.error = errno;
    return saved;
}

// The pointer goes into the caller's vector and may dangle once putAccount appends to it.
const Account* findAccount(const std::vector<Account>& accounts, std::string_view bbsId) {
    for (const Account& a : accounts)
        if (core::compareIgnoreCase(a.bbsId, bbsId) == 0) return &a;
    return nullptr;
}

void putAccount(std::vector<Account>& accounts, const Account& account) {
    for (Account& a : accounts)
        if (core::compareIgnoreCase(a.bbsId, account.bbsId) == 0) {
            // The whole record is replaced in its old position, including the spelling of the id.
            a = account;
            return;
        }
    accounts.push_back(account);
}

// Changing the user or host gives another key, so a password stored under the old one is no longer
// found; port and protocol play no part. Id "AB", user "joe" and host "h" give "AB:joe@h".
std::string passwordKey(const Account& account) {
    return account.bbsId + ":" + account.user + "@" + account.host;
}

// No value means the name can be used; otherwise the text is the reason. Two dots in a row are
// refused anywhere, so "A..QWK" is too.
std::optional<std::string> localNameRefusal(std::string_view name) {
    const std::string shown(name);
    if (name.empty()) return std::string("The packet's name is empty");
    if (name == "." || name.find("..") != std::string_view::npos)
        return "The name " + shown + " leads out of its directory";
    for (char c : name) {
        if (c == '/' || c == '\\') return "The name " + shown + " is a path, not a file name";
        // The cast keeps characters above 127 usable: byte 0x82 is -126 as a signed char and would
        // count as a control character.
        if (static_cast<unsigned char>(c) < 32)
            return std::string("The name holds a control character");
    }
    return std::nullopt;
}

} // namespace ks::transfer
