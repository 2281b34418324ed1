/*
 * Paints message lines with paintPlain onto a recording canvas and checks the calls it leaves:
 * their colours, places, sizes and text. A test fills the box with setLines, sets what it needs of
 * the fixture's addressee, colours, font, marks and top line, paints, and picks out the calls of
 * one kind with callsOf. The recording grows with each paint, so a test that paints again clears
 * the canvas first. Places are checked as pixel sums, so a change of a margin or of the row height
 * shows up here.
 */
#include <gtest/gtest.h>

#include "display/painters.h"
#include "display_fixture.h"

namespace ks::test {
namespace {

using display::kPalette;
namespace cfg = model::cfg;

// Colours of the default scheme: message white, quote cyan, tag red.
const Rgb kMessage = kPalette[15], kQuote = kPalette[3], kTag = kPalette[4];

class PlainPainter : public PainterFixture {
  protected:
    // The initials looked for in quoted lines come from this addressee: JD. A test for another
    // addressee sets it again before painting.
    void SetUp() override { to = "JOHN DOE                 "; }
    // The colour each row's text was drawn in, by row.
    std::vector<Rgb> rowColours() {
        // A text call at y = 85 belongs to row (85 - 61) / 12 = 2. Empty lines draw no text, so
        // their rows hold a default Rgb, and the result ends at the last row drawn.
        std::vector<Rgb> out;
        for (const auto& c : callsOf(canvas, DrawCall::Kind::Text)) {
            EXPECT_EQ((c.y - 61) % 12, 0);
            // This counts on calls from top to bottom: a call for row 1 after one for row 3 would
            // shrink the result to two rows.
            out.resize(static_cast<std::size_t>((c.y - 61) / 12) + 1);
            out[static_cast<std::size_t>((c.y - 61) / 12)] = c.colour;
        }
        return out;
    }
    Rgb colourOf(const std::string& line) {
        // Ten lines and the box's empty last one make eleven, so three dashes in the first line
        // cannot start the tag area and the quote rules alone decide.
        setLines({line, "", "", "", "", "", "", "", "", ""}); // far from the end
        canvas.clear();
        display::paintPlain(canvas, source());
        return rowColours().at(0);
    }
};

TEST_F(PlainPainter, QuoteDetection) {
    struct Case {
        const char* line;
        Rgb colour;
    };
    // Places count from 0. A '>' still quotes at 5 but not at 6; the initials quote at 3 but not
    // at 6. In "<html>" the '>' stands at 5, near enough, but the '<' at 0 comes before it and
    // rules it out.
    const Case cases[] = {
        {"> quoted", kQuote},
        {"JD> the addressee's initials", kQuote},
        {"JD: the initials without a quote mark", kQuote},
        {"xxxJD said, within six characters", kQuote},
        {"xxxxxxJD is too far in", kMessage},
        {"Hello JD> too far in", kMessage},
        {"     > quote mark at 5", kQuote},
        {"      > quote mark at 6", kMessage},
        {"a > b and later <", kQuote},         // '>' before '<'
        {"<html> a tag, '<' first", kMessage}, // '<' before the first '>'
        {"x < y but no quote mark", kMessage},
        {"\xB3 box line first", kQuote}, // code above 127 first
        {"a\xBA box line second", kQuote},
        {"an ordinary line", kMessage},
        {"--- a tear line far from the end", kMessage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourOf(c.line), c.colour) << c.line;
}

TEST_F(PlainPainter, QuoteMarkAfterInitialsQuotesFollowingLines) {
    // The character after the initials' line's second one (q) marks the
    // lines that go on quoting: a space, a space, then q.
    setLines({"  : before the initials", "JD: first", "  : continued", "  : again", "  x not this",
              "plain", "", "", "", "", ""});
    display::paintPlain(canvas, source());
    auto colours = rowColours();
    // Row 0 looks like rows 2 and 3, but it is painted before the initials' line, when no mark is
    // known yet.
    EXPECT_EQ(colours[0], kMessage);
    EXPECT_EQ(colours[1], kQuote);
    EXPECT_EQ(colours[2], kQuote);
    EXPECT_EQ(colours[3], kQuote);
    // Two spaces are not enough: the third character must be the mark.
    EXPECT_EQ(colours[4], kMessage);
    EXPECT_EQ(colours[5], kMessage);
}

TEST_F(PlainPainter, SpacesAndQuoteMarkAfterJDGreaterThan) {
    setLines({"JD> first", "  > continued", "plain", "", "", "", "", "", "", "", ""});
    display::paintPlain(canvas, source());
    auto colours = rowColours();
    EXPECT_EQ(colours[0], kQuote);
    EXPECT_EQ(colours[1], kQuote);
    EXPECT_EQ(colours[2], kMessage);
}

TEST_F(PlainPainter, MailToAllHasTheInitialsAZ) {
    to = "ALL                      ";
    EXPECT_EQ(colourOf("AZ wrote this"), kQuote);
    // The A at 0 is not enough without its Z, and the full AZ at 12 is too far in.
    EXPECT_EQ(colourOf("A said, not AZ"), kMessage);
}

TEST_F(PlainPainter, TearLineNearTheEndStartsTheTagArea) {
    // n = 10 lines with the box's empty last one; "---" at line 4 has 6 left.
    setLines(
        {"Hello", "text", "more", "", "---", "* Tagline", "> quoted in the tag area", "", "x"});
    display::paintPlain(canvas, source());
    auto colours = rowColours();
    // Row 3 is empty and draws nothing, so row 2 is the last body row with a colour to check.
    EXPECT_EQ(colours[3 - 1], kMessage);
    EXPECT_EQ(colours[4], kTag);
    EXPECT_EQ(colours[5], kTag);
    // This row starts with '>', so the tag area goes before the quote rules.
    EXPECT_EQ(colours[6], kTag); // every row after the tear line
}

TEST_F(PlainPainter, TagAreaNeedsFewerThanEightLinesLeft) {
    std::vector<std::string> lines = {"---"};
    for (int i = 0; i < 7; ++i)
        lines.push_back("body " + std::to_string(i));
    setLines(lines); // n = 9: the tear line has 9 lines from it on
    display::paintPlain(canvas, source());
    EXPECT_EQ(rowColours()[0], kMessage);
    lines.pop_back(); // n = 8
    setLines(lines);
    canvas.clear();
    display::paintPlain(canvas, source());
    EXPECT_EQ(rowColours()[0], kMessage);
    lines.pop_back(); // n = 7
    setLines(lines);
    canvas.clear();
    display::paintPlain(canvas, source());
    EXPECT_EQ(rowColours()[0], kTag);
}

// With only three lines in the box the tear line is near enough to the end, so the run of four
// alone keeps the tag area from starting, even later in a line that begins with a proper "--- ".
TEST_F(PlainPainter, FourDashesOrDotsNeverStartTheTagArea) {
    for (const char* line : {"----", "---- sig", "--- a ---- b", "....", "... ok ...."}) {
        setLines({line, "after"});
        canvas.clear();
        display::paintPlain(canvas, source());
        EXPECT_EQ(rowColours()[0], kMessage) << line;
        EXPECT_EQ(rowColours()[1], kMessage) << line;
    }
    setLines({"... Tagline", "after"});
    canvas.clear();
    display::paintPlain(canvas, source());
    EXPECT_EQ(rowColours()[1], kTag);
}

TEST_F(PlainPainter, ClearsTheTextAreaAndDrawsAtMostTheColumns) {
    // Palette numbers: the first fills the area, the second draws the message text.
    state.colours = {1, 14, 3, 4};
    setLines({std::string(100, 'w')});
    display::paintPlain(canvas, source());
    // The fill has to be the first call, or it would cover the text.
    const auto& first = canvas.calls().front();
    EXPECT_EQ(first.kind, DrawCall::Kind::FillRect);
    EXPECT_EQ((std::vector<int>{first.x, first.y, first.w, first.h}),
              (std::vector<int>{0, 59, 704 - 80, 462 - 23 - 59}));
    EXPECT_EQ(first.colour, kPalette[1]);
    auto texts = callsOf(canvas, DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u); // the empty last line draws nothing
    EXPECT_EQ(texts[0].x, 3);
    EXPECT_EQ(texts[0].y, 61);
    EXPECT_EQ(texts[0].text, std::string(77, 'w')); // (704 - 79 - 5) / 8 columns
    EXPECT_EQ(texts[0].colour, kPalette[14]);
}

TEST_F(PlainPainter, WithoutTheButtonBarTheAreaIsWider) {
    config.setByte(cfg::kButtonBar, 2);
    setLines({std::string(100, 'w')});
    display::paintPlain(canvas, source());
    EXPECT_EQ(canvas.calls().front().w, 704 - 16);
    // 684 / 8 gives 85 whole columns, against 77 with the bar.
    EXPECT_EQ(callsOf(canvas, DrawCall::Kind::Text)[0].text.size(),
              std::size_t((704 - 15 - 5) / 8));
}

TEST_F(PlainPainter, RowsStartAtTheTopLineAndStopAtTheLastLine) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back("line " + std::to_string(i));
    setLines(lines);
    state.topLine = 40;
    display::paintPlain(canvas, source());
    auto texts = callsOf(canvas, DrawCall::Kind::Text);
    // 380 / 12 leaves 8 pixels over; a part row is not drawn.
    ASSERT_EQ(texts.size(), 31u); // (462 - 82) / 12 rows
    EXPECT_EQ(texts.front().text, "line 40");
    EXPECT_EQ(texts.back().text, "line 70");
    EXPECT_EQ(texts.back().y, 61 + 30 * 12);
    state.topLine = 95;
    canvas.clear();
    display::paintPlain(canvas, source());
    EXPECT_EQ(callsOf(canvas, DrawCall::Kind::Text).size(), 5u); // lines 95..99 and the empty one
}

TEST_F(PlainPainter, ChosenFontSetsTheRowHeight) {
    // The sign of the height does not count for the rows: -20 puts them 20 pixels apart. The first
    // one stays at 61.
    state.font.height = -20;
    state.font.faceName = "Serif";
    setLines({"a", "b", "c"});
    display::paintPlain(canvas, source());
    auto fonts = callsOf(canvas, DrawCall::Kind::Font);
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.back().text, "Serif");
    auto texts = callsOf(canvas, DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].y, 61 + 20);
    EXPECT_EQ(texts[2].y, 61 + 40);
}

TEST_F(PlainPainter, MarkedLinesShowInverted) {
    setLines({"zero", "one", "two", "three"});
    state.lineMarks.set(1);
    state.lineMarks.set(3);
    state.topLine = 1;
    display::paintPlain(canvas, source());
    auto inverts = callsOf(canvas, DrawCall::Kind::Invert);
    ASSERT_EQ(inverts.size(), 2u);
    EXPECT_EQ((std::vector<int>{inverts[0].x, inverts[0].y, inverts[0].w, inverts[0].h}),
              (std::vector<int>{1, 61, 704 - 82 - 1, 12}));
    EXPECT_EQ(inverts[1].y, 61 + 2 * 12);
    // A chosen font's bands start at 64.
    state.font.height = 16;
    canvas.clear();
    display::paintPlain(canvas, source());
    inverts = callsOf(canvas, DrawCall::Kind::Invert);
    ASSERT_EQ(inverts.size(), 2u);
    EXPECT_EQ(inverts[0].y, 64);
    EXPECT_EQ(inverts[1].y, 64 + 2 * 16);
    EXPECT_EQ(inverts[1].h, 16);
}

TEST_F(PlainPainter, OddStoredColoursWrapRoundThePalette) {
    // The numbers are taken modulo 16: 16 gives 0 and 31 gives 15.
    state.colours = {16, 31, 3, 4};
    setLines({"text"});
    display::paintPlain(canvas, source());
    EXPECT_EQ(canvas.calls().front().colour, kPalette[0]);
    EXPECT_EQ(callsOf(canvas, DrawCall::Kind::Text)[0].colour, kPalette[15]);
}

TEST_F(PlainPainter, TinyWindowDrawsNothingButTheClear) {
    // Both sizes fall below zero here, (40 - 79 - 5) / 8 columns and (60 - 82) / 12 rows, and must
    // count as nothing to draw.
    width = 40, height = 60;
    setLines({"text"});
    display::paintPlain(canvas, source());
    EXPECT_TRUE(callsOf(canvas, DrawCall::Kind::Text).empty());
}

} // namespace
} // namespace ks::test
