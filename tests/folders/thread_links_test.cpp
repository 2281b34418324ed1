// The links a stored message gives: header numbers, HEADERS.DAT ids, and the
// @MSGID / @REPLY kludges of its leading block in either form.

#include <gtest/gtest.h>

#include <string>

#include "folders/folder_fixture.h"
#include "folders/thread_links.h"

namespace ks::folders {
namespace {

// Feeds bodies to kludgeIds and checks which ids it finds, then has threadLinksOf combine such ids
// with a header block and a ThreadKeys. The scan passes over a "Subject:" line but stops at
// ordinary text, so an @MSGID after "Hello" gives nothing. The name must match up to its colon,
// which rules out "@MSGIDS:", and blanks around an id are dropped.
TEST(ThreadLinks, KludgeIdsComeFromTheLeadingBlockOnly) {
    struct Case {
        const char* body;
        const char* id;
        const char* reply;
    } cases[] = {
        {"@MSGID: 1:2/3 0badf00d\r\n@REPLY: 1:2/3 12345678\r\nHello", "1:2/3 0badf00d",
         "1:2/3 12345678"},
        {"\x01MSGID: 1:2/3 aa\xE3\x01REPLY: 1:2/3 bb\xE3text", "1:2/3 aa", "1:2/3 bb"},
        {"Subject: a long subject\xE3@MSGID: <x@bbs> \xE3text", "<x@bbs>", ""},
        {"Hello\r\n@MSGID: not a kludge here\r\n", "", ""},
        {"@REPLY:\r\nbody", "", ""},
        {"@MSGIDS: x\r\n", "", ""},
    };
    for (const auto& c : cases) {
        const auto ids = kludgeIds(c.body);
        EXPECT_EQ(ids.messageId, c.id) << c.body;
        EXPECT_EQ(ids.replyId, c.reply) << c.body;
    }
}

TEST(ThreadLinks, HeadersDatIdsWinOverKludges) {
    builder::SampleMessage m;
    m.status = '-';
    m.number = 4711;
    m.reference = 4700;
    m.conference = 2;
    const std::string header = builder::headerBlock(m, 2);
    const core::ConstByteSpan bytes(reinterpret_cast<const std::uint8_t*>(header.data()),
                                    header.size());
    // Only the message id is filled in. The choice is made field by field, so the reply id still
    // comes from the body's @REPLY.
    formats::ThreadKeys keys{"<me@x>", "", ""};
    const auto links = threadLinksOf(bytes, "@MSGID: kludge-id\r\n@REPLY: parent-id\r\n", &keys,
                                     "Re: boats, whole");
    EXPECT_EQ(links.number, 4711);
    EXPECT_EQ(links.reference, 4700);
    EXPECT_EQ(links.conference, 2);
    // The status '-' set above is what makes the message count as read.
    EXPECT_FALSE(links.unread);
    EXPECT_EQ(links.messageId, "<me@x>");
    EXPECT_EQ(links.replyId, "parent-id");
    EXPECT_EQ(links.kludgeId, "kludge-id"); // the id the door's kludge replies name
    EXPECT_EQ(links.subject, "Re: boats, whole");
}

} // namespace
} // namespace ks::folders
