/*
 * Drives the whole application through its public entry points, against a fake window, fake
 * dialogs, fake programs and a temporary home directory. A run goes construct, startup, commands
 * or notices, shutdown, and the tests read the fakes during the run and the files in the home
 * after it. Answers, file choices and dialog handlers are queued before the command that will ask
 * for them, because the command runs to its end inside the call. The fakes and the home outlive
 * one App, so a second start on the same home acts as a restart. Later fixtures load packets to
 * test reading, copying, quoting and painting messages.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "compose/compose_module.h"
#include "compose/quoting.h"
#include "core/files.h"
#include "display/display_module.h"
#include "packets/folder_module.h"
#include "platform/recording_canvas.h"
#include "shell/app.h"
#include "shell/main_window_layout.h"
#include "support/app_on_packet.h"

namespace ks::test {
namespace {

using platform::Answer;
using platform::Icon;
using platform::Notice;
using shell::App;
namespace cfg = model::cfg;
namespace ctl = model::ctl;

// Notes each call in two parallel vectors, file and page at the same index, and reports success
// without opening anything.
struct FakeHelpViewer : platform::HelpViewer {
    std::vector<std::string> opened, pages;
    // The index is a page with an empty name, so opening it is recorded as the page "" and both
    // ways in share one record.
    bool showIndex(const std::string& file) override { return showPage(file, {}); }
    bool showPage(const std::string& file, const std::string& page) override {
        opened.push_back(file);
        pages.push_back(page);
        return true;
    }
};

// Fixture for tests that choose their own moment to build and start the App. The home, the window
// and the other fakes come from AppOnPacket; the override below hands the App the recording help
// viewer.
class AppTest : public AppOnPacket {
  protected:
    FakeHelpViewer help;

    platform::HelpViewer& helpViewer() override { return help; }
    // Stops after construct(), so a test can call startup() itself and look at a start that fails.
    // The start directory is a parameter because one test needs an overlong one.
    App& makeApp(const std::string& startDir) {
        app = std::make_unique<App>(services(platform::defaultAliases("/opt/ks")), startDir);
        app->construct();
        return *app;
    }
    // Can be called again after shutdown() for a second run on the same home. It uses EXPECT
    // rather than ASSERT because a gtest ASSERT returns without a value and does not compile in a
    // function that returns a reference.
    App& start() {
        makeApp(home.path());
        EXPECT_TRUE(app->startup(true));
        return *app;
    }
    std::vector<std::string> messageTexts() const { return ui.messageTexts(); }
};

// Follows one run from an empty home to the written files. The absence of KS.CFG is checked before
// shutdown and its bytes after, which pins down when it is written.
TEST_F(AppTest, FirstStartMakesTheDirectoriesAndShutdownWritesTheFiles) {
    start();
    for (const char* d : {"QWK", "REP", "WORK", "BACKUPS", "DATABASE", "OUTBOX"})
        EXPECT_TRUE(core::dirExists(home.file(d))) << d;
    // No database yet is a new user's normal state: no box at all.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{});
    EXPECT_EQ(window.caption, "Kestrelon 2.10");
    // With no packet in WORK the default database is the current folder.
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "DEFAULT_.DB");
    // The two fixed folders are listed even though no packet is open.
    EXPECT_EQ(window.list(ctl::kFolderCombo).items(),
              (std::vector<std::string>{"INBOX", "OUTBOX"}));
    EXPECT_EQ(window.timers.at(ctl::kMainTimer), 1000);
    EXPECT_TRUE(window.menuChecks.at(model::cmd::kColorText));
    EXPECT_FALSE(window.menuChecks.at(model::cmd::kEditBox));
    // The Color Text view: painted text and its scroll bar, no text box.
    EXPECT_FALSE(editBox.isVisible());
    EXPECT_TRUE(window.child(ctl::kScrollBar).visible);
    // Nothing is written before shutdown.
    EXPECT_FALSE(home.exists("KS.CFG"));

    // The rectangle is changed just before shutdown, so the bytes read below show that the
    // window's last position is stored and not the one it started with.
    window.window = {10, 20, 730, 530};
    app->shutdown();
    std::string cfgBytes = home.read("KS.CFG");
    // A fatal check, since the fixed offsets below are meaningful only in a record of full length.
    ASSERT_EQ(cfgBytes.size(), 5632u);
    // The explicit length 12 keeps the terminating NUL in the comparison: eleven characters of
    // name and the NUL.
    EXPECT_EQ(cfgBytes.substr(308, 12), std::string("DEFAULT_.DB\0", 12));
    // The WORK path starts at byte 548; the 5 added to the length of the home path covers "/WORK".
    EXPECT_EQ(cfgBytes.substr(548, home.path().size() + 5), home.path() + "/WORK");
    // The cast matters where char is signed: a byte above 127 would otherwise compare as a
    // negative number.
    EXPECT_EQ(static_cast<unsigned char>(cfgBytes[371]), 10); // window left
    // The width takes two bytes, low byte first: 730 is 2 * 256 + 218, so byte 375 holds 218 and
    // byte 376 holds 2.
    EXPECT_EQ(static_cast<unsigned char>(cfgBytes[375]), 730 & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(cfgBytes[376]), 730 >> 8);
    std::string pth = home.read("KS.PTH");
    ASSERT_EQ(pth.size(), 1280u);
    // KS.PTH is the 1280 bytes of KS.CFG from offset 412, so a path at 548 in one stands at 548 -
    // 412 = 136 in the other.
    EXPECT_EQ(pth, cfgBytes.substr(412, 1280));
    EXPECT_FALSE(window.shown);
}

// View | Exact ANSI Colors lives in the spare byte 1795 of KS.CFG (0 in
// every older file: the nearest palette colour), and the next start finds it.
TEST_F(AppTest, ExactAnsiColoursIsKeptInItsSpareByteOfTheConfiguration) {
    // The first run turns the option on, and the second finds it on and turns it off, so both the
    // writing and the reading of the byte are covered.
    start();
    EXPECT_FALSE(window.menuChecks.at(model::cmd::kExactAnsiColours));
    app->onMenuCommand(model::cmd::kExactAnsiColours);
    EXPECT_TRUE(window.menuChecks.at(model::cmd::kExactAnsiColours));
    app->shutdown();
    const std::string on = home.read("KS.CFG");
    ASSERT_EQ(on.size(), 5632u);
    EXPECT_EQ(on[1795], 1);

    // A new App on the same home: the check mark can come only from the stored byte, as the first
    // App's state is gone.
    start();
    EXPECT_TRUE(window.menuChecks.at(model::cmd::kExactAnsiColours));
    app->onMenuCommand(model::cmd::kExactAnsiColours);
    app->shutdown();
    const std::string off = home.read("KS.CFG");
    EXPECT_EQ(off[1795], 0);
    // The two comparisons leave out byte 1795 alone, which proves that switching the option
    // changes nothing else in the record.
    EXPECT_EQ(off.substr(0, 1795), on.substr(0, 1795));
    EXPECT_EQ(off.substr(1796), on.substr(1796));
}

// A packet whose BBS ID names no plain file opens, and says that replies
// cannot be saved for it, naming the ID (not a file of no name).
TEST_F(AppTest, APacketWhoseBbsIdIsNoUsableNameSaysSo) {
    // One ID climbs out of the directory with a relative path, the other is an absolute path;
    // neither may become part of a file name.
    for (const char* id : {"../../zz", "/etc/x"}) {
        SCOPED_TRACE(id);
        builder::QwkBuilder b = builder::nodePacket();
        b.control().bbsId = id;
        b.addMessage({});
        ASSERT_TRUE(b.writeTo(home.file("WORK")));
        ui.setNextAnswer(platform::Answer::No); // keep WORK at start-up
        // The fake keeps its messages over both rounds of the loop, so the texts of this round are
        // those added after this count.
        const std::size_t before = ui.messages().size();
        start();
        const auto texts = ui.messageTexts();
        const std::vector<std::string> shown(texts.begin() + static_cast<long>(before),
                                             texts.end());
        const std::string expected = std::string("\r\nThe packet's BBS ID \"") + id +
                                     "\" is not a usable name; replies cannot be saved for it.";
        // The text is searched for among the messages of this start, because its position among
        // the other start-up messages does not matter.
        EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end());
        // The explanation has to replace a failed write's message, not come in addition to it.
        for (const auto& text : shown)
            EXPECT_EQ(text.find("cannot write"), std::string::npos) << text;
        app->shutdown();
        // Assigning a new App would build it before the old one is destroyed; the reset ends the
        // old one first.
        app.reset();
    }
}

// The argument of startup() says whether this copy may run. With false it reports the other copy,
// closes the window and returns false.
TEST_F(AppTest, SecondCopySaysSoAndTouchesNothing) {
    makeApp(home.path());
    EXPECT_FALSE(app->startup(false));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "\r\nKS already running!");
    EXPECT_EQ(ui.messages()[0].caption, ""); // the system's default caption
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
    EXPECT_TRUE(window.closed);
    // Shutdown also runs after a refused start. The home must still be empty then: no directories
    // from the start, no KS.CFG or KS.PTH from the shutdown.
    app->shutdown();
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

// The slash and 60 letters add 61 characters to the home path. With "/DATABASE" behind them that
// is 70 even before the home path is counted, more than the 67 the message names.
TEST_F(AppTest, StartDirectoryTooLongForThePathSlotsEndsWithoutWriting) {
    std::string deep = home.path() + "/" + std::string(60, 'd');
    // The directory has to exist, since std::filesystem::is_empty at the end throws for a path
    // that does not.
    std::filesystem::create_directories(deep);
    makeApp(deep);
    EXPECT_FALSE(app->startup(true));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("is too long"), std::string::npos);
    EXPECT_NE(ui.messages()[0].text.find("67 characters"), std::string::npos);
    // Shutdown must leave the directory empty too, although an ordinary shutdown writes both
    // files.
    app->shutdown();
    EXPECT_TRUE(std::filesystem::is_empty(deep));
}

// 5631 bytes is one short of the full 5632, the nearest wrong size below it. The content is not
// looked at for its meaning: the defaults take over, as the folder file name shows.
TEST_F(AppTest, ConfigurationOfTheWrongSizeIsReplacedByDefaults) {
    home.write("KS.CFG", std::string(5631, 'x'));
    start();
    ASSERT_EQ(messageTexts(), (std::vector<std::string>{"New KS.CFG created."}));
    EXPECT_EQ(ui.messages()[0].caption, "");
    EXPECT_TRUE(window.shown); // the window shows before the message
    // The rejected file is already gone, and the record that replaces it stays in memory until
    // shutdown.
    EXPECT_FALSE(home.exists("KS.CFG"));
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "DEFAULT_.DB");
}

// Stores a KS.PTH alone, with the paths of another directory and an archiver command, to show that
// a reset touches the paths and spares the command.
TEST_F(AppTest, PathsFromAnotherStartDirectoryAreReset) {
    model::ConfigRecord old;
    old.setDefaults();
    old.setDefaultPaths("/somewhere/else");
    old.setPacketInfo(model::kArchiverCommand, "MYZIP");
    ASSERT_TRUE(model::savePaths(old, home.path()));
    start();
    ASSERT_EQ(messageTexts(), (std::vector<std::string>{"Startup error. Paths reset."}));
    EXPECT_EQ(ui.messages()[0].caption, "Kestrelon 2.10");
    EXPECT_EQ(app->config().path(model::kWorkPath), home.path() + "/WORK");
    // KS.PTH is written at once, and the archiver command it held survives.
    std::string pth = home.read("KS.PTH");
    // The WORK path at 548 in KS.CFG lies at 136 here. It is read before any shutdown, so the
    // reset itself must have written it.
    EXPECT_EQ(pth.substr(548 - 412, home.path().size() + 5), home.path() + "/WORK");
    EXPECT_EQ(app->config().packetInfo(model::kArchiverCommand), "MYZIP");
}

// On the small screen the default window takes the full width and is 92 pixels lower than the
// screen, centred: (480 - 388) / 2 = 46. On the large one it is 720 by 520, centred in height at
// 252 but placed 40 from the left.
TEST_F(AppTest, DefaultWindowRectangleDependsOnTheScreen) {
    window.screenW = 640;
    window.screenH = 480;
    start();
    EXPECT_EQ(window.window, (platform::Rect{0, 46, 640, 388}));
    FakeMainWindow other;
    other.screenW = 1280;
    other.screenH = 1024;
    // construct() alone works out the default rectangle, so this App is not started and its values
    // are read from the configuration. It needs a window of its own because the screen size comes
    // from there.
    App second({ui, other, editBox, programs, clock, lock, help, {}}, home.path() + "x");
    second.construct();
    EXPECT_EQ(second.config().i16(cfg::kWindowLeft), 40);
    EXPECT_EQ(second.config().i16(cfg::kWindowTop), (1024 - 520) / 2);
    EXPECT_EQ(second.config().i16(cfg::kWindowWidth), 720);
    EXPECT_EQ(second.config().i16(cfg::kWindowHeight), 520);
}

// The figures follow from a client area of 700 by 480. The combos join without gaps: 140, 140 and
// 420 make 700. The right-hand buttons are 64 wide and so start at 636.
TEST_F(AppTest, SizeMessageLaysOutTheChildren) {
    start();
    app->onSize(App::SizeKind::Restored, 700, 480);
    EXPECT_EQ(window.child(ctl::kFolderCombo).rect, (platform::Rect{0, 456, 140, 430}));
    EXPECT_EQ(window.child(ctl::kConferenceCombo).rect, (platform::Rect{140, 456, 140, 430}));
    EXPECT_EQ(window.child(ctl::kPickCombo).rect, (platform::Rect{280, 456, 420, 430}));
    EXPECT_EQ(window.child(ctl::kButtonExit).rect, (platform::Rect{636, 389, 64, 30}));
    EXPECT_EQ(window.child(ctl::kButtonNext).rect, (platform::Rect{636, -1, 64, 30}));
    // Button bar "None" (the default): the text area spans the whole width.
    EXPECT_EQ(window.child(ctl::kEditBox).rect, (platform::Rect{0, 59, 700, 398}));
    // The scroll bar ends at the right edge, 683 + 17 = 700, and so covers the strip at the right
    // of the text area.
    EXPECT_EQ(window.child(ctl::kScrollBar).rect, (platform::Rect{683, 59, 17, 397}));
    EXPECT_FALSE(window.child(ctl::kButtonReply).visible);
    EXPECT_TRUE(window.child(ctl::kButtonNext).visible);
    EXPECT_TRUE(window.child(ctl::kButtonLast).visible);
    // The configuration keeps more than the size passed in: 704 for 700 across and 522 for 480
    // down.
    EXPECT_EQ(app->config().i16(cfg::kWindowWidth), 700 + 2 + 2);
    EXPECT_EQ(app->config().i16(cfg::kWindowHeight), 480 + 2 + 40);

    // The same size again moves nothing; minimising changes nothing.
    window.move(ctl::kPickCombo, 1, 2, 3, 4, false);
    // The combo was just put at an odd place by hand. Had the layout run again, for this repeated
    // size or for the minimised 0 by 0, that rectangle would have been overwritten.
    app->onSize(App::SizeKind::Restored, 700, 480);
    app->onSize(App::SizeKind::Minimized, 0, 0);
    EXPECT_EQ(window.child(ctl::kPickCombo).rect, (platform::Rect{1, 2, 3, 4}));
}

// The setting is stored before the start, so this covers the way from KS.CFG to the layout rather
// than a change made in a dialog.
TEST_F(AppTest, ButtonBarOnTheRightNarrowsTheTextArea) {
    model::ConfigRecord stored;
    stored.setDefaults();
    // The record must carry the paths of this home, as one saved by a run here would.
    stored.setDefaultPaths(home.path());
    stored.setByte(cfg::kButtonBar, 1);
    ASSERT_TRUE(model::saveConfiguration(stored, home.path()));
    start();
    app->onSize(App::SizeKind::Restored, 700, 480);
    // The column of buttons takes 64 pixels, which leaves 700 - 64 = 636. The scroll bar moves
    // with the edge: 636 - 17 = 619.
    EXPECT_EQ(window.child(ctl::kEditBox).rect, (platform::Rect{0, 59, 636, 398}));
    EXPECT_EQ(window.child(ctl::kScrollBar).rect, (platform::Rect{619, 59, 17, 397}));
    EXPECT_TRUE(window.child(ctl::kButtonReply).visible);
}

// The menu item and the Exit button lead to the same question. The first is answered No and leaves
// the window open, so the close at the end can only come from the second.
TEST_F(AppTest, ExitAsksAndOnlyYesCloses) {
    start();
    ui.setNextAnswer(Answer::No);
    app->onMenuCommand(model::cmd::kExit);
    EXPECT_FALSE(window.closed);
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nExit Kestrelon?");
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Exclamation);
    EXPECT_EQ(ui.lastMessage()->buttons, platform::Buttons::YesNo);
    ui.setNextAnswer(Answer::Yes);
    app->onCommand(ctl::kButtonExit);
    EXPECT_TRUE(window.closed);
}

// The folder and conference combos double to 280 and grow to the right. The pick combo already
// touches the right edge, so it grows to the left: from 280 + 420 to 140 + 560, both ending at
// 700.
TEST_F(AppTest, CombosWidenWhileDroppedAndNarrowAgain) {
    start();
    app->onSize(App::SizeKind::Restored, 700, 480);
    struct Case {
        int id;
        platform::Rect dropped, closed;
    } cases[] = {
        {ctl::kFolderCombo, {0, 456, 280, 430}, {0, 456, 140, 430}},
        {ctl::kConferenceCombo, {140, 456, 280, 430}, {140, 456, 140, 430}},
        {ctl::kPickCombo, {140, 456, 560, 430}, {280, 456, 420, 430}},
    };
    for (const auto& c : cases) {
        // The count before the drop is the base: dropping must not add a repaint, closing must add
        // exactly one.
        int repaints = window.child(c.id).repaints;
        app->onCommand(c.id, Notice::DropDown);
        EXPECT_EQ(window.child(c.id).rect, c.dropped) << c.id;
        EXPECT_EQ(window.child(c.id).repaints, repaints) << "no repaint while dropping";
        // Losing the focus is not the end of a drop; the narrow rectangle comes back with CloseUp.
        app->onCommand(c.id, Notice::KillFocus); // ignored
        EXPECT_EQ(window.child(c.id).rect, c.dropped);
        app->onCommand(c.id, Notice::CloseUp);
        EXPECT_EQ(window.child(c.id).rect, c.closed) << c.id;
        EXPECT_EQ(window.child(c.id).repaints, repaints + 1);
    }
    app->onMenuCommand(model::cmd::kConferencesListBox);
    EXPECT_EQ(window.droppedDown, std::vector<int>{ctl::kConferenceCombo});
}

// The line has 300 characters, 160 before the '|' and 139 after it. It is cut at the bar, and the
// second piece gets a "!" in front, so it reads "!|" and the 139 letters.
TEST_F(AppTest, ImportTextSplitsLongPictureLinesAndRemembersTheMask) {
    start();
    std::string longLine = std::string(160, 'a') + "|" + std::string(139, 'b');
    // Start-up says "No open packets found." in the box; import into an empty one.
    EXPECT_EQ(editBox.lineText(0), "No open packets found.");
    EXPECT_EQ(editBox.lineText(1), "Press F2 to open a packet from the QWK directory.");
    editBox.setText("");
    home.write("NOTES.TXT", "first\r\n" + longLine + "\r\n");
    ui.setNextOpenFile(home.file("NOTES.TXT"));
    app->onMenuCommand(model::cmd::kImportText);
    EXPECT_EQ(ui.fileDialogs().at(0).prompt, home.path() + "/*.txt");
    EXPECT_EQ(editBox.lineText(0), "first");
    EXPECT_EQ(editBox.lineText(1), std::string(160, 'a'));
    EXPECT_EQ(editBox.lineText(2), "!|" + std::string(139, 'b'));
    // The mask is taken from the extension of the file chosen, in capitals. The export dialog
    // further down opens with it in place of the first "*.txt".
    EXPECT_EQ(app->config().text(cfg::kTextFileMask), "*.TXT");
    // The busy flag must be down again once the import is over.
    EXPECT_FALSE(app->session().busy);
    ui.setNextSaveFile(home.file("OUT.TXT"));
    app->onMenuCommand(model::cmd::kExportText);
    EXPECT_EQ(ui.fileDialogs().at(1).prompt, home.path() + "/*.TXT");
    // Export writes the box as it stands, so the split line is not joined again. The imported text
    // ends in a line break, which leaves an empty last line in the box, and that line gives the
    // second line end here.
    EXPECT_EQ(home.read("OUT.TXT"),
              "first\r\n" + std::string(160, 'a') + "\r\n!|" + std::string(139, 'b') + "\r\n\r\n");
}

// Lines longer than the 511 characters once read keep every character, in
// box lines of at most 250: text cut after a space, else at 250; picture
// command lines cut at a '|', each piece a command line of its own.
TEST_F(AppTest, ImportTextKeepsEveryCharacterOfALongLine) {
    // Builds lines for both ways of cutting. The words are far shorter than 250, so there is a
    // space within reach of each cut. The picture line grows by 10 from 2 to 902, which is 90
    // commands; their numbers stay four digits long, so the commands keep one length.
    start();
    std::string words, picture = "!|";
    for (int i = 0; words.size() < 1200; ++i)
        words += "word" + std::to_string(i) + " ";
    for (int i = 0; picture.size() < 900; ++i)
        picture += "L" + std::to_string(1000 + i) + "00AA|"; // 9 characters and a '|'

    // An empty list of sizes means that the exact lengths are not compared for that case; the
    // limit of 250 and the joined text still are.
    struct Case {
        std::string name, line;
        bool command; // pieces after the first begin with the "!" put before them
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {"no space", std::string(700, 'x'), false, {250, 250, 200}},
        {"words", words, false, {}},
        {"picture", picture, true, {}},
        {"one million", std::string(1000000, 'y'), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editBox.setText("");
        // The short lines before and after frame the long one and show where its pieces begin and
        // end in the box.
        home.write("LONG.TXT", "before\r\n" + c.line + "\r\nafter\r\n");
        ui.setNextOpenFile(home.file("LONG.TXT"));
        app->onMenuCommand(model::cmd::kImportText);
        ASSERT_EQ(editBox.lineText(0), "before");
        std::vector<std::string> pieces;
        for (int i = 1; editBox.lineText(i) != "after"; ++i)
            pieces.push_back(editBox.lineText(i));
        ASSERT_GT(pieces.size(), 1u);
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_LE(pieces[i].size(), 250u) << i;
            if (c.command) {
                EXPECT_TRUE(pieces[i].starts_with("!|")) << pieces[i];
                // Every piece holds whole commands of the line, 9 characters each.
                std::size_t from = 2;
                // Starts behind the leading "!|" and measures from bar to bar; a cut in the middle
                // of a command would show as a length other than 9.
                for (std::size_t bar; (bar = pieces[i].find('|', from)) != std::string::npos;
                     from = bar + 1)
                    EXPECT_EQ(bar - from, 9u) << pieces[i];
                // A piece cut at a bar leaves that bar to the next piece and so ends in 9
                // characters without one. The last piece ends with the bar of the line itself, and
                // then nothing is left over.
                EXPECT_TRUE(from == pieces[i].size() || pieces[i].size() - from == 9u) << pieces[i];
            }
            // Takes off the "!" put before later command pieces, so "!|L..." counts as "|L..." and
            // the sum equals the line read from the file.
            joined += i > 0 && c.command ? pieces[i].substr(1) : pieces[i];
        }
        EXPECT_EQ(joined, c.line);
        if (!c.command && c.line.find(' ') != std::string::npos) {
            // The last piece is left out, as it ends where the line ends and not at a cut. Writing
            // i + 1 < size() keeps the unsigned arithmetic from wrapping.
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
                EXPECT_EQ(pieces[i].back(), ' ') << pieces[i];
        }
        if (!c.sizes.empty()) {
            std::vector<std::size_t> sizes;
            for (const auto& piece : pieces)
                sizes.push_back(piece.size());
            EXPECT_EQ(sizes, c.sizes);
        }
    }
}

// The program and the file name are separate arguments, so no shell splits the path. The fake runs
// nothing, so the file keeps the text written from the box and the same lines come back.
TEST_F(AppTest, UserEditorStartsWithoutAShellAndReloadsTheText) {
    start();
    editBox.setText("hello\r\nworld");
    app->onMenuCommand(model::cmd::kUserEditor);
    ASSERT_EQ(programs.starts().size(), 1u);
    EXPECT_EQ(programs.starts()[0].argv,
              (std::vector<std::string>{"xdg-open", home.file("USEREDIT.TXT")}));
    EXPECT_EQ(ui.lastMessage()->text, "\r\nWait for editor.");
    EXPECT_EQ(editBox.lineText(0), "hello");
    EXPECT_EQ(editBox.lineText(1), "world");

    // When the start fails, the message changes to an error and the text in the box stays.
    programs.setStartSucceeds(false);
    app->onMenuCommand(model::cmd::kUserEditor);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nUser editor failed.");
    EXPECT_EQ(ui.lastMessage()->icon, Icon::Stop);
    EXPECT_EQ(editBox.lineText(0), "hello");
}

// NOTEPAD useredit.txt on this desktop: $VISUAL, waited for, its file read back.
TEST_F(AppTest, UserEditorWaitsForTheDesktopsEditorAndReadsTheFileBack) {
    start();
    // A reference, so that the changes below reach the services the App itself uses.
    auto& desktop = app->session().services.desktop;
    desktop.visual = "mousepad";
    desktop.installed = [](const std::string& p) { return p == "mousepad" || p == "xdg-open"; };
    // The callback plays the editor: it gets the recorded start and overwrites the file named by
    // the last argument before the program counts as ended.
    programs.waitForEnd([](const FakePrograms::Start& s) {
        ASSERT_TRUE(core::writeLines(s.argv.back(), {"edited", "text"}));
    });
    editBox.setText("hello");
    app->onMenuCommand(model::cmd::kUserEditor);
    EXPECT_EQ(programs.starts().back().argv,
              (std::vector<std::string>{"mousepad", home.file("USEREDIT.TXT")}));
    EXPECT_TRUE(ui.messages().empty()); // it has ended: nothing to wait for
    EXPECT_EQ(editBox.lineText(0), "edited");
    EXPECT_EQ(editBox.lineText(1), "text");
    // An editor that hands the file on ends at once, the file untouched: the
    // user says when the editing is done.
    desktop.visual.clear();
    // The program ends but leaves the file alone. Its end then says nothing about the editing, and
    // the App falls back on asking the user.
    programs.waitForEnd([](const FakePrograms::Start&) {});
    app->onMenuCommand(model::cmd::kUserEditor);
    EXPECT_EQ(programs.starts().back().argv,
              (std::vector<std::string>{"xdg-open", home.file("USEREDIT.TXT")}));
    EXPECT_EQ(ui.lastMessage()->text, "\r\nWait for editor.");
    EXPECT_EQ(editBox.lineText(0), "edited");
}

// Each command has its own list of candidate programs, and the first one installed is started. The
// file manager also gets the home directory as its argument.
TEST_F(AppTest, RunMenuProgramsAreTheDesktopsAndAMissingOneIsNamed) {
    start();
    app->onMenuCommand(805);
    app->onMenuCommand(802);
    ASSERT_EQ(programs.starts().size(), 2u);
    EXPECT_EQ(programs.starts()[0].argv, std::vector<std::string>{"gnome-calculator"});
    EXPECT_EQ(programs.starts()[1].argv, (std::vector<std::string>{"nautilus", home.path()}));
    EXPECT_TRUE(ui.messages().empty());
    // From here on one program alone counts as installed: the character map falls back to it,
    // while the calculator finds none of its candidates.
    app->session().services.desktop.installed = [](const std::string& p) {
        return p == "kcharselect";
    };
    app->onMenuCommand(808);
    EXPECT_EQ(programs.starts().back().argv, std::vector<std::string>{"kcharselect"});
    app->onMenuCommand(805);
    // Still three starts: when no candidate is installed, nothing is launched and the message
    // lists the names tried.
    EXPECT_EQ(programs.starts().size(), 3u);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nNo calculator is installed (gnome-calculator, kcalc, "
                                      "galculator, mate-calc, qalculate-gtk or xcalc).");
    // An installed program that does not start gets a different message, naming the one program
    // that was tried.
    programs.setStartSucceeds(false);
    app->onMenuCommand(808);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nCannot start kcharselect");
}

TEST_F(AppTest, HelpIndexShowsTheNewUserLinesAndItsButtonOpensTheHelpFile) {
    start();
    // The handler presses 205, which opens the guide, then 1, which closes the dialog. It has to
    // be registered first because the menu command runs the dialog before returning.
    ui.onDialog("KSHELP", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(205);
        host.press(1);
        return 0;
    });
    app->onMenuCommand(model::cmd::kHelpIndex);
    ASSERT_EQ(ui.dialogsRun(), std::vector<std::string>{"KSHELP"});
    EXPECT_EQ(ui.lastDialog()->text(150), "Here are some basic operations for new users:");
    EXPECT_EQ(ui.lastDialog()->text(154), "To enable the new routing use Conferences|Route.");
    EXPECT_EQ(help.opened, std::vector<std::string>{"index.html"});
    EXPECT_EQ(help.pages, std::vector<std::string>{""}); // the guide's contents
    // OK slid 102 pixels to the right before the dialog closed.
    EXPECT_EQ(ui.lastDialog()->rect(1).x, 428 + 102);
}

// Each dialog's Help button, then the help dialog's own, opens the guide at
// that dialog's page.
TEST_F(AppTest, EveryDialogsHelpButtonReachesItsPageOfTheGuide) {
    // Pairs the menu command with the dialog it opens and the page expected from that dialog's
    // Help button.
    const struct {
        int command;
        const char* dialog;
        const char* page;
    } cases[] = {
        {model::cmd::kOpenPacket, "PACKET", "packet-manager.html"},
        {model::cmd::kSaveRep, "EXPORT", "outbox-rep-manager.html"},
        {model::cmd::kPrint, "PRINT", "printing.html"},
        {model::cmd::kCharacterPicker, "ASCII", "character-picker.html"},
        {model::cmd::kPhoneList, "PHONE", "phone-list.html"},
        {model::cmd::kSearch, "SEARCH", "search.html"},
        {model::cmd::kRoute, "ROUTER", "router.html"},
        {model::cmd::kDatabaseManager, "DATABASE", "database-manager.html"},
        {model::cmd::kPack, "PACK", "pack.html"},
        {model::cmd::kOverview, "OVERVIEW", "overview.html"},
        {model::cmd::kTaglines, "TAGLINES", "taglines.html"},
        {model::cmd::kSignatureSetup, "SIGNATURE", "signature.html"},
        {model::cmd::kSpelling, "SPELL", "spell-check.html"},
        {model::cmd::kTwits, "TWITS", "twits.html"},
        {model::cmd::kSounds, "SOUNDS", "sounds.html"},
        {model::cmd::kColors, "COLORS", "colors.html"},
        {model::cmd::kPaths, "SETUP", "setup-paths.html"},
        {model::cmd::kSystem, "SYSTEM", "setup-system.html"},
    };
    start();
    // This handler serves the inner dialog. Pressing 205 in the outer dialog runs KSHELP, and 205
    // there calls the viewer, so one row passes through two nested dialogs.
    ui.onDialog("KSHELP", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(205);
        return 1;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        ui.onDialog(c.dialog, [](FakeDialogHost& host, platform::DialogLogic&) {
            host.press(205);
            return 2;
        });
        // Cleared for each row, so the comparison also catches a page opened twice or left from
        // the row before.
        help.pages.clear();
        app->onMenuCommand(c.command);
        EXPECT_EQ(help.pages, std::vector<std::string>{c.page});
    }
}

// Compares commands that have an action with ones that report themselves unavailable. The two
// no-action commands are then sent anyway, to show that they pass without a message.
TEST_F(AppTest, CommandsWithoutAnActionYetAreNotAvailable) {
    start();
    EXPECT_TRUE(app->commandAvailable(model::cmd::kExit));
    EXPECT_TRUE(app->commandAvailable(model::cmd::kAbout));
    EXPECT_FALSE(app->commandAvailable(model::cmd::kUndo));
    EXPECT_FALSE(app->commandAvailable(model::cmd::kPickCustom));
    // Tab and Ctrl+W have a place in the table but do nothing.
    std::size_t before = ui.messages().size();
    app->onMenuCommand(model::cmd::kNoAction2);
    app->onMenuCommand(model::cmd::kNoAction1);
    EXPECT_EQ(ui.messages().size(), before);
}

TEST_F(AppTest, CustomListShowsItsSetupDialogWhichChangesNothing) {
    start();
    // A copy of the whole record, so the later comparison is with the old bytes and not with the
    // live ones.
    const std::vector<std::uint8_t> before(app->config().bytes().begin(),
                                           app->config().bytes().end());
    ui.onDialog("PICKLIST", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(102);
        host.press(105);
        host.type(107, "SYSOP");
        host.press(1);
        return 0;
    });
    // The command is sent straight to the App. Its grayed state does not stop it here, and the
    // dialog still runs.
    app->onMenuCommand(model::cmd::kPickCustom);
    ASSERT_EQ(ui.dialogsRun(), std::vector<std::string>{"PICKLIST"});
    const FakeDialogHost& d = *ui.lastDialog();
    EXPECT_EQ(d.caption(), "Setup Picklist");
    EXPECT_EQ(
        (std::vector<std::string>{d.text(102), d.text(103), d.text(104), d.text(105)}),
        (std::vector<std::string>{"Personal Mail", "Mail to All", "Other Mail", "User Defined"}));
    EXPECT_TRUE(d.ended());
    // The result is that of button 1, pressed last, and not the 0 the handler returns.
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(app->config().bytes().begin(), app->config().bytes().end()),
              before);
    // The menu item stays grayed.
    EXPECT_FALSE(app->commandAvailable(model::cmd::kPickCustom));
}

// The current-message fields, the folder and the pick-list mode live in the
// folder module during a run; KS.CFG and KS.PTH still get the bytes the
// record always held: every text written over the last one, what a longer
// text left after a shorter one's NUL kept.
TEST_F(AppTest, ShutdownWritesTheShownMessageAndFolderAsTheRecordAlwaysHeldThem) {
    // Prepares a record with old bytes in the places the run will write. A shorter text must leave
    // what lies behind its NUL, and the fill makes such leftovers visible.
    model::ConfigRecord older;
    older.setDefaults();
    older.setDefaultPaths(home.path());
    std::fill_n(older.bytes().begin() + cfg::kMsgStatus.offset,
                cfg::kMsgNetTag.end() - cfg::kMsgStatus.offset, std::uint8_t{'z'});
    // The longer name goes in first on purpose. MESSAGES.DAT and its NUL cover 13 bytes, so the N
    // and O of the longer name stay behind them with their own NUL.
    older.setText(cfg::kFolderFileName, "ABCDEFGHIJKLMNO"); // 15 characters
    older.setText(cfg::kFolderFileName, "MESSAGES.DAT");
    older.setByte(cfg::kPickListMode, 3);
    ASSERT_TRUE(saveConfiguration(older, home.path()).ok());
    ASSERT_TRUE(savePaths(older, home.path()).ok());
    // An ASSERT inside the helper returns from the helper only; the wrapper makes its failure stop
    // this test as well.
    ASSERT_NO_FATAL_FAILURE(writePacket({msg("SYSOP", "JOHN DOE", "Welcome")}));
    start();
    auto& folder = app->module<packets::FolderModule>();
    ASSERT_EQ(folder.counts().messages, 1);
    // Shutdown empties WORK: the header shown is read first.
    const std::string packet = home.read("WORK/MESSAGES.DAT");
    // New replaces the texts of the message on display, so shutdown has two layers to store: the
    // header shown and New's texts over it.
    app->onMenuCommand(model::cmd::kNew);
    app->shutdown();

    // The record as the run wrote it: the header shown, then New's texts.
    model::ConfigRecord want = older;
    // Points into the local copy of the packet, starting at the offset of the message on display;
    // a header is 128 bytes long. The module can still be asked for the offset, as shutdown does
    // not destroy the App.
    const auto header = core::ConstByteSpan(
        reinterpret_cast<const std::uint8_t*>(packet.data()) + folder.message().offset, 128);
    struct Copy {
        core::Field from;
        cfg::Text to;
    };
    namespace h = formats::header;
    // Replays the run's writes on the prepared record. The first entry names its type so that the
    // list's type can be deduced and the others can be plain braces.
    for (auto [from, to] : {Copy{h::kStatus, cfg::kMsgStatus},
                            {h::kNumber, cfg::kMsgNumber},
                            {h::kDate, cfg::kMsgDate},
                            {h::kTime, cfg::kMsgTime},
                            {h::kTo, cfg::kMsgTo},
                            {h::kFrom, cfg::kMsgFrom},
                            {h::kSubject, cfg::kMsgSubject},
                            {h::kPassword, cfg::kMsgPassword},
                            {h::kReference, cfg::kMsgReference},
                            {h::kBlockCount, cfg::kMsgBlockCount},
                            {h::kActiveFlag, cfg::kMsgActiveFlag},
                            {h::kConference, cfg::kMsgConference},
                            {h::kLogicalNumber, cfg::kMsgLogicalNumber},
                            {h::kNetTag, cfg::kMsgNetTag}})
        want.setText(to, core::readRaw(header, from));
    // These must come after the header fields, because the result depends on the order: a short
    // text over a longer one leaves the longer one's tail.
    want.setText(cfg::kMsgTo, compose::kToAll);
    want.setText(cfg::kMsgFrom, "JOHN DOE");
    want.setText(cfg::kMsgSubject, "");
    want.setText(cfg::kMsgStatus, " ");
    const std::string cfgBytes = home.read("KS.CFG");
    ASSERT_EQ(cfgBytes.size(), 5632u);
    // Takes the whole field, including what lies behind the first NUL, which reading it as text
    // would drop.
    auto slice = [](core::ConstByteSpan b, cfg::Text f) {
        return std::string(b.begin() + f.offset, b.begin() + f.end());
    };
    auto stored = core::ConstByteSpan(reinterpret_cast<const std::uint8_t*>(cfgBytes.data()),
                                      cfgBytes.size());
    // One span from the status to the end of the net tag, so leftovers between the texts are
    // compared too.
    const cfg::Text messageFields{cfg::kMsgStatus.offset,
                                  cfg::kMsgNetTag.end() - cfg::kMsgStatus.offset};
    EXPECT_EQ(slice(stored, messageFields), slice(want.bytes(), messageFields));
    // The subject: New's empty text, the rest of the subject shown, its NUL
    // and the older run's bytes after it.
    EXPECT_EQ(cfgBytes.substr(cfg::kMsgSubject.offset, 27),
              std::string("\0elcome", 7) + std::string(18, ' ') + '\0' + 'z');
    // Offsets 13 and 14 still hold the N and O of the 15-character name, and its NUL is at 15.
    EXPECT_EQ(cfgBytes.substr(cfg::kFolderFileName.offset, 16),
              std::string("MESSAGES.DAT\0NO\0", 16));
    EXPECT_EQ(cfgBytes[cfg::kPickListMode.offset], static_cast<char>(folder.pickMode()));
    EXPECT_EQ(home.read("KS.PTH"), cfgBytes.substr(412, 1280));
}

// Loads a message by its offset, without the usual opening of a packet. The packet is written
// after the start, so start-up does not see it, and the lists that opening would fill are set by
// hand.
class LoadMessageTest : public AppTest {
  protected:
    void SetUp() override {
        start();
        builder::SampleMessage m;
        m.to = "JOHN DOE";
        m.from = "SYSOP";
        m.subject = "Welcome";
        m.conference = 0;
        m.bodyLines = {"Hello there.", "Bye."};
        ASSERT_NO_FATAL_FAILURE(writePacket({m}));
        // Number and name are parallel entries: conference 0 of the message finds "Main Board - 0"
        // through them.
        app->lists().confNumbers.append("0");
        app->lists().confNames.append("Main Board - 0");
        app->module<packets::FolderModule>().makeInboxCurrent();
        // Start-up may already have shown messages; a successful load is judged by none being
        // added to this count.
        messagesAtStart = ui.messages().size();
    }
    std::size_t messagesAtStart = 0;
    // Leaves a single entry in the pick list and selects it. Positions count from 1, so 1 stands
    // for the first offset.
    void loadAt(std::uint64_t offset) {
        app->lists().pickOffsets = {offset};
        app->module<packets::FolderModule>().setPickPosition(1);
        app->module<packets::FolderModule>().loadMessage();
    }
};

// In a QWK message file the first 128-byte block is not a message, so the first header lies at
// 128. The name comes back with its padding to 25 characters, and in the body the byte E3 ends a
// line.
TEST_F(LoadMessageTest, LoadsTheHeaderAndBodyAtTheOffset) {
    loadAt(128);
    EXPECT_EQ(ui.messages().size(), messagesAtStart);
    EXPECT_EQ(app->module<packets::FolderModule>().message().fields.to.text(),
              "JOHN DOE                 ");
    EXPECT_EQ(app->module<packets::FolderModule>().message().conferenceName, "Main Board - 0");
    EXPECT_EQ(std::string(app->module<packets::FolderModule>().message().bodyText().substr(0, 13)),
              "Hello there.\xE3");
    EXPECT_FALSE(editBox.isVisible());
}

// One offset is the marker for none, the other lies too far on: a 128-byte header from 300 would
// run to 428, beyond the end of this small packet. Each has its own message, and the header fields
// stay empty.
TEST_F(LoadMessageTest, OffsetErrorsAreReportedAndNothingIsLoaded) {
    struct Case {
        std::uint64_t offset;
        std::string message;
    } cases[] = {{core::kNoOffset, "\r\nSeek decode error."}, {300, "\r\nSeek past EOF."}};
    for (const auto& c : cases) {
        loadAt(c.offset);
        ASSERT_NE(ui.lastMessage(), nullptr) << c.offset;
        EXPECT_EQ(ui.lastMessage()->text, c.message);
        EXPECT_EQ(ui.lastMessage()->icon, Icon::Stop);
        EXPECT_EQ(ui.lastMessage()->caption, "Kestrelon 2.10");
    }
    EXPECT_EQ(app->module<packets::FolderModule>().message().fields.to.text(), "");
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// Copy from the message on display: the marked lines, or all of it; the
// right button's menu over it; the text box's own selection while it shows.
class CopyFromMessageTest : public AppOnPacket {};

// Goes through the sources Copy can have: the whole message when nothing is marked, the marked
// lines, and the text box's selection while a reply is being written.
TEST_F(CopyFromMessageTest, MarkedLinesOrTheWholeMessageReachTheClipboard) {
    writePacket({msg("SYSOP", "JOHN DOE", "Welcome", 4)});
    launch();
    app->onSize(App::SizeKind::Restored, 716, 478);
    ASSERT_EQ(editBox.lineText(1), "Welcome line 2");
    app->onMenuCommand(model::cmd::kCopy);
    EXPECT_EQ(window.clipboard, editBox.text()); // nothing marked: all of it
    window.clipboard.clear();
    // Left clicks mark the second and the fourth line.
    const bool fixed = app->module<display::DisplayModule>().state().font.usesFixedFont();
    ASSERT_TRUE(fixed);
    app->onMouse({platform::MouseEvent::Button::Left, 100, 61 + 12 * 1});
    app->onMouse({platform::MouseEvent::Button::Left, 100, 61 + 12 * 3});
    app->onMenuCommand(model::cmd::kCopy);
    EXPECT_EQ(window.clipboard, "Welcome line 2\r\nWelcome line 4\r\n");
    // Copy Message takes the whole text in spite of the marks.
    app->onMenuCommand(model::cmd::kCopyMessage);
    EXPECT_EQ(window.clipboard, editBox.text());

    // The right button opens the menu (marks stay as they are); Reply Quoting
    // Marked quotes the two lines.
    window.popupChoice = 0;
    app->onMouse({platform::MouseEvent::Button::Right, 100, 61 + 12 * 2});
    ASSERT_EQ(window.popups.size(), 1u);
    std::vector<std::pair<int, bool>> items;
    for (const auto& item : window.popups[0])
        items.push_back({item.id, item.enabled});
    namespace cmd = model::cmd;
    // The 0 is the separator. Reply and Reply Quoting Marked share one command number, so the last
    // item is told apart by its text.
    EXPECT_EQ(items, (std::vector<std::pair<int, bool>>{{cmd::kCopy, true},
                                                        {cmd::kCopyMessage, true},
                                                        {cmd::kMarkAll, true},
                                                        {0, true},
                                                        {cmd::kReply, true},
                                                        {cmd::kReply, true}}));
    EXPECT_EQ(window.popups[0][5].text, "Reply &Quoting Marked");
    EXPECT_TRUE(app->module<display::DisplayModule>().lineMarked(1));
    EXPECT_FALSE(app->module<display::DisplayModule>().lineMarked(2));
    window.popupChoice = cmd::kReply;
    app->onMouse({platform::MouseEvent::Button::Right, 100, 61 + 12 * 2});
    const std::string reply = editBox.text();
    EXPECT_NE(reply.find("> Welcome line 2"), std::string::npos) << reply;
    EXPECT_NE(reply.find("> Welcome line 4"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("Welcome line 3"), std::string::npos) << reply;

    // Writing in the text box: Copy copies its selection, as the box does.
    editBox.setSelection(0, 5);
    ASSERT_TRUE(editBox.isVisible());
    window.clipboard.clear();
    app->onMenuCommand(cmd::kCopy);
    // The box copies to its own clipboard; the window's, emptied above, stays empty, so the
    // message on display was not copied instead.
    EXPECT_EQ(editBox.clipboard(), editBox.selectedText());
    EXPECT_EQ(window.clipboard, "");
}

// Mark All from the menu marks every line; without marks the menu's Reply
// Quoting Marked is off.
TEST_F(CopyFromMessageTest, MarkAllFromTheMenu) {
    writePacket({msg("SYSOP", "JOHN DOE", "Welcome", 3)});
    launch();
    app->onSize(App::SizeKind::Restored, 716, 478);
    window.popupChoice = model::cmd::kMarkAll;
    app->onMouse({platform::MouseEvent::Button::Right, 100, 100});
    ASSERT_EQ(window.popups.size(), 1u);
    // Shows the state when the menu was opened: nothing was marked yet, as Mark All takes effect
    // after the choice.
    EXPECT_FALSE(window.popups[0][5].enabled);
    const auto& display = app->module<display::DisplayModule>();
    for (int i = 0; i < editBox.lineCount(); ++i)
        EXPECT_TRUE(display.lineMarked(i)) << i;
    // The index just past the last line must stay unmarked, so marking stops at the end of the
    // text.
    EXPECT_FALSE(display.lineMarked(editBox.lineCount()));
    // All lines marked copy as the whole message does.
    app->onMenuCommand(model::cmd::kCopy);
    // Copying marked lines puts a line end after each, so it can equal the whole text only if that
    // text ends with one too.
    ASSERT_TRUE(editBox.text().ends_with("Welcome line 3\r\n"));
    EXPECT_EQ(window.clipboard, editBox.text());
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// An ANSI message whose cursor move writes below its last line, loaded and
// painted by the whole App: the text there is drawn.
class PaintedMessageTest : public AppOnPacket {};

// The second body line moves the cursor to row 20, column 5 before its text, far below the two
// lines the message has.
TEST_F(PaintedMessageTest, AnsiTextBelowTheLastLineIsDrawn) {
    builder::SampleMessage art = msg("SYSOP", "JOHN DOE", "Logo");
    art.bodyLines = {"\x1b[1;37mKestrel's Nest", "\x1b[20;5HSigned below the logo"};
    writePacket({art});
    launch();
    app->onSize(App::SizeKind::Restored, 716, 478);
    ASSERT_TRUE(app->module<display::DisplayModule>().state().kind.ansi);
    // Confirms that row 20 really lies beyond the text; otherwise the drawing would prove nothing
    // about what is below it.
    ASSERT_LT(editBox.lineCount(), 20);
    platform::RecordingCanvas canvas;
    app->onPaint(canvas);
    bool drawn = false;
    // Looks for the one call with the right text at the right place: columns are 8 wide from 3,
    // giving x = 43, and rows 12 high from 59, giving y = 299.
    for (const auto& c : canvas.calls())
        drawn |= c.kind == platform::DrawCall::Kind::TextOpaque &&
                 c.text == "Signed below the logo" && c.x == 3 + 8 * 5 && c.y == 59 + 12 * 20;
    EXPECT_TRUE(drawn) << canvas.texts();
}

} // namespace
} // namespace ks::test
