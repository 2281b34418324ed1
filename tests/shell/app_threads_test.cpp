// Conversations as the user follows them: the Thread pick list and the four
// Goto moves over packets with known trees, and the reply's place in the
// header panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packets/folder_module.h"
#include "platform/recording_canvas.h"
#include "support/app_on_packet.h"
#include "support/archived_app.h"
#include "support/doors.h"

namespace ks::test {
namespace {

namespace cmd = model::cmd;
namespace ctl = model::ctl;

builder::SampleMessage reply(int number, int reference, const char* subject,
                             std::uint16_t conference = 0) {
    builder::SampleMessage m = msg("SYSOP", "ALL", subject);
    m.number = number;
    m.reference = reference;
    m.conference = conference;
    return m;
}

// What the user sees of the app: the message number shown, the Num row of
// the header panel, the pick list's lines.
template <class Base> class ThreadsSeen : public Base {
  protected:
    int shown() {
        return std::stoi(
            this->app->template module<packets::FolderModule>().message().fields.number.text());
    }
    std::string numRow() {
        platform::RecordingCanvas canvas;
        this->app->onPaint(canvas);
        for (const auto& c : canvas.calls())
            if (c.kind == platform::DrawCall::Kind::Text && c.y == 43 && c.text.starts_with("["))
                return c.text;
        return {};
    }
    // The thread place on the Status row; empty when none is drawn.
    std::string replyShown() {
        this->app->onSize(shell::App::SizeKind::Restored, 800, 478);
        platform::RecordingCanvas canvas;
        this->app->onPaint(canvas);
        for (const auto& c : canvas.calls())
            if (c.kind == platform::DrawCall::Kind::Text && c.y == 30 &&
                c.text.starts_with("Reply"))
                return c.text;
        return {};
    }
    std::vector<std::string> pickList() { return this->window.list(ctl::kPickCombo).items(); }
    // The number shown after each command, one command after the other.
    std::vector<int> walk(const std::vector<int>& commands) {
        std::vector<int> out;
        for (const int c : commands) {
            this->app->onMenuCommand(c);
            out.push_back(shown());
        }
        return out;
    }
};

class GeneratedThreads : public ThreadsSeen<AppOnPacket> {};

TEST_F(GeneratedThreads, ThreadListAndMovesFollowTheTree) {
    writePacket({reply(4700, 0, "Boats"), reply(4711, 0, "Engines"),
                 reply(4712, 4711, "Re: Engines"), reply(4713, 4711, "Re: Engines"),
                 reply(4714, 4712, "Re: Engines"), reply(4715, 4711, "Re: Engines"),
                 reply(4716, 9999, "Re: Lost"),                        // its parent is not here
                 reply(4717, 4718, "Loop"), reply(4718, 4717, "Loop"), // bad data
                 reply(4719, 4711, "Elsewhere", 1)},                   // another conference
                {{1, "Second"}});
    launch();
    app->onMenuCommand(cmd::kPickThread);
    // Unread threads first by their first unread message; the read 4700
    // (shown at start) last; the loop cut where the folder enters it.
    EXPECT_EQ(pickList(), (std::vector<std::string>{
                              "+ SYSOP > ALL : Engines", // read: it is shown
                              "*   SYSOP > ALL : Re: Engines",
                              "*     SYSOP > ALL : Re: Engines",
                              "*   SYSOP > ALL : Re: Engines",
                              "*   SYSOP > ALL : Re: Engines",
                              "* SYSOP > ALL : Re: Lost",
                              "* + SYSOP > ALL : Loop",
                              "*   SYSOP > ALL : Loop",
                              "* SYSOP > ALL : Elsewhere",
                              "SYSOP > ALL : Boats",
                          }));
    EXPECT_EQ(shown(), 4711);
    EXPECT_EQ(
        walk({cmd::kGotoFirstReply, cmd::kNextInThread, cmd::kNextInThread, cmd::kNextInThread,
              cmd::kNextInThread, cmd::kPreviousInThread, cmd::kGotoParent, cmd::kGotoParent}),
        (std::vector<int>{4712, 4714, 4713, 4715, 4715, 4713, 4711, 4711}));
    EXPECT_EQ(replyShown(), "");
    EXPECT_EQ(walk({cmd::kNextInThread, cmd::kNextInThread, cmd::kNextInThread}),
              (std::vector<int>{4712, 4714, 4713}));
    EXPECT_EQ(numRow(), "[4/10]"); // the Num field keeps its count
    EXPECT_EQ(replyShown(), "Reply 2 of 3 to #4711");
    // The thread read, the lone unread 4716 comes first; shown, it is read.
    app->onMenuCommand(cmd::kPickThread);
    EXPECT_EQ(pickList().at(0), "SYSOP > ALL : Re: Lost");
    EXPECT_EQ(pickList().at(1), "* + SYSOP > ALL : Loop");
    EXPECT_EQ(numRow(), "[1/10]");
    EXPECT_EQ(replyShown(), ""); // its parent is not in the packet
    EXPECT_EQ(walk({cmd::kGotoParent, cmd::kNextInThread}), (std::vector<int>{4716, 4716}));
}

TEST_F(GeneratedThreads, MovesFromAnotherPickListAndTenThousandReplies) {
    std::vector<builder::SampleMessage> messages{reply(1, 0, "Hub")};
    for (int n = 2; n <= 10001; ++n)
        messages.push_back(reply(n, 1, "Re: Hub"));
    writePacket(messages);
    launch();
    app->onMenuCommand(cmd::kPickTotal);
    EXPECT_EQ(numRow(), "[1/10001]");
    app->onMenuCommand(cmd::kLast);
    EXPECT_EQ(numRow(), "[10001/10001]");
    EXPECT_EQ(replyShown(), "Reply 10000 of 10000 to #1");
    EXPECT_EQ(walk({cmd::kPreviousInThread, cmd::kGotoParent, cmd::kGotoFirstReply}),
              (std::vector<int>{10000, 1, 2}));
    app->onMenuCommand(cmd::kPickThread);
    const auto lines = pickList();
    ASSERT_EQ(lines.size(), 10001u);
    // 1, 2, 10000 and 10001 were shown, so read; one thread, in folder order.
    EXPECT_EQ(lines.front(), "+ SYSOP > ALL : Hub");
    EXPECT_EQ(lines[3], "*   SYSOP > ALL : Re: Hub");
    EXPECT_EQ(lines.back(), "  SYSOP > ALL : Re: Hub");
}

class DoorThreads : public ThreadsSeen<ArchivedApp<>> {};

TEST_F(DoorThreads, KludgeLinkedPacketThreadsByConference) {
    KS_SKIP_WITHOUT_DOORS();
    open(doorFixturePath("enigma-tidejct-kludges/TIDEJCT.QWK"));
    app->onMenuCommand(cmd::kPickThread);
    const auto lines = pickList();
    ASSERT_EQ(lines.size(), 4u);
    // 7001 > 7002 > 7004 in conference 12; 7003 alone in conference 3.
    EXPECT_TRUE(lines[0].starts_with("+ ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("*   ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("    P")) << lines[2]; // the door wrote it read
    EXPECT_TRUE(lines[3].starts_with("* ") && lines[3][2] != ' ') << lines[3];
    EXPECT_EQ(walk({cmd::kFirst, cmd::kNextInThread, cmd::kNextInThread, cmd::kNextInThread,
                    cmd::kGotoParent, cmd::kGotoParent, cmd::kGotoFirstReply}),
              (std::vector<int>{7001, 7002, 7004, 7004, 7002, 7001, 7002}));
    app->onMenuCommand(cmd::kNextInThread);
    EXPECT_EQ(replyShown(), "Reply 1 of 1 to #7002");
}

TEST_F(DoorThreads, AReplyInAnotherConferenceStartsItsOwnThread) {
    KS_SKIP_WITHOUT_DOORS();
    open(doorFixturePath("vision3-lantern9-qwk/LANTERN9.QWK"));
    app->onMenuCommand(cmd::kPickTotal);
    app->onMenuCommand(cmd::kLast);
    ASSERT_EQ(shown(), 505); // answers 503 of conference 2 from conference 300
    EXPECT_EQ(replyShown(), "");
    EXPECT_EQ(walk({cmd::kGotoParent, cmd::kPreviousInThread}), (std::vector<int>{505, 505}));
}

} // namespace
} // namespace ks::test
