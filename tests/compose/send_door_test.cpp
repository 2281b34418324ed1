// What Send writes for the BBS whose packet is in WORK, and the text as the
// BBS's character set takes it.

#include <gtest/gtest.h>

#include "compose/send_door.h"
#include "platform/memory_edit_box.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

const std::string kControl = "Cormorant Point BBS\r\nEarth\r\nXXX\r\nSysop\r\n0000,CORMPT\r\n";

TEST(DoorReads, ComeFromThePacketOfThatBbsOnly) {
    TempDir work;
    EXPECT_FALSE(compose::doorReads(work.path(), "CORMPT").utf8);
    work.write("control.dat", kControl);
    work.write("headers.dat", "[80]\r\nUtf8: false\r\n\r\n[280]\r\nutf8 :  TRUE\r\n");
    work.write("TOREADER.EXT", "AREA 1 a\r\n");
    const auto reads = compose::doorReads(work.path(), "cormpt");
    EXPECT_TRUE(reads.utf8);
    EXPECT_TRUE(reads.qwke);
    // Another BBS's message is sent as plain QWK.
    const auto other = compose::doorReads(work.path(), "LANTERN9");
    EXPECT_FALSE(other.utf8 || other.qwke);
    // Sections that all say false, or none: CP437.
    work.write("headers.dat", "[80]\r\nUtf8: false\r\nSubject: Utf8: true\r\n");
    EXPECT_FALSE(compose::doorReads(work.path(), "CORMPT").utf8);
}

// The Qt box keeps what the PC set lacks; lineText shows each as '?'.
struct TypedBox : platform::MemoryEditBox {
    std::vector<std::string> typed; // UTF-8, by line
    std::string lineUtf8(int line) const override {
        return typed.at(static_cast<std::size_t>(line));
    }
};

TEST(SentBody, MapsWhatTheSetLacksAndCountsWhatHasNoForm) {
    TypedBox box;
    box.setText("    caf\x82 ? ?\r\n    ? ?\xFE\r\nplain");
    box.typed = {"    caf\xC3\xA9 ? \xE2\x82\xAC", "    \xC5\x91 \xE4\xB8\xAD\xE2\x96\xA0",
                 "plain"};
    const auto cp437 = compose::sentBody(box, false);
    EXPECT_FALSE(cp437.utf8);
    // The user's own '?' is no loss; the Chinese letter is.
    EXPECT_EQ(cp437.lines, (std::vector<std::string>{"    caf\x82 ? EUR", "    o ?\xFE", "plain"}));
    EXPECT_EQ(cp437.unsendable, 1);
    const auto utf8 = compose::sentBody(box, true);
    EXPECT_TRUE(utf8.utf8);
    EXPECT_EQ(utf8.lines, box.typed);
    EXPECT_EQ(utf8.unsendable, 0);
    // A text the set holds stays CP437 even where UTF-8 is allowed.
    platform::MemoryEditBox plain;
    plain.setText("caf\x82\r\n\xFE tag");
    const auto kept = compose::sentBody(plain, true);
    EXPECT_FALSE(kept.utf8);
    EXPECT_EQ(kept.lines, (std::vector<std::string>{"caf\x82", "\xFE tag"}));
    EXPECT_EQ(compose::unsendableText(1),
              "1 character cannot be sent in this BBS's character set: shown as ?");
}

} // namespace
} // namespace ks::test
