/*
 * Drives the logic of the Setup System dialog through a fake host built from the real template,
 * with no window. Init fills the controls from the session's config record, presses and typed text
 * change only the controls, and OK writes them back to the record. The fixture's own dialog is
 * filled in SetUp, so a test that changes the record first has to build and init a second dialog
 * to see the change.
 */
#include "settings/system_dialog.h"

#include "settings_fixture.h"

namespace ks::test {
namespace {

namespace cfg = model::cfg;
namespace sys = settings::sys;
using platform::Answer;
using platform::ControlKind;
using platform::Icon;

class SystemDialogTest : public SettingsTest {
  protected:
    settings::SystemDialog logic{session};
    FakeDialogHost host{settings::systemDialog().dialog, logic};

    void SetUp() override { host.init(); }
    int byteOf(cfg::Byte f) const { return session.config.byte(f); }
};

TEST_F(SystemDialogTest, OpensWithTheRecordsSettingsAndTheFixedControls) {
    EXPECT_EQ(host.caption(), "Setup System");
    auto& config = session.config;
    config.setByte(cfg::kAtStartup, 1);
    // Exit values with no button fall to the last of the group, so 9 must check kExitErase in the
    // list below.
    config.setByte(cfg::kAtExit, 9); // no button of its own: the last one
    config.setByte(cfg::kButtonBar, 1);
    config.setByte(cfg::kTitleMode, 3);
    config.setFlag(cfg::kQuoteBox, true);
    config.setFlag(cfg::kWordWrap, false);
    config.setByte(cfg::kTaglineSeparator, 200);
    config.setI16(cfg::kListWidth, 333);
    // The fixture's dialog was filled before these bytes were set; this one reads them at its own
    // init.
    settings::SystemDialog again(session);
    FakeDialogHost h(settings::systemDialog().dialog, again);
    h.init();

    std::vector<int> checked;
    for (const auto& c : h.dialogTemplate().controls)
        if ((c.kind == ControlKind::RadioButton || c.kind == ControlKind::CheckBox) &&
            h.checked(c.id))
            checked.push_back(c.id);
    // Controls come in template order, while the expected list goes by id.
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, (std::vector<int>{sys::kPickFrom, sys::kQuoteBox, sys::kPickTo,
                                         sys::kPickSubject, sys::kUtf8Replies, sys::kStartupLeave,
                                         sys::kExitErase, sys::kBarRight, sys::kShowTearline,
                                         sys::kComboBottom, sys::kTitlePacket, sys::kQuickLoad}));
    // 4, 72, 62 and 45 were not set above and are the record's defaults; 200 and 333 come from
    // this test.
    EXPECT_EQ(h.text(sys::kLeftMargin), "4");
    EXPECT_EQ(h.text(sys::kRightMargin), "72");
    EXPECT_EQ(h.text(sys::kTaglineSeparator), "200");
    EXPECT_EQ(h.text(sys::kQuoteSeparator), "62");
    EXPECT_EQ(h.text(sys::kTearline), "45");
    EXPECT_EQ(h.text(sys::kListWidth), "333");
    // kQuickLoad is both checked and disabled: its state is shown, but the user can't change it.
    for (int id : {sys::kComboTop, sys::kComboHide, sys::kQuickLoad})
        EXPECT_FALSE(h.enabled(id)) << id;
    for (int id : {sys::kLeftMargin, sys::kRightMargin, sys::kTaglineSeparator,
                   sys::kQuoteSeparator, sys::kTearline, sys::kListWidth})
        EXPECT_EQ(h.control(id).tpl.maxLength, 3) << id;
}

TEST_F(SystemDialogTest, TitleButtonsStoreTheirModes) {
    struct Case {
        int button, mode;
    } cases[] = {{sys::kTitleClock, 0},
                 {sys::kTitleVersion, 1},
                 {sys::kTitlePacket, 3},
                 {sys::kTitleAlternate, 2}};
    // The record carries over from case to case. Alternate is the default mode and comes last, so
    // its 2 has to replace the 3 stored by the packet case instead of being there already.
    for (const auto& c : cases) {
        settings::SystemDialog d(session);
        FakeDialogHost h(settings::systemDialog().dialog, d);
        h.init();
        h.press(c.button);
        h.press(platform::kOkId);
        EXPECT_EQ(byteOf(cfg::kTitleMode), c.mode) << c.button;
        // Opened again, the same button is checked.
        settings::SystemDialog reopened(session);
        FakeDialogHost r(settings::systemDialog().dialog, reopened);
        r.init();
        EXPECT_TRUE(r.checked(c.button)) << c.button;
    }
}

TEST_F(SystemDialogTest, RadioGroupsAndCheckBoxesStoreTheirValues) {
    host.press(sys::kStartupErase);
    host.press(sys::kExitAsk);
    host.press(sys::kBarTop);
    // A press toggles a check box, so the expected value depends on the state the box opened with.
    host.press(sys::kWordWrap);    // on by default: now off
    host.press(sys::kQuoteBox);    // off by default: now on
    host.press(sys::kUtf8Replies); // on (byte 411 is 0): now off
    host.press(platform::kOkId);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(host.result(), platform::kOkId);
    EXPECT_EQ(byteOf(cfg::kAtStartup), 2);
    EXPECT_EQ(byteOf(cfg::kAtExit), 0);
    EXPECT_EQ(byteOf(cfg::kButtonBar), 0);
    EXPECT_FALSE(session.config.flag(cfg::kWordWrap));
    EXPECT_TRUE(session.config.flag(cfg::kQuoteBox));
    // This byte is stored the other way round: 0 means UTF-8 replies are on, so switching the box
    // off writes 1.
    EXPECT_EQ(session.config.bytes()[411], 1);
}

TEST_F(SystemDialogTest, NumbersAreClampedReplacedOrIgnored) {
    struct Case {
        int box;
        std::string text;
        int stored; // what the record holds after OK
    } cases[] = {
        {sys::kLeftMargin, "99", 67},
        {sys::kLeftMargin, "-5", 0},
        {sys::kLeftMargin, "12", 12},
        {sys::kRightMargin, "5", 10},
        {sys::kRightMargin, "999", 77},
        {sys::kRightMargin, " 60", 60},
        {sys::kTaglineSeparator, "0", 254},
        {sys::kTaglineSeparator, "300", 254},
        {sys::kTaglineSeparator, "42", 42},
        {sys::kQuoteSeparator, "-1", 62},
        {sys::kQuoteSeparator, "124", 124},
        {sys::kTearline, "256", 45},
        {sys::kTearline, "255", 255},
        {sys::kListWidth, "10", 20},
        {sys::kListWidth, "700", 620},
        {sys::kListWidth, "+99", 99},
        // No number: the field keeps its value, and nothing is said.
        {sys::kListWidth, "abc", 140},
        {sys::kLeftMargin, "", 4},
        {sys::kRightMargin, "7x", 72},
        {sys::kQuoteSeparator, "+-1", 62},
    };
    // Margins and the list width move to the nearest limit: "99" becomes 67 for the left margin
    // and "700" becomes 620 for the list. Separators and the tearline character fall back to their
    // default instead: "300" gives 254 for the tagline separator and "256" gives 45 for the
    // tearline. A leading blank or plus sign still counts as a number, but trailing letters, as in
    // "7x", make the text no number at all.
    for (const auto& c : cases) {
        // The cases without a number expect the defaults 140, 4, 72 and 62, so a value stored by
        // an earlier case must not remain.
        session.config.setDefaults();
        settings::SystemDialog d(session);
        FakeDialogHost h(settings::systemDialog().dialog, d);
        h.init();
        h.type(c.box, c.text);
        h.press(platform::kOkId);
        // The list width is read as 16 bits because its values go up to 620, beyond a byte; the
        // other boxes store one byte each.
        int stored = c.box == sys::kListWidth          ? session.config.i16(cfg::kListWidth)
                     : c.box == sys::kLeftMargin       ? byteOf(cfg::kLeftMargin)
                     : c.box == sys::kRightMargin      ? byteOf(cfg::kRightMargin)
                     : c.box == sys::kTaglineSeparator ? byteOf(cfg::kTaglineSeparator)
                     : c.box == sys::kQuoteSeparator   ? byteOf(cfg::kQuoteSeparator)
                                                       : byteOf(cfg::kTearlineCharacter);
        EXPECT_EQ(stored, c.stored) << c.box << " '" << c.text << "'";
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(SystemDialogTest, CancelChangesNothing) {
    // Comparing the record's bytes, and not just the three settings touched, also catches a stray
    // write to another field.
    const auto before = recordBytes();
    host.press(sys::kBarRight);
    host.type(sys::kLeftMargin, "20");
    host.press(sys::kQuoteBox);
    host.press(platform::kCancelId);
    EXPECT_EQ(host.result(), platform::kCancelId);
    EXPECT_EQ(recordBytes(), before);
}

TEST_F(SystemDialogTest, StyleSaysNotAvailableWithAnEmptyCaption) {
    host.press(sys::kStyle);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Not available yet.");
    EXPECT_EQ(ui.messages()[0].caption, "");
    EXPECT_EQ(ui.messages()[0].icon, Icon::Information);
    // The message leaves the dialog open, so the user can go on with the other settings.
    EXPECT_FALSE(host.ended());
}

TEST_F(SystemDialogTest, DefaultsAsksAndYesPutsTheDefaultsInTheControlsForOk) {
    auto& config = session.config;
    // Each of these four values differs from its default, so a reset shows in every one: bar 1 to
    // 2, margin 20 to 4, title 0 to 2 and quote box on to off.
    config.setByte(cfg::kButtonBar, 1);
    config.setByte(cfg::kLeftMargin, 20);
    config.setByte(cfg::kTitleMode, 0);
    config.setFlag(cfg::kQuoteBox, true);
    settings::SystemDialog d(session);
    FakeDialogHost h(settings::systemDialog().dialog, d);
    h.init();

    // The question is asked and answered inside the press, so the answer has to be set first.
    ui.setNextAnswer(Answer::No);
    h.press(sys::kDefaults);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Reset system to defaults?");
    EXPECT_EQ(ui.messages()[0].icon, Icon::None);
    EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::YesNo);
    // After No the controls still show the record's own values, 20 and Right.
    EXPECT_EQ(h.text(sys::kLeftMargin), "20");
    EXPECT_TRUE(h.checked(sys::kBarRight));

    ui.setNextAnswer(Answer::Yes);
    h.press(sys::kDefaults);
    EXPECT_EQ(h.text(sys::kLeftMargin), "4");
    EXPECT_TRUE(h.checked(sys::kBarNone));
    EXPECT_TRUE(h.checked(sys::kTitleAlternate));
    EXPECT_FALSE(h.checked(sys::kQuoteBox));
    // The record changes only with OK.
    EXPECT_EQ(byteOf(cfg::kLeftMargin), 20);
    // OK stores what the controls hold, which are now the defaults, so the margin goes from 20 to
    // 4 only here.
    h.press(platform::kOkId);
    EXPECT_EQ(byteOf(cfg::kLeftMargin), 4);
    EXPECT_EQ(byteOf(cfg::kButtonBar), 2);
    EXPECT_EQ(byteOf(cfg::kTitleMode), 2);
    EXPECT_FALSE(config.flag(cfg::kQuoteBox));
}

TEST_F(SystemDialogTest, HelpShowsItsFiveLines) {
    host.press(sys::kHelp);
    ASSERT_EQ(ui.dialogsRun(), std::vector<std::string>{"KSHELP"});
    // Only the first and last help lines, controls 150 and 154, are compared.
    EXPECT_EQ(ui.lastDialog()->text(150),
              "With this dialog you can setup the behavior and appearance of");
    EXPECT_EQ(ui.lastDialog()->text(154),
              "Click on default to reset all system settings to defaults.");
    EXPECT_FALSE(host.ended());
}

} // namespace
} // namespace ks::test
