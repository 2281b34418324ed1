// kestrelon --mail-run: the mail run from a script, against each server.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/test_servers.h"
#include "transfer/mail_run.h"

namespace ks::transfer {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestServer;

// Runs the built program with --mail-run as a child process and checks its exit status, its output
// and the files left on both sides. The parameterized fixture first calls the server in-process to
// learn which certificate pin or host key it shows, stores that trust and saves the account, so
// that the child has no question left to ask. Status 0 stands for mail moved, 1 for nothing new
// and 2 for a failure. A test is skipped when the program is not built or its server does not
// start.
const std::string kProgram = std::string(KS_BUILD_DIR) + "/kestrelon";

struct NoObserver : RunObserver {
    void step(const std::string&) override {}
    // True lets the transfer go on; returning false is how an observer cancels it.
    bool bytes(std::uint64_t, std::uint64_t) override { return true; }
};

struct Call {
    // No test expects -1, so a Call that was never filled in cannot pass for a finished run.
    int status = -1;
    std::string output;
};

class MailRunCommand : public testing::TestWithParam<Protocol> {
  protected:
    TempDir start, bbs;
    // Members are initialised in the order of their declaration, so this has to stay below start.
    const std::string home = start.file("home");

    void SetUp() override {
        if (!fs::exists(kProgram)) GTEST_SKIP() << kProgram << " is not built";
        // setUp names known_hosts in this directory and run points HOME at its parent, so the
        // child finds the host key accepted in-process.
        fs::create_directories(home + "/.ssh");
    }
    // The program as a timer starts it: the password on standard input, no
    // keyring (the session bus is somewhere else).
    Call run(const std::string& which, const std::string& password = test::kPassword) {
        Call c;
        c.status = test::runProgram(
            {kProgram, "--home", start.path(), "--mail-run", which}, &c.output, password + "\n",
            {"HOME=" + home, "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent",
             "QT_QPA_PLATFORM=offscreen"});
        return c;
    }
    // The account as the user left it after answering the first call's
    // question in the window.
    void setUp(const TestServer& server) {
        Account a = server.account("NODE");
        MailRunPlaces places{start.path(), start.file("QWK"), start.file("REP"),
                             start.file("BACKUPS"), home + "/.ssh/known_hosts"};
        NoObserver quiet;
        platform::FixedClock clock;
        RunReport first = runMail({a, test::kPassword, {}}, places, clock, quiet);
        // FTPS and HTTPS end the first call as Untrusted and supply a pin; for plain FTP and SFTP
        // it stays empty.
        a.trustedPin = first.outcome.failure == Failure::Untrusted ? first.outcome.pin : "";
        if (first.outcome.failure == Failure::HostKeyUnknown) {
            std::string summary;
            // Handing back the fingerprint just shown accepts the host key, which puts it into
            // known_hosts for the child.
            ASSERT_TRUE(
                testAccount({a, test::kPassword, first.outcome.fingerprint}, places, summary).ok());
        }
        a.plainWarned = true;
        ASSERT_TRUE(saveAccounts(start.path(), {a}));
    }
};

TEST_P(MailRunCommand, CallsTheBbsAndExitsByWhatHappened) {
    fs::create_directories(start.file("QWK"));
    auto server = TestServer::start(GetParam(), bbs.path());
    if (!server->started()) GTEST_SKIP() << server->why();
    setUp(*server);
    // Both files are written only after setUp: plain FTP raises no trust question, so the call
    // made there would already have sent the reply and fetched the packet.
    start.write("REP/NODE.REP", "replies");
    bbs.write("NODE.QWK", "the new packet");

    Call done = run("NODE");
    EXPECT_EQ(done.status, 0) << done.output;
    EXPECT_NE(done.output.find("NODE: Sending NODE.REP (7 bytes) to 127.0.0.1"), std::string::npos)
        << done.output;
    EXPECT_NE(done.output.find("NODE: NODE.QWK fetched (14 bytes)"), std::string::npos)
        << done.output;
    EXPECT_EQ(bbs.read("NODE.REP"), "replies");
    EXPECT_EQ(start.read("QWK/NODE.QWK"), "the new packet");

    fs::remove(bbs.file("NODE.QWK"));
    // The first run sent the REP and the packet is gone from the server, so nothing is left to
    // move in either direction.
    Call nothing = run("all");
    EXPECT_EQ(nothing.status, 1) << nothing.output;
    EXPECT_NE(nothing.output.find("NODE: No new packet on the BBS"), std::string::npos);

    // No password reached a file of the start directory, and the accounts
    // file is the user's alone.
    EXPECT_TRUE(test::filesHolding(start.path(), test::kPassword).empty());
    struct stat st {};
    ASSERT_EQ(::stat(start.file("KS.ACC").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The test name suffix comes from protocolKey, and gtest accepts only letters, digits and
// underscores in it.
INSTANTIATE_TEST_SUITE_P(Servers, MailRunCommand,
                         testing::Values(Protocol::Ftp, Protocol::Ftps, Protocol::Sftp,
                                         Protocol::Https),
                         [](const auto& info) { return std::string(protocolKey(info.param)); });

TEST(MailRunCommandFailures, AreExitStatusTwoInTheUsersWords) {
    TempDir start, bbs;
    if (!fs::exists(kProgram)) GTEST_SKIP() << kProgram << " is not built";
    auto server = TestServer::start(Protocol::Ftp, bbs.path());
    if (!server->started()) GTEST_SKIP() << server->why();
    Account a = server->account("NODE");
    // Saved without setting plainWarned, unlike in the fixture's setUp, so the output is expected
    // to hold the notice about plain FTP.
    ASSERT_TRUE(saveAccounts(start.path(), {a}));
    std::string out;
    const std::vector<std::string> env{"HOME=" + start.path(),
                                       "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    EXPECT_EQ(test::runProgram({kProgram, "--home", start.path(), "--mail-run", "NODE"}, &out,
                               "wrong\n", env),
              2);
    EXPECT_NE(out.find("NODE: plain FTP sends the password unencrypted"), std::string::npos) << out;
    EXPECT_NE(out.find("NODE: Login refused by 127.0.0.1: check the user name and password"),
              std::string::npos)
        << out;
    out.clear();
    // Standard input is empty here: the unknown name alone has to end the run, before a password
    // matters.
    EXPECT_EQ(
        test::runProgram({kProgram, "--home", start.path(), "--mail-run", "OTHER"}, &out, "", env),
        2);
    EXPECT_NE(out.find("OTHER is not set up for the mail run"), std::string::npos) << out;
}

} // namespace
} // namespace ks::transfer
