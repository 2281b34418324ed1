/*
 * Checks what the reply, new, edit and spellcheck commands leave in the edit box, the header
 * fields and the window, and which questions they ask. The command tests set up a FakeHost, call
 * the command as a plain function and compare the results exactly, blanks included. What a reply
 * quotes depends on the view: marked lines in the colour text view, the selection in the edit box
 * view, and the whole message after a Yes when there is neither. The fake Ui answers No unless a
 * test sets the answer before the command runs.
 */
#include <gtest/gtest.h>

#include "compose/quoting.h"
#include "compose_fixture.h"

namespace ks::test {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

// A std::string, so that it can stand among the expected box lines.
const std::string kRuler(compose::kQuoteBoxRuler);

// The prefix is made of the first letters of at most two words, the separator and a blank. A third
// word adds nothing, padding after a single word is not taken for a second one, and an empty name
// leaves just the separator and the blank.
TEST(QuotePrefix, InitialsAndSeparator) {
    struct Case {
        const char* from;
        char separator;
        const char* prefix;
    } cases[] = {
        {"JOHN SMITH", '>', "JS> "},
        {"SYSOP", '>', "S> "},
        {"SYSOP                    ", '>', "S> "}, // a padded header field
        {"JOHN SMITH               ", '|', "JS| "},
        {"Mary Ann Jones", '>', "MA> "},
        {"", '>', "> "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compose::quotePrefix(c.from, c.separator), c.prefix)
            << "from \"" << c.from << '"';
}

// GoogleTest builds a new fixture, and so a new host, for each test; no marks, text or answers
// carry over.
class ReplyTest : public ::testing::Test {
  protected:
    FakeHost host;

    void SetUp() override {
        host.fields().to.set("JOHN DOE                 ");
        host.fields().from.set("JOHN SMITH               ");
        host.fields().subject.set("Bikes                    ");
        // Each line names its own index, counted from 0, so the expected quotes can be read
        // straight off the marks.
        host.box.setText(joined({"Line 0", "Line 1", "Line 2", "Line 3", "Line 4", "Line 5",
                                 "Line 6", "Line 7", "Line 8", "Line 9", "Line 10"}));
    }
    // The index is not checked, so lines must stay within the 501 entries of marks.
    void mark(std::initializer_list<int> lines) {
        for (int l : lines)
            host.marks[static_cast<std::size_t>(l)] = true;
    }
};

TEST_F(ReplyTest, MarkedLinesAreQuotedWithGapsBetweenRuns) {
    mark({3, 4, 9});
    compose::replyCommand(host);
    EXPECT_EQ(host.boxLines(), (std::vector<std::string>{"", "JS> Line 3", "JS> Line 4", "",
                                                         "JS> Line 9", "", "    "}));
    EXPECT_TRUE(host.ui_.messages().empty());
    // The old From moves to To with its padding, while the new From is the configured user name
    // without any.
    EXPECT_EQ(host.fields().to.text(), "JOHN SMITH               ");
    EXPECT_EQ(host.fields().from.text(), "JOHN DOE");
    EXPECT_EQ(host.fields().subject.text(), "Bikes                    ");
    EXPECT_TRUE(host.started);
    EXPECT_FALSE(host.busy());
    EXPECT_EQ(host.headerRepaints, 1);
    // Marks left set would be quoted again by the next reply.
    EXPECT_EQ(std::count(host.marks.begin(), host.marks.end(), true), 0);
    // The caret stands behind the margin, so typing continues there.
    EXPECT_EQ(host.box.selectionStart(), host.box.length());
    EXPECT_TRUE(host.box.isVisible());
    EXPECT_TRUE(host.box.hasFocus());
}

TEST_F(ReplyTest, AQuoteFromLineZeroHasNoLeadingEmptyLine) {
    mark({0, 1});
    compose::replyCommand(host);
    EXPECT_EQ(host.boxLines(), (std::vector<std::string>{"JS> Line 0", "JS> Line 1", "", "    "}));
}

TEST_F(ReplyTest, MarksPastLine200AreIgnored) {
    host.box.setText(std::string(300, '\n'));
    // 201 is the first line past the limit. Both numbers fit in the view's marks, so the command
    // itself has to ignore them. It then acts as if nothing were marked and asks, and the fake's
    // No ends it.
    mark({201, 300});
    compose::replyCommand(host);
    ASSERT_EQ(host.ui_.messages().size(), 1u);
    EXPECT_EQ(host.ui_.messages()[0].text, compose::kQuoteAllQuestion);
    EXPECT_FALSE(host.started);
}

TEST_F(ReplyTest, WithoutMarksTheWholeMessageIsQuotedOnYes) {
    host.box.setText(joined({"", "First", "", "Second"}));
    host.ui_.setNextAnswer(Answer::Yes);
    compose::replyCommand(host);
    ASSERT_EQ(host.ui_.messages().size(), 1u);
    const auto& q = host.ui_.messages()[0];
    EXPECT_EQ(q.text,
              "Quote entire message including tags?\r\n\r\nYou should mark quote portion first!");
    EXPECT_EQ(q.icon, Icon::None);
    EXPECT_EQ(q.buttons, Buttons::YesNo);
    // Empty lines of the message get no prefix. Unlike a quote of marked lines, the margin line
    // follows the last quoted line directly.
    EXPECT_EQ(host.boxLines(),
              (std::vector<std::string>{"", "JS> First", "", "JS> Second", "    "}));
    EXPECT_TRUE(host.started);
}

TEST_F(ReplyTest, DecliningLeavesEverythingAsItWas) {
    const std::string before = host.box.text();
    compose::replyCommand(host); // the fake answers No
    EXPECT_EQ(host.box.text(), before);
    EXPECT_EQ(host.fields().to.text(), "JOHN DOE                 ");
    EXPECT_EQ(host.fields().from.text(), "JOHN SMITH               ");
    EXPECT_FALSE(host.started);
    EXPECT_FALSE(host.busy());
    EXPECT_EQ(host.headerRepaints, 0);
}

TEST_F(ReplyTest, SingleInitialForANameWithoutSpace) {
    host.fields().from.set("SYSOP                    ");
    mark({2});
    compose::replyCommand(host);
    // Index 0 is the empty line before the run, so the quote itself is at 1.
    EXPECT_EQ(host.boxLines()[1], "S> Line 2");
}

TEST_F(ReplyTest, QuoteBoxPutsUnprefixedRulersAroundTheQuote) {
    host.config().setFlag(cfg::kQuoteBox, true);
    mark({3, 4});
    compose::replyCommand(host);
    // The opening ruler comes before the run's empty line, and the closing one takes the place of
    // the empty line that otherwise parts the quote from the margin.
    EXPECT_EQ(host.boxLines(),
              (std::vector<std::string>{kRuler, "", "JS> Line 3", "JS> Line 4", kRuler, "    "}));
}

TEST_F(ReplyTest, EditBoxViewQuotesTheSelection) {
    host.config().setByte(cfg::kColourTextView, 0);
    mark({0}); // marks do not count in this view
    const int start = host.box.lineIndex(2);
    host.box.setSelection(start, host.box.lineIndex(3) + 6);
    compose::replyCommand(host);
    EXPECT_TRUE(host.ui_.messages().empty());
    EXPECT_EQ(host.boxLines(), (std::vector<std::string>{"JS> Line 2", "JS> Line 3", "", "    "}));
    EXPECT_TRUE(host.box.isVisible());
}

TEST_F(ReplyTest, EditBoxViewWithoutSelectionAsks) {
    host.config().setByte(cfg::kColourTextView, 0);
    mark({3});
    host.ui_.setNextAnswer(Answer::Yes);
    compose::replyCommand(host);
    ASSERT_EQ(host.ui_.messages().size(), 1u);
    EXPECT_EQ(host.boxLines().front(), "JS> Line 0");
    // All eleven lines are quoted, the marked one like the others, and the margin line makes
    // twelve.
    EXPECT_EQ(host.boxLines().size(), 12u);
}

TEST_F(ReplyTest, LeftMarginZeroEndsWithAnEmptyLine) {
    host.config().setByte(cfg::kLeftMargin, 0);
    mark({5});
    compose::replyCommand(host);
    // With a margin of 0 the last line is empty instead of four blanks; the "" before it is still
    // the gap after the quote.
    EXPECT_EQ(host.boxLines(), (std::vector<std::string>{"", "JS> Line 5", "", ""}));
}

class NewTest : public ReplyTest {};

// The message shown is no draft: New replaces it without a question.
TEST_F(NewTest, StartsAnEmptyMessageToAllOverTheMessageShown) {
    // Marks the old message as private, so that the blank status expected below shows that New
    // resets it.
    host.fields().status.set("*");
    compose::newCommand(host);
    EXPECT_TRUE(host.ui_.messages().empty());
    EXPECT_EQ(host.box.text(), "    ");
    // The caret is just behind the four blanks of the margin.
    EXPECT_EQ(host.box.selectionStart(), 4);
    EXPECT_EQ(host.fields().to.text(), "ALL                      ");
    EXPECT_EQ(host.fields().from.text(), "JOHN DOE");
    // A message of its own: nothing of the private message read before.
    EXPECT_EQ(host.fields().subject.text(), "");
    EXPECT_EQ(host.fields().status.text(), " ");
    EXPECT_TRUE(host.started);
    EXPECT_EQ(host.headerRepaints, 1);
    EXPECT_TRUE(host.box.isVisible());
    EXPECT_FALSE(host.busy());
}

// "Erase edit box?" only over text the user wrote and did not send: after
// Send, or over a New or Reply left as it was made, the keys typed next go
// into the new message and answer no question.
TEST_F(NewTest, AsksOnlyOverADraft) {
    // The steps in before run inside the loop, not while the table is built, so each case starts
    // from the reset made there.
    struct Case {
        const char* what;
        std::function<void()> before;
        bool asked;
    } cases[] = {
        {"a New not typed in", [&] { compose::newCommand(host); }, false},
        {"a Reply not typed in",
         [&] {
             mark({0});
             compose::replyCommand(host);
         },
         false},
        {"a typed New",
         [&] {
             compose::newCommand(host);
             // New left the caret behind the margin, so the words are inserted there and the box
             // holds "    Dear Bob".
             host.box.replaceSelection("Dear Bob");
         },
         true},
        {"a typed New sent",
         [&] {
             compose::newCommand(host);
             host.box.replaceSelection("Dear Bob");
             host.state.unsentDraft = false; // what Send leaves
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one host; without this reset, a draft from one case could bring up the
        // question in the next.
        host.state = {};
        host.box.setText("Line 0\r\nLine 1");
        c.before();
        // The Ui keeps the messages of earlier cases, so only those added from this index on are
        // compared.
        const std::size_t before = host.ui_.messages().size();
        compose::newCommand(host);
        EXPECT_EQ(host.ui_.messageTexts(before),
                  c.asked ? std::vector<std::string>{"\r\n\r\nErase edit box?"}
                          : std::vector<std::string>{});
        EXPECT_EQ(host.box.text(), c.asked ? "    Dear Bob" : "    ") << "No keeps the draft";
    }
}

TEST_F(NewTest, NoKeepsTheDraft) {
    compose::newCommand(host);
    host.box.replaceSelection("Dear Bob");
    // Changed after New has set it to ALL, to show that No keeps the header as well as the text.
    host.fields().to.set("BOB");
    const std::string before = host.box.text();
    host.ui_.setNextAnswer(Answer::No);
    compose::newCommand(host);
    // The first New ran over a message that was only shown and asked nothing, so the single
    // question comes from the second.
    ASSERT_EQ(host.ui_.messages().size(), 1u);
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Question);
    EXPECT_EQ(host.ui_.messages()[0].caption, "Kestrelon 2.10");
    EXPECT_EQ(host.box.text(), before);
    EXPECT_EQ(host.fields().to.text(), "BOB");
    host.ui_.setNextAnswer(Answer::Yes);
    compose::newCommand(host);
    EXPECT_EQ(host.box.text(), "    ");
}

TEST(ComposeCommands, EditIsNotWorkingYet) {
    FakeHost host;
    compose::editCommand(host);
    ASSERT_EQ(host.ui_.messages().size(), 1u);
    EXPECT_EQ(host.ui_.messages()[0].text, "Not working until v2.11");
    EXPECT_EQ(host.ui_.messages()[0].buttons, Buttons::Ok);
}

// Three checks run on one host, so counts and lists add up. An unchanged list after a later check
// means that this check added nothing.
TEST(ComposeCommands, SpellcheckReportsItsOutcome) {
    FakeHost host;
    compose::spellcheckCommand(host);
    EXPECT_EQ(host.spellChecks, 1);
    EXPECT_FALSE(host.box.isVisible()); // the painted view shows instead
    EXPECT_EQ(host.textRepaints, 1);
    ASSERT_EQ(host.messageTexts(), (std::vector<std::string>{"\r\n\r\nAll words correct!"}));
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Information);

    host.spellResult = compose::SpellResult::ErrorsFound;
    host.config().setByte(cfg::kColourTextView, 0);
    compose::spellcheckCommand(host);
    EXPECT_TRUE(host.box.isVisible());
    // Errors are signalled by the sound in slot 4 alone; the one message counted below is still
    // that of the first check.
    EXPECT_EQ(host.sounds, (std::vector<int>{4}));
    EXPECT_EQ(host.ui_.messages().size(), 1u);

    // The speller has told why it checked nothing: no success, no refusal.
    host.spellResult = compose::SpellResult::NoDictionary;
    compose::spellcheckCommand(host);
    EXPECT_EQ(host.sounds, (std::vector<int>{4}));
    EXPECT_EQ(host.ui_.messages().size(), 1u);
}

} // namespace
} // namespace ks::test
