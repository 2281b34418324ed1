/*
 * Checks how message bodies and text files become the lines of the text box, and how the kind of
 * colouring is found in them. The first tests give strings to the line breaking and to the kind
 * detection directly. The fixture tests then run the whole layout on a message and look at the
 * box, the display state and the busy flag together. The last tests do the same for text files
 * read from a temporary directory, where other rules apply for long lines and for the kind. Boxes
 * and states are often filled with old values first, to show that these are replaced.
 */
#include <gtest/gtest.h>

#include "display/layout.h"
#include "display_fixture.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

using display::bodyLines;
using display::DisplayKind;

// A run without spaces, so that a line can break only where a case puts a space or at the fixed
// limit.
std::string letters(std::size_t n, char c = 'x') {
    return std::string(n, c);
}

struct BreakCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string body;
    int leftMargin;
    std::string lines; // what the text box receives
};

class BodyLines : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BodyLines, BecomeTextBoxLines) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(bodyLines(c.body, c.leftMargin), c.lines);
}

// 100 characters with the one space at index 75, counted from 0.
const std::string kSpaceAt75 = letters(75) + " " + letters(24);
const std::string k300 = letters(300);

// A long line breaks at the first space from index 70 on, and that space is dropped. In
// FirstSpaceFrom70Wins the spaces are at 72 and 74; the break falls at 72 and "a b" stays
// together. Without such a space the line is cut after 250 characters, so 300 become 250 and 50.
// BreaksRepeat has 162 characters; the first break leaves 86, which break again at their own index
// 75. Literals are split after \xE3 where a letter like b or e follows, as it would be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Layout, BodyLines,
    ::testing::Values(
        // Doors that end the last line without a line end keep its text;
        // the space padding of the last block is no line.
        BreakCase{"NoLineEndKeepsTheText", "no line end at all", 0, "no line end at all\r\n"},
        BreakCase{"LastLineWithoutEndIsKept", "one\xE3two", 0, "one\r\ntwo\r\n"},
        BreakCase{"PaddingAfterTheLastLineEndIsNoLine", "one\xE3     ", 0, "one\r\n"},
        BreakCase{"EmptyLinesStay",
                  "a\xE3\xE3"
                  "b\xE3",
                  0, "a\r\n\r\nb\r\n"},
        BreakCase{"PaddingAfterLastEndDropped", "a\xE3     ", 0, "a\r\n"},
        BreakCase{"EightyCharactersStayWhole", letters(80) + "\xE3", 0, letters(80) + "\r\n"},
        BreakCase{"SpaceAt75BreaksThere", kSpaceAt75 + "\xE3", 0,
                  letters(75) + "\r\n" + letters(24) + "\r\n"},
        BreakCase{"FirstSpaceFrom70Wins", letters(72) + " a b" + letters(20) + "\xE3", 0,
                  letters(72) + "\r\n" + "a b" + letters(20) + "\r\n"},
        BreakCase{"SpaceBefore70DoesNotCount", letters(69) + " " + letters(40) + "\xE3", 0,
                  letters(69) + " " + letters(40) + "\r\n"},
        BreakCase{"NoSpaceBreaksEvery250", k300 + "\xE3", 0,
                  letters(250) + "\r\n" + letters(50) + "\r\n"},
        BreakCase{"NoSpaceUpTo250StaysWhole", letters(250) + "\xE3", 0, letters(250) + "\r\n"},
        BreakCase{"BreaksRepeat", letters(75) + " " + letters(75) + " " + letters(10) + "\xE3", 0,
                  letters(75) + "\r\n" + letters(75) + "\r\n" + letters(10) + "\r\n"},
        BreakCase{"TabIsMarginPlusOneSpaces", "a\tb\xE3", 4, "a     b\r\n"},
        BreakCase{"TabWithMarginZero", "\t\xE3", 0, " \r\n"},
        // The break rule measures the text after the last tab.
        BreakCase{"TabRestartsTheLineMeasure", letters(60) + "\t" + letters(60) + "\xE3", 4,
                  letters(60) + "     " + letters(60) + "\r\n"},
        // Doors' UTF-8 bodies end lines with LF; others with CR LF or CR.
        BreakCase{"LfBodyBreaksAtSpacesLikeE3", letters(75) + " " + letters(10) + "\n\nb\n", 0,
                  letters(75) + "\r\n" + letters(10) + "\r\n\r\nb\r\n"},
        BreakCase{"EveryLineEndCounts",
                  "a\r\nb\rc\nd\xE3"
                  "e   ",
                  0, "a\r\nb\r\nc\r\nd\r\ne\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The flags of the kind stand in the order @X, ANSI, picture; empty braces mean plain text.
struct KindCase {
    const char* body;
    DisplayKind kind;
};

// At most one flag is set, and @X goes before ANSI, ANSI before picture, wherever they stand in
// the body. A backtick before '[' counts as an escape character, but a '[' alone does not, nor do
// '!' and '|' with a space between them.
TEST(DisplayKindOf, ChoosesOneKindInOrder) {
    const KindCase cases[] = {
        {"plain text", {}},
        {"@X1Fcolour", {true, false, false}},
        {"\x1b[1mbold", {false, true, false}},
        {"`[1mbacktick", {false, true, false}},
        {"!|c0F|L00000A0A", {false, false, true}},
        {"@X07 and \x1b[0m and !|", {true, false, false}},
        {"\x1b[0m and !|", {false, true, false}},
        {"[ alone and ! | apart", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display::displayKindOf(c.body), c.kind) << c.body;
}

class LayOutBody : public ::testing::Test {
  protected:
    platform::MemoryEditBox box;
    display::DisplayState state;
    model::ConfigRecord config;
    // Passed by reference to the layout, which sets it while it works and clears it at the end.
    bool busy = false;
};

// A UTF-8 line is broken where its characters fall as shown, one cell each
// (a byte count would break it 30 characters early).
TEST(ShownBody, BreaksAUtf8LineByTheCharactersShown) {
    std::string line;
    for (int i = 0; i < 76; ++i)
        line += "\xC3\xA9"; // e acute, one CP437 glyph
    // The body is converted before it is broken: each two-byte character becomes one byte, so the
    // space falls at index 76 and not at 152. The "@TZ:" line does not reach the box.
    const std::string box =
        display::bodyLines(display::shownBody("@TZ: 103C\n" + line + " tail\n", true), 0);
    EXPECT_EQ(box, std::string(76, '\x82') + "\r\ntail\r\n");
}

TEST_F(LayOutBody, FillsTheBoxAndSetsTheKind) {
    auto m = messageWithBody(qwkBody({"@X1FHello", "world"}));
    // The old text and the old ANSI flag must both be gone afterwards; the flag would otherwise
    // remain beside the new @X one.
    box.setText("old text");
    state.kind.ansi = true;
    display::layOutBody(m, config, box, state, busy);
    // The text ends with a line end, so the box counts one more, empty line.
    EXPECT_EQ(boxLines(box), (std::vector<std::string>{"@X1FHello", "world", ""}));
    EXPECT_EQ(state.kind, (DisplayKind{true, false, false}));
    EXPECT_FALSE(busy);
}

TEST_F(LayOutBody, IsBusyWhileItFillsTheBox) {
    // Notes the busy flag at the moment the text is set, which cannot be seen once the layout has
    // returned.
    struct WatchingBox : platform::MemoryEditBox {
        bool* busy = nullptr;
        bool busyOnSet = false;
        void setText(const std::string& t) override {
            busyOnSet = *busy;
            MemoryEditBox::setText(t);
        }
    } watched;
    // Must be set before the layout runs, as setText reads through this pointer.
    watched.busy = &busy;
    auto m = messageWithBody(qwkBody({"line"}));
    display::layOutBody(m, config, watched, state, busy);
    EXPECT_TRUE(watched.busyOnSet);
    EXPECT_FALSE(busy);
}

TEST_F(LayOutBody, NulInsideTheStatedLengthBecomesSpaces) {
    std::string body = qwkBody({"one", "two", "three"});
    // Index 1 is the 'n' of "one"; the line end at index 3 puts "two" at 4 to 6.
    body[1] = '\0';
    body[5] = '\0'; // inside "two"
    auto m = messageWithBody(body);
    display::layOutBody(m, config, box, state, busy);
    EXPECT_EQ(boxLines(box), (std::vector<std::string>{"o e", "t o", "three", ""}));
    // The buffer itself holds the spaces now.
    EXPECT_EQ(m.body[1], ' ');
    EXPECT_EQ(m.body[5], ' ');
}

TEST_F(LayOutBody, NulBeyondTheStatedLengthEndsTheBody) {
    std::string body = qwkBody({"one"});
    // The helper counts 3 blocks for these 256 bytes, so the count is set by hand below.
    auto m = messageWithBody(body + std::string(128, '\0'));
    m.blockCount = 2; // one body block: the NUL block after it is not the message's
    display::layOutBody(m, config, box, state, busy);
    EXPECT_EQ(boxLines(box), (std::vector<std::string>{"one", ""}));
}

TEST_F(LayOutBody, LeftMarginComesFromTheConfiguration) {
    config.setByte(model::cfg::kLeftMargin, 2);
    auto m = messageWithBody(qwkBody({"\tindented"}));
    display::layOutBody(m, config, box, state, busy);
    // A tab becomes the margin plus one spaces, here 3.
    EXPECT_EQ(box.lineText(0), "   indented");
}

TEST_F(LayOutBody, BlockCountOutOfRangeStaysInsideTheBuffer) {
    auto m = messageWithBody(qwkBody({"short"}));
    // Neither 999 nor 0 fits this body, and the line must come out the same with both.
    m.blockCount = 999;
    display::layOutBody(m, config, box, state, busy);
    EXPECT_EQ(box.lineText(0), "short");
    m.blockCount = 0;
    display::layOutBody(m, config, box, state, busy);
    EXPECT_EQ(box.lineText(0), "short");
}

TEST(ShowTextFile, LoadsLinesAndSetsTheKindFromThem) {
    TempDir work;
    // Written in small letters and asked for in capitals: the name is found whatever its case. The
    // 300 letters are cut to 255 and the rest is dropped, unlike in a message body, where a long
    // line goes on in the next one.
    work.write("welcome", "Hello\r\n\x1b[1;33mBold\r\n" + letters(300) + "\r\n!|c0F\r\n");
    platform::MemoryEditBox box;
    display::DisplayState state;
    // A flag left from an earlier display, which the "!|" line in the file must not keep alive.
    state.kind.picture = true;
    bool busy = false;
    ASSERT_TRUE(display::showTextFile(work.path(), "WELCOME", box, state, busy));
    EXPECT_EQ(boxLines(box),
              (std::vector<std::string>{"Hello", "\x1b[1;33mBold", letters(255), "!|c0F", ""}));
    // Picture lines do not count in text files.
    EXPECT_EQ(state.kind, (DisplayKind{false, true, false}));
    EXPECT_FALSE(busy);
}

// A message body gets a single kind, but here both flags are set, each by its own line, whichever
// comes first.
TEST(ShowTextFile, AtXWinsOverAnsiInAnyLine) {
    TempDir work;
    work.write("NEWS", "\x1b[0m\r\n@X0Fwhite\r\n");
    platform::MemoryEditBox box;
    display::DisplayState state;
    bool busy = false;
    ASSERT_TRUE(display::showTextFile(work.path(), "NEWS", box, state, busy));
    EXPECT_TRUE(state.kind.atX);
    EXPECT_TRUE(state.kind.ansi); // each line sets its own flag
}

// Even when the file is not found, the old text and the old kind are cleared and the busy flag
// ends up false; the return value tells the caller.
TEST(ShowTextFile, MissingFileLeavesAnEmptyBox) {
    TempDir work;
    platform::MemoryEditBox box;
    box.setText("before");
    display::DisplayState state;
    state.kind.atX = true;
    bool busy = false;
    EXPECT_FALSE(display::showTextFile(work.path(), "GOODBYE", box, state, busy));
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(state.kind, DisplayKind{});
    EXPECT_FALSE(busy);
}

} // namespace
} // namespace ks::test
