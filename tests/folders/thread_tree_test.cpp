// Conversations built from what messages say: ids, reference numbers, and
// "Re:" subjects as the last guess; the moves and the Thread pick list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders/thread_tree.h"

namespace ks::folders {
namespace {

// Builds small folders of ThreadLinks and checks the parents, moves and pick list that ThreadTree
// derives from them. Messages are named in two ways: the tree's parents and moves use indexes into
// the vector, while references and pick-list text use message numbers. The default subject has no
// "Re:", so messages made here link by subject only where a test asks for it, and a reference of 0
// stands for none.
ThreadLinks msg(long number, long reference = 0, std::string subject = "Topic") {
    ThreadLinks m;
    m.conference = 1;
    m.number = number;
    m.reference = reference;
    m.subject = std::move(subject);
    return m;
}

ThreadLinks withIds(ThreadLinks m, std::string id, std::string replyTo = {}) {
    m.messageId = std::move(id);
    m.replyId = std::move(replyTo);
    return m;
}

// Gives one parent index per message in folder order, with kNoMessage for the start of a thread.
std::vector<int> parents(const std::vector<ThreadLinks>& messages) {
    const ThreadTree tree(messages);
    std::vector<int> out;
    for (std::size_t i = 0; i < messages.size(); ++i)
        out.push_back(tree.parent(int(i)));
    return out;
}

// Each line as the indented number, "+" marking unread replies: "+10 .11 ..12".
std::string pickList(const std::vector<ThreadLinks>& messages, int conference = 1) {
    const ThreadTree tree(messages);
    std::string out;
    for (const auto& line : tree.lines(messages, conference)) {
        if (!out.empty()) out += ' ';
        // Puts one dot per level before the number, so depth, order and the unread mark can be
        // compared as a single string.
        out += (line.unreadReplies ? "+" : "") + std::string(line.depth, '.') +
               std::to_string(messages[line.message].number);
    }
    return out;
}

// In the loop 10 -> 12 -> 11 -> 10, message 10 comes first in the folder, so its link is the one
// dropped and the other two stay. Subject guesses attach to the message that opened the topic:
// "RE: Re[2]: BOATS" hangs under index 0, not under the reply before it.
TEST(ThreadTree, ParentsComeFromIdsThenReferencesThenReSubjects) {
    const int none = kNoMessage;
    struct Case {
        const char* what;
        std::vector<ThreadLinks> messages;
        std::vector<int> parents;
    } cases[] = {
        {"reference numbers", {msg(10), msg(11, 10), msg(12, 11), msg(13, 10)}, {none, 0, 1, 0}},
        {"an id wins over a reference",
         {withIds(msg(10), "<a@x>"), msg(11), withIds(msg(12, 11), "<c@x>", "<a@x>")},
         {none, none, 0}},
        {"an unknown id falls back to the reference",
         {msg(10), withIds(msg(11, 10), "<b@x>", "<gone@x>")},
         {none, 0}},
        {"a missing parent starts a thread", {msg(10), msg(11, 4711)}, {none, none}},
        {"Re: subjects as the last guess",
         {msg(10, 0, "Boats"), msg(11, 0, "Re: boats"), msg(12, 0, "RE: Re[2]: BOATS"),
          msg(13, 0, "Boats")},
         {none, 0, 0, none}},
        {"no guess without Re:", {msg(10, 0, "Boats"), msg(11, 0, "Boats")}, {none, none}},
        {"a message never answers itself",
         {msg(10, 10), withIds(msg(11), "<s@x>", "<s@x>")},
         {none, none}},
        {"a loop is cut where the folder enters it",
         {msg(10, 12), msg(11, 10), msg(12, 11)},
         {none, 0, 1}},
        {"a loop below a good root",
         {msg(9), msg(10, 11), msg(11, 10), msg(12, 9)},
         {none, none, 1, 0}},
        {"a kludge reply finds the kludge id beside HEADERS.DAT's",
         {[] {
              // withIds cannot set kludgeId, so it is added by hand; message 10 must then be found
              // by an id that differs from its messageId.
              auto m = withIds(msg(10), "<uuid@x>");
              m.kludgeId = "<10.kl@x>";
              return m;
          }(),
          withIds(msg(11), "<b@x>", "<10.kl@x>")},
         {none, 0}},
        {"a number given twice: the nearest before",
         {msg(10), msg(10, 0, "Other"), msg(11, 10)},
         {none, none, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parents(c.messages), c.parents) << c.what;
}

TEST(ThreadTree, LinksNeverCrossConferences) {
    // Would link to message 10 twice over, by reference and by its "Re: Topic" subject, if the
    // conference were not compared.
    auto other = msg(11, 10, "Re: Topic");
    other.conference = 2;
    auto byId = withIds(msg(12, 0, "x"), "<c@x>", "<a@x>");
    byId.conference = 2;
    const std::vector<ThreadLinks> messages{withIds(msg(10), "<a@x>"), other, byId};
    EXPECT_EQ(parents(messages), (std::vector<int>{kNoMessage, kNoMessage, kNoMessage}));
    // Both messages head their own threads, and message 10 is absent because it belongs to
    // conference 1.
    EXPECT_EQ(pickList(messages, 2), "11 12");
}

TEST(ThreadTree, MovesWalkTheTreeDepthFirst) {
    // 10 <- 11 <- 12, 10 <- 13; 14 alone.
    const std::vector<ThreadLinks> m{msg(10), msg(11, 10), msg(12, 11), msg(13, 10), msg(14)};
    const ThreadTree tree(m);
    EXPECT_EQ(tree.firstReply(0), 1);
    EXPECT_EQ(tree.firstReply(2), kNoMessage);
    EXPECT_EQ(tree.parent(3), 0);
    // Follows nextInThread until it runs out: after 12, the end of one branch, it climbs back to
    // 13, and it does not run on into the separate message 14.
    std::vector<int> forward{0};
    while (tree.nextInThread(forward.back()) != kNoMessage)
        forward.push_back(tree.nextInThread(forward.back()));
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(tree.previousInThread(3), 2);
    EXPECT_EQ(tree.previousInThread(0), kNoMessage);
    EXPECT_EQ(tree.nextInThread(4), kNoMessage);
    EXPECT_FALSE(tree.isInThread(4));
    EXPECT_TRUE(tree.isInThread(0));
    const auto place = tree.replyPlace(3);
    // Positions count from 1 among the replies to the same parent: 11 is first and 13 second.
    EXPECT_EQ(place.position, 2);
    EXPECT_EQ(place.count, 2);
    EXPECT_EQ(place.parentNumber, 10);
    EXPECT_EQ(tree.replyPlace(0).count, 0);
}

TEST(ThreadTree, ThePickListPutsUnreadThreadsFirstAndIndentsToEightLevels) {
    std::vector<ThreadLinks> m{msg(1), msg(2, 1), msg(3), msg(4, 3), msg(5)};
    m[3].unread = true; // a reply in the thread of 3
    m[4].unread = true;
    // Threads with anything unread come first and keep folder order within each group. Message 5
    // is unread itself but has no replies, so it moves up without a "+".
    EXPECT_EQ(pickList(m), "+3 .4 5 1 .2");

    std::vector<ThreadLinks> chain{msg(100)};
    for (long n = 101; n <= 111; ++n)
        chain.push_back(msg(n, n - 1));
    // The indent stops at eight, so 108 to 111 share one depth although each answers the one
    // before.
    EXPECT_EQ(pickList(chain), "100 .101 ..102 ...103 ....104 .....105 ......106 .......107 "
                               "........108 ........109 ........110 ........111");
}

TEST(ThreadTree, TenThousandRepliesAndDeepChainsStayLinear) {
    std::vector<ThreadLinks> flat{msg(1)};
    for (long n = 2; n <= 10001; ++n)
        flat.push_back(msg(n, 1));
    const ThreadTree wide(flat);
    EXPECT_EQ(wide.replyPlace(10000).position, 10000);
    EXPECT_EQ(wide.replyPlace(10000).count, 10000);
    EXPECT_EQ(wide.lines(flat).size(), flat.size());

    std::vector<ThreadLinks> deep{msg(1)};
    for (long n = 2; n <= 10001; ++n)
        deep.push_back(msg(n, n - 1));
    // Message 1 now answers the last message, closing a ring of 10001. The cut has to fall at the
    // first message, leaving the rest as one chain.
    deep.front().reference = 10001; // and a loop through all of them
    const ThreadTree chain(deep);
    EXPECT_EQ(chain.parent(0), kNoMessage);
    EXPECT_EQ(chain.nextInThread(9999), 10000);
    // The last message lies 10000 levels down, yet its line shows the capped indent.
    EXPECT_EQ(chain.lines(deep).back().depth, kMaxThreadIndent);
}

// Marks are stripped repeatedly and the rest is trimmed and upper-cased, so "Boats" and "Re:
// boats" compare equal. A mark needs its colon, and brackets must hold digits: "Reply to all" and
// "Re[x]:" stay as text.
TEST(ThreadTree, BaseSubjectDropsEveryReplyMark) {
    EXPECT_EQ(baseSubject("Re: Re: boats "), "BOATS");
    EXPECT_EQ(baseSubject("RE[12]:boats"), "BOATS");
    EXPECT_EQ(baseSubject("Reply to all"), "REPLY TO ALL");
    EXPECT_EQ(baseSubject("Re[x]: boats"), "RE[X]: BOATS");
}

} // namespace
} // namespace ks::folders
