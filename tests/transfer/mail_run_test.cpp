// The mail run against real servers on 127.0.0.1: FTP, FTPS, SFTP, HTTPS.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "core/files.h"
#include "folders/export_record.h"
#include "folders/folder_fixture.h"
#include "packets/packet_workflow.h"
#include "support/temp_dir.h"
#include "support/test_servers.h"
#include "transfer/mail_run.h"

namespace ks::transfer {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestServer;

class FixedClock : public platform::Clock {
  public:
    platform::DateTime now() const override { return {2027, 1, 4, 18, 30, 0, 1}; }
    std::uint32_t randomSeed() const override { return 1; }
};

// What the progress dialog would show, and a Cancel pressed after `cancelAfter` bytes.
struct Recorder : RunObserver {
    std::vector<std::string> steps;
    std::uint64_t cancelAfter = 0;
    std::uint64_t most = 0;
    void step(const std::string& text) override { steps.push_back(text); }
    bool bytes(std::uint64_t done, std::uint64_t) override {
        most = std::max(most, done);
        return cancelAfter == 0 || done < cancelAfter;
    }
};

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytesOf(std::size_t n, char seed) {
    std::string s(n, seed);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + i * 7 % 251);
    return s;
}

// A start directory with the program's directories, an outbox of three
// messages of which the first two went into NODE.REP, and that REP waiting.
struct Home {
    TempDir start;
    TempDir bbs; // the server's files
    MailRunPlaces places;
    const std::string rep = bytesOf(3000, 'R');
    Home() {
        for (const char* d : {"QWK", "REP", "BACKUPS", "OUTBOX", "home/.ssh"})
            fs::create_directories(start.file(d));
        places = {start.path(), start.file("QWK"), start.file("REP"), start.file("BACKUPS"),
                  start.file("home/.ssh/known_hosts")};
        using folders::test::folderFile;
        using folders::test::record;
        start.write("OUTBOX/NODE.MSG", folderFile("NODE", {record("A"), record("B"), record("C")}));
        auto messages = folders::readOutboxMessages(outbox());
        messages[0].exported = messages[1].exported =
            folders::ExportStamp{"01-04-27", "14:35", "NODE.REP"};
        EXPECT_TRUE(folders::saveExportRecord(outbox(), messages));
        start.write("REP/NODE.REP", rep);
    }
    std::string outbox() const { return start.file("OUTBOX/NODE.MSG"); }
    RunReport run(const Account& a, Recorder& r, const std::string& password = test::kPassword,
                  const std::string& acceptedKey = {}) {
        return runMail({a, password, acceptedKey}, places, FixedClock(), r);
    }
};

constexpr Protocol kAll[] = {Protocol::Ftp, Protocol::Ftps, Protocol::Sftp, Protocol::Https};

std::string nameOf(const testing::TestParamInfo<Protocol>& info) {
    return std::string(protocolKey(info.param));
}

class MailRun : public testing::TestWithParam<Protocol> {
  protected:
    std::unique_ptr<TestServer> serve(const std::string& root, long dropAfter = 0) {
        auto s = TestServer::start(GetParam(), root, dropAfter);
        return s;
    }
    // The account after the user answered the first call's question: the
    // certificate trusted, or the host key accepted into known_hosts.
    Account trusted(Home& home, const TestServer& server) {
        Account a = server.account("NODE");
        Recorder r;
        if (GetParam() == Protocol::Ftps || GetParam() == Protocol::Https) {
            RunReport first = home.run(a, r);
            EXPECT_EQ(first.outcome.failure, Failure::Untrusted);
            a.trustedFingerprint = first.outcome.fingerprint;
            a.trustedPin = first.outcome.pin;
        }
        if (GetParam() == Protocol::Sftp) {
            RunReport first = home.run(a, r);
            EXPECT_EQ(first.outcome.failure, Failure::HostKeyUnknown);
            // The fingerprint the user is shown is the one ssh-keygen shows.
            EXPECT_EQ(first.outcome.fingerprint, server.hostKeyFingerprint());
            std::string summary;
            EXPECT_TRUE(
                testAccount({a, test::kPassword, first.outcome.fingerprint}, home.places, summary)
                    .ok());
        }
        return a;
    }
};

#define SKIP_WITHOUT(server)                                                                       \
    if (!(server)->started()) GTEST_SKIP() << (server)->why()

TEST_P(MailRun, SendsTheRepFetchesThePacketAndRecordsTheRepliesSent) {
    Home home;
    const std::string packet = bytesOf(300000, 'Q');
    home.bbs.write("NODE.QWK", packet);
    auto server = serve(home.bbs.path());
    SKIP_WITHOUT(server);
    Account a = trusted(home, *server);
    // Nothing went up before the peer was known.
    EXPECT_FALSE(home.bbs.exists("NODE.REP"));

    Recorder r;
    RunReport report = home.run(a, r);
    ASSERT_EQ(report.status, RunStatus::Done) << report.message;
    EXPECT_TRUE(report.uploaded);
    EXPECT_EQ(home.bbs.read("NODE.REP"), home.rep);
    EXPECT_EQ(report.packetPath, home.start.file("QWK/NODE.QWK"));
    EXPECT_EQ(home.start.read("QWK/NODE.QWK"), packet);
    EXPECT_EQ(namesIn(home.start.file("QWK")), std::vector<std::string>{"NODE.QWK"});
    // The REP left for BACKUPS, so the next call does not post it again.
    EXPECT_TRUE(namesIn(home.start.file("REP")).empty());
    EXPECT_EQ(home.start.read("BACKUPS/NODE.REP"), home.rep);
    // The two messages the REP held are sent; the third is not.
    auto messages = folders::readOutboxMessages(home.outbox());
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].sent, (folders::ExportStamp{"01-04-27", "18:30", "NODE.REP"}));
    EXPECT_EQ(messages[1].sent, messages[0].sent);
    EXPECT_FALSE(messages[2].sent);
    EXPECT_GE(r.most, packet.size());
    EXPECT_EQ(r.steps.back(), "NODE.QWK fetched (292 KB)");

    // The second call finds the packet again and keeps the first, unopened one.
    Recorder again;
    RunReport second = home.run(a, again);
    ASSERT_EQ(second.status, RunStatus::Done) << second.message;
    EXPECT_FALSE(second.uploaded);
    EXPECT_EQ(namesIn(home.start.file("QWK")), (std::vector<std::string>{"NODE.QW1", "NODE.QWK"}));
}

TEST_P(MailRun, WrongPasswordIsALoginRefusedAndSendsNothing) {
    Home home;
    home.bbs.write("NODE.QWK", "packet");
    auto server = serve(home.bbs.path());
    SKIP_WITHOUT(server);
    Account a = trusted(home, *server);
    if (GetParam() == Protocol::Sftp) {
        // A key the server does not know stands for the wrong password.
        TempDir other;
        ASSERT_EQ(test::runProgram(
                      {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", other.file("k")}),
                  0);
        a.keyFile = other.file("k");
    }
    Recorder r;
    RunReport report = home.run(a, r, "wrong");
    EXPECT_EQ(report.status, RunStatus::Failed);
    EXPECT_EQ(report.message, "Login refused by 127.0.0.1: check the user name and password");
    EXPECT_TRUE(home.start.exists("REP/NODE.REP"));
    EXPECT_TRUE(namesIn(home.start.file("QWK")).empty());
    EXPECT_FALSE(folders::readOutboxMessages(home.outbox())[0].sent);
}

TEST_P(MailRun, NoPacketWaitingIsNothingNew) {
    Home home;
    ASSERT_TRUE(core::removeFile(home.start.file("REP/NODE.REP")));
    auto server = serve(home.bbs.path());
    SKIP_WITHOUT(server);
    Account a = trusted(home, *server);
    Recorder r;
    RunReport report = home.run(a, r);
    EXPECT_EQ(report.status, RunStatus::NothingNew);
    EXPECT_EQ(report.message, "No new packet on the BBS");
    EXPECT_TRUE(namesIn(home.start.file("QWK")).empty());
}

TEST_P(MailRun, CancelLeavesTheQwkDirectoryAsItWas) {
    Home home;
    ASSERT_TRUE(core::removeFile(home.start.file("REP/NODE.REP")));
    home.start.write("QWK/OTHER.QWK", "unopened");
    home.bbs.write("NODE.QWK", bytesOf(4 << 20, 'C'));
    auto server = serve(home.bbs.path());
    SKIP_WITHOUT(server);
    Account a = trusted(home, *server);
    Recorder r;
    r.cancelAfter = 1;
    RunReport report = home.run(a, r);
    EXPECT_EQ(report.status, RunStatus::Failed);
    EXPECT_EQ(report.outcome.failure, Failure::Cancelled);
    EXPECT_EQ(namesIn(home.start.file("QWK")), std::vector<std::string>{"OTHER.QWK"});
}

TEST_P(MailRun, ARemoteNameLeadingOutIsRefusedBeforeItBecomesALocalName) {
    Home home;
    ASSERT_TRUE(core::removeFile(home.start.file("REP/NODE.REP")));
    home.bbs.write("NODE.QWK", "packet");
    auto server = serve(home.bbs.path());
    SKIP_WITHOUT(server);
    Account a = trusted(home, *server);
    for (const char* name : {"../NODE.QWK", "sub/NODE.QWK", ".."}) {
        a.packetName = name;
        Recorder r;
        RunReport report = home.run(a, r);
        EXPECT_EQ(report.status, RunStatus::Failed) << name;
        EXPECT_NE(report.message.find("the packet is not fetched"), std::string::npos) << name;
    }
    EXPECT_TRUE(namesIn(home.start.file("QWK")).empty());
    EXPECT_FALSE(home.start.exists("NODE.QWK"));
}

// Replies count as sent only once the BBS took all of the REP: an upload
// stopped halfway records nothing and leaves the REP to go next time.
TEST_P(MailRun, AnUploadNotFinishedRecordsNothingSent) {
    Home home;
    const std::string rep = bytesOf(6 << 20, 'U');
    home.start.write("REP/NODE.REP", rep);
    auto server = serve(home.bbs.path());
    SKIP_WITHOUT(server);
    Account a = trusted(home, *server);
    Recorder r;
    r.cancelAfter = 1;
    RunReport report = home.run(a, r);
    EXPECT_EQ(report.outcome.failure, Failure::Cancelled) << report.message;
    EXPECT_FALSE(report.uploaded);
    EXPECT_EQ(home.start.read("REP/NODE.REP"), rep);
    for (const auto& m : folders::readOutboxMessages(home.outbox()))
        EXPECT_FALSE(m.sent);
    EXPECT_FALSE(home.start.exists("OUTBOX/NODE.SNT"));
}

INSTANTIATE_TEST_SUITE_P(Servers, MailRun, testing::ValuesIn(kAll), nameOf);

// A line that drops in the middle of the packet: the QWK directory holds
// nothing of it, not even a temporary.
class DroppedCall : public testing::TestWithParam<Protocol> {};

TEST_P(DroppedCall, LeavesTheQwkDirectoryUnchanged) {
    Home home;
    ASSERT_TRUE(core::removeFile(home.start.file("REP/NODE.REP")));
    home.bbs.write("NODE.QWK", bytesOf(1 << 20, 'D'));
    auto server = TestServer::start(GetParam(), home.bbs.path(), 100000);
    SKIP_WITHOUT(server);
    Account a = server->account("NODE");
    if (GetParam() == Protocol::Https) {
        Recorder r;
        RunReport first = home.run(a, r);
        a.trustedPin = first.outcome.pin;
    }
    std::string hostKey;
    if (GetParam() == Protocol::Sftp) {
        Recorder r;
        RunReport first = home.run(a, r);
        ASSERT_EQ(first.outcome.failure, Failure::HostKeyUnknown) << first.message;
        hostKey = first.outcome.fingerprint;
    }
    Recorder r;
    RunReport report = home.run(a, r, test::kPassword, hostKey);
    EXPECT_EQ(report.status, RunStatus::Failed);
    EXPECT_EQ(report.outcome.failure, Failure::Dropped) << report.message;
    EXPECT_EQ(report.message, "The connection to 127.0.0.1 was lost");
    EXPECT_TRUE(namesIn(home.start.file("QWK")).empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, DroppedCall,
                         testing::Values(Protocol::Ftp, Protocol::Https, Protocol::Sftp), nameOf);

// A program killed in the middle of a download leaves its temporary in the
// QWK directory, never the packet's name; the next start sweeps it away.
TEST(KilledDownload, LeavesATemporaryTheNextStartRemoves) {
    Home home;
    ASSERT_TRUE(core::removeFile(home.start.file("REP/NODE.REP")));
    home.bbs.write("NODE.QWK", bytesOf(1 << 20, 'K'));
    auto server = TestServer::start(Protocol::Ftp, home.bbs.path());
    SKIP_WITHOUT(server);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        core::killAtNthSaveWrite(2);
        Recorder r;
        (void)home.run(server->account("NODE"), r);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const auto left = namesIn(home.start.file("QWK"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(core::kSaveTempPrefix, 0), 0u) << left[0];

    packets::PacketDirs dirs;
    dirs.qwk = home.start.file("QWK");
    dirs.start = home.start.path();
    EXPECT_EQ(packets::removeStaleTemporaries(dirs), 1u);
    EXPECT_TRUE(namesIn(home.start.file("QWK")).empty());
}

// An FTP server that ends the file early and still says the transfer went
// well: the size it gave beforehand shows the packet is not whole.
TEST(ShortPacket, IsNotTakenForAWholeOne) {
    Home home;
    ASSERT_TRUE(core::removeFile(home.start.file("REP/NODE.REP")));
    home.bbs.write("NODE.QWK", bytesOf(200000, 'S'));
    auto server = TestServer::start(Protocol::Ftp, home.bbs.path(), 0, {"--short"});
    SKIP_WITHOUT(server);
    Recorder r;
    RunReport report = home.run(server->account("NODE"), r);
    EXPECT_EQ(report.outcome.failure, Failure::Dropped) << report.message;
    EXPECT_TRUE(namesIn(home.start.file("QWK")).empty());
}

class TlsPeer : public testing::TestWithParam<Protocol> {};

// A self-made certificate is no certificate the system's store knows: the
// call stops before the login, and the user is shown what to trust.
TEST_P(TlsPeer, AnUntrustedCertificateIsRefusedWithItsFingerprint) {
    Home home;
    home.bbs.write("NODE.QWK", "packet");
    auto server = TestServer::start(GetParam(), home.bbs.path());
    SKIP_WITHOUT(server);
    Recorder r;
    RunReport report = home.run(server->account("NODE"), r);
    EXPECT_EQ(report.status, RunStatus::Failed);
    EXPECT_EQ(report.message, "The BBS's certificate is not trusted");
    EXPECT_EQ(report.outcome.fingerprint, server->certificateFingerprint());
    EXPECT_FALSE(home.bbs.exists("NODE.REP"));
    EXPECT_TRUE(home.start.exists("REP/NODE.REP"));
    EXPECT_TRUE(namesIn(home.start.file("QWK")).empty());

    // Trusting one certificate trusts no other.
    auto another = TestServer::start(GetParam(), home.bbs.path());
    SKIP_WITHOUT(another);
    Account a = another->account("NODE");
    a.trustedPin = report.outcome.pin;
    RunReport wrong = home.run(a, r);
    EXPECT_EQ(wrong.outcome.failure, Failure::NotTrustedOne);
    EXPECT_FALSE(home.bbs.exists("NODE.REP"));
}

INSTANTIATE_TEST_SUITE_P(Servers, TlsPeer, testing::Values(Protocol::Ftps, Protocol::Https),
                         nameOf);

// An unknown host key is asked about, with the fingerprint sshd's own tools
// show; accepted, it goes into known_hosts, and a changed key is refused.
TEST(SftpHostKey, UnknownIsAskedAboutAcceptedIsKeptChangedIsRefused) {
    Home home;
    home.bbs.write("NODE.QWK", "packet");
    auto server = TestServer::start(Protocol::Sftp, home.bbs.path());
    SKIP_WITHOUT(server);
    Account a = server->account("NODE");
    Recorder r;
    RunReport first = home.run(a, r);
    EXPECT_EQ(first.outcome.failure, Failure::HostKeyUnknown);
    EXPECT_EQ(first.message,
              "127.0.0.1 is not known yet: its host key is " + server->hostKeyFingerprint());
    EXPECT_FALSE(home.bbs.exists("NODE.REP"));
    EXPECT_FALSE(home.start.exists("home/.ssh/known_hosts"));

    RunReport accepted = home.run(a, r, test::kPassword, first.outcome.fingerprint);
    ASSERT_EQ(accepted.status, RunStatus::Done) << accepted.message;
    const std::string known = home.start.read("home/.ssh/known_hosts");
    EXPECT_EQ(known.rfind("[127.0.0.1]:" + std::to_string(server->port()) + " ssh-ed25519 ", 0),
              0u);

    // Known now: no question.
    RunReport third = home.run(a, r);
    EXPECT_EQ(third.status, RunStatus::Done) << third.message;

    // Another server on the same port would be another host key.
    home.start.write(
        "home/.ssh/known_hosts",
        "[127.0.0.1]:" + std::to_string(server->port()) +
            " ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIHq1n1ZoPVVOx3zd9gWfFlUHaNXFXzGtmrDzhRtLCqDk\n");
    RunReport changed = home.run(a, r);
    EXPECT_EQ(changed.outcome.failure, Failure::HostKeyChanged);
}

} // namespace
} // namespace ks::transfer
