// Colour codes as door software writes them: a QWK packet made by ENiGMA's
// and by ViSiON/3's writer, whose bodies keep pipe, Ctrl-A and heart codes
// byte for byte, opened in the whole program. The Color Text view paints
// each message in its colours; the Edit Box and a quote hold no code.

#include <gtest/gtest.h>

#include "core/text.h"
#include "display/display_fixture.h"
#include "display/palette.h"
#include "packets/folder_module.h"
#include "support/archived_app.h"
#include "support/doors.h"

namespace ks::test {
namespace {

namespace cmd = model::cmd;
using display::kPalette;

// Three messages to All, one a dialect; no QWKE or kludge lines.
Json doorInput() {
    return Json::parse(R"({
 "bbs": {"id": "PAINTBOX", "name": "Paint Box BBS", "sysop": "Ida Mercer",
         "domain": "paintbox.example"},
 "user": {"username": "Otto Lindqvist"},
 "now": "2026-11-05T21:30:00-06:00", "timezone": "America/Chicago",
 "options": {"qwke": false, "headersDat": false, "atKludges": false},
 "conferences": [{"tag": "paint", "name": "Paint Box", "areas": [
   {"tag": "main", "name": "Main Board", "qwkConference": 1}]}],
 "messages": [
  {"number": 1, "area": "main", "date": "2026-11-03T08:05:00-06:00", "from": "Ida Mercer",
   "to": "All", "subject": "Pipe codes",
   "body": ["|12Red |15white |17|14yellow on blue|16", "|07plain grey"]},
  {"number": 2, "area": "main", "date": "2026-11-03T08:06:00-06:00", "from": "Ida Mercer",
   "to": "All", "subject": "Ctrl-A codes",
   "body": ["\u0001h\u0001rBright red\u0001n normal \u00014\u0001wblue", "\u0001gGreen"]},
  {"number": 3, "area": "main", "date": "2026-11-03T08:07:00-06:00", "from": "Ida Mercer",
   "to": "All", "subject": "Heart codes",
   "body": ["\u00035Green \u00032yellow \u00030grey"]}]})");
}

// A painted row: glyphs, then ink and paper palette indexes a cell (hex).
struct Row {
    // All three strings must have the same length, because the test indexes ink and paper by the
    // position of the glyph.
    std::string glyphs, ink, paper;
};

// Keyed by subject, so the order in which the messages are listed doesn't matter. In the first row
// "|12" gives ink c to "Red " with its blank, "|15" gives f to "white ", and "|17|14" gives paper
// 1 and ink e to the last 14 cells. The closing "|16" sets the paper back to 0, which is why the
// second row is 7 on 0.
const std::map<std::string, std::vector<Row>> kPainted = {
    {"Pipe codes",
     {{"Red white yellow on blue", "ccccffffffeeeeeeeeeeeeee", "000000000011111111111111"},
      {"plain grey", "7777777777", "0000000000"}}},
    {"Ctrl-A codes",
     {{"Bright red normal blue", "cccccccccc777777777777", "0000000000000000001111"},
      {"Green", "22222", "11111"}}}, // the background carries over
    {"Heart codes", {{"Green yellow grey", "222222eeeeeee7777", "00000000000000000"}}},
};

// Takes one lower-case hex digit without checking it: '7' gives 7 and 'c' gives 12.
int hex(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// The parameter is the name of the writer program, so the same messages and expected cells are run
// against the packets of both writers.
class ColourCodesDoorTest : public ArchivedApp<>,
                            public ::testing::WithParamInterface<const char*> {
  protected:
    TempDir made;

    void SetUp() override {
        KS_SKIP_WITHOUT_DOORS();
        ArchivedApp::SetUp();
    }
    packets::FolderModule& folder() { return app->module<packets::FolderModule>(); }
};

TEST_P(ColourCodesDoorTest, EachDialectPaintsInItsColoursAndTheBoxHoldsNoCode) {
    const Json expected = writeDoorPacket(GetParam(), doorInput(), made.path());
    // Guards the begin() below, which needs at least one packet in the result.
    ASSERT_TRUE(expected.is_object() && !expected["packets"].empty());
    open(made.file(expected["packets"].begin().key()));
    app->onSize(shell::App::SizeKind::Restored, 716, 478);
    // The messages are addressed to All and not to the packet's user, so the Total list is the one
    // that must hold all three.
    app->onMenuCommand(cmd::kPickTotal);
    ASSERT_EQ(folder().counts().pick, 3);
    for (int k = 0; k < 3; ++k) {
        folder().chooseMessage(k);
        // A QWK header pads the subject with blanks to a fixed width; untrimmed, it would match no
        // key of kPainted.
        const std::string subject = core::rightTrim(folder().message().fields.subject.text());
        ASSERT_TRUE(kPainted.count(subject)) << "[" << subject << "]";
        const std::string text = editBox.text();
        EXPECT_EQ(text.find_first_of("\x01\x03"), std::string::npos) << subject;
        // No sample text has a pipe of its own, so one found here is the remains of a code.
        EXPECT_EQ(text.find('|'), std::string::npos) << subject;

        platform::RecordingCanvas canvas;
        app->onPaint(canvas);
        const Cells cells(canvas);
        const auto& rows = kPainted.at(subject);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Rows are 12 pixels apart from y 61 and cells 8 pixels apart from x 3. Cell 10 of the
            // first pipe row is the "y" of yellow, at x 83 and y 61, with ink e (palette 14) on
            // paper 1.
            const int y = 61 + 12 * static_cast<int>(r);
            const Row& row = rows[r];
            EXPECT_EQ(cells.row(3, y, static_cast<int>(row.glyphs.size())), row.glyphs) << subject;
            for (std::size_t i = 0; i < row.glyphs.size(); ++i) {
                const Cell* c = cells.at(3 + 8 * static_cast<int>(i), y);
                // Stops the test before a cell that was never painted is dereferenced.
                ASSERT_NE(c, nullptr) << subject << " column " << i;
                EXPECT_EQ(c->ink, kPalette[static_cast<std::size_t>(hex(row.ink[i]))])
                    << subject << " ink of column " << i;
                EXPECT_EQ(c->paper, kPalette[static_cast<std::size_t>(hex(row.paper[i]))])
                    << subject << " paper of column " << i;
            }
        }
    }

    // A reply quotes what was shown.
    for (int k = 0; k < 3; ++k) {
        folder().chooseMessage(k);
        // Leaving the loop here keeps this message chosen, and the reply below is made to it.
        if (core::rightTrim(folder().message().fields.subject.text()) == "Ctrl-A codes") break;
    }
    ui.setNextAnswer(platform::Answer::Yes); // quote the whole message
    app->onMenuCommand(cmd::kReply);
    const std::string reply = editBox.text();
    // The quote prefix is the initials of the sender, Ida Mercer, and both body lines appear as
    // plain text.
    EXPECT_NE(reply.find("IM> Bright red normal blue\r\nIM> Green\r\n"), std::string::npos)
        << reply;
    EXPECT_EQ(reply.find('\x01'), std::string::npos) << reply;
    app->shutdown();
}

INSTANTIATE_TEST_SUITE_P(Writers, ColourCodesDoorTest, ::testing::Values("enigma-write", "v3write"),
                         [](const auto& info) {
                             // GoogleTest allows no hyphen in these names, so the writer's name
                             // can't be used as it is. Whatever doesn't begin with "e" is called
                             // Vision3, so a third writer needs a case of its own to keep the
                             // names unique.
                             return std::string(info.param[0] == 'e' ? "Enigma" : "Vision3");
                         });

} // namespace
} // namespace ks::test
