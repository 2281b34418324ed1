/*
 * Lists, uploads and downloads over FTP, FTPS, SFTP and HTTPS with libcurl, one new easy handle
 * per operation. Each operation builds a URL, lets prepare() set the common and the protocol's
 * options, adds its own, performs the call and has judge() turn the result into an Outcome. The
 * callbacks share a Session on the operation's stack, where they note what libcurl's result code
 * alone does not tell: a cancel, a failed write, a certificate or a host key. An unknown peer ends
 * the call with its fingerprint in the Outcome, and the caller may call again with the user's
 * consent in the Endpoint.
 */
#include "transfer/transfer.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

#include "core/files.h"
#include "core/text.h"

namespace ks::transfer {

namespace {

std::string base64(const unsigned char* bytes, std::size_t n) {
    // Four characters for each started group of three bytes: a 32-byte digest needs 4 * ((32 + 2)
    // / 3) = 44. EVP_EncodeBlock also writes a closing NUL, which falls on the string's own
    // terminator.
    std::string out(4 * ((n + 2) / 3), '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(n));
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::string sha256Base64(const unsigned char* bytes, std::size_t n) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes, n, digest, &len, EVP_sha256(), nullptr);
    return base64(digest, len);
}

// The bytes 0x0A 0xFF become "0A:FF".
std::string colonHex(const unsigned char* bytes, unsigned int n) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        if (i) out += ':';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// What one easy handle found out on the way, for the message.
struct Session {
    // Borrowed, like progress, into and upload: what they point to must outlive the transfer.
    const Endpoint* endpoint = nullptr;
    const Progress* progress = nullptr;
    bool cancelled = false;
    // TLS: the server's certificate as it was verified.
    std::string certFingerprint;
    // The hash of the public key in the form CURLOPT_PINNEDPUBLICKEY takes, so it can come back
    // unchanged as Endpoint::trustedPin.
    std::string certPin;
    // SSH: the host key the server showed and what known_hosts said.
    std::string hostKeyFingerprint;
    bool hostKeyUnknown = false;
    // known_hosts holds a different key for this host; unlike hostKeyUnknown, this cannot be
    // overcome by acceptedHostKey.
    bool hostKeyChanged = false;
    bool hostKeyAddFailed = false;
    // Download target.
    core::SaveFile* into = nullptr;
    bool writeFailed = false;
    // Set only by uploadFile(); onProgress() reads the upload counters when it is not null, else
    // the download ones.
    std::FILE* upload = nullptr;
};

// Takes the place of OpenSSL's verification step for the connection. The fingerprint and the pin
// are noted before the check, so judge() has them to show when the check fails; the verdict itself
// stays that of X509_verify_cert().
int verifyAndRecord(X509_STORE_CTX* store, void* arg) {
    auto* s = static_cast<Session*>(arg);
    if (X509* leaf = X509_STORE_CTX_get0_cert(store)) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (X509_digest(leaf, EVP_sha256(), digest, &len))
            s->certFingerprint = colonHex(digest, len);
        // With a null pointer i2d_X509_PUBKEY allocates the buffer itself, hence the OPENSSL_free
        // below; freeing null after a failure does nothing.
        unsigned char* der = nullptr;
        const int n = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(leaf), &der);
        if (n > 0) s->certPin = "sha256//" + sha256Base64(der, static_cast<std::size_t>(n));
        OPENSSL_free(der);
    }
    return X509_verify_cert(store);
}

CURLcode onSslContext(CURL*, void* ctx, void* arg) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(ctx), verifyAndRecord, arg);
    return CURLE_OK;
}

// The key's type as known_hosts names it: the first field of the key blob
// itself, so every curve of ECDSA gets its own name.
std::string keyTypeName(const unsigned char* blob, std::size_t n) {
    if (n < 4) return {};
    // The blob opens with a big-endian length and then the name: 00 00 00 0B is followed by the 11
    // characters of "ssh-ed25519".
    const std::size_t len = (std::size_t(blob[0]) << 24) | (std::size_t(blob[1]) << 16) |
                            (std::size_t(blob[2]) << 8) | blob[3];
    // The length comes from the server, so it is held against the bytes really there before the
    // name is read.
    if (len == 0 || len > 64 || 4 + len > n) return {};
    std::string name(reinterpret_cast<const char*>(blob + 4), len);
    // The name becomes a field of a known_hosts line, where a space or a line break would split
    // the entry.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '@' || c == '.'))
            return {};
    return name;
}

// known_hosts names a host on another port than 22 as "[host]:port".
std::string knownHostsName(const Endpoint& e) {
    // A port of 0 or less stands for the default, so it gives the bare host name just as 22 does;
    // 2222 gives "[host]:2222".
    const int port = e.port > 0 ? e.port : 22;
    return port == 22 ? e.host : "[" + e.host + "]:" + std::to_string(port);
}

// The new host key the user agreed to, appended to known_hosts.
bool addKnownHost(const Endpoint& e, const std::string& type, const std::string& key64) {
    const std::string& path = e.knownHostsPath;
    if (path.empty()) return false; // no home to keep it in
    const std::string line = knownHostsName(e) + " " + type + " " + key64 + "\n";
    // Only the last directory of the path is created; if its parent is missing too, mkdir fails
    // and the key is not accepted.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && !core::dirExists(path.substr(0, slash)))
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0) return false;
    if (!core::fileExists(path)) return core::saveFile(path, line, 0600).ok();
    auto old = core::readFile(path);
    // Without this break the new entry would run on from a last line that has no line end, and
    // both would be lost.
    const bool needsBreak = old && !old->empty() && old->back() != '\n';
    return core::appendWhole(path, (needsBreak ? "\n" : "") + line).ok();
}

// libcurl asks this during the SSH handshake, before the login. A known key passes, a changed one
// is refused, and an unknown one passes only when the user has agreed to this very fingerprint and
// it could be written to known_hosts. Each refusal sets its own flag, from which judge() picks the
// message.
int onHostKey(CURL*, const curl_khkey* known, const curl_khkey* found, curl_khmatch match,
              void* arg) {
    auto* s = static_cast<Session*>(arg);
    const auto* raw = reinterpret_cast<const unsigned char*>(found->key);
    std::string key64;
    if (found->len) {
        key64 = base64(raw, found->len);
        s->hostKeyFingerprint = "SHA256:" + sha256Base64(raw, found->len);
    }
    // OpenSSH shows the fingerprint without base64's padding.
    while (!s->hostKeyFingerprint.empty() && s->hostKeyFingerprint.back() == '=')
        s->hostKeyFingerprint.pop_back();
    (void)known;
    if (match == CURLKHMATCH_OK) return CURLKHSTAT_FINE;
    // Tested before acceptedHostKey, so consent given for a new key does not replace one already
    // on record.
    if (match == CURLKHMATCH_MISMATCH) {
        s->hostKeyChanged = true;
        return CURLKHSTAT_REJECT;
    }
    const std::string type = keyTypeName(raw, found->len);
    // Both sides are without padding, as the fingerprint handed out in the Outcome was already
    // stripped when the user saw it.
    if (!s->endpoint->acceptedHostKey.empty() &&
        s->endpoint->acceptedHostKey == s->hostKeyFingerprint && !type.empty()) {
        // CURLKHSTAT_FINE accepts the key without having libcurl write it, since addKnownHost()
        // has just done so.
        if (addKnownHost(*s->endpoint, type, key64)) return CURLKHSTAT_FINE;
        s->hostKeyAddFailed = true;
        return CURLKHSTAT_REJECT;
    }
    s->hostKeyUnknown = true;
    return CURLKHSTAT_REJECT;
}

int onProgress(void* arg, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
               curl_off_t upNow) {
    auto* s = static_cast<Session*>(arg);
    // An empty function is allowed: the transfer then reports nothing and cannot be cancelled.
    if (!s->progress || !*s->progress) return 0;
    const bool up = s->upload != nullptr;
    const auto done = static_cast<std::uint64_t>(up ? upNow : downNow);
    const auto total = static_cast<std::uint64_t>(up ? upTotal : downTotal);
    if ((*s->progress)(done, total)) return 0;
    s->cancelled = true;
    // A value other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK.
    return 1;
}

std::size_t onData(char* data, std::size_t size, std::size_t n, void* arg) {
    auto* s = static_cast<Session*>(arg);
    const std::size_t bytes = size * n;
    if (!s->into || !s->into->write(std::string_view(data, bytes))) {
        // Returning fewer bytes than were handed over ends the transfer; the flag lets judge()
        // blame the disk instead of the connection.
        s->writeFailed = true;
        return 0;
    }
    return bytes;
}

std::size_t onListing(char* data, std::size_t size, std::size_t n, void* arg) {
    static_cast<std::string*>(arg)->append(data, size * n);
    return size * n;
}

// prepare() installs this as the default, because libcurl without a write function prints the body
// to standard output.
std::size_t onDiscard(char*, std::size_t size, std::size_t n, void*) {
    return size * n;
}

// Escapes the parts between slashes one at a time, since escaping the whole name would turn its
// slashes into %2F: "in/a b#1" becomes "in/a%20b%231".
std::string escapedPath(const std::string& name) {
    std::string out;
    std::size_t start = 0;
    // The test includes name.size() so that a closing slash survives: "in/" yields "in" and then
    // an empty last part, giving "in/" again.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (start) out += '/';
        char* part = curl_easy_escape(nullptr, name.data() + start, static_cast<int>(end - start));
        if (part) out += part;
        curl_free(part);
        start = end + 1;
    }
    return out;
}

std::string schemeOf(Protocol p) {
    switch (p) {
    case Protocol::Ftp:
    // FTPS starts as plain FTP and is raised to TLS on the same connection, by CURLOPT_USE_SSL in
    // prepare(); so it shares the scheme.
    case Protocol::Ftps:
        return "ftp";
    case Protocol::Sftp:
        return "sftp";
    case Protocol::Https:
        return "https";
    }
    return "ftp";
}

std::string hostPart(const Endpoint& e) {
    // An IPv6 address needs brackets, or its colons would be read as the start of a port: "::1"
    // with port 2121 becomes "[::1]:2121".
    const bool v6 = e.host.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + e.host + "]" : e.host;
    return e.port > 0 ? host + ":" + std::to_string(e.port) : host;
}

void initOnce() {
    // Calls can come from a worker thread, so call_once keeps two first calls from initialising
    // libcurl together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Handle = std::unique_ptr<CURL, CurlDeleter>;

// Returns a handle ready for the caller's own options, or null when libcurl cannot make one.
// libcurl copies the option strings but keeps the pointers to s and errors, and s points to e; all
// three must outlive the handle. The callers therefore declare s and errors before it. errors must
// have CURL_ERROR_SIZE bytes.
Handle prepare(const Endpoint& e, Session& s, const std::string& url, char* errors) {
    initOnce();
    Handle h(curl_easy_init());
    CURL* c = h.get();
    if (!c) return h;
    s.endpoint = &e;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, e.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, e.password.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending for a minute has dropped the call.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Goes with the limit above: less than 1 byte per second for 60 seconds ends the transfer with
    // CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &s);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onDiscard);
    // Only the protocol chosen, never a redirect elsewhere.
    const std::string scheme = schemeOf(e.protocol);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    if (e.protocol == Protocol::Ftps || e.protocol == Protocol::Https) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
        // onSslContext() passes this pointer on to verifyAndRecord(), which fills in the
        // certificate fields.
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &s);
        if (!e.trustedPin.empty()) {
            // The key the user trusted, and nothing else: the store is not
            // asked, the pin is checked before a byte is sent.
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
            // Another key ends the call with CURLE_SSL_PINNEDPUBKEYNOTMATCH, which judge() reports
            // as NotTrustedOne and not as Untrusted.
            curl_easy_setopt(c, CURLOPT_PINNEDPUBLICKEY, e.trustedPin.c_str());
        }
    }
    // CURLUSESSL_ALL demands TLS for both the control and the data connection; a server without it
    // fails the call instead of getting the password in plain text.
    if (e.protocol == Protocol::Ftps) curl_easy_setopt(c, CURLOPT_USE_SSL, (long)CURLUSESSL_ALL);
    if (e.protocol == Protocol::Ftp || e.protocol == Protocol::Ftps) {
        // Active mode: the server connects back to this machine, and "-" lets libcurl choose the
        // local address.
        if (!e.passive) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, e.passive ? 1L : 0L);
    }
    if (e.protocol == Protocol::Https) curl_easy_setopt(c, CURLOPT_HTTPAUTH, (long)CURLAUTH_BASIC);
    if (e.protocol == Protocol::Sftp) {
        curl_easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, e.knownHostsPath.c_str());
        curl_easy_setopt(c, CURLOPT_SSH_KEYFUNCTION, onHostKey);
        curl_easy_setopt(c, CURLOPT_SSH_KEYDATA, &s);
        // Without a key file the password is the login, sent directly or through the
        // keyboard-interactive questions. With one, only the key is tried and e.password is its
        // passphrase, as PasswordBook::prompt() asks for it.
        if (e.keyFile.empty()) {
            curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES,
                             (long)(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        } else {
            curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES, (long)CURLSSH_AUTH_PUBLICKEY);
            curl_easy_setopt(c, CURLOPT_SSH_PRIVATE_KEYFILE, e.keyFile.c_str());
            curl_easy_setopt(c, CURLOPT_KEYPASSWD, e.password.c_str());
        }
    }
    return h;
}

long responseCode(CURL* c) {
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

Outcome failed(Failure f, std::string message) {
    Outcome o;
    o.failure = f;
    o.message = std::move(message);
    return o;
}

// The libcurl result in the user's words.
Outcome judge(CURLcode code, CURL* c, const Session& s, const Endpoint& e, const char* errors) {
    // The order of the tests matters. What the callbacks noted comes before the libcurl code,
    // because a refused host key or a full disk arrives there only as a general error. The first
    // match decides, and what is left over gets libcurl's own words.
    const std::string& host = e.host;
    if (code == CURLE_OK) return {};
    if (s.cancelled || code == CURLE_ABORTED_BY_CALLBACK)
        return failed(Failure::Cancelled, "Cancelled");
    if (s.writeFailed)
        return failed(Failure::LocalFile, "The packet could not be written to the disk");
    if (s.hostKeyChanged)
        return failed(Failure::HostKeyChanged, "The host key of " + host +
                                                   " has changed since the last call: this may "
                                                   "not be your BBS. Nothing was sent.");
    if (s.hostKeyAddFailed)
        return failed(Failure::Other,
                      "The host key could not be added to " +
                          (e.knownHostsPath.empty() ? "~/.ssh/known_hosts" : e.knownHostsPath));
    if (s.hostKeyUnknown) {
        Outcome o = failed(Failure::HostKeyUnknown,
                           host + " is not known yet: its host key is " + s.hostKeyFingerprint);
        // The caller shows this and, if the user agrees, sends the same text back as
        // acceptedHostKey.
        o.fingerprint = s.hostKeyFingerprint;
        return o;
    }
    if (code == CURLE_SSL_PINNEDPUBKEYNOTMATCH)
        return failed(Failure::NotTrustedOne,
                      "The BBS's certificate is not the one you trusted: nothing was sent");
    if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE) {
        Outcome o = failed(Failure::Untrusted, "The BBS's certificate is not trusted");
        o.fingerprint = s.certFingerprint;
        // The pin travels with the fingerprint: the user compares the one, and the next call uses
        // the other.
        o.pin = s.certPin;
        return o;
    }
    // With CURLOPT_FAILONERROR a 401 and a 404 both come as CURLE_HTTP_RETURNED_ERROR, so only the
    // status tells a refused login from a missing file.
    const long http = responseCode(c);
    if (code == CURLE_LOGIN_DENIED || http == 401 || http == 403 ||
        (e.protocol == Protocol::Sftp && code == CURLE_AUTH_ERROR))
        return failed(Failure::Login,
                      "Login refused by " + host + ": check the user name and password");
    if (code == CURLE_REMOTE_FILE_NOT_FOUND || http == 404 || http == 410)
        return failed(Failure::NotFound, "Not found on " + host);
    if (code == CURLE_COULDNT_RESOLVE_HOST)
        return failed(Failure::Unreachable, "The BBS " + host + " cannot be found");
    if (code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT)
        return failed(Failure::Unreachable,
                      "Cannot reach " + host + " on port " +
                          std::to_string(e.port > 0 ? e.port : defaultPort(e.protocol)));
    if (code == CURLE_USE_SSL_FAILED)
        return failed(Failure::Other,
                      host + " does not offer TLS: choose FTP to call it unencrypted");
    if (code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR ||
        code == CURLE_GOT_NOTHING || code == CURLE_SSH || code == CURLE_UPLOAD_FAILED)
        return failed(Failure::Dropped, "The connection to " + host + " was lost");
    // The callers zero the buffer, so an empty one means libcurl left no detail and the general
    // text for the code is used.
    std::string why = errors[0] ? errors : curl_easy_strerror(code);
    return failed(Failure::Other, "The transfer with " + host + " failed: " + why);
}

} // namespace

// acceptedHostKey is not filled in here: a caller with the user's consent to a new host key sets
// it on the result, or onHostKey() refuses the key again.
Endpoint endpointOf(const Account& a, std::string password, std::string knownHostsPath) {
    Endpoint e;
    e.protocol = a.protocol;
    e.host = a.host;
    e.port = a.effectivePort();
    e.user = a.user;
    e.password = std::move(password);
    e.keyFile = a.keyFile;
    e.passive = a.passive;
    e.trustedPin = a.trustedPin;
    e.knownHostsPath = std::move(knownHostsPath);
    return e;
}

std::string urlOf(const Endpoint& e, const std::string& remoteName) {
    std::string path = remoteName;
    const bool absolute = !path.empty() && path.front() == '/';
    if (absolute) path.erase(0, 1);
    // SFTP names from the login directory through "~"; the others are so already.
    const std::string root = e.protocol == Protocol::Sftp && !absolute ? "/~/" : "/";
    return schemeOf(e.protocol) + "://" + hostPart(e) + root + escapedPath(path);
}

Outcome listNames(const Endpoint& e, std::vector<std::string>& names, const Progress& progress) {
    Session s;
    s.progress = &progress;
    char errors[CURL_ERROR_SIZE] = {};
    std::string listing;
    Handle h = prepare(e, s, urlOf(e, ""), errors);
    if (!h) return failed(Failure::Other, "The transfer library could not start");
    CURL* c = h.get();
    if (e.protocol == Protocol::Https) {
        // HTTPS has no directory listing, so a request without a body only tests the connection
        // and the login; names gets nothing.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        // Asks for bare names, one to a line, instead of a long listing whose layout differs
        // between servers.
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onListing);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &listing);
    }
    Outcome o = judge(curl_easy_perform(c), c, s, e, errors);
    // A web server that has no page at its root still took the login.
    const long http = responseCode(c);
    // CURLOPT_FAILONERROR is not set here, so libcurl calls a 401 a success and the status has to
    // be looked at.
    if (e.protocol == Protocol::Https && o.ok() && (http == 401 || http == 403))
        return failed(Failure::Login,
                      "Login refused by " + e.host + ": check the user name and password");
    if (o.failure == Failure::NotFound && e.protocol == Protocol::Https) o = {};
    // Names are added to what the vector already holds, and those of a listing that broke off are
    // added too; the Outcome tells whether the list is whole.
    for (std::string_view name : core::fileLines(listing))
        if (!name.empty() && name != "." && name != "..") names.emplace_back(name);
    return o;
}

Outcome uploadFile(const Endpoint& e, const std::string& localPath, const std::string& remoteName,
                   const Progress& progress) {
    auto size = core::fileSize(localPath);
    // Closes the file on each return. It is declared before the handle, so it is still open while
    // libcurl may read from it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(localPath.c_str(), "rb"),
                                                         std::fclose);
    if (!file || !size) return failed(Failure::LocalFile, localPath + " cannot be read");
    Session s;
    s.progress = &progress;
    s.upload = file.get();
    char errors[CURL_ERROR_SIZE] = {};
    Handle h = prepare(e, s, urlOf(e, remoteName), errors);
    if (!h) return failed(Failure::Other, "The transfer library could not start");
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // No read function is set, so libcurl reads from this FILE* with fread.
    curl_easy_setopt(c, CURLOPT_READDATA, file.get());
    // Announces the size taken before the call, the same figure the sent bytes are compared with
    // below.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(*size));
    // Without it an answer such as 500 would come back as CURLE_OK and the upload would count as
    // done.
    if (e.protocol == Protocol::Https) curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    Outcome o = judge(curl_easy_perform(c), c, s, e, errors);
    if (!o.ok()) return o;
    // Confirmed means every byte went and the server said so.
    curl_off_t sent = 0;
    curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &sent);
    // A file of 5000 bytes of which 4096 went is reported as Dropped, though libcurl itself saw no
    // error.
    if (static_cast<std::uintmax_t>(sent) != *size)
        return failed(Failure::Dropped, "The connection to " + e.host + " was lost");
    return o;
}

Outcome downloadFile(const Endpoint& e, const std::string& remoteName, core::SaveFile& into,
                     const Progress& progress) {
    // A target that could not be opened ends the matter before the server is called, with the
    // target's own message.
    if (!into.isOpen()) return failed(Failure::LocalFile, into.result().message());
    Session s;
    s.progress = &progress;
    // onData() writes here. After a failure it may hold part of the body; what becomes of it is
    // left to the caller.
    s.into = &into;
    char errors[CURL_ERROR_SIZE] = {};
    Handle h = prepare(e, s, urlOf(e, remoteName), errors);
    if (!h) return failed(Failure::Other, "The transfer library could not start");
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &s);
    // Without it the server's error page would be written to the target as if it were the packet.
    if (e.protocol == Protocol::Https) curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    Outcome o = judge(curl_easy_perform(c), c, s, e, errors);
    if (!o.ok()) return o;
    // A body shorter than the size the server announced (HTTP's length, the
    // FTP SIZE libcurl asks before RETR) is not whole.
    curl_off_t expected = -1, got = 0;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &got);
    // expected stays -1 when the server named no size, and the check is then skipped; with 5000
    // announced and 4096 received the result is Dropped.
    if (expected >= 0 && got != expected)
        return failed(Failure::Dropped, "The connection to " + e.host + " was lost");
    return o;
}

} // namespace ks::transfer
