/*
 * Checks the spelling code from the bottom up: stems, word list parsing, dictionary lookup and
 * storage, the spell dialog, and the checker that walks the message box. A word goes from the box
 * to the checker, is looked up in the dictionary by its stem and, when unknown, opens the dialog,
 * which may change the box, the dictionary file or the abort flag. The fixture wires these parts
 * to one fake host, so the dialog and the checker see the same selection, current word and flag.
 * Tests either let the checker open dialogs through a registered handler or open one directly.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "compose/spell_dialog.h"
#include "compose/spelling.h"
#include "compose_fixture.h"
#include "core/text.h"
#include "platform/recording_canvas.h"

namespace ks::test {
namespace {

using compose::Dictionary;
using compose::SpellChecker;
using compose::stemOf;
using platform::Icon;
namespace spell = compose::spell;

// A stem is a prefix to search with, not a proper word, so it may look odd: SINGS ends as S and
// RUNNING as RUN. It comes back in upper case, and it may be empty, as for ATION, so callers have
// to cope with very short stems.
TEST(StemTest, SuffixRulesInTheirOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"WORKERS", "WORK"}, {"quickly", "QUICK"}, {"QUALITY", "QUAL"},
        {"FLIES", "FL"},     {"STATION", "ST"},    {"JOHN'S", "JOH"},
        {"ZING", "Z"},       {"HOUSED", "HOUS"},   {"HOUSES", "HOUS"},
        {"HOUSE", "HOUSE"},  {"DON'T", "DON'T"},   {"'tis'", "TI"},
        {"BIG", "BI"},       {"GO", "GO"},         {"NG", "NG"},
        {"ATION", ""},       {"IES", ""},          {"S", ""},
        {"''", ""},          {"CITY", "C"},        {"BOYS'", "BO"},
        {"SINGS", "S"},      {"TREES", "TRE"},     {"RUNNING", "RUN"},
    };
    for (const auto& [word, stem] : cases)
        EXPECT_EQ(stemOf(word), stem) << word;
}

TEST(WordListTest, TakesOnlyLinesOfWordCharacters) {
    // Both kinds of line end occur, and the last line has none. The digit, the non-ASCII letter,
    // the hyphen and the line of 256 letters each cost a line its place, while the space after
    // "cafe" is merely trimmed.
    const std::string file =
        "apple\r\nBob's\n\n3rd\nnaïve\ncafe \nfoo-bar\n" + std::string(256, 'a') + "\nlast";
    EXPECT_EQ(compose::wordListWords(file),
              (std::vector<std::string>{"apple", "Bob's", "cafe", "last"}));
}

// The members are declared in the order they depend on each other: the checker is built from the
// host, display, dictionary and current word, so it has to come after them.
class SpellingTest : public ::testing::Test {
  protected:
    FakeHost host;
    display::DisplayState display;
    // Shared by reference: the checker leaves the word under check here, and the dialog callback
    // set in SetUp opens the dialog with it.
    std::string currentWord;
    Dictionary dictionary{host.session.lists.dictionary, host.dir()};
    SpellChecker checker{host.session, host.view, display, dictionary, currentWord};
    // The words and selections the dialog was opened with.
    std::vector<std::string> dialogWords, dialogSelections;

    // Connects the checker to the real spell dialog. The dialog's result is dropped, so the only
    // way an Abort gets back to the checker is the shared abort flag.
    void SetUp() override {
        checker.setDialog([this] {
            (void)compose::runSpellDialog(host.session, dictionary, currentWord, checker.abort);
        });
    }
    // Writes the list as KS.SPL and loads it. Tests that never call this start without a
    // dictionary file. A failed ASSERT here leaves just this helper, not the test that called it.
    void words(const std::vector<std::string>& list) {
        host.writeLines("KS.SPL", list);
        ASSERT_TRUE(dictionary.load(host.session));
    }
    // Each spell dialog records its word and the box's selection, then is
    // driven by `then` (OK when none).
    void onSpellDialog(std::function<int(FakeDialogHost&)> then = {}) {
        // The handler outlives this call, so it takes `then` by value. Word and selection are
        // recorded before `then` runs, because Use replaces the selected text.
        host.ui_.onDialog("SPELL", [this, then](FakeDialogHost& d, platform::DialogLogic&) {
            dialogWords.push_back(d.text(spell::kWord));
            dialogSelections.push_back(host.box.selectedText());
            if (then) return then(d);
            d.press(platform::kOkId);
            return platform::kOkId;
        });
    }
    // The spell dialog for a word, open for the test to drive.
    std::vector<std::unique_ptr<compose::SpellDialog>> logics;
    // Kept after logics so that the dialogs go first, as each is built on its logic. Holding
    // pointers lets a test keep the reference to one dialog while it opens more; growing the
    // vectors does not move the objects.
    std::vector<std::unique_ptr<FakeDialogHost>> dialogs;
    // Opens the dialog without the checker and without the registered handler, so nothing is added
    // to dialogWords or dialogSelections.
    FakeDialogHost& openDialog(const std::string& word) {
        logics.push_back(
            std::make_unique<compose::SpellDialog>(host.session, dictionary, word, checker.abort));
        dialogs.push_back(
            std::make_unique<FakeDialogHost>(compose::spellDialog().dialog, *logics.back()));
        dialogs.back()->init();
        return *dialogs.back();
    }
    std::vector<std::string> suggestions(FakeDialogHost& d) {
        return d.list(spell::kSuggestions).items();
    }
};

TEST_F(SpellingTest, LoadSortsIgnoringCaseAndKeepsEmptyLines) {
    words({"pear", "Apple", "", "banana", "APPLE"});
    EXPECT_EQ(dictionary.list().items(),
              (std::vector<std::string>{"", "Apple", "APPLE", "banana", "pear"}));
    // The empty line counts as an entry as well.
    EXPECT_EQ(dictionary.loadedCount(), 5);
}

TEST_F(SpellingTest, MissingDictionaryIsReportedAtEveryCheck) {
    EXPECT_FALSE(checker.checkWord("ab", 0, 2)); // the stem is too short to look up
    host.box.setText("house house");
    onSpellDialog();
    EXPECT_TRUE(checker.run());
    // One message belongs to the direct check, made although "ab" is too short to look up. The
    // other four come from the run: two words, each of which also opens a dialog.
    EXPECT_EQ(
        host.messageTexts(),
        (std::vector<std::string>{"KS.SPL not found!", "KS.SPL not found!", "KS.SPL not found!",
                                  "KS.SPL not found!", "KS.SPL not found!"}));
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Stop);
    EXPECT_EQ(dialogWords, (std::vector<std::string>{"house", "house"}));
    EXPECT_FALSE(host.exists("KS.SPL")); // no file is made
}

TEST_F(SpellingTest, HousesAloneAcceptsItsForms) {
    words({"HOUSES"});
    // HOUSE is itself the beginning of HOUSES, while "houses" and "Housed" are cut to HOUS, which
    // also begins it. ZING and "ab" pass because their stems are too short to judge.
    for (const char* w : {"HOUSE", "houses", "Housed", "ZING", "ab", "'house'"})
        EXPECT_TRUE(dictionary.accepts(w)) << w;
    // HOUSEBOAT is longer than the entry, so no entry begins with it; the match does not work the
    // other way round.
    for (const char* w : {"HOSE", "HOUSEBOAT", "XQZTRV"})
        EXPECT_FALSE(dictionary.accepts(w)) << w;
}

// The search start picks where the scan begins, never the answer: against
// a scan that starts there and wraps round, entry by entry.
TEST_F(SpellingTest, LookupFindsWhatTheWrappingScanFinds) {
    words({"ABLE", "able", "ACORN", "BAKE", "BAKER", "CAT", "cattle", "DOG", "", "ZEBRA", "zoo"});
    const auto& list = dictionary.list();
    // A plain reference search to compare against. A start outside the list counts as 0, and the
    // index returned is the first match met going round, which is not always the lowest one.
    auto scan = [&](std::string_view prefix, int start) {
        const int n = list.count();
        if (start < 0 || start >= n) start = 0;
        for (int k = 0; k < n; ++k)
            if (core::startsWithIgnoreCase(list.get((start + k) % n), prefix))
                return (start + k) % n;
        return core::StringList::kNone;
    };
    for (const char* prefix :
         {"AB", "ab", "BAK", "BAKER", "CAT", "cattle", "Z", "ZOO", "Q", "DOGS", "", "A"})
        for (int start = -1; start <= list.count(); ++start)
            EXPECT_EQ(dictionary.findFrom(prefix, start), scan(prefix, start))
                << prefix << " from " << start;
    // (11 div 26) is 0: every stem starts at the top; with 52 entries Z starts at 50.
    EXPECT_EQ(dictionary.searchStart("ZEBRA"), 0);
    // Only the number of entries matters to the search start, so they may all be the same word.
    std::vector<std::string> many(52, "WORD");
    dictionary.assign(many);
    EXPECT_EQ(dictionary.searchStart("ZEBRA"), 50);
    // With 52 entries each letter gets 52 div 26 = 2 places; B is one letter after A, so it starts
    // at 1 * 2 = 2.
    EXPECT_EQ(dictionary.searchStart("BAKE"), 2);
}

TEST_F(SpellingTest, SuggestionsStartAtTheLongestPrefixFound) {
    words({"HOT", "HOUND", "HOUR", "HOUSE", "HOUSES", "HOUSING", "HOVEL", "HOW", "HOWL", "HUB",
           "HUG", "HUM"});
    // HOUSSE: k = 4, HOUS is found at HOUSE; nine entries from there.
    auto& d = openDialog("HOUSSE");
    // HOUSE is entry 3 of 12, so the nine suggestions reach exactly to the end of the list.
    EXPECT_EQ(suggestions(d), (std::vector<std::string>{"HOUSE", "HOUSES", "HOUSING", "HOVEL",
                                                        "HOW", "HOWL", "HUB", "HUG", "HUM"}));
    EXPECT_EQ(d.list(spell::kSuggestions).selected(), 0);
    EXPECT_EQ(d.text(spell::kWord), "HOUSSE");
    EXPECT_EQ(d.text(spell::kWordCount), "12");
    // HUZZ: k = 3, no HUZ; HU is found near the end, so fewer than nine.
    auto& end = openDialog("HUZZ");
    EXPECT_EQ(suggestions(end), (std::vector<std::string>{"HUB", "HUG", "HUM"}));
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(SpellingTest, NoWorthyMatchPlaysTheSpellSound) {
    words({"HOUSES"});
    auto& d = openDialog("XQZTRV");
    EXPECT_EQ(suggestions(d), (std::vector<std::string>{"no worthy match"}));
    EXPECT_EQ(host.sounds, (std::vector<int>{8}));
    auto& one = openDialog("H"); // a word of one character: no prefix of 2
    EXPECT_EQ(suggestions(one), (std::vector<std::string>{"no worthy match"}));
    // An empty word is no failed search: the list stays empty and no sound is played, which is why
    // the count below is still 2.
    auto& empty = openDialog("");
    EXPECT_TRUE(suggestions(empty).empty());
    EXPECT_EQ(host.sounds.size(), 2u);
}

TEST_F(SpellingTest, AddStoresTheWordUpperCaseAndWritesTheFile) {
    words({"HOUSES", "apple"});
    auto& d = openDialog("garden");
    d.press(spell::kAdd);
    EXPECT_TRUE(d.ended());
    // The whole list is written back in sorted order, so apple now comes first, though the file
    // had it last. Entries that were there keep their case.
    EXPECT_EQ(host.read("KS.SPL"), "apple\r\nGARDEN\r\nHOUSES\r\n");
    auto& list = d.list(spell::kSuggestions);
    EXPECT_EQ(list.get(list.selected()), "GARDEN");
    EXPECT_TRUE(host.ui_.messages().empty());
}

TEST_F(SpellingTest, AddRefusals) {
    words({"HOUSES"});
    auto& d = openDialog("HOUSE");
    // HOUSE is refused although just HOUSES is listed, since the test is whether the dictionary
    // already accepts the word.
    d.press(spell::kAdd);
    d.type(spell::kWord, "");
    d.press(spell::kAdd);
    EXPECT_EQ(host.messageTexts(),
              (std::vector<std::string>{"HOUSE is already in the dictionary!", "Nothing to add!"}));
    EXPECT_EQ(host.ui_.messages()[0].buttons, platform::Buttons::Ok);
    // A refused Add leaves the dialog open for another try, whereas a successful one closes it.
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(host.read("KS.SPL"), "HOUSES\r\n"); // as written by the test
    // Only the first 24 characters are taken.
    d.type(spell::kWord, std::string(30, 'q'));
    d.press(spell::kAdd);
    EXPECT_EQ(host.read("KS.SPL"), "HOUSES\r\n" + std::string(24, 'Q') + "\r\n");
}

TEST_F(SpellingTest, EraseDeletesTheFirstEntryThatBeginsWithTheWord) {
    words({"APPLE", "HOUSES", "HOUSEBOAT"});
    auto& d = openDialog("house");
    // The match is by beginning, not by whole word: "house" fits both HOUSEBOAT and HOUSES, and
    // the one that sorts first is deleted. The file is written at once, without waiting for OK.
    d.press(spell::kErase);
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(host.read("KS.SPL"), "APPLE\r\nHOUSES\r\n"); // HOUSEBOAT sorts first
    EXPECT_EQ(d.text(spell::kWordCount), "2");
    d.type(spell::kWord, "pear");
    d.press(spell::kErase);
    d.type(spell::kWord, "");
    d.press(spell::kErase);
    EXPECT_EQ(host.messageTexts(),
              (std::vector<std::string>{"Not found in dictionary!", "Nothing to delete!"}));
    EXPECT_EQ(host.read("KS.SPL"), "APPLE\r\nHOUSES\r\n");
}

TEST_F(SpellingTest, FailedWriteIsReportedAndTheFileKept) {
    words({"HOUSES"});
    auto& d = openDialog("garden");
    // Makes the first write of a save fail. The setting lives outside the fixture, so it is put
    // back to 0 before any ASSERT can end the test; otherwise it could reach into later tests.
    core::failNthSaveWrite(1);
    d.press(spell::kAdd);
    core::failNthSaveWrite(0);
    ASSERT_EQ(host.ui_.messages().size(), 1u);
    EXPECT_NE(host.ui_.messages()[0].text.find("KS.SPL"), std::string::npos);
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Stop);
    // The old file has to survive a failed save whole, not cut short or emptied.
    EXPECT_EQ(host.read("KS.SPL"), "HOUSES\r\n");
}

TEST_F(SpellingTest, OkTakesTheTypingOptionAndAbortSetsTheFlag) {
    words({"HOUSES"});
    auto& d = openDialog("HOUSE");
    EXPECT_FALSE(d.checked(spell::kCheckWhileTyping));
    EXPECT_FALSE(d.enabled(spell::kCheckWhenSending));
    d.press(spell::kCheckWhileTyping);
    d.press(platform::kOkId);
    EXPECT_TRUE(host.config().flag(model::cfg::kCheckWhileTyping));
    EXPECT_FALSE(checker.abort);
    // Abort is written through the reference to the checker's own flag that openDialog passes on;
    // OK, just before, left it false.
    openDialog("HOUSE").press(spell::kAbort);
    EXPECT_TRUE(checker.abort);
    EXPECT_EQ(dialogs.back()->result(), spell::kAbort);
}

TEST_F(SpellingTest, UseReplacesTheSelectionByTheSuggestionInLowerCase) {
    words({"Cat", "HOUSES", "HOUSING"});
    host.box.setText("My Housr is big.");
    // Positions 3 to 8 cover the five letters of "Housr", the end being one past the last letter.
    host.box.setSelection(3, 8);
    auto& d = openDialog("Housr"); // HOU: HOUSES, HOUSING
    d.choose(spell::kSuggestions, 0);
    d.press(spell::kUse);
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(host.box.text(), "My houses is big.");
    // Nothing selected: the message, and the dialog closes all the same.
    auto& again = openDialog("HOUSES");
    // The replacement above left nothing selected, so this Use finds no text to replace.
    again.press(spell::kUse);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"No text selected."}));
    EXPECT_TRUE(again.ended());
    EXPECT_EQ(host.box.text(), "My houses is big.");
}

// The text mixes words to skip ("on", "a", "2ND"), punctuation, a line break and an apostrophe
// within a word. The unknown words lie on different lines, so positions must count the line end
// too.
TEST_F(SpellingTest, RunChecksEveryWordOfMoreThanTwoLetters) {
    words({"THE", "CAT", "SAT", "MAT", "DON'T"});
    host.box.setText("The 2ND cat, Qzx\r\nsat on; a zzyzx mat don't");
    onSpellDialog();
    EXPECT_TRUE(checker.run());
    EXPECT_EQ(dialogWords, (std::vector<std::string>{"Qzx", "zzyzx"}));
    // Equal lists mean that each range covered its word exactly, without the comma or the line end
    // next to it.
    EXPECT_EQ(dialogSelections, dialogWords); // each word's range was selected
    EXPECT_EQ(currentWord, "don't");
    // The caret ends after the last word found.
    EXPECT_EQ(host.box.selectionStart(), host.box.length());
    EXPECT_EQ(host.box.selectionEnd(), host.box.length());
    EXPECT_FALSE(host.busy());
    EXPECT_EQ(host.textRepaints, 2); // the view shown again after each dialog
}

TEST_F(SpellingTest, AllWordsKnown) {
    words({"THE", "CAT"});
    host.box.setText("the cat");
    onSpellDialog();
    // False means that no word was in doubt; the runs that opened a dialog return true.
    EXPECT_FALSE(checker.run());
    EXPECT_TRUE(dialogWords.empty());
}

TEST_F(SpellingTest, AbortStopsAfterTheCurrentWord) {
    words({"CAT"});
    host.box.setText("cat Qzx Zyx\r\nWvq");
    onSpellDialog([](FakeDialogHost& d) {
        d.press(spell::kAbort);
        return spell::kAbort;
    });
    EXPECT_TRUE(checker.run());
    EXPECT_EQ(dialogWords, (std::vector<std::string>{"Qzx"}));
    // "cat " takes positions 0 to 3 and Qzx 4 to 6, so its end is 7. The caret stays there instead
    // of going to the end of the text, and neither Zyx nor the next line is checked.
    EXPECT_EQ(host.box.selectionStart(), 7); // the end of Qzx
    EXPECT_EQ(host.box.selectionEnd(), 7);
}

// "houses" is one letter longer than "hosue", so Qzx moves from position 6 to 7. Positions noted
// before the change would select " Qz" instead.
TEST_F(SpellingTest, UseDuringTheRunKeepsTheRestOfTheLineInPlace) {
    words({"HOUSES", "DOG"});
    host.box.setText("hosue Qzx dog\r\nhosue");
    onSpellDialog([](FakeDialogHost& d) {
        if (d.text(spell::kWord) == "hosue") {
            d.press(spell::kUse); // HOUSES, the first suggestion
            return spell::kUse;
        }
        d.press(platform::kOkId);
        return platform::kOkId;
    });
    (void)checker.run();
    EXPECT_EQ(dialogSelections, (std::vector<std::string>{"hosue", "Qzx", "hosue"}));
    EXPECT_EQ(host.box.text(), "houses Qzx dog\r\nhouses");
    EXPECT_EQ(host.box.selectionStart(), host.box.length());
}

TEST_F(SpellingTest, ColourTextViewInvertsTheWordsCellsWhileItIsChecked) {
    words({"CAT"});
    host.config().setByte(model::cfg::kColourTextView, 1);
    display.topLine = 1;
    host.box.setText("line zero\r\n  a cat Qzx");
    // Taken while the dialog is open, because the highlight exists just for that time and is gone
    // once the word is done.
    std::optional<platform::Rect> during;
    onSpellDialog([&](FakeDialogHost& d) {
        during = checker.highlight();
        d.press(platform::kOkId);
        return platform::kOkId;
    });
    (void)checker.run();
    // Qzx: column 8 of line 1, the first row painted.
    ASSERT_TRUE(during);
    EXPECT_EQ(*during, (platform::Rect{3 + 8 * 8, 61, 24, 12}));
    EXPECT_FALSE(checker.highlight());
    platform::RecordingCanvas canvas;
    checker.paintHighlight(canvas);
    EXPECT_TRUE(canvas.calls().empty());
}

TEST_F(SpellingTest, HighlightIsPaintedInverted) {
    words({"CAT"});
    host.config().setByte(model::cfg::kColourTextView, 1);
    host.box.setText("Qzx");
    platform::RecordingCanvas canvas;
    onSpellDialog([&](FakeDialogHost& d) {
        // Painting happens inside the handler, as after the run there is nothing left to paint.
        checker.paintHighlight(canvas);
        d.press(platform::kOkId);
        return platform::kOkId;
    });
    (void)checker.run();
    ASSERT_EQ(canvas.calls().size(), 1u);
    const auto& call = canvas.calls()[0];
    EXPECT_EQ(call.kind, platform::DrawCall::Kind::Invert);
    // Column 0 of row 0, so just the margin of 3 is left in the horizontal position.
    EXPECT_EQ((platform::Rect{call.x, call.y, call.w, call.h}), (platform::Rect{3, 61, 24, 12}));
}

TEST_F(SpellingTest, TypedWordLeavesTheCaretBehindTheSpace) {
    words({"HOUSES"});
    host.box.setText("    my hosue ");
    // The text is 13 characters long: "hosue" at 7 to 11, then the space just typed at 12, with
    // the caret behind it.
    host.box.setSelection(13, 13);
    onSpellDialog([](FakeDialogHost& d) {
        d.press(spell::kUse);
        return spell::kUse;
    });
    currentWord = "hosue"; // the typing handler's last typed word is the current word
    checker.checkTypedWord("hosue", 7, 12);
    EXPECT_EQ(dialogSelections, (std::vector<std::string>{"hosue"}));
    EXPECT_EQ(host.box.text(), "    my houses ");
    // The word grew by one letter, so the caret moves from 13 to 14 and typing goes on behind the
    // space.
    EXPECT_EQ(host.box.selectionStart(), 14);
    EXPECT_EQ(host.box.selectionEnd(), 14);
    // A known word opens nothing and leaves the caret alone.
    checker.checkTypedWord("houses", 7, 13);
    EXPECT_EQ(dialogWords.size(), 1u);
}

TEST_F(SpellingTest, ImportMergesAWordListIntoTheDictionary) {
    words({"HOUSES", "apple"});
    // Two of the seven lines are new: Zebra and the first banana. Both apples match an entry when
    // case is ignored, the second banana repeats the first, and "3rd" and "café" are not made of
    // word characters.
    host.write("words.txt", "Zebra\napple\nAPPLE\nbanana\n3rd\ncafé\nbanana\n");
    auto& d = openDialog("");
    host.ui_.setNextOpenFile(host.file("words.txt"));
    d.press(spell::kImport);
    // Imported words keep their case, unlike a word stored with Add.
    EXPECT_EQ(host.read("KS.SPL"), "apple\r\nbanana\r\nHOUSES\r\nZebra\r\n");
    EXPECT_EQ(d.text(spell::kWordCount), "4");
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"\r\n2 words added to KS.SPL."}));
    EXPECT_EQ(dictionary.loadedCount(), 4);
    // Cancelled: nothing happens; a file without words is refused.
    d.press(spell::kImport);
    host.write("numbers.txt", "1\n2\n");
    host.ui_.setNextOpenFile(host.file("numbers.txt"));
    d.press(spell::kImport);
    EXPECT_EQ(host.ui_.messages().back().icon, Icon::Exclamation);
    EXPECT_EQ(host.read("KS.SPL"), "apple\r\nbanana\r\nHOUSES\r\nZebra\r\n");
}

TEST_F(SpellingTest, ImportWithoutADictionaryMakesOne) {
    auto& d = openDialog("");
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"KS.SPL not found!"}));
    host.write("words.txt", "the\ncat\n");
    host.ui_.setNextOpenFile(host.file("words.txt"));
    d.press(spell::kImport);
    EXPECT_EQ(host.read("KS.SPL"), "cat\r\nthe\r\n");
    const auto& asked = host.ui_.fileDialogs();
    ASSERT_EQ(asked.size(), 1u);
    // The prompt depends on the machine that runs the test, so both outcomes are allowed for.
    if (core::fileExists(compose::kSystemWordList))
        EXPECT_EQ(asked[0].prompt, compose::kSystemWordList);
    else
        EXPECT_EQ(asked[0].prompt, core::joinPath(host.dir(), "*.*"));
}

// A new home: no KS.SPL, but the system's word list is there.
TEST_F(SpellingTest, WithoutADictionaryTheSystemWordListIsOffered) {
    host.write("words", "the\nThe\ncat\nhouses\n3rd\nnaïve\n");
    // Points the offer at the test's own list, so the result does not depend on the machine.
    host.session.services.desktop.wordList = host.file("words");
    host.ui_.setNextAnswer(platform::Answer::Yes);
    EXPECT_TRUE(dictionary.load(host.session));
    ASSERT_EQ(host.ui_.messages().size(), 1u);
    EXPECT_EQ(host.ui_.messages()[0].text,
              "No dictionary yet. Make one from the system word list (3 words)?");
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Question);
    EXPECT_EQ(host.ui_.messages()[0].buttons, platform::Buttons::YesNo);
    // Three words out of six lines: "The" repeats "the" when case is ignored, and "3rd" and
    // "naïve" are refused. The file made is sorted like any other save.
    EXPECT_EQ(host.read("KS.SPL"), "cat\r\nhouses\r\nthe\r\n");
    EXPECT_EQ(dictionary.loadedCount(), 3);
    EXPECT_TRUE(dictionary.accepts("HOUSED"));
}

TEST_F(SpellingTest, TheOfferDeclinedIsMadeOnceThenTheFileIsMissingAsEver) {
    host.write("words", "the\ncat\n");
    host.session.services.desktop.wordList = host.file("words");
    host.ui_.setNextAnswer(platform::Answer::No);
    EXPECT_FALSE(dictionary.load(host.session));
    // The first load answered the offer with No and gave no other message. This second one must
    // not ask again and reports the missing file instead.
    EXPECT_FALSE(dictionary.load(host.session));
    EXPECT_EQ(host.messageTexts(),
              (std::vector<std::string>{
                  "No dictionary yet. Make one from the system word list (2 words)?",
                  "KS.SPL not found!"}));
    EXPECT_FALSE(host.exists("KS.SPL"));
    // A word list that is missing or holds no words is not offered.
    Dictionary other{host.session.lists.dictionary, host.dir()};
    host.session.services.desktop.wordList = host.file("gone");
    EXPECT_FALSE(other.load(host.session));
    EXPECT_EQ(host.messageTexts().back(), "KS.SPL not found!");
}

TEST_F(SpellingTest, NearestWordsByEditDistance) {
    words({"RECEIVE", "receive", "RECEIVED", "RELIEVE", "RECIPE", "deceive", "CAT", "COT", "CART",
           "ACT", "", "HOUSES"});
    struct Case {
        const char* word;
        std::vector<std::string> nearest;
    };
    // The distance counts added, dropped, changed and swapped letters. "recieve" is 1 from RECEIVE
    // (a swap) and from RELIEVE (C to L), and 2 from "deceive" (a swap and R to D). "cat" reaches
    // ACT by one swap, but "cta" needs two steps to it.
    const Case cases[] = {
        // A swap counts 1, as a changed letter; equal entries once; the
        // farther ones after, in list order.
        {"recieve", {"RECEIVE", "RELIEVE", "deceive", "RECEIVED", "RECIPE"}},
        // Up to 4 letters, only 1 edit away (ACT is 2).
        {"cta", {"CAT"}},
        {"cat", {"ACT", "CART", "COT"}}, // the word itself is no suggestion
        {"xqztrv", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dictionary.nearestWords(c.word, 5), c.nearest) << c.word;
    // With room for one, the nearest entry has to win, not the first in the list within reach.
    EXPECT_EQ(dictionary.nearestWords("recieve", 1), (std::vector<std::string>{"RECEIVE"}));
}

TEST_F(SpellingTest, NearWordsComeAfterThePrefixSuggestions) {
    words({"RECEIVE", "RECIPE", "RECITAL", "RECITE", "ZEBRA"});
    // "recieve": k = 4, "RECI" begins RECIPE: the prefix rule's entries first.
    auto& d = openDialog("recieve");
    // RECEIVE sorts before RECIPE, where the prefix entries begin, so it can come in only as a
    // near word. RECIPE is near as well but is not listed twice.
    EXPECT_EQ(suggestions(d),
              (std::vector<std::string>{"RECIPE", "RECITAL", "RECITE", "ZEBRA", "RECEIVE"}));
    EXPECT_EQ(d.list(spell::kSuggestions).selected(), 0);
    // No prefix but a near word: it is offered, no "no worthy match".
    auto& near = openDialog("ezbra");
    EXPECT_EQ(suggestions(near), (std::vector<std::string>{"ZEBRA"}));
}

// The nearest words of the system's 100,000 words are found while the
// dialog opens.
TEST_F(SpellingTest, NearestWordsAreQuickInTheSystemWordList) {
    const auto bytes = core::readFile(compose::kSystemWordList);
    if (!bytes) GTEST_SKIP() << "no " << compose::kSystemWordList;
    dictionary.assign(compose::wordListWords(*bytes));
    // The time limit below would prove little on a short list.
    ASSERT_GT(dictionary.count(), 90000);
    // The steady clock cannot be set back or forward during the measurement. Loading the list is
    // left out of the time; just the search counts.
    const auto began = std::chrono::steady_clock::now();
    const auto nearest = dictionary.nearestWords("recieve", 5);
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_FALSE(nearest.empty());
    EXPECT_EQ(nearest.front(), "receive");
    // Generous for a sanitizer build; about 6 ms in a release build.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1500);
}

} // namespace
} // namespace ks::test
