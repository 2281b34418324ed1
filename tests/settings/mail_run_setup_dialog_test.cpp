// Setup | Mail Run...: accounts into KS.ACC, the password into the keyring
// and never a file, Test against a real server.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "settings/mail_run_setup_dialog.h"
#include "settings/settings_fixture.h"
#include "support/fake_secrets.h"
#include "support/test_servers.h"
#include "transfer/mail_account.h"

namespace ks::settings {
namespace {

using namespace mailsetup;
using test::FakeDialogHost;

using test::MemorySecrets;

// Each test scripts the dialog through run(). What passes from one run to the next goes through
// the files under home and the keyring, since the dialog itself is built anew each time.
class MailRunSetup : public test::SettingsTest {
  protected:
    // Declared before the password book, which holds a pointer to it, so it is built first and
    // destroyed last.
    MemorySecrets keyring;
    transfer::PasswordBook passwords{&keyring, nullptr};

    // Registers the test's steps for the dialog named MAILSETUP, then opens a new one for the
    // current BBS and returns how it ended. A test that depends on bbs.id has to set it before the
    // call, because it is handed to the dialog here.
    int run(std::function<void(FakeDialogHost&)> drive) {
        // The cancel returned here closes a dialog that the steps left open. When they have
        // already pressed OK, run() gives kOkId instead.
        ui.onDialog("MAILSETUP", [drive](FakeDialogHost& host, platform::DialogLogic&) {
            drive(host);
            return platform::kCancelId;
        });
        MailRunSetupDialog dialog(session, passwords, bbs.id);
        return mailRunSetupDialog().run(ui, dialog);
    }
    // Protocol is a row of the list: the tests below use 0 for plain FTP and 2 for SFTP. Nothing
    // is pressed, so the caller decides what happens to the filled form.
    static void fill(FakeDialogHost& host, const std::string& id, int protocol,
                     const std::string& hostName, const std::string& port) {
        host.type(kBbsId, id);
        host.choose(kProtocol, protocol);
        host.type(kHost, hostName);
        host.type(kPort, port);
        host.type(kUser, test::kUser);
        host.type(kPassword, test::kPassword);
    }
};

TEST_F(MailRunSetup, OkKeepsTheAccountInKsAccAndThePasswordInTheKeyring) {
    bbs.id = "NODE";
    EXPECT_EQ(run([](FakeDialogHost& host) {
                  // A new BBS starts with the current BBS's ID.
                  EXPECT_EQ(host.text(kBbsId), "NODE");
                  // The ID is typed in lower case and must be stored as NODE.
                  fill(host, "node", 2, "bbs.example.org", "2222");
                  host.press(platform::kOkId);
              }),
              platform::kOkId);
    auto accounts = transfer::readAccounts(home.path());
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].bbsId, "NODE");
    EXPECT_EQ(accounts[0].protocol, transfer::Protocol::Sftp);
    EXPECT_EQ(accounts[0].port, 2222);
    // The key is worked out from the stored account, so this also shows that the account read back
    // from disk leads to its password. A missing key makes at() throw, which fails the test.
    EXPECT_EQ(keyring.stored.at(transfer::passwordKey(accounts[0])), test::kPassword);
    EXPECT_TRUE(test::filesHolding(home.path(), test::kPassword).empty());

    // Shown again: the password field holds nothing of what is stored.
    run([](FakeDialogHost& host) {
        // This is a new dialog, so the host shown can only come from what the first run stored.
        EXPECT_EQ(host.text(kHost), "bbs.example.org");
        EXPECT_EQ(host.text(kPassword), "");
    });
}

// Deleting the last account leaves an empty form, which OK takes as no account.
TEST_F(MailRunSetup, DeleteForgetsTheAccountAndItsPassword) {
    bbs.id = "NODE";
    run([](FakeDialogHost& host) {
        // An empty port is accepted, unlike one out of range.
        fill(host, "NODE", 1, "bbs.example.org", "");
        host.press(platform::kOkId);
    });
    // Makes sure there is a password to forget; otherwise the empty keyring at the end would prove
    // nothing.
    ASSERT_EQ(keyring.stored.size(), 1u);
    EXPECT_EQ(run([](FakeDialogHost& host) {
                  host.press(kDelete);
                  EXPECT_EQ(host.text(kHost), "");
                  host.press(platform::kOkId);
              }),
              platform::kOkId);
    EXPECT_TRUE(transfer::readAccounts(home.path()).empty());
    EXPECT_TRUE(keyring.stored.empty());
}

// Each case spoils one field and leaves the others good, so the message must be about that field.
TEST_F(MailRunSetup, FieldsThatCannotWorkAreRefusedWithTheReason) {
    struct Case {
        const char* id;
        const char* host;
        const char* port;
        const char* packet;
        const char* says;
    } cases[] = {
        {"", "bbs.example.org", "", "", "The BBS ID is the packet's name without .QWK"},
        {"NODE", "bbs example", "", "", "The host is the BBS's name or address"},
        {"NODE", "bbs.example.org", "70000", "", "The port is a number from 1 to 65535"},
        {"NODE", "bbs.example.org", "", "../NODE.QWK", "The name ../NODE.QWK leads out"},
    };
    for (const auto& c : cases) {
        // Messages pile up in the fixture over the cases, so each case counts from where the last
        // one ended.
        const std::size_t before = ui.messages().size();
        run([&c](FakeDialogHost& host) {
            fill(host, c.id, 1, c.host, c.port);
            host.type(kPacket, c.packet);
            host.press(platform::kOkId);
            // A refused OK leaves the dialog open for correction; run() then cancels it.
            EXPECT_FALSE(host.ended()) << c.says;
        });
        ASSERT_EQ(ui.messages().size(), before + 1) << c.says;
        // A result of 0 from rfind with start 0 means the message begins with these words; what
        // follows is free.
        EXPECT_EQ(ui.messages().back().text.rfind(c.says, 0), 0u) << ui.messages().back().text;
    }
    EXPECT_TRUE(transfer::readAccounts(home.path()).empty());
}

TEST_F(MailRunSetup, TestLogsInAndListsWhatItFinds) {
    test::TempDir bbsFiles;
    bbsFiles.write("NODE.QWK", "packet");
    auto server = test::TestServer::start(transfer::Protocol::Ftp, bbsFiles.path());
    if (!server->started()) GTEST_SKIP() << server->why();
    std::string result;
    // Set before Test is pressed, because the warning is asked before the login starts.
    ui.setNextAnswer(platform::Answer::Yes); // the password travels unencrypted
    run([&](FakeDialogHost& host) {
        fill(host, "NODE", 0, "127.0.0.1", std::to_string(server->port()));
        host.press(kTest);
        // Pressing Test comes back while the login is still under way; the outcome is picked up
        // later on the timer.
        EXPECT_EQ(host.text(kResult), "Logging in to 127.0.0.1...");
        // Twenty seconds bound the wait, so a login that hangs fails the comparison below instead
        // of stopping the test run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (host.timerRunning(kTimer) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The fake host's timer is fired by hand, once per pause of 20 ms, until the dialog
            // stops it.
            host.fireTimer(kTimer);
        }
        // Copied out because the host is at hand only inside these steps.
        result = host.text(kResult);
    });
    EXPECT_EQ(result, "Logged in to 127.0.0.1. Found: NODE.QWK");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text.rfind("Plain FTP sends your password to 127.0.0.1", 0), 0u);
}

} // namespace
} // namespace ks::settings
