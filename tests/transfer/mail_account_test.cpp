// KS.ACC, the accounts of the mail run, and the names that may become local
// file names.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/temp_dir.h"
#include "transfer/mail_account.h"
#include "transfer/transfer.h"

namespace ks::transfer {
namespace {

using test::TempDir;

// Checks that accounts saved to KS.ACC read back the same with the file narrowed to its owner,
// that only bare names pass as local file names, and that a URL carries host, port and path but
// neither user nor password. The URL checks go from an Account through endpointOf to urlOf, so
// they cover the default ports as well as the path rules. The tests share no state.
TEST(Accounts, RoundTripThroughKsAccReadableByTheUserAlone) {
    TempDir start;
    Account a;
    a.bbsId = "NODE";
    a.protocol = Protocol::Sftp;
    a.host = "bbs.example.org";
    a.port = 2222;
    a.user = "joe";
    a.keyFile = "/home/joe/.ssh/id_ed25519";
    a.passive = false;
    Account b;
    b.bbsId = "OTHER";
    b.host = "other.example.org";
    b.user = "sue\r\nhost=evil"; // a line break never makes a second field
    b.trustedFingerprint = "AB:CD";
    b.trustedPin = "sha256//abc=";
    // Left behind by the user with more rights than the file should have.
    start.write("KS.ACC", "");
    ASSERT_EQ(::chmod(start.file("KS.ACC").c_str(), 0644), 0);
    ASSERT_TRUE(saveAccounts(start.path(), {a, b}));
    struct stat st {};
    ASSERT_EQ(::stat(start.file("KS.ACC").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The 50 characters are 8 for the section line, 15 for protocol, 22 for host and 5 for
    // "port=", so this fixes the key order and the CRLF line ends and stops just before the port's
    // value.
    EXPECT_EQ(start.read("KS.ACC").substr(0, 50),
              "[NODE]\r\nprotocol=sftp\r\nhost=bbs.example.org\r\nport=");
    auto back = readAccounts(start.path());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], a);
    EXPECT_EQ(back[1].user, "suehost=evil");
    // Had the line break in user been written out, a host=evil line would have stood in this
    // section.
    EXPECT_EQ(back[1].host, "other.example.org");
    EXPECT_EQ(back[1].trustedPin, "sha256//abc=");
    // No packet name is set on the account, so both names are derived from bbsId.
    EXPECT_EQ(back[0].effectivePacketName(), "NODE.QWK");
    EXPECT_EQ(back[0].effectiveRepName(), "NODE.REP");
    // Neither protocol nor port was set here, and the result is the FTP port.
    EXPECT_EQ(back[1].effectivePort(), 21);
}

TEST(Accounts, ANameFromASettingOrAServerBecomesALocalNameOnlyWhenBare) {
    for (const char* good : {"NODE.QWK", "node.qw1", "A-B_C.QWK"})
        EXPECT_FALSE(localNameRefusal(good)) << good;
    for (const char* bad : {"", "..", ".", "../NODE.QWK", "x/../../y", "/etc/passwd",
                            "sub/NODE.QWK", "sub\\NODE.QWK", "NODE\n.QWK"})
        EXPECT_TRUE(localNameRefusal(bad)) << bad;
}

TEST(Accounts, UrlsCarryNoCredentialsAndSftpNamesStartAtHome) {
    Account a;
    a.bbsId = "NODE";
    a.host = "bbs.example.org";
    a.user = "joe";
    Endpoint e = endpointOf(a, "secret", "");
    EXPECT_EQ(urlOf(e, "NODE.QWK"), "ftp://bbs.example.org:21/NODE.QWK");
    a.protocol = Protocol::Sftp;
    EXPECT_EQ(urlOf(endpointOf(a, "secret", ""), "NODE.QWK"),
              "sftp://bbs.example.org:22/~/NODE.QWK");
    // A leading slash keeps the path absolute, with no /~/ put in, and the space is escaped as
    // %20.
    EXPECT_EQ(urlOf(endpointOf(a, "secret", ""), "/upload/my rep.REP"),
              "sftp://bbs.example.org:22/upload/my%20rep.REP");
    a.protocol = Protocol::Https;
    // The colons of an IPv6 address would run into the one before the port, hence the brackets
    // expected below.
    a.host = "::1";
    EXPECT_EQ(urlOf(endpointOf(a, "secret", ""), "NODE.QWK"), "https://[::1]:443/NODE.QWK");
}

} // namespace
} // namespace ks::transfer
