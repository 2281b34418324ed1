// The colour codes of today's doors (Ctrl-A, pipe, heart, Celerity), laid
// out and painted by the real painters onto the recording canvas: which
// characters land in which cells in which colours, what the text box (the
// Edit Box, quoting) holds, and the bars and kludges that stay text.

#include <gtest/gtest.h>

#include "display/colour_codes.h"
#include "display_fixture.h"

namespace ks::test {
namespace {

using display::ColourCodes;
using display::kPalette;

// Test texts write 0x01 as '^' and 0x03 as '%'.
std::string coded(std::string s) {
    for (char& c : s)
        if (c == '^')
            c = '\x01';
        else if (c == '%')
            c = '\x03';
    return s;
}

int hex(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

class ColourCodesTest : public PainterFixture {
  protected:
    bool busy = false;

    void layOut(const std::vector<std::string>& lines) {
        std::vector<std::string> raw;
        for (const auto& l : lines)
            raw.push_back(coded(l));
        formats::CurrentMessage m = messageWithBody(qwkBody(raw));
        display::layOutBody(m, config, box, state, busy);
    }
    Cells paint() {
        canvas.clear();
        display::paintMessageArea(canvas, source());
        return Cells(canvas);
    }
    static int x(int column) { return 3 + 8 * column; }
    static int y(int row) { return 61 + 12 * row; }

    // Row `row` painted as glyphs, then foreground and background palette
    // indexes one hex digit a cell.
    void expectRow(const Cells& cells, int row, const std::string& glyphs, const std::string& ink,
                   const std::string& paper, const std::string& what) {
        EXPECT_EQ(cells.row(x(0), y(row), static_cast<int>(glyphs.size()) + 1), glyphs + ".")
            << what;
        for (std::size_t i = 0; i < glyphs.size() && i < ink.size(); ++i) {
            const Cell* c = cells.at(x(static_cast<int>(i)), y(row));
            if (!c) continue;
            EXPECT_EQ(c->ink, kPalette[static_cast<std::size_t>(hex(ink[i]))])
                << what << ": ink of column " << i;
            EXPECT_EQ(c->paper, kPalette[static_cast<std::size_t>(hex(paper[i]))])
                << what << ": paper of column " << i;
        }
    }
};

struct Case {
    std::vector<std::string> lines; // the body
    std::vector<std::string> rows;  // per row: glyphs, ink, paper, three strings a row
};

TEST_F(ColourCodesTest, CtrlACodesPaintAsTheirTableSays) {
    const Case cases[] = {
        {{"^rred^ggreen"}, {"redgreen", "44422222", "00000000"}},
        {{"^Kk^Bb^Gg^Cc^Rr^Mm^Yy^Ww"}, {"kbgcrmyw", "01234567", "00000000"}},
        {{"^r^hHi ^h^rHi"}, {"Hi Hi", "ccccc", "00000"}}, // bright in either order
        {{"^y^hyellow"}, {"yellow", "eeeeee", "000000"}},
        {{"^0a^1b^2c^3d^4e^5f^6g^7h"}, {"abcdefgh", "77777777", "04261537"}},
        {{"^h^w^4ab^nc"}, {"abc", "ff7", "110"}},     // normal: grey on black
        {{"^r^4ab^-c^_d"}, {"abcd", "4477", "1100"}}, // - and _ are normal too
        {{"^2^Ex"}, {"x", "7", "a"}},                 // bright background
        {{"^Aa"},
         {"\x01"
          "a",
          "77", "00"}},                                 // Ctrl-A A is a Ctrl-A shown
        {{"^p^q^d^t^,^;^.^i^sab"}, {"ab", "77", "00"}}, // pauses, date, blink: nothing shown
        {{"abc^<X"}, {"abX", "777", "000"}},            // non-destructive backspace
        {{"abc^[X"}, {"Xbc", "777", "000"}},            // carriage return
        {{"abcdef^[^>X"}, {"X", "7", "0"}},             // clear to end of line
        {{"ab^\x82"
          "c"},
         {"ab   c", "777777", "000000"}},           // cursor right by 3
        {{"^Lhello"}, {"hello", "77777", "00000"}}, // clear screen at the start
        {{"ab^Lcd"}, {"ab", "77", "00", "cd", "77", "00"}},
        {{"ab^]cd"}, {"ab", "77", "00", "  cd", "7777", "0000"}}, // line feed keeps the column
        {{"ab^[^]cd"}, {"ab", "77", "00", "cd", "77", "00"}},
        {{"^rred", "still"}, {"red", "444", "000", "still", "44444", "00000"}}, // carries over
        {{"ab^Zcd", "ef"}, {"ab", "77", "00"}},                                 // end of text
    };
    for (const auto& c : cases) {
        layOut(c.lines);
        const std::string what = "body " + c.lines.front();
        ASSERT_EQ(state.kind.codes, ColourCodes::CtrlA) << what;
        const Cells cells = paint();
        for (std::size_t r = 0; r + 2 < c.rows.size(); r += 3)
            expectRow(cells, static_cast<int>(r / 3), c.rows[r], c.rows[r + 1], c.rows[r + 2],
                      what);
        EXPECT_EQ(cells.rows().size(), c.rows.size() / 3) << what;
        // The box holds what is shown: no code is left for the Edit Box or a quote.
        EXPECT_EQ(box.text().find('\x01'), c.rows.front().find('\x01')) << what;
    }
}

TEST_F(ColourCodesTest, PipeHeartAndCelerityCodesPaintAsTheirTablesSay) {
    const struct {
        ColourCodes codes;
        Case c;
    } cases[] = {
        {ColourCodes::Pipe, {{"|04red|15white"}, {"redwhite", "444fffff", "00000000"}}},
        {ColourCodes::Pipe, {{"|00|23a|17b|16c"}, {"abc", "000", "710"}}},
        {ColourCodes::Pipe, {{"|09a|10b|11c|12d|13e|14f|08g"}, {"abcdefg", "9abcde8", "0000000"}}},
        {ColourCodes::Pipe, {{"|12Red | |07grey"}, {"Red | grey", "cccccc7777", "0000000000"}}},
        {ColourCodes::Pipe, {{"|12Red |99|07x"}, {"Red |99x", "ccccccc7", "00000000"}}},
        {ColourCodes::Heart,
         {{"%0a%1b%2c%3d%4e%5f%6g%7h%8i%9j"}, {"abcdefghij", "7be5f2c913", "0000100000"}}},
        {ColourCodes::Heart,
         {{"%5green", "more"}, {"green", "22222", "00000", "more", "2222", "0000"}}},
        {ColourCodes::Celerity, {{"|Rred |wgrey"}, {"red grey", "cccc7777", "00000000"}}},
        {ColourCodes::Celerity, {{"|k|Kab |S|bc"}, {"ab c", "8888", "0001"}}},
    };
    for (const auto& [codes, c] : cases) {
        layOut(c.lines);
        const std::string what = "body " + coded(c.lines.front());
        ASSERT_EQ(state.kind.codes, codes) << what;
        const Cells cells = paint();
        for (std::size_t r = 0; r + 2 < c.rows.size(); r += 3)
            expectRow(cells, static_cast<int>(r / 3), c.rows[r], c.rows[r + 1], c.rows[r + 2],
                      what);
        EXPECT_EQ(boxLines(box).front(), c.rows.front()) << what;
    }
}

// Bars that are text stay text: shown as written by the plain painter.
TEST_F(ColourCodesTest, TextWithBarsIsNoColourCode) {
    const std::vector<std::vector<std::string>> bodies = {
        {"a|b"},
        {"|| x"},
        {"|99 bottles"},
        {"|12 and |99"},                      // one code-like bar, one number
        {"| Name | Age |", "| Ann  | 12  |"}, // a table
        {"|10 |20 |", "|15 |16 |"},           // a table of numbers
        {"x|y and z|w"},                      // Celerity letters inside words
        {"pipe|k"},
        {"a %x b"},                     // a heart without a digit
        {"^MSGID: 1:2/3 4a5b", "text"}, // a FidoNet kludge
    };
    state.hideKludges = false;
    for (const auto& lines : bodies) {
        layOut(lines);
        EXPECT_EQ(state.kind.codes, ColourCodes::None) << coded(lines.front());
        EXPECT_EQ(boxLines(box).front(), coded(lines.front()));
    }
}

// A kludge line in a Ctrl-A body stays a kludge: hidden with the others, or
// shown as written when they are shown.
TEST_F(ColourCodesTest, AKludgeInACtrlABodyStaysAKludge) {
    layOut({"^MSGID: 1:2/3 4a5b", "^rred"});
    ASSERT_EQ(state.kind.codes, ColourCodes::CtrlA);
    EXPECT_EQ(boxLines(box), (std::vector<std::string>{"red", ""}));

    state.hideKludges = false;
    layOut({"^MSGID: 1:2/3 4a5b", "^rred"});
    ASSERT_EQ(state.kind.codes, ColourCodes::CtrlA);
    EXPECT_EQ(boxLines(box), (std::vector<std::string>{coded("^MSGID: 1:2/3 4a5b"), "red", ""}));
    const Cells cells = paint();
    const std::string kludge = coded("^MSGID: 1:2/3 4a5b");
    expectRow(cells, 0, kludge, std::string(kludge.size(), '7'), std::string(kludge.size(), '0'),
              "kludge");
    expectRow(cells, 1, "red", "444", "000", "after the kludge");
}

// Long coded lines break where their shown text is long, and the colours go
// with the characters; a tab takes the colour it stood in.
TEST_F(ColourCodesTest, LongLinesBreakOnTheShownTextAndKeepTheirColours) {
    std::string line;
    for (int i = 0; i < 10; ++i)
        line += "|12abcd |10efgh "; // 10 shown characters a group, 100 in all
    layOut({line, "|09\tx"});
    const auto lines = boxLines(box);
    ASSERT_EQ(lines.size(), 4u); // and the empty line after the last line end
    // Broken at the first space at offsets 70..80 of the shown text.
    EXPECT_EQ(lines[0], std::string("abcd efgh abcd efgh abcd efgh abcd efgh abcd efgh abcd efgh "
                                    "abcd efgh abcd"));
    EXPECT_EQ(lines[2], " x"); // a tab: left margin (0 here) + 1 spaces
    const Cells cells = paint();
    EXPECT_EQ(cells.at(x(0), y(1))->ink, kPalette[10]); // "efgh " after the break
    EXPECT_EQ(cells.at(x(0), y(2))->ink, kPalette[9]);
}

// Marked lines show inverted; a line changed since the layout (a reply
// being written) paints without the codes' colours.
TEST_F(ColourCodesTest, MarkedLinesInvertAndChangedLinesPaintGrey) {
    layOut({"|12red", "|10green"});
    state.lineMarks.set(1);
    paint();
    const auto inverts = callsOf(canvas, DrawCall::Kind::Invert);
    ASSERT_EQ(inverts.size(), 1u);
    EXPECT_EQ(inverts[0].y, y(1));

    box.setText("JD> red\r\ngreen\r\n");
    const Cells cells = paint();
    expectRow(cells, 0, "JD> red", "7777777", "0000000", "changed");
    expectRow(cells, 1, "green", "aaaaa", "00000", "unchanged");
}

} // namespace
} // namespace ks::test
