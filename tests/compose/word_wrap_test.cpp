/*
 * Tests the wrapping that runs while a message is typed: keystrokes go into a fake edit box one by
 * one, and compose::onTextChanged reacts after each. The handler may insert the left margin, move
 * a word to the next line and pull up the paragraph, or hand a finished word to the spelling
 * check. The results are read back as box lines, caret position and checked words. The helpers
 * findLineBreak, typedWord and wordWrap are also tested directly, so a failure can be traced to
 * the decision or to the handling around it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "compose/word_wrap.h"
#include "compose_fixture.h"

namespace ks::test {
namespace {

// Typing into the box as the user does: the character goes in at the caret,
// then the box's change notice runs the handler.
class TypingTest : public ::testing::Test {
  protected:
    FakeHost host;

    // The two-word name matters: lines that begin with its initials are exempt from wrapping. A
    // name without a space would exempt lines with a space as second character, and so the ones
    // indented by the margin that most tests here use.
    void SetUp() override { host.fields().from.set("JOHN DOE"); }
    void start(const std::vector<std::string>& lines, int line, int column) {
        host.box.setText(joined(lines));
        const int at = host.box.lineIndex(line) + column;
        host.box.setSelection(at, at);
    }
    // The handler can move the caret, so the next character goes in wherever the previous one left
    // it. Passing a whole string in one insertion would miss the wraps in between.
    void type(const std::string& text) {
        for (char c : text) {
            host.box.replaceSelection(std::string(1, c));
            compose::onTextChanged(host);
        }
    }
    int caretLine() const { return host.box.lineFromChar(host.box.selectionStart()); }
    int caretColumn() const { return host.box.selectionStart() - host.box.lineIndex(caretLine()); }
    static std::string count(char c, const std::string& text) {
        return std::to_string(std::count(text.begin(), text.end(), c));
    }
};

// 72 characters: the margin and words of four letters and a space.
std::string paragraphLine(const std::string& lastWord) {
    // For a four-letter last word the loop stops at 64 characters, the margin and twelve words.
    // The word brings that to 68, and resize pads it with z to 72. "wrap" thus becomes "wrapzzzz",
    // with the last space at index 63.
    std::string line = "    ";
    while (line.size() + 5 + lastWord.size() <= 72)
        line += "abcd ";
    line += lastWord;
    line.resize(72, 'z');
    return line;
}

TEST_F(TypingTest, TypingPastTheMarginMovesTheWordAndPullsUpTheParagraph) {
    const std::string first = paragraphLine("wrap");
    ASSERT_EQ(first.size(), 72u);
    start({first, "    next line", "", "    other paragraph"}, 0, 72);
    type("X");
    const auto lines = host.boxLines();
    ASSERT_EQ(lines.size(), 4u);
    // The break takes the place of the space at 63, so the first line keeps 63 characters and no
    // trailing space. The moved word joins the next line with one space between them.
    const auto lastSpace = first.rfind(' ');
    EXPECT_EQ(lines[0], first.substr(0, lastSpace));
    EXPECT_EQ(lines[1], "    " + first.substr(lastSpace + 1) + "X next line");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "    other paragraph");
    // The caret stays behind the typed character.
    EXPECT_EQ(caretLine(), 1);
    // Margin 4, the eight letters of "wrapzzzz" and the typed X put the caret at column 13.
    EXPECT_EQ(caretColumn(), static_cast<int>(4 + first.size() - lastSpace - 1 + 1));
    // The handler's own edits must leave neither flag set; a host that stays busy would have later
    // typing ignored.
    EXPECT_FALSE(host.busy());
    EXPECT_FALSE(host.typing().wrapGuard);
}

// The second line is full as well, so the word pushed into it forces another break further down.
// Finding a single X and the whole word "wrapzzzzX" shows that nothing is lost or doubled on the
// way.
TEST_F(TypingTest, TheBreakMovesOnDownTheParagraph) {
    const std::string first = paragraphLine("wrap");
    const std::string second = paragraphLine("more");
    start({first, second, "    end"}, 0, 72);
    type("X");
    for (const auto& line : host.boxLines())
        EXPECT_LE(line.size(), 73u) << line;
    const std::string all = joined(host.boxLines());
    EXPECT_NE(all.find("wrapzzzzX"), std::string::npos);
    EXPECT_EQ(count('X', all), "1");
    EXPECT_NE(all.find("end"), std::string::npos);
}

TEST_F(TypingTest, AnEmptyLineStopsTheFlow) {
    start({paragraphLine("last"), "", "    kept"}, 0, 72);
    type("Y");
    const auto lines = host.boxLines();
    // The overflowing word gets a new line of its own above the empty one; it is not carried
    // across into the next paragraph.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "    kept");
}

TEST_F(TypingTest, AWordFromTheMarginToPastTheLineGrowsWholeAndTheNextWordMovesOn) {
    // Margin and word fill exactly 72 columns, so Q makes 73 with no earlier place to break: the
    // spaces of the margin do not count. Only the text after the following space can move down.
    const std::string word(68, 'w');
    start({"    " + word}, 0, 72);
    type("Q");
    EXPECT_EQ(host.boxLines(), (std::vector<std::string>{"    " + word + "Q"}));
    EXPECT_EQ(caretColumn(), 73);
    type(" R");
    EXPECT_EQ(host.boxLines(), (std::vector<std::string>{"    " + word + "Q", "    R"}));
    EXPECT_EQ(caretLine(), 1);
    EXPECT_EQ(caretColumn(), 5);
}

// A URL of 95 characters typed with the margin of 4, after some words and on a
// line of its own: it stays whole on a line of its own, what follows moves
// on, and no line holds only spaces.
TEST_F(TypingTest, AWordLongerThanTheLineIsNeverCut) {
    const std::string url = "http://example.org/" + std::string(76, 'u');
    ASSERT_EQ(url.size(), 95u);
    // In the second case the link leaves "see" behind, and the space between them becomes the
    // break. In the last, 70 letters and the margin make 74 columns, so that word is too long too
    // and also stands alone.
    struct Case {
        std::string typed;
        std::vector<std::string> lines;
    } cases[] = {
        {url + " ok", {"    " + url, "    ok"}},
        {"see " + url + " ok", {"    see", "    " + url, "    ok"}},
        {"see " + url, {"    see", "    " + url}},
        // Text typed on after the link in the same paragraph flows on.
        {"a " + url + " " + std::string(70, 'w') + " z",
         {"    a", "    " + url, "    " + std::string(70, 'w'), "    z"}},
    };
    for (const auto& c : cases) {
        start({""}, 0, 0);
        type(c.typed);
        EXPECT_EQ(host.boxLines(), c.lines) << c.typed;
        EXPECT_EQ(caretLine(), static_cast<int>(c.lines.size()) - 1) << c.typed;
    }
}

TEST(LineBreak, WhereALongLineBreaks) {
    // at is the column of the break, and replacesSpace tells whether the character there is a
    // space that the break uses up. When no break is possible, at equals the length of the line,
    // as with 4 + 20 = 24. In "    some words and more" the last space before column 12 is at 8.
    // Leading spaces are no place to break, and neither is a space that ends the line, which would
    // leave nothing to move down.
    struct Case {
        std::string line;
        int width;
        int at;
        bool replacesSpace;
    } cases[] = {
        {"    some words and more", 12, 8, true},             // the last space before 12
        {"    " + std::string(20, 'x'), 12, 24, false},       // a word from the margin on
        {std::string(20, 'x') + " tail", 12, 20, true},       // the first space after it
        {"    " + std::string(20, 'x') + " ", 12, 25, false}, // a space just typed
        {std::string(14, ' ') + "x", 12, 15, false},          // only spaces up to the width
        {"  a " + std::string(20, 'y'), 12, 3, true},         // a space after text counts
    };
    for (const auto& c : cases) {
        const auto b = compose::findLineBreak(c.line, c.width);
        EXPECT_EQ(b.at, c.at) << c.line;
        EXPECT_EQ(b.replacesSpace, c.replacesSpace) << c.line;
    }
}

TEST_F(TypingTest, ALineWithoutSpacesStaysWhole) {
    // With margin 0 the word starts in the first column, as it does here with margin 4 too;
    // neither setting may cut it.
    for (int margin : {4, 0}) {
        host.config().setByte(cfg::kLeftMargin, static_cast<std::uint8_t>(margin));
        start({std::string(72, 'a')}, 0, 72);
        type("b");
        EXPECT_EQ(host.boxLines(), (std::vector<std::string>{std::string(72, 'a') + "b"}))
            << "margin " << margin;
        EXPECT_EQ(caretColumn(), 73);
    }
}

TEST_F(TypingTest, ALongWordTypedAtTheStartKeepsEveryCharacter) {
    host.config().setByte(cfg::kLeftMargin, 0);
    start({""}, 0, 0);
    const std::string word(200, 'k');
    type(word);
    EXPECT_EQ(host.boxLines(), (std::vector<std::string>{word}));
}

TEST_F(TypingTest, TheFirstCharacterOfAnEmptyLineGetsTheLeftMargin) {
    start({"    text", ""}, 1, 0);
    type("h");
    EXPECT_EQ(host.boxLines()[1], "    h");
    // Four margin characters go in before the h, and the caret moves along with them to column 5.
    // The line is then no longer empty, so the i gets no second margin.
    EXPECT_EQ(caretColumn(), 5);
    type("i");
    EXPECT_EQ(host.boxLines()[1], "    hi");
}

TEST_F(TypingTest, ASpaceOrAZeroMarginGetsNoMargin) {
    start({""}, 0, 0);
    type(" ");
    EXPECT_EQ(host.boxLines()[0], " ");
    host.config().setByte(cfg::kLeftMargin, 0);
    start({""}, 0, 0);
    type("h");
    EXPECT_EQ(host.boxLines()[0], "h");
}

TEST_F(TypingTest, GuardedAndSwitchedOffLinesAreLeftAlone) {
    const std::string longLine = paragraphLine("wrap");
    // The replaced characters keep the line at 72, so each row would wrap if its condition did not
    // hold it back. In the third row the name has no second initial, and the space in the second
    // column of the line is matched instead.
    struct Case {
        const char* what;
        std::string line;
        std::function<void(FakeHost&)> setUp;
    } cases[] = {
        {"starts with the first initial", "J" + longLine.substr(1), [](FakeHost&) {}},
        {"second character is the second initial", " D" + longLine.substr(2), [](FakeHost&) {}},
        {"a name without space guards a space", longLine,
         [](FakeHost& h) { h.fields().from.set("SYSOP"); }},
        {"word wrap off", longLine, [](FakeHost& h) { h.config().setFlag(cfg::kWordWrap, false); }},
        {"busy", longLine, [](FakeHost& h) { h.session.busy = true; }},
    };
    for (const auto& c : cases) {
        // A new host for each row keeps a changed name, flag or busy state from deciding the next
        // one as well.
        FakeHost fresh;
        fresh.fields().from.set("JOHN DOE");
        c.setUp(fresh);
        fresh.box.setText(c.line);
        fresh.box.setSelection(72, 72);
        fresh.box.replaceSelection("X");
        compose::onTextChanged(fresh);
        EXPECT_EQ(fresh.box.lineCount(), 1) << c.what;
    }
}

TEST_F(TypingTest, NothingHappensWithoutAUserChangeOrWithASelection) {
    host.box.setText(paragraphLine("wrap") + "X"); // set by the program: not modified
    host.box.setSelection(73, 73);
    compose::onTextChanged(host);
    EXPECT_EQ(host.box.lineCount(), 1);
    // Marking the box as modified removes the first reason for doing nothing, so the second call
    // tests the selection alone.
    host.box.setModified(true);
    host.box.setSelection(70, 73);
    compose::onTextChanged(host);
    EXPECT_EQ(host.box.lineCount(), 1);
}

TEST_F(TypingTest, CheckWhileTypingHandsOverEachWordOnce) {
    host.config().setFlag(cfg::kCheckWhileTyping, true);
    start({"    hello"}, 0, 9);
    type(" world, ");
    // "world, " is looked up without its comma, the range keeping it.
    const int s = host.box.lineIndex(0);
    // The first space completes "hello" at 4 to 9. In "world, " the range runs from 10 to 16,
    // comma included but not the space, so it is one longer than the word handed over.
    ASSERT_EQ(host.checkedWords, (std::vector<FakeHost::CheckedWord>{{"hello", s + 4, s + 9},
                                                                     {"world", s + 10, s + 16}}));
    EXPECT_EQ(host.typing().lastTypedWord, "world");
    type("world ");
    EXPECT_EQ(host.checkedWords.size(), 2u); // the same word twice in a row
    type("a ");
    EXPECT_EQ(host.checkedWords.size(), 2u); // one letter is no word
    type("bike. ");
    ASSERT_EQ(host.checkedWords.size(), 3u);
    EXPECT_EQ(host.checkedWords[2].word, "bike");
}

TEST_F(TypingTest, CheckWhileTypingIsOffByDefault) {
    start({"    hello"}, 0, 9);
    type(" world ");
    EXPECT_TRUE(host.checkedWords.empty());
}

TEST(TypedWord, TheWordBeforeTheFinalSpace) {
    // The line must end in a space, and the word must have one before it, which is why "hello "
    // yields nothing. Punctuation is removed before the length is judged: "x." leaves one letter
    // and is rejected, while "it!" gives "it" with the range 4 to 7.
    struct Case {
        const char* line;
        const char* word; // nullptr: none
        int start, end;
    } cases[] = {
        {"    hello world ", "world", 10, 15},
        {"    hello world, ", "world", 10, 16},
        {"    hello world", nullptr, 0, 0},
        {"hello ", nullptr, 0, 0},
        {"    a ", nullptr, 0, 0},
        {"    x. ", nullptr, 0, 0},
        {"  ", nullptr, 0, 0},
        {"    it! ", "it", 4, 7},
    };
    for (const auto& c : cases) {
        auto w = compose::typedWord(c.line);
        if (!c.word) {
            EXPECT_FALSE(w) << '"' << c.line << '"';
            // A missing word has no fields to compare, so the row ends here before w is
            // dereferenced.
            continue;
        }
        ASSERT_TRUE(w) << '"' << c.line << '"';
        EXPECT_EQ(w->word, c.word);
        EXPECT_EQ(w->start, c.start);
        EXPECT_EQ(w->end, c.end);
    }
}

TEST(WordWrap, TheSelectionMovesWithTheText) {
    platform::MemoryEditBox box;
    std::string line =
        "    one two three four five six seven eight nine ten eleven twelve thirteen";
    box.setText(line);
    // The line has 75 characters and "thirteen" starts at 67, so the caret at 73 is six letters
    // into it. After the break it must again be six letters in, behind the new margin of 4.
    const int caret = static_cast<int>(line.size()) - 2; // inside "thirteen"
    box.setSelection(caret, caret);
    compose::wordWrap(box, 4, 72);
    ASSERT_EQ(box.lineCount(), 2);
    EXPECT_EQ(box.lineText(1), "    thirteen");
    EXPECT_EQ(box.selectionStart(), box.lineIndex(1) + 4 + 6);
    EXPECT_EQ(box.selectionEnd(), box.selectionStart());
}

} // namespace
} // namespace ks::test
