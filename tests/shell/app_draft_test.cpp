// The message being written outlives a crash and is never thrown away
// without a word: DRAFT.TXT kept while the user writes and offered back at
// the next start, and the question Exit and the close box ask about it.

#include <gtest/gtest.h>

#include <functional>

#include "compose/compose_module.h"
#include "compose/draft_file.h"
#include "compose/draft_guard.h"
#include "compose/draft_keeper.h"
#include "compose/send.h"
#include "core/files.h"
#include "packets/folder_module.h"
#include "shell/handed_packet.h"
#include "support/app_on_packet.h"

namespace ks::test {
namespace {

using platform::Answer;
namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;

class AppDraftTest : public AppOnPacket {
  protected:
    void SetUp() override {
        writePacket({msg("BOB", "JOHN DOE", "Lunch"), msg("ANN", "ALL", "Rules")});
        launch();
    }
    // The program killed and started again: nothing of the shutdown runs.
    void crashAndRestart(std::initializer_list<Answer> answers) {
        app.reset();
        editBox.setText("");
        asked_ = ui.messages().size();
        for (Answer a : answers)
            ui.setNextAnswer(a);
        launch();
    }
    std::vector<std::string> askedSinceRestart() const { return ui.messageTexts(asked_); }
    void typeInto(const std::string& text) {
        editBox.setSelection(editBox.length(), editBox.length());
        editBox.replaceSelection(text);
    }
    // Reply to BOB's private message, quoting it all, with a line typed.
    void writeReply() {
        app->module<packets::FolderModule>().message().fields.status.set("+");
        ui.setNextAnswer(Answer::Yes); // quote it all
        app->onMenuCommand(cmd::kReply);
        typeInto("\r\n    See you at noon.");
    }
    void sendOnDialog(std::function<void(FakeDialogHost&)> look = {}) {
        ui.onDialog("MESSAGE", [look](FakeDialogHost& d, platform::DialogLogic&) {
            if (look) look(d);
            d.press(compose::senddlg::kSend);
            return compose::senddlg::kSend;
        });
    }
    bool draftKept() const { return home.exists("DRAFT.TXT"); }
    std::optional<compose::Draft> kept() const { return compose::loadDraftFile(home.path()); }
    compose::ComposeModule& compose() { return app->module<compose::ComposeModule>(); }

    std::size_t asked_ = 0;
};

TEST_F(AppDraftTest, KeptAtEveryCommandAtMostEveryFewSecondsWhileTypingAndRemovedOnceSent) {
    app->onMenuCommand(cmd::kNew);
    EXPECT_FALSE(draftKept()) << "a New not typed in is no draft";
    typeInto("Dear Bob,");
    app->onMenuCommand(cmd::kAbout); // any command
    ASSERT_TRUE(kept());
    EXPECT_EQ(kept()->text, "    Dear Bob,");
    EXPECT_EQ(kept()->to, "ALL");

    // Typing on: the ticks save it only every kDraftSaveTicks seconds.
    typeInto(" lunch?");
    for (int tick = 1; tick < compose::kDraftSaveTicks; ++tick) {
        app->onTimer(ctl::kMainTimer);
        EXPECT_EQ(kept()->text, "    Dear Bob,") << tick;
    }
    app->onTimer(ctl::kMainTimer);
    EXPECT_EQ(kept()->text, "    Dear Bob, lunch?");

    sendOnDialog();
    app->onMenuCommand(cmd::kSend);
    ASSERT_TRUE(home.exists("OUTBOX/NODE.MSG"));
    EXPECT_FALSE(draftKept());
}

TEST_F(AppDraftTest, AReplyKilledWhileWrittenComesBackWholeAndIsSentAsItWouldHaveBeen) {
    writeReply();
    const std::string text = editBox.text();
    ASSERT_TRUE(compose().holdsDraft());
    for (int tick = 0; tick < compose::kDraftSaveTicks; ++tick)
        app->onTimer(ctl::kMainTimer);
    ASSERT_TRUE(kept());
    EXPECT_EQ(kept()->repliesTo, "1");
    EXPECT_TRUE(kept()->isPrivate);

    crashAndRestart({Answer::No, Answer::Yes}); // keep WORK; restore the draft
    ASSERT_EQ(askedSinceRestart(),
              (std::vector<std::string>{"\r\nNODE.QWK is still open in WORK. Erase it?",
                                        compose::kRestoreDraftQuestion}));
    EXPECT_EQ(editBox.text(), text);
    EXPECT_EQ(app->module<packets::FolderModule>().message().fields.to.text(), "BOB");
    EXPECT_TRUE(compose().holdsDraft());
    EXPECT_TRUE(draftKept()) << "kept until it is sent";

    std::string to, subject;
    bool isPrivate = false;
    sendOnDialog([&](FakeDialogHost& d) {
        to = d.text(compose::senddlg::kTo);
        subject = d.text(compose::senddlg::kSubject);
        isPrivate = d.checked(compose::senddlg::kPrivate);
    });
    app->onMenuCommand(cmd::kSend);
    EXPECT_EQ(to, "BOB");
    EXPECT_EQ(subject, "Lunch");
    EXPECT_TRUE(isPrivate);
    const std::string outbox = home.read("OUTBOX/NODE.MSG");
    ASSERT_GE(outbox.size(), 384u);
    const std::string header = outbox.substr(128, 128); // after the BBS ID block
    EXPECT_EQ(header[0], '+');
    EXPECT_EQ(header.substr(108, 8), "1       "); // the reply link
    EXPECT_NE(outbox.find("See you at noon."), std::string::npos);
    EXPECT_FALSE(draftKept());
}

TEST_F(AppDraftTest, ARestoreDeclinedDiscardsTheDraft) {
    app->onMenuCommand(cmd::kNew);
    typeInto("Dear Bob,");
    app->onMenuCommand(cmd::kAbout);
    ASSERT_TRUE(draftKept());
    crashAndRestart({Answer::No, Answer::No});
    EXPECT_EQ(askedSinceRestart().back(), compose::kRestoreDraftQuestion);
    EXPECT_FALSE(draftKept());
    EXPECT_FALSE(compose().holdsDraft());
    EXPECT_NE(editBox.text().find("Lunch line 1"), std::string::npos);
}

TEST_F(AppDraftTest, ExitAsksAboutADraftNotSent) {
    struct Case {
        Answer answer;
        bool sendPressed; // in the Send dialog Yes opens
        bool sent, closed, kept;
    } cases[] = {
        {Answer::Yes, true, true, true, false},   // Send opens and sends it
        {Answer::Yes, false, false, false, true}, // Send cancelled: stays
        {Answer::No, false, false, true, false},  // discarded
        {Answer::Cancel, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer) * 10 + c.sendPressed);
        ASSERT_TRUE(core::removeFile(home.file("OUTBOX/NODE.MSG")));
        window.closed = false;
        crashAndRestart({Answer::No}); // a fresh run on the packet
        app->onMenuCommand(cmd::kNew);
        typeInto("Dear Bob,");
        if (c.sendPressed)
            sendOnDialog();
        else
            ui.onDialog("MESSAGE", [](FakeDialogHost&, platform::DialogLogic&) { return 2; });
        const std::size_t before = ui.messages().size();
        ui.setNextAnswer(c.answer);
        app->onMenuCommand(cmd::kExit);
        ASSERT_GT(ui.messages().size(), before);
        EXPECT_EQ(ui.messages()[before].text, compose::kSendDraftQuestion);
        EXPECT_EQ(ui.messages()[before].buttons, platform::Buttons::YesNoCancel);
        // It stands for "Exit Kestrelon?".
        EXPECT_EQ(ui.messageTexts(before).size(), 1u);
        EXPECT_EQ(home.exists("OUTBOX/NODE.MSG"), c.sent);
        EXPECT_EQ(window.closed, c.closed);
        EXPECT_EQ(draftKept(), c.kept);
        // The close that follows an Exit asks nothing more.
        if (c.closed) {
            const std::size_t asked = ui.messages().size();
            EXPECT_TRUE(app->closeRequested());
            EXPECT_EQ(ui.messages().size(), asked);
        }
    }
}

TEST_F(AppDraftTest, TheCloseBoxAsksAboutADraftAndOnlyThen) {
    std::size_t before = ui.messages().size();
    EXPECT_TRUE(app->closeRequested()) << "no draft: the shutdown at once";
    EXPECT_EQ(ui.messages().size(), before);

    app->onMenuCommand(cmd::kNew);
    typeInto("Dear Bob,");
    ui.setNextAnswer(Answer::Cancel);
    EXPECT_FALSE(app->closeRequested());
    EXPECT_EQ(ui.lastMessage()->text, compose::kSendDraftQuestion);
    EXPECT_EQ(editBox.text(), "    Dear Bob,");

    ui.setNextAnswer(Answer::No);
    EXPECT_TRUE(app->closeRequested());
    app->shutdown();
    EXPECT_FALSE(draftKept());
}

// An end nobody was asked about (the session ended): the draft waits for
// the next start.
TEST_F(AppDraftTest, AShutdownWithoutTheQuestionKeepsTheDraft) {
    app->onMenuCommand(cmd::kNew);
    typeInto("Dear Bob,");
    app->shutdown();
    ASSERT_TRUE(kept());
    EXPECT_EQ(kept()->text, "    Dear Bob,");
}

// The program started again from a file manager with a packet: the draft
// offered back is not replaced unasked.
TEST_F(AppDraftTest, APacketHandedOverAsksBeforeReplacingTheRestoredDraft) {
    app->onMenuCommand(cmd::kNew);
    typeInto("Dear Bob,");
    app->onMenuCommand(cmd::kAbout);
    crashAndRestart({Answer::No, Answer::Yes});
    ASSERT_TRUE(compose().holdsDraft());
    TempDir elsewhere;
    elsewhere.write("OTHER.QWK", "PK packet bytes");
    ui.setNextAnswer(Answer::No);
    shell::openHandedPacket(*app, elsewhere.file("OTHER.QWK"));
    EXPECT_EQ(ui.lastMessage()->text, compose::kDiscardDraftQuestion);
    EXPECT_EQ(editBox.text(), "    Dear Bob,");
    EXPECT_TRUE(home.exists("QWK/OTHER.QWK")) << "the packet waits";
    EXPECT_EQ(programs.lastStart(), nullptr) << "nothing unpacked";
    EXPECT_TRUE(draftKept());
}

// "Erase edit box?" came after Send, and the keys typed next answered it.
TEST_F(AppDraftTest, NewAfterSendStartsAtOnce) {
    app->onMenuCommand(cmd::kNew);
    typeInto("Dear Bob,");
    sendOnDialog();
    app->onMenuCommand(cmd::kSend);
    ASSERT_TRUE(home.exists("OUTBOX/NODE.MSG"));
    const std::size_t before = ui.messages().size();
    app->onMenuCommand(cmd::kNew);
    EXPECT_EQ(ui.messageTexts(before), std::vector<std::string>{});
    EXPECT_EQ(editBox.text(), "    ");
    EXPECT_TRUE(compose().compositionStarted());
}

} // namespace
} // namespace ks::test
