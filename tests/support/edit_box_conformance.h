/*
 * Holds a typed GoogleTest suite that checks text, lines, selection and editing through the
 * platform::EditBox interface alone. GoogleTest builds a new fixture for each test, and with it a
 * new Maker, from which the test takes its box. Most tests set a text, then select or edit, and
 * read the result back through the queries. Positions and lines count from 0, a line break takes
 * two positions, and a selection's end is exclusive. A test has to be both defined and named in
 * the registration at the end before a program can instantiate the suite.
 */
#pragma once
// One suite for every EditBox: MemoryEditBox is the model, and the Qt box must
// answer the same. Instantiate with a maker type that owns a box (and anything
// it needs) and hands it out through box():
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Memory, EditBoxConformance, MemoryMaker);
//
// Include this header in one file per test program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/edit_box.h"

namespace ks::test {

// The base class depends on Maker, so the tests have to reach its members through this->.
template <class Maker> class EditBoxConformance : public ::testing::Test {
  protected:
    // Declared before box: members are initialised in this order, and box is bound to what this
    // maker hands out.
    Maker maker;
    platform::EditBox& box = maker.box();

    // Every position with its line, for a text.
    std::vector<int> linesOfEveryPosition() {
        std::vector<int> lines;
        // Runs up to and including length(), since the caret can stand after the last character:
        // 12 characters give 13 entries.
        for (int p = 0; p <= box.length(); ++p)
            lines.push_back(box.lineFromChar(p));
        return lines;
    }
};

// Has to precede the TYPED_TEST_P definitions, which add themselves to the suite declared here.
TYPED_TEST_SUITE_P(EditBoxConformance);

TYPED_TEST_P(EditBoxConformance, CrLfCountsAsTwoPositions) {
    auto& box = this->box;
    box.setText("ab\r\ncd");
    EXPECT_EQ(box.text(), "ab\r\ncd");
    EXPECT_EQ(box.length(), 6);
    EXPECT_EQ(box.lineCount(), 2);
    EXPECT_EQ(box.lineIndex(0), 0);
    EXPECT_EQ(box.lineIndex(1), 4);
    // -1 tells that there is no such line.
    EXPECT_EQ(box.lineIndex(2), -1);
    EXPECT_EQ(box.lineFromChar(3), 0);
    EXPECT_EQ(box.lineFromChar(4), 1);
    EXPECT_EQ(box.lineLength(0), 2);
    EXPECT_EQ(box.lineLength(1), 2);
    EXPECT_EQ(box.lineText(1), "cd");
}

TYPED_TEST_P(EditBoxConformance, EveryPositionFindsItsLine) {
    auto& box = this->box;
    box.setText("a\r\nbb\r\n\r\nccc");
    EXPECT_EQ(box.length(), 12);
    EXPECT_EQ(
        (std::vector<int>{box.lineIndex(0), box.lineIndex(1), box.lineIndex(2), box.lineIndex(3)}),
        (std::vector<int>{0, 3, 7, 9}));
    EXPECT_EQ(this->linesOfEveryPosition(),
              (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3}));
    // Positions outside the text go to the first or last line, unlike lineIndex, which answers -1
    // for a line out of range.
    EXPECT_EQ(box.lineFromChar(-3), 0);
    EXPECT_EQ(box.lineFromChar(100), 3);
}

TYPED_TEST_P(EditBoxConformance, EmptyBoxHasOneEmptyLine) {
    auto& box = this->box;
    // The first round sees the box as made; the two setText calls at the loop's end prepare the
    // second, in which a cleared box must answer the same.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new box" : "after setText(\"\")");
        EXPECT_EQ(box.text(), "");
        EXPECT_EQ(box.length(), 0);
        EXPECT_EQ(box.lineCount(), 1);
        EXPECT_EQ(box.lineIndex(0), 0);
        EXPECT_EQ(box.lineIndex(1), -1);
        EXPECT_EQ(box.lineLength(0), 0);
        EXPECT_EQ(box.lineText(0), "");
        EXPECT_EQ(box.lineFromChar(0), 0);
        box.setText("x");
        box.setText("");
    }
}

// In "a\r\r\nb" the first CR is a break of its own and the CR LF after it another, which makes
// three lines. A break at the very end opens an empty last line, so "\n\n" has three lines as
// well.
TYPED_TEST_P(EditBoxConformance, LineEndsOfAnyKindBecomeCrLf) {
    struct Case {
        const char* in;
        const char* text;
        int lines;
    };
    const Case cases[] = {
        {"a\nb", "a\r\nb", 2}, {"a\rb", "a\r\nb", 2},   {"a\r\r\nb", "a\r\n\r\nb", 3},
        {"a\r\n", "a\r\n", 2}, {"\n\n", "\r\n\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        this->box.setText(c.in);
        EXPECT_EQ(this->box.text(), c.text);
        EXPECT_EQ(this->box.lineCount(), c.lines);
    }
}

// CR and LF are left out because setText would rewrite them as pairs. The other 253 bytes must
// each take one position, so a box that read them as UTF-8 would fail.
TYPED_TEST_P(EditBoxConformance, EveryPcCharacterSurvives) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all += static_cast<char>(b);
    this->box.setText(all);
    EXPECT_EQ(this->box.text(), all);
    EXPECT_EQ(this->box.length(), static_cast<int>(all.size()));
    EXPECT_EQ(this->box.lineText(0), all);
}

TYPED_TEST_P(EditBoxConformance, SetSelectionClampsAndOrders) {
    struct Case {
        int start, end;
        int selStart, selEnd;
    };
    // The text has 6 positions, with CR at 2 and LF at 3. An end that falls between the two moves
    // back to 2, so no selection can split a line break.
    const Case cases[] = {
        {1, 2, 1, 2},    {4, 1, 1, 4}, // reversed
        {-5, 100, 0, 6},               // clamped to the text
        {2, -1, 2, 6},                 // end -1: to the end
        {3, 3, 2, 2},                  // between CR and LF: the line's end
        {1, 3, 1, 2},    {6, 6, 6, 6},
    };
    auto& box = this->box;
    box.setText("ab\r\ncd");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "setSelection(" << c.start << ", " << c.end << ")");
        box.setSelection(c.start, c.end);
        EXPECT_EQ(box.selectionStart(), c.selStart);
        EXPECT_EQ(box.selectionEnd(), c.selEnd);
    }
    box.setSelection(1, 5);
    // Two values of -1 are a case of their own: clamping the start as with -5 would select from 0
    // to 6.
    box.setSelection(-1, -1); // drops the selection, the caret stays at its end
    EXPECT_EQ(box.selectionStart(), 5);
    EXPECT_EQ(box.selectionEnd(), 5);
}

// The end is exclusive: 1 to 5 takes positions 1 to 4, which are b, CR, LF and c. An end at 4, a
// line's start, takes in the whole break before it.
TYPED_TEST_P(EditBoxConformance, SelectedTextAcrossLines) {
    auto& box = this->box;
    box.setText("ab\r\ncd\r\nef");
    box.setSelection(1, 5);
    EXPECT_EQ(box.selectedText(), "b\r\nc");
    box.setSelection(0, 4);
    EXPECT_EQ(box.selectedText(), "ab\r\n");
    box.setSelection(5, 9);
    EXPECT_EQ(box.selectedText(), "d\r\ne");
    box.setSelection(2, 2);
    EXPECT_EQ(box.selectedText(), "");
}

// The caret goes to the start plus the length of the text as stored. In the multi-line case the 6
// characters given become 7, as the lone LF turns into CR LF, so the caret lands at 1 + 7 = 8.
TYPED_TEST_P(EditBoxConformance, ReplaceSelectionLeavesCaretAfterInsert) {
    struct Case {
        const char* name;
        const char* text;
        int start, end;
        const char* insert;
        const char* result;
        int caret;
        int lines;
    };
    const Case cases[] = {
        {"middle", "hello world", 5, 6, "_", "hello_world", 6, 1},
        {"multi-line", "ab\r\ncd", 1, 5, "X\r\nY\nZ", "aX\r\nY\r\nZd", 8, 3},
        {"at end", "ab", 2, 2, "c", "abc", 3, 1},
        {"line break at a line start", "ab\r\ncd", 4, 4, "\r\n", "ab\r\n\r\ncd", 6, 3},
        {"joins two lines", "ab\r\ncd", 2, 4, "", "abcd", 2, 1},
        {"into empty box", "", 0, 0, "one\r\ntwo", "one\r\ntwo", 8, 2},
    };
    auto& box = this->box;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets text and selection anew, so no case depends on the one before.
        box.setText(c.text);
        box.setSelection(c.start, c.end);
        box.replaceSelection(c.insert);
        EXPECT_EQ(box.text(), c.result);
        EXPECT_EQ(box.selectionStart(), c.caret);
        EXPECT_EQ(box.selectionEnd(), c.caret);
        EXPECT_EQ(box.lineCount(), c.lines);
        EXPECT_EQ(box.length(), static_cast<int>(std::string(c.result).size()));
    }
}

// The flag tells of edits: replaceSelection raises it, while setText counts as loading and clears
// it.
TYPED_TEST_P(EditBoxConformance, ModifiedFlag) {
    auto& box = this->box;
    box.setText("abc");
    EXPECT_FALSE(box.modified());
    box.setSelection(3, 3);
    box.replaceSelection("d");
    EXPECT_TRUE(box.modified());
    box.setModified(false);
    EXPECT_FALSE(box.modified());
    // Raised by hand first, so that the false below can only come from setText.
    box.setModified(true);
    box.setText("new");
    EXPECT_FALSE(box.modified());
}

TYPED_TEST_P(EditBoxConformance, ShowAndHide) {
    auto& box = this->box;
    // Hidden first, because the suite doesn't lay down whether a new box is visible.
    box.hide();
    EXPECT_FALSE(box.isVisible());
    box.show();
    EXPECT_TRUE(box.isVisible());
}

TYPED_TEST_P(EditBoxConformance, LineTextAndOutOfRangeLines) {
    auto& box = this->box;
    box.setText("one\r\n\r\nthree");
    EXPECT_EQ(box.lineCount(), 3);
    EXPECT_EQ(box.lineText(0), "one");
    EXPECT_EQ(box.lineText(1), "");
    EXPECT_EQ(box.lineText(2), "three");
    EXPECT_EQ(box.lineLength(2), 5);
    // Line numbers out of range are allowed and give an empty text and length 0; only lineIndex
    // answers with -1.
    EXPECT_EQ(box.lineText(3), "");
    EXPECT_EQ(box.lineText(-1), "");
    EXPECT_EQ(box.lineLength(-1), 0);
    EXPECT_EQ(box.lineLength(3), 0);
    EXPECT_EQ(box.lineIndex(-1), -1);
}

TYPED_TEST_P(EditBoxConformance, CutCopyPasteRoundTrip) {
    auto& box = this->box;
    box.setText("hello world");
    box.setSelection(0, 6);
    box.copy();
    EXPECT_EQ(box.text(), "hello world");
    // Copying leaves the flag down, so the true after the paste is the paste's doing.
    EXPECT_FALSE(box.modified());
    box.setSelection(11, 11);
    box.paste();
    EXPECT_EQ(box.text(), "hello worldhello ");
    // The caret ends after the pasted text: 11 + 6 = 17.
    EXPECT_EQ(box.selectionEnd(), 17);
    EXPECT_TRUE(box.modified());

    // Clears the flag that the paste raised, so the check after cut() tests the cut itself.
    box.setText("ab\r\ncd\r\nef");
    box.setSelection(2, 8); // "\r\ncd\r\n"
    box.cut();
    EXPECT_EQ(box.text(), "abef");
    EXPECT_EQ(box.lineCount(), 1);
    EXPECT_TRUE(box.modified());
    box.setSelection(4, 4);
    box.paste();
    // The cut text replaced the earlier "hello " in the clipboard, breaks included. Pasted at 4,
    // its 6 characters put the caret at 10, on an empty third line.
    EXPECT_EQ(box.text(), "abef\r\ncd\r\n");
    EXPECT_EQ(box.lineCount(), 3);
    EXPECT_EQ(box.selectionStart(), 10);
}

// Each new test must be added to this list; GoogleTest reports an error if the list and the
// defined tests differ.
REGISTER_TYPED_TEST_SUITE_P(EditBoxConformance, CrLfCountsAsTwoPositions, EveryPositionFindsItsLine,
                            EmptyBoxHasOneEmptyLine, LineEndsOfAnyKindBecomeCrLf,
                            EveryPcCharacterSurvives, SetSelectionClampsAndOrders,
                            SelectedTextAcrossLines, ReplaceSelectionLeavesCaretAfterInsert,
                            ModifiedFlag, ShowAndHide, LineTextAndOutOfRangeLines,
                            CutCopyPasteRoundTrip);

} // namespace ks::test
