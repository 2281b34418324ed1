// The spell checker and the character picker as the main window reaches
// them: the Spellcheck button, Setup Spelling, the check while typing from
// the typing handler and the View menu's Character Picker.

#include <filesystem>

#include <gtest/gtest.h>

#include "compose/character_picker.h"
#include "compose/spell_dialog.h"
#include "platform/recording_canvas.h"
#include "support/app_on_packet.h"

namespace ks::test {
namespace {

using platform::Answer;
using platform::MouseEvent;
using platform::Notice;
namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;
namespace spell = compose::spell;
namespace picker = compose::picker;

struct Sounds : model::SoundEvents {
    std::vector<int> slots;
    void play(int slot) override { slots.push_back(slot); }
};

class AppSpellingTest : public AppOnPacket {
  protected:
    Sounds sounds;
    std::vector<std::string> dialogWords;

    void SetUp() override {
        home.write("KS.SPL", "CAT\r\nHOUSES\r\nTHE\r\n");
        launch();
        if (HasFatalFailure()) return;
        app->session().sounds = &sounds;
        ui.onDialog("SPELL", [this](FakeDialogHost& d, platform::DialogLogic&) {
            dialogWords.push_back(d.text(spell::kWord));
            d.press(spell::kUse);
            return spell::kUse;
        });
    }
    void startNew() {
        // From becomes the user's name; its initials guard quoted lines from the typing handler.
        app->config().setPacketInfo(model::kUserName, "JOHN DOE");
        app->onMenuCommand(cmd::kNew); // over no draft: no question
    }
    // The user types a text at the caret: one change notice per character.
    void type(const std::string& text) {
        for (char c : text) {
            editBox.replaceSelection(std::string(1, c));
            editBox.setModified(true);
            app->onCommand(ctl::kEditBox, Notice::EditChange);
        }
    }
};

TEST_F(AppSpellingTest, SpellButtonChecksTheMessageBeingWritten) {
    app->config().setByte(cfg::kColourTextView, 0);
    startNew();
    editBox.setText("The hosue cat");
    app->onCommand(ctl::kButtonSpell);
    EXPECT_EQ(dialogWords, (std::vector<std::string>{"hosue"}));
    EXPECT_EQ(editBox.text(), "The houses cat");
    EXPECT_EQ(sounds.slots, (std::vector<int>{4})); // errors found
    // Ctrl+J, all words known now.
    app->onMenuCommand(cmd::kSpellcheck);
    EXPECT_EQ(ui.lastMessage()->text, "\r\n\r\nAll words correct!");
}

TEST_F(AppSpellingTest, WithoutTheDictionarySpellcheckSaysSoOnceAndChecksNothing) {
    std::filesystem::remove(home.file("KS.SPL"));
    startNew();
    const std::size_t before = ui.messages().size();
    editBox.setText("The hosue cat and a dog");
    for (int press : {0, 1}) {
        if (press == 0)
            app->onCommand(ctl::kButtonSpell);
        else
            app->onMenuCommand(cmd::kSpellcheck);
        ASSERT_EQ(ui.messages().size(), before + 1 + press);
        EXPECT_EQ(ui.lastMessage()->text, "KS.SPL not found!");
        EXPECT_EQ(ui.lastMessage()->icon, platform::Icon::Stop);
    }
    EXPECT_TRUE(dialogWords.empty());
    EXPECT_EQ(editBox.text(), "The hosue cat and a dog");
}

TEST_F(AppSpellingTest, ANewHomeIsOfferedTheSystemWordListAndChecksWithIt) {
    std::filesystem::remove(home.file("KS.SPL"));
    home.write("words", "cat\nhouse\nthe\n");
    app->session().services.desktop.wordList = home.file("words");
    startNew();
    editBox.setText("The hosue cat");
    const std::size_t before = ui.messages().size();
    ui.setNextAnswer(Answer::Yes);
    app->onMenuCommand(cmd::kSpellcheck);
    ASSERT_GT(ui.messages().size(), before);
    EXPECT_EQ(ui.messages()[before].text,
              "No dictionary yet. Make one from the system word list (3 words)?");
    EXPECT_EQ(home.read("KS.SPL"), "cat\r\nhouse\r\nthe\r\n");
    // Checked at once with it: the swapped letters find HOUSE.
    EXPECT_EQ(dialogWords, (std::vector<std::string>{"hosue"}));
    EXPECT_EQ(editBox.text(), "The house cat");
}

TEST_F(AppSpellingTest, CheckWhileTypingLooksUpEachFinishedWord) {
    app->config().setFlag(cfg::kCheckWhileTyping, true);
    startNew(); // the box holds the four spaces of the left margin
    type("the hosue ");
    EXPECT_EQ(dialogWords, (std::vector<std::string>{"hosue"}));
    EXPECT_EQ(editBox.text(), "    the houses ");
    // The caret is behind the space again: typing goes on after the word.
    type("cat ");
    EXPECT_EQ(editBox.text(), "    the houses cat ");
    EXPECT_EQ(dialogWords.size(), 1u);
}

TEST_F(AppSpellingTest, SetupSpellingShowsTheLastCheckedWord) {
    startNew();
    editBox.setText("zyxw");
    app->onCommand(ctl::kButtonSpell);
    ui.onDialog("SPELL", [this](FakeDialogHost& d, platform::DialogLogic&) {
        dialogWords.push_back(d.text(spell::kWord));
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kSpelling);
    EXPECT_EQ(dialogWords, (std::vector<std::string>{"zyxw", "zyxw"}));
    EXPECT_EQ(sounds.slots,
              (std::vector<int>{8, 4, 8, 8})); // no worthy match, errors; setup, no worthy match
}

TEST_F(AppSpellingTest, ColourTextViewPaintsTheWordInverted) {
    app->config().setByte(cfg::kColourTextView, 1);
    startNew();
    editBox.setText("cat qzx");
    std::vector<platform::DrawCall> inverted;
    ui.onDialog("SPELL", [&](FakeDialogHost&, platform::DialogLogic&) {
        platform::RecordingCanvas canvas;
        app->onPaint(canvas);
        for (const auto& c : canvas.calls())
            if (c.kind == platform::DrawCall::Kind::Invert) inverted.push_back(c);
        return platform::kOkId;
    });
    app->onCommand(ctl::kButtonSpell);
    ASSERT_FALSE(inverted.empty());
    const auto& last = inverted.back();
    EXPECT_EQ((platform::Rect{last.x, last.y, last.w, last.h}),
              (platform::Rect{3 + 8 * 4, 61, 24, 12}));
    // Afterwards the window paints no highlight.
    platform::RecordingCanvas after;
    app->onPaint(after);
    for (const auto& c : after.calls())
        EXPECT_NE(c.kind, platform::DrawCall::Kind::Invert);
}

TEST_F(AppSpellingTest, CharacterPickerInsertsAtTheCaret) {
    startNew();
    editBox.setText("ab");
    editBox.setSelection(1, 1);
    ui.onDialog("ASCII", [](FakeDialogHost& d, platform::DialogLogic&) {
        EXPECT_TRUE(d.timerRunning(picker::kTimer));
        for (int i = 0; i < 20; ++i) // 65 'A' at column 21 of row 2; the twentieth is refused
            d.mouse(0, {MouseEvent::Button::Left, 6 + 20 * 21 + 3, 6 + 20 * 2 + 3});
        d.press(platform::kOkId);
        EXPECT_FALSE(d.timerRunning(picker::kTimer));
        return platform::kOkId;
    });
    app->onMenuCommand(cmd::kCharacterPicker);
    EXPECT_EQ(editBox.text(), "a" + std::string(19, 'A') + "b");
    EXPECT_EQ(editBox.selectionStart(), 20);
    EXPECT_EQ(ui.lastMessage()->text, "Limit is 19 characters.");
    EXPECT_EQ(sounds.slots, (std::vector<int>{12}));
}

TEST_F(AppSpellingTest, ClosingThePickerWithNothingChosenDeletesTheSelection) {
    startNew();
    editBox.setText("xxabcyy");
    editBox.setSelection(2, 5);
    app->onMenuCommand(cmd::kCharacterPicker); // closed with Cancel at once
    EXPECT_EQ(editBox.text(), "xxyy");
}

} // namespace
} // namespace ks::test
