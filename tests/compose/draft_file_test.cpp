// DRAFT.TXT: its bytes, and what is read back from them.

#include <gtest/gtest.h>

#include "compose/draft_file.h"
#include "core/files.h"
#include "core/save_file.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

using compose::Draft;

Draft replyDraft() {
    Draft d;
    d.bbsId = "NODE";
    d.to = "BOB SMITH";
    d.subject = "Re: Lunch: when?"; // ": " inside a value
    d.conference = 1000;
    d.isPrivate = true;
    d.repliesTo = "1204";
    // Blank lines, a line that looks like a header field, CP437 bytes, no
    // line end at the end: the text comes back byte for byte.
    d.text = "\r\n    Dear Bob,\r\n\r\nTo: nobody\r\n    \x82t\xe9 \xc4\xc4\r\n    Ann";
    return d;
}

TEST(DraftFile, HeaderLinesThenAnEmptyLineThenTheTextAsItStands) {
    EXPECT_EQ(compose::draftFileBytes(replyDraft()),
              "Kestrelon draft\r\nBBS: NODE\r\nTo: BOB SMITH\r\nSubject: Re: Lunch: when?\r\n"
              "Conference: 1000\r\nPrivate: yes\r\nReply: 1204\r\n\r\n"
              "\r\n    Dear Bob,\r\n\r\nTo: nobody\r\n    \x82t\xe9 \xc4\xc4\r\n    Ann");
}

TEST(DraftFile, ReadsBackWhatItWrote) {
    Draft empty;
    Draft newOne;
    newOne.to = "ALL";
    newOne.text = "    ";
    Draft lineEnds = replyDraft();
    lineEnds.to = "BOB\r\nSubject: forged"; // a field keeps to its line
    for (const Draft& d : {replyDraft(), empty, newOne}) {
        auto back = compose::parseDraftFile(compose::draftFileBytes(d));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, d);
    }
    auto back = compose::parseDraftFile(compose::draftFileBytes(lineEnds));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->to, "BOBSubject: forged");
    EXPECT_EQ(back->subject, lineEnds.subject);
}

TEST(DraftFile, AFileThatIsNoWholeDraftOfOursIsNotTaken) {
    const std::string whole = compose::draftFileBytes(replyDraft());
    for (const std::string& bytes : {std::string("My own notes\r\nTo: Bob\r\n\r\ntext"),
                                     std::string(), whole.substr(0, whole.find("\r\n\r\n"))}) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(compose::parseDraftFile(bytes));
    }
}

TEST(DraftFile, SavedInTheStartDirectoryAndRemoved) {
    TempDir home;
    ASSERT_TRUE(compose::saveDraftFile(home.path(), replyDraft()).ok());
    EXPECT_EQ(home.read("DRAFT.TXT"), compose::draftFileBytes(replyDraft()));
    EXPECT_EQ(compose::loadDraftFile(home.path()), replyDraft());
    EXPECT_TRUE(compose::removeDraftFile(home.path()));
    EXPECT_FALSE(home.exists("DRAFT.TXT"));
    EXPECT_TRUE(compose::removeDraftFile(home.path())); // none left is success
    EXPECT_FALSE(compose::loadDraftFile(home.path()));
}

} // namespace
} // namespace ks::test
