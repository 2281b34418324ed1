// File | Mail Run in the window: the dialog, its questions and the packet
// opened, against a real FTP server, with the dialog driven by its IDs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/files.h"
#include "support/fake_secrets.h"
#include "support/session_fixture.h"
#include "support/test_servers.h"
#include "transfer/mail_run_dialog.h"
#include "transfer/mail_run_module.h"

namespace ks::transfer {
namespace {

namespace fs = std::filesystem;
using namespace mailrun;
using test::FakeDialogHost;

using test::MemorySecrets;

// The timer as the window fires it, until the call has ended.
void runToTheEnd(FakeDialogHost& host, const MailRunDialog& dialog) {
    // The limit of 20 seconds ends the loop even if the call never does, so a hanging call shows
    // up as failed expectations. The steady clock keeps a change of the system time from
    // shortening or stretching the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dialog.running() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        host.fireTimer(kTimer);
    }
}

std::vector<std::string> steps(FakeDialogHost& host) {
    std::vector<std::string> out;
    // The lines are copied into strings of their own, so a test can still compare them after the
    // dialog has closed.
    for (auto line : host.list(kSteps))
        out.emplace_back(line);
    return out;
}

// Dispatches the menu command against a live server while scripted handlers, registered by dialog
// ID, stand in for the user. Dispatch returns only when the dialog has ended, so the handlers and
// the next answer must be in place before it. What the call did is then read from opened,
// shownSteps, the messages and the QWK directory.
class MailRunWindow : public test::SessionTest {
  protected:
    test::TempDir bbs;
    formats::BbsState current{
        session.config, {session.lists.confNumbers, session.lists.confNames}, home.path()};
    std::vector<std::string> opened;
    std::unique_ptr<test::TestServer> server;
    std::vector<std::string> shownSteps; // the dialog's lines when the call ended

    void SetUp() override {
        session.config.setDefaultPaths(home.path());
        // This is also the ID of the account saved below, and it gives the packet its name,
        // NODE.QWK.
        session.config.setText(model::cfg::kBbsId, "NODE");
        (void)model::createDirectories(session.config, home.path());
        server = test::TestServer::start(Protocol::Ftp, bbs.path());
        if (!server->started()) GTEST_SKIP() << server->why();
        ASSERT_TRUE(saveAccounts(home.path(), {server->account("NODE")}));
    }
    // The callback writes into this fixture's opened list instead of opening a packet. Tests keep
    // the returned module in a local for as long as they dispatch the command.
    MailRunModule module() {
        return MailRunModule(session, current,
                             [this](const std::string& p) { opened.push_back(p); });
    }
    void answerPassword(const std::string& password) {
        // The password is captured by value because the handler runs later, during dispatch, when
        // the argument may be gone.
        ui.onDialog("PASSWORD", [password](FakeDialogHost& host, platform::DialogLogic&) {
            host.type(102, password);
            host.press(platform::kOkId);
            return platform::kOkId;
        });
    }
    // The dialog as the user watches it: the call runs, the dialog ends by itself.
    void watch() {
        ui.onDialog("MAILRUN", [this](FakeDialogHost& host, platform::DialogLogic& logic) {
            // The cast holds because this handler is registered for MAILRUN alone. The steps are
            // taken right after the loop, while the host still has the list.
            runToTheEnd(host, static_cast<MailRunDialog&>(logic));
            shownSteps = steps(host);
            return platform::kCancelId;
        });
    }
};

TEST_F(MailRunWindow, TheCommandCallsTheCurrentBbsAndOpensThePacket) {
    bbs.write("NODE.QWK", "packet");
    MemorySecrets keyring;
    // With a keyring in place the password typed in the first call is there for the second one.
    // The test of the refused login runs without one.
    session.services.secrets = &keyring;
    answerPassword(test::kPassword);
    watch();
    ui.setNextAnswer(platform::Answer::Yes); // plain FTP, said once
    auto m = module();
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kMailRun));
    const std::string packet = session.config.path(model::kQwkPath) + "/NODE.QWK";
    EXPECT_EQ(opened, std::vector<std::string>{packet});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("Plain FTP sends your password to 127.0.0.1 unencrypted"),
              std::string::npos);
    // No REP is waiting, so no sending line stands between calling and fetching. The 6 bytes are
    // the length of the text "packet".
    EXPECT_EQ(shownSteps, (std::vector<std::string>{"Calling 127.0.0.1 (FTP)",
                                                    "Fetching NODE.QWK from 127.0.0.1",
                                                    "NODE.QWK fetched (6 bytes)"}));
    // The order shows that the password is asked for once the mail run dialog is already up.
    EXPECT_EQ(ui.dialogsRun(), (std::vector<std::string>{"MAILRUN", "PASSWORD"}));
    // The password that logged in is the keyring's now, in no file.
    EXPECT_EQ(keyring.stored.at(passwordKey(server->account("NODE"))), test::kPassword);
    EXPECT_TRUE(test::filesHolding(home.path(), test::kPassword).empty());

    // The next call asks neither the password nor about plain FTP.
    ASSERT_TRUE(core::removeFile(bbs.file("NODE.QWK")));
    ui.onDialog("PASSWORD", [](FakeDialogHost&, platform::DialogLogic&) -> int {
        ADD_FAILURE() << "asked again";
        return platform::kCancelId;
    });
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kMailRun));
    // Still the one message of the first call: an empty mailbox is told as a step in the dialog,
    // not in a message box.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(shownSteps.back(), "No new packet on the BBS");
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MailRunWindow, ARefusedLoginIsToldAndTheSessionPasswordForgotten) {
    bbs.write("NODE.QWK", "packet");
    answerPassword("wrong");
    watch();
    ui.setNextAnswer(platform::Answer::Yes);
    auto m = module();
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kMailRun));
    EXPECT_TRUE(opened.empty());
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text,
              "Login refused by 127.0.0.1: check the user name and password");
    EXPECT_EQ(ui.lastMessage()->icon, platform::Icon::Stop);
    EXPECT_TRUE(fs::is_empty(session.config.path(model::kQwkPath)));
    // Without a keyring the wrong password was kept nowhere: asked again.
    answerPassword(test::kPassword);
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kMailRun));
    // The packet can only arrive if the second call used the newly typed password and not the
    // refused one.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MailRunWindow, CancelStopsTheCallAndLeavesQwkAsItWas) {
    // 8 << 20 is 8,388,608 bytes, large enough for the transfer to be still under way when the
    // handler presses Cancel.
    std::string big(8 << 20, 'x');
    bbs.write("NODE.QWK", big);
    answerPassword(test::kPassword);
    ui.setNextAnswer(platform::Answer::Yes);
    bool cancelledWhileRunning = false;
    ui.onDialog("MAILRUN", [&](FakeDialogHost& host, platform::DialogLogic& logic) {
        auto& dialog = static_cast<MailRunDialog&>(logic);
        EXPECT_EQ(host.text(platform::kCancelId), "Cancel");
        // Read before the press, so the test can tell a cancelled call from one that had already
        // finished.
        cancelledWhileRunning = dialog.running();
        host.press(platform::kCancelId);
        // Cancel only asks the call to stop. The timer has to go on firing until it has, and then
        // the same button reads Close.
        runToTheEnd(host, dialog);
        EXPECT_EQ(host.text(platform::kCancelId), "Close");
        shownSteps = steps(host);
        return platform::kCancelId;
    });
    auto m = module();
    // The command counts as handled even when its call is cancelled; only the steps, the opened
    // list and the directory show the difference.
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kMailRun));
    EXPECT_TRUE(cancelledWhileRunning);
    EXPECT_EQ(shownSteps.back(), "Cancelled");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(fs::is_empty(session.config.path(model::kQwkPath)));
}

// A peer the computer does not know is asked about with its fingerprint:
// answered No, nothing is sent; answered Yes, the call goes on and the
// account remembers the answer.
TEST_F(MailRunWindow, AnUnknownPeerIsAskedAboutWithItsFingerprint) {
    // known_hosts is looked for under $HOME: the throw-away one.
    const std::string realHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.path().c_str(), 1);
    // The destructor puts HOME back on each way out, including the ASSERT and SKIP macros that
    // return from inside the loop. The old value was copied into a string first, since setenv may
    // invalidate the pointer getenv gave.
    struct Restore {
        std::string home;
        ~Restore() { ::setenv("HOME", home.c_str(), 1); }
    } restore{realHome};
    // Each pass starts its own server and saves its account under the same ID, in place of the one
    // before.
    for (Protocol protocol : {Protocol::Ftps, Protocol::Sftp}) {
        SCOPED_TRACE(std::string(protocolKey(protocol)));
        test::TempDir files;
        files.write("NODE.QWK", "packet");
        auto peer = test::TestServer::start(protocol, files.path());
        if (!peer->started()) GTEST_SKIP() << peer->why();
        ASSERT_TRUE(saveAccounts(home.path(), {peer->account("NODE")}));
        answerPassword(test::kPassword);
        watch();
        // The list belongs to the fixture, so the packet opened in the pass before would still be
        // counted.
        opened.clear();
        const std::string fingerprint = protocol == Protocol::Sftp ? peer->hostKeyFingerprint()
                                                                   : peer->certificateFingerprint();
        auto m = module();
        // Messages pile up over both passes, so the ones of this call are found by their distance
        // from this count.
        const std::size_t before = ui.messages().size();
        ui.setNextAnswer(platform::Answer::No);
        ASSERT_TRUE(session.commands.dispatch(model::cmd::kMailRun));
        ASSERT_EQ(ui.messages().size(), before + 2); // the question, then what stopped the call
        EXPECT_NE(ui.messages()[before].text.find(fingerprint), std::string::npos)
            << ui.messages()[before].text;
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(fs::is_empty(session.config.path(model::kQwkPath)));

        // The No was not remembered, so the same call can be made again and raises the question
        // anew.
        ui.setNextAnswer(platform::Answer::Yes);
        ASSERT_TRUE(session.commands.dispatch(model::cmd::kMailRun));
        EXPECT_EQ(opened.size(), 1u);
        // Read back from disk, because the trust has to outlast the module that asked for it.
        const Account kept = readAccounts(home.path()).at(0);
        // Where the answer is kept depends on the protocol: a certificate's fingerprint goes into
        // the account, an SFTP host key into known_hosts under the HOME set above.
        if (protocol == Protocol::Ftps) {
            EXPECT_EQ(kept.trustedFingerprint, fingerprint);
        } else {
            EXPECT_TRUE(fs::exists(home.file(".ssh/known_hosts")));
        }
        // The next pass expects an empty QWK directory after its No, so the packet fetched here
        // has to go.
        fs::remove_all(session.config.path(model::kQwkPath));
        fs::create_directories(session.config.path(model::kQwkPath));
    }
}

} // namespace
} // namespace ks::transfer
