/*
 * Drives the Setup Paths dialog through a fake host and checks its boxes, the configuration record
 * and the files on disk. The boxes are filled from the record at init; OK checks the directories,
 * stores the fields, makes changed directories and, with a current BBS, updates its information
 * file. A refusal leaves the record untouched and the dialog open. Defaults is different: once
 * confirmed and accepted it changes the record at once, so Cancel does not take it back.
 */
#include "settings/paths_dialog.h"

#include <filesystem>

#include "core/files.h"
#include "settings_fixture.h"
#include "shell/packet_formats.h"

namespace ks::test {
namespace {

namespace paths = settings::paths;
using model::kArchiverCommand;
using model::kUnarchiverCommand;
using platform::Answer;
using platform::Icon;

class PathsDialogTest : public SettingsTest {
  protected:
    // Built before SetUp has put the archiver commands into the record; that works because the
    // boxes are filled at init, not here.
    settings::PathsDialog logic{session, bbs, shell::packetFormats()};
    FakeDialogHost host{settings::pathsDialog().dialog, logic};

    // The commands must be in the record before init, or the boxes would not show them. Tests that
    // change the record afterwards build a second dialog of their own.
    void SetUp() override {
        session.config.setPacketInfo(kArchiverCommand, "zip -q");
        session.config.setPacketInfo(kUnarchiverCommand, "unzip -o");
        host.init();
    }
    std::string path(int slot) const { return session.config.path(slot); }
};

TEST_F(PathsDialogTest, ShowsTheTenValuesAndWorkCannotBeEdited) {
    EXPECT_EQ(host.caption(), "Setup Paths");
    EXPECT_EQ(host.dialogTemplate().name, "SETUP");
    // In the order of the control IDs: five directories, the archiver and unarchiver commands,
    // then the terminal, the text editor and the ANSI editor.
    const std::vector<std::string> expected = {
        home.file("QWK"),       home.file("REP"), home.file("WORK"), home.file("BACKUPS"),
        home.file("DATABASE"),  "zip -q",         "unzip -o",        "TELIX",
        "NOTEPAD useredit.txt", "PCBEDIT.EXE"};
    std::vector<std::string> shown;
    // Counts on the IDs running without a gap from kQwk to kAnsiEditor; a control put between them
    // would shift the comparison.
    for (int id = paths::kQwk; id <= paths::kAnsiEditor; ++id)
        shown.push_back(host.text(id));
    EXPECT_EQ(shown, expected);
    // WORK is shown but cannot be typed over, since its contents are erased each session.
    EXPECT_FALSE(host.enabled(paths::kWork));
    EXPECT_EQ(host.control(paths::kArchiver).tpl.maxLength, 40);
    EXPECT_EQ(host.control(paths::kTerminal).tpl.maxLength, 67);
    // A directory is checked whole on OK, never cut by its box.
    EXPECT_EQ(host.control(paths::kQwk).tpl.maxLength, 0);
}

TEST_F(PathsDialogTest, OkStoresEveryFieldAndMakesAChangedDirectory) {
    // Neither "in" nor "in/packets" exists yet, so OK has to make both levels.
    host.type(paths::kQwk, home.file("in/packets"));
    host.type(paths::kRep, home.file("out"));
    host.type(paths::kArchiver, "7z a");
    host.type(paths::kTerminal, "minicom -D /dev/ttyS0");
    host.type(paths::kTextEditor, "gedit useredit.txt");
    host.type(paths::kAnsiEditor, "ansiedit");
    host.press(platform::kOkId);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(host.result(), platform::kOkId);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(path(model::kQwkPath), home.file("in/packets"));
    EXPECT_EQ(path(model::kRepPath), home.file("out"));
    EXPECT_EQ(path(model::kWorkPath), home.file("WORK"));
    EXPECT_EQ(session.config.packetInfo(kArchiverCommand), "7z a");
    // The unarchiver box was not touched, so OK writes back the value it was filled with.
    EXPECT_EQ(session.config.packetInfo(kUnarchiverCommand), "unzip -o");
    EXPECT_EQ(path(model::kTerminalCommand), "minicom -D /dev/ttyS0");
    EXPECT_EQ(path(model::kTextEditorCommand), "gedit useredit.txt");
    EXPECT_EQ(path(model::kAnsiEditorCommand), "ansiedit");
    EXPECT_TRUE(core::dirExists(home.file("in/packets")));
    EXPECT_TRUE(core::dirExists(home.file("out")));
}

TEST_F(PathsDialogTest, ALongArchiverCommandIsCutAndTheUnarchiverStays) {
    // Past the box's own limit, as a paste may bring it.
    host.setText(paths::kArchiver, std::string(45, 'a'));
    host.press(platform::kOkId);
    // Of the 45 letters the first 40 are stored; the other five are dropped and must not run into
    // the unarchiver command.
    EXPECT_EQ(session.config.packetInfo(kArchiverCommand), std::string(40, 'a'));
    EXPECT_EQ(session.config.packetInfo(kUnarchiverCommand), "unzip -o");
}

TEST_F(PathsDialogTest, OkWithNoBbsCurrentChangesOnlyTheRecord) {
    host.type(paths::kArchiver, "zip -9");
    host.press(platform::kOkId);
    EXPECT_EQ(session.config.packetInfo(kArchiverCommand), "zip -9");
    // No information file is written without a BBS ID, and directories whose paths did not change
    // are not made either.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PathsDialogTest, OkRewritesTheCurrentBbsInformationFile) {
    std::string old;
    for (int line = 1; line <= 11; ++line)
        old += "line " + std::to_string(line) + "\r\n";
    home.write("NODE.DAT", old);
    bbs.id = "NODE";
    host.type(paths::kArchiver, "zip -9");
    host.type(paths::kUnarchiver, "unzip -qq");
    host.press(platform::kOkId);
    EXPECT_TRUE(ui.messages().empty());
    std::string expected = old;
    expected.replace(expected.find("line 8\r\n"), 8, "zip -9\r\n");
    expected.replace(expected.find("line 9\r\n"), 8, "unzip -qq\r\n");
    EXPECT_EQ(home.read("NODE.DAT"), expected);
    EXPECT_EQ(home.read("NODE.BAK"), old);
}

TEST_F(PathsDialogTest, ABbsWithoutItsFileIsNotFound) {
    // There is no GONE.DAT under the start directory, so the update of the BBS's file fails.
    bbs.id = "GONE";
    host.press(platform::kOkId);
    ASSERT_EQ(messageTexts(), std::vector<std::string>{"Not found error."});
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
    // The failure is reported but does not hold the dialog open, unlike a refused directory.
    EXPECT_TRUE(host.ended());
}

TEST_F(PathsDialogTest, CancelChangesNothing) {
    // The record is compared byte for byte, which also covers fields that this test does not
    // touch.
    const auto before = recordBytes();
    host.type(paths::kQwk, home.file("elsewhere"));
    host.type(paths::kArchiver, "zip -9");
    host.press(platform::kCancelId);
    EXPECT_EQ(recordBytes(), before);
    EXPECT_FALSE(home.exists("elsewhere"));
}

TEST_F(PathsDialogTest, DefaultsStayInForceAfterCancelAndLeaveTheArchivers) {
    auto& config = session.config;
    config.setPath(model::kQwkPath, home.file("Q2"));
    config.setPath(model::kTerminalCommand, "minicom");
    // A second dialog, because the fixture's own was filled before these paths were changed.
    settings::PathsDialog d(session, bbs, shell::packetFormats());
    FakeDialogHost h(settings::pathsDialog().dialog, d);
    h.init();
    h.type(paths::kArchiver, "typed but not stored");

    // First the question is answered No, and the changed path must survive it.
    ui.setNextAnswer(Answer::No);
    h.press(paths::kDefaults);
    EXPECT_EQ(path(model::kQwkPath), home.file("Q2"));

    ui.setNextAnswer(Answer::Yes);
    h.press(paths::kDefaults);
    // One question per press: the one answered No and the one answered Yes.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, "\r\nReset all paths to defaults?");
    EXPECT_EQ(ui.messages()[1].icon, Icon::Question);
    EXPECT_EQ(ui.messages()[1].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(h.text(paths::kQwk), home.file("QWK"));
    EXPECT_EQ(h.text(paths::kTerminal), "TELIX");
    // The boxes show the packet information slots again.
    EXPECT_EQ(h.text(paths::kArchiver), "zip -q");
    h.press(platform::kCancelId);
    // Cancel comes after the reset and still leaves the defaults in the record.
    EXPECT_EQ(path(model::kQwkPath), home.file("QWK"));
    EXPECT_EQ(path(model::kTerminalCommand), "TELIX");
    EXPECT_EQ(config.packetInfo(kArchiverCommand), "zip -q");
    EXPECT_EQ(config.packetInfo(kUnarchiverCommand), "unzip -o");
}

TEST_F(PathsDialogTest, HelpShowsItsFiveLines) {
    host.press(paths::kHelp);
    ASSERT_EQ(ui.dialogsRun(), std::vector<std::string>{"KSHELP"});
    // The help lines have the IDs 150 to 154; the first and the last are checked.
    EXPECT_EQ(ui.lastDialog()->text(150),
              "This dialog lets you setup all the paths the program uses.");
    EXPECT_EQ(ui.lastDialog()->text(154),
              "Caution: The path specified by WORK is erased each session!");
    EXPECT_FALSE(host.ended());
}

// A refused directory: the reason names the field, the dialog stays open
// with the box in focus, and the record is as it was.
TEST_F(PathsDialogTest, DirectoriesThatCannotServeAreRefused) {
    // A plain file, used below both as a directory itself and as the parent of one; neither can
    // work.
    home.write("afile", "x");
    // The first path is filled up to exactly 70 characters: the start path, one slash, and as many
    // letters q as are left. The limit is 67. The WORK cases add a trailing slash or a detour
    // through "x/..", so the comparison has to be by place and not by text.
    struct Case {
        int box;
        std::string path;
        std::vector<std::string> said; // parts of the message
    } cases[] = {
        {paths::kQwk,
         home.path() + "/" + std::string(70 - home.path().size() - 1, 'q'),
         {"Path to QWK packets", "is 70 characters long", "must fit in 67 characters"}},
        {paths::kRep, "", {"Path to REP packets", "is empty"}},
        {paths::kBackups, home.file("afile"), {"Path to BACKUPS dir", "is a file"}},
        {paths::kDatabase, home.file("afile/sub"), {"Path to DATABASE dir", "cannot be made"}},
        // WORK is erased every session: no other directory may be it.
        {paths::kQwk, home.file("WORK"), {"Path to WORK dir and Path to QWK packets", "erased"}},
        {paths::kBackups, home.file("WORK/"), {"Path to BACKUPS dir", "erased"}},
        {paths::kDatabase, home.file("x/../WORK"), {"Path to DATABASE dir", "erased"}},
    };
    // Taken once for the whole loop, since no case may change the record.
    const auto before = recordBytes();
    for (const auto& c : cases) {
        // A new dialog for each case, so the bad value of the last one is not still in its box.
        settings::PathsDialog d(session, bbs, shell::packetFormats());
        FakeDialogHost h(settings::pathsDialog().dialog, d);
        h.init();
        std::size_t messages = ui.messages().size();
        h.type(c.box, c.path);
        h.press(platform::kOkId);
        EXPECT_FALSE(h.ended()) << c.path;
        ASSERT_EQ(ui.messages().size(), messages + 1) << c.path;
        const auto& m = ui.messages().back();
        EXPECT_EQ(m.icon, Icon::Stop);
        for (const auto& part : c.said)
            EXPECT_NE(m.text.find(part), std::string::npos) << m.text;
        // One bad directory must keep the other fields from being stored as well.
        EXPECT_EQ(recordBytes(), before) << c.path;
    }
    // The path that was too long must not have been made before it was refused.
    EXPECT_FALSE(home.exists(std::string(70 - home.path().size() - 1, 'q')));
}

TEST_F(PathsDialogTest, TheRefusedBoxGetsTheFocus) {
    // 68 characters, one more than fits.
    host.type(paths::kDatabase, std::string(68, 'd'));
    host.press(platform::kOkId);
    EXPECT_EQ(host.focused(), paths::kDatabase);
}

TEST_F(PathsDialogTest, DefaultsAreRefusedWhenTheDefaultWorkHoldsOtherFiles) {
    // The WORK in use is elsewhere; the default one holds someone's notes.
    std::filesystem::create_directories(home.file("mywork"));
    // Set before the dialog is built, so its WORK box starts with this path.
    session.config.setPath(model::kWorkPath, home.file("mywork"));
    home.write("WORK/notes.txt", "keep me");
    settings::PathsDialog d(session, bbs, shell::packetFormats());
    FakeDialogHost h(settings::pathsDialog().dialog, d);
    h.init();
    ui.setNextAnswer(Answer::Yes);
    h.press(paths::kDefaults);
    // The first message is the question, the second the refusal that follows the Yes.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_NE(ui.messages()[1].text.find("holds files that are not a packet's"), std::string::npos);
    // The reset is dropped as a whole here: both the record and the box still show the WORK path
    // in use.
    EXPECT_EQ(path(model::kWorkPath), home.file("mywork"));
    EXPECT_EQ(h.text(paths::kWork), home.file("mywork"));
}

} // namespace
} // namespace ks::test
