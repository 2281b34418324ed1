/*
 * Checks how the database overview turns folder files into coloured bars and counts. The row tests
 * read small files and compare the segments, each message's share of the file scaled to a bar from
 * x = 2 to x = 288. The dialog test goes the whole way: database files and the KS.DBN name list on
 * disk, a session, the dialog logic, and then the drawing calls caught on recording canvases.
 */
#include "databases/overview.h"

#include <gtest/gtest.h>

#include "base_fixture.h"
#include "platform/memory_edit_box.h"
#include "platform/recording_canvas.h"
#include "support/fake_dialog_host.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::databases {
namespace {

using test::Msg;

// The colours all differ, so a segment painted for the wrong state cannot compare equal.
const OverviewColours kColours{{0, 255, 255}, {0, 0, 255}, {0, 128, 0}, {255, 0, 0}, {0, 0, 0}};

TEST(OverviewRowTest, OneSegmentPerMessageAsWideAsItsShareColouredByStateLastMatchWins) {
    ks::test::TempDir dir;
    // 128 + 256 * 3 + 512 = 1408 bytes.
    dir.write("A.DB", test::folderFile(
                          "A", {test::record({"unread"}), test::record({"read", 0, '-'}),
                                test::record({"kept", 0, '*', 'K'}),
                                test::record({"marked", 0, ' ', 'D', "01-01-95", "ALL", 20})}));
    auto row = readOverviewRow(dir.file("A.DB"), kColours);
    EXPECT_EQ(row.total, 4);
    EXPECT_EQ(row.unread, 2); // the marked one is unread too
    // Edges come from where a message ends in the file, so the name record falls into the first
    // segment. The first message ends at byte 384, and 384 * 286 / 1408 = 78 gives 2 to 80; the
    // others end at 132, 184 and 288. The kept message is also read and the marked one also
    // unread, yet mark beats read state.
    const std::vector<Segment> expected{
        {2, 2 + 384 * 286 / 1408, kColours.unread},
        {2 + 384 * 286 / 1408, 2 + 640 * 286 / 1408, kColours.read},
        {2 + 640 * 286 / 1408, 2 + 896 * 286 / 1408, kColours.kept},
        {2 + 896 * 286 / 1408, 288, kColours.deleted},
    };
    EXPECT_EQ(row.segments, expected);
}

TEST(OverviewRowTest, EmptyMissingAndDamagedFilesDrawNothingOfThem) {
    ks::test::TempDir dir;
    dir.write("NAME.DB", folders::nameRecord("Name only"));
    // A block count of 0 cannot be a real message, as the header itself is one block.
    dir.write("BAD.DB",
              test::folderFile("Bad", {test::damagedRecord("0", 1), test::record({"ok"})}));
    // A file with only its name and no file at all give the same empty row, without an error.
    for (const char* file : {"NAME.DB", "MISSING.DB"}) {
        auto row = readOverviewRow(dir.file(file), kColours);
        EXPECT_EQ(row.total, 0) << file;
        EXPECT_TRUE(row.segments.empty()) << file;
    }
    auto bad = readOverviewRow(dir.file("BAD.DB"), kColours);
    EXPECT_EQ(bad.total, 1);
    ASSERT_EQ(bad.segments.size(), 1u);
    EXPECT_EQ(bad.segments[0].left, 2); // segments join: a damaged header takes no gap
    EXPECT_EQ(bad.segments[0].right, 288);
}

TEST(OverviewRowTest, FirstRowFollowsTheSelectionUntilFewerThanFourteenFollow) {
    struct Case {
        int count, selected, first;
    };
    // The first row is the selected one, but no later than count - 14 and no earlier than 0. With
    // 20 databases the limit is 6, so selecting 9 gives 6 and selecting 2 gives 2. A selection of
    // -1, none, gives 0.
    for (auto c : {Case{20, 9, 6}, Case{20, 2, 2}, Case{20, 6, 6}, Case{14, 5, 0}, Case{3, 2, 0},
                   Case{20, -1, 0}})
        EXPECT_EQ(firstShown(c.count, c.selected), c.first) << c.count << " " << c.selected;
}

TEST(OverviewDialogTest, PaintsBarsRowsAndTotalsAtTheirPlaces) {
    ks::test::TempDir dir;
    // The file name is the database name in capitals, with underscores for spaces, cut or filled
    // to eight characters. It has to agree with the name listed in KS.DBN below.
    dir.write("ALL_RED_.DB", test::folderFile("All red", {test::record({"a", 0, ' ', 'D'}),
                                                          test::record({"b", 0, '-', 'D'})}));
    dir.write("NAME_ONL.DB", folders::nameRecord("Name only"));
    dir.write("KS.DBN",
              folders::nameRecord("All red") + "\r\n" + folders::nameRecord("Name only") + "\r\n");
    struct NoHelp : platform::HelpViewer {
        bool showIndex(const std::string&) override { return true; }
    } help;
    ks::test::FakeUi ui;
    ks::test::FakeMainWindow window;
    platform::MemoryEditBox box;
    ks::test::FakePrograms programs;
    platform::FixedClock clock;
    ks::test::FakeInstanceLock lock;
    model::Session session{{ui, window, box, programs, clock, lock, help, {}}, dir.path()};

    OverviewDialog logic(session, kColours);
    ks::test::FakeDialogHost host(overviewDialog().dialog, logic);
    host.init();
    EXPECT_EQ(host.caption(), "Database Overview");
    EXPECT_EQ(host.text(overview::kCount), "2");

    // One canvas for each control, since every control paints from its own origin.
    platform::RecordingCanvas bars, counts, totals;
    logic.onPaint(host, overview::kBars, bars);
    logic.onPaint(host, overview::kRowCounts, counts);
    logic.onPaint(host, overview::kTotals, totals);
    std::vector<std::tuple<int, int, int, int>> red;
    // Both messages are marked, so their segments have this colour and the frame and background
    // are filtered out.
    for (const auto& c : bars.calls())
        if (c.kind == platform::DrawCall::Kind::FillRect && c.colour == kColours.deleted)
            red.emplace_back(c.x, c.y, c.w, c.h);
    // The file is 128 + 2 * 256 = 640 bytes and the first message ends at 384: 384 * 286 / 640 is
    // 171 in whole numbers, so the bar splits at 173.
    const int half = 2 + 384 * 286 / 640;
    // Rows start under the frame's title: 20 pixels into the frame.
    EXPECT_EQ(red, (std::vector<std::tuple<int, int, int, int>>{{2, 2, half - 2, 16},
                                                                {half, 2, 288 - half, 16}}));
    std::vector<std::tuple<int, int, std::string>> texts;
    for (const auto* canvas : {&counts, &totals})
        for (const auto& c : canvas->calls())
            if (c.kind == platform::DrawCall::Kind::TextOpaque) {
                texts.emplace_back(c.x, c.y, c.text);
                // Legible on the black background.
                EXPECT_EQ(c.colour, (platform::Rgb{255, 255, 255})) << c.text;
            }
    // Totals stand at x = 2 and unread counts at x = 55, with rows 16 pixels apart. "All red" has
    // two messages, one unread; "Name only" has none; the last pair is the sum.
    EXPECT_EQ(
        texts,
        (std::vector<std::tuple<int, int, std::string>>{
            {2, 2, "2"}, {55, 2, "1"}, {2, 18, "0"}, {55, 18, "0"}, {2, 2, "2"}, {55, 2, "1"}}));
    // The dialog's own surface is none of the overview's.
    platform::RecordingCanvas surface;
    logic.onPaint(host, 0, surface);
    EXPECT_TRUE(surface.calls().empty());
}

TEST(OverviewDialogTest, InkStandsOutOnEveryBackground) {
    const platform::Rgb white{255, 255, 255}, black{0, 0, 0};
    struct Case {
        platform::Rgb background, ink;
    };
    // Blue and grey share a strongest channel of 170 but need different ink, so the choice cannot
    // rest on the brightest channel alone.
    for (auto [background, ink] :
         {Case{{0, 0, 0}, white}, Case{{0, 0, 170}, white}, Case{{255, 255, 255}, black},
          Case{{170, 170, 170}, black}, Case{{255, 255, 85}, black}})
        EXPECT_EQ(inkOn(background), ink)
            << int(background.r) << "," << int(background.g) << "," << int(background.b);
}

} // namespace
} // namespace ks::databases
