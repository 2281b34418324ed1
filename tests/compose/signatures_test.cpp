/*
 * Checks how the lines of a signature file reach the end of the message box, and how the manager
 * dialog lists, edits, saves and selects such files. The first fixture calls the append function
 * on a fake host; the second derives from it, adds signature files and drives the dialog by
 * control id. Both work on one FakeHost, whose box, settings, files and messages are read back
 * afterwards. An answer to a name prompt has to be queued before the button that asks for it is
 * pressed.
 */
#include <gtest/gtest.h>

#include "compose/signatures.h"
#include "compose_fixture.h"

namespace ks::test {
namespace {

using platform::Icon;

// Names ME.SIG in the settings but does not create it, so each test decides whether the file
// exists and what it holds.
class SignatureTest : public ::testing::Test {
  protected:
    FakeHost host;
    void SetUp() override {
        host.box.setText("    My text");
        host.config().setText(cfg::kSignatureFileName, "ME.SIG");
    }
    bool append() {
        return compose::appendSignature(host.box, host.dir(), host.config(), host.ui_,
                                        host.clock().now());
    }
};

TEST_F(SignatureTest, LinesAreAppendedWithTheirMacrosExpanded) {
    // The expected texts fit a macro made of a percent sign and the four characters after it, in
    // exact case. An unknown one vanishes whole: "50% off today" loses "% off" and leaves "50
    // today", and a percent sign at the end of the line vanishes too.
    struct Case {
        const char* line;
        const char* shown;
    } cases[] = {
        {"Sent %DATE at %TIME.", "Sent 3-7-95 at 3:05:09."},
        {"lower %date stays out", "lower  stays out"},
        {"50% off today", "50 today"},
        {"ends in %", "ends in "},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        // An append adds to what is there, so without this reset each case would also see the
        // lines of the cases before it.
        host.box.setText("    My text");
        host.writeLines("ME.SIG", {c.line});
        ASSERT_TRUE(append());
        // The box text has no line end of its own, so the append first writes one, then ends its
        // own line with another.
        EXPECT_EQ(host.box.text(), std::string("    My text\r\n") + c.shown + "\r\n") << c.line;
    }
}

TEST_F(SignatureTest, EmptyLinesStayEmptyAndALastEmptyLineAddsOne) {
    host.write("ME.SIG", "John\r\n\r\nDoe\r\n\r\n");
    ASSERT_TRUE(append());
    // The file holds four lines, the last one empty. The sixth entry comes from the line end
    // written after that last line.
    EXPECT_EQ(host.boxLines(),
              (std::vector<std::string>{"    My text", "John", "", "Doe", "", ""}));
}

TEST_F(SignatureTest, AMissingFileLeavesTheBoxAlone) {
    EXPECT_FALSE(append());
    EXPECT_EQ(host.box.text(), "    My text");
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Signature file not found!"}));
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Stop);
}

TEST_F(SignatureTest, ANameLeavingTheStartDirectoryIsNotFound) {
    host.config().setText(cfg::kSignatureFileName, "../ME.SIG");
    // ME.SIG does exist in the start directory, so code that dropped the "../" and looked up the
    // bare name would succeed here and fail the test.
    host.writeLines("ME.SIG", {"x"});
    EXPECT_FALSE(append());
}

TEST_F(SignatureTest, TheCommandAppendsEachTimeUnderTheBusyFlag) {
    // The name differs in case from the ME.SIG of the settings, and the command has to find it all
    // the same.
    host.writeLines("me.sig", {"-- John"});
    EXPECT_TRUE(compose::signatureCommand(host));
    EXPECT_TRUE(compose::signatureCommand(host));
    // The empty entry between the two signatures comes from two line ends meeting: the one that
    // closes the first append and the one that opens the second.
    EXPECT_EQ(host.boxLines(),
              (std::vector<std::string>{"    My text", "-- John", "", "-- John", ""}));
    EXPECT_FALSE(host.busy());
    EXPECT_EQ(host.textRepaints, 2);
    EXPECT_FALSE(host.started); // no New or Reply needed
}

class SignatureManagerTest : public SignatureTest {
  protected:
    compose::SignatureManager logic{host};
    // Declared after logic, which it is built on, so it is destroyed first.
    std::unique_ptr<FakeDialogHost> dialog;
    // The files are written out of order to show the sorting, and NOTES.TXT is there to be left
    // out of the list.
    void SetUp() override {
        SignatureTest::SetUp();
        host.writeLines("ZED.SIG", {"Zed"});
        host.writeLines("ME.SIG", {"Me %DATE"});
        host.writeLines("AAA.SIG", {"Aaa"});
        host.write("NOTES.TXT", "x");
    }
    // Replaces the dialog of an earlier call, so a reference returned before is dead afterwards.
    // The same logic object serves each dialog, and init() has to read its state afresh.
    FakeDialogHost& open() {
        dialog = std::make_unique<FakeDialogHost>(compose::signatureDialog().dialog, logic);
        dialog->init();
        return *dialog;
    }
    // Valid only after open(), since there is no dialog before that.
    core::StringList& files() { return dialog->list(compose::sig::kList); }
};

TEST_F(SignatureManagerTest, ListsTheSignatureFilesAndSelectsTheCurrentOne) {
    host.config().setFlag(cfg::kSignaturesEnabled, true);
    auto& d = open();
    EXPECT_EQ(d.caption(), "Signature Manager");
    EXPECT_EQ(files().items(), (std::vector<std::string>{"AAA.SIG", "ME.SIG", "ZED.SIG"}));
    EXPECT_EQ(files().selected(), 1);
    EXPECT_TRUE(d.checked(compose::sig::kEnable));
    EXPECT_FALSE(d.enabled(compose::sig::kConferenceSpecific));
}

TEST_F(SignatureManagerTest, OkTakesTheSelectionAndTheCheckBox) {
    auto& d = open();
    d.choose(compose::sig::kList, 2);
    d.press(compose::sig::kEnable);
    d.press(1);
    EXPECT_EQ(host.config().text(cfg::kSignatureFileName), "ZED.SIG");
    EXPECT_TRUE(host.config().flag(cfg::kSignaturesEnabled));
    // OK stores the choice but appends nothing; that is left to Append and the double click.
    EXPECT_EQ(host.box.text(), "    My text");
}

TEST_F(SignatureManagerTest, OkWithoutSelectionKeepsTheName) {
    host.config().setText(cfg::kSignatureFileName, "GONE.SIG");
    auto& d = open();
    // GONE.SIG is not in the directory, so no entry can be selected, and OK must not overwrite the
    // name with an empty one.
    EXPECT_EQ(files().selected(), core::StringList::kNone);
    d.press(1);
    EXPECT_EQ(host.config().text(cfg::kSignatureFileName), "GONE.SIG");
}

TEST_F(SignatureManagerTest, AppendAndDoubleClickAppendAndClose) {
    auto& d = open();
    d.choose(compose::sig::kList, 0);
    d.press(compose::sig::kEnable);
    d.press(compose::sig::kAppend);
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(host.config().text(cfg::kSignatureFileName), "AAA.SIG");
    EXPECT_FALSE(host.config().flag(cfg::kSignaturesEnabled)); // not taken
    EXPECT_EQ(host.boxLines(), (std::vector<std::string>{"    My text", "Aaa", ""}));

    auto& again = open();
    again.choose(compose::sig::kList, 1);
    again.notify(compose::sig::kList, platform::Notice::DoubleClicked);
    EXPECT_TRUE(again.ended());
    // After the first append the box holds three lines, the last one empty. The second append
    // opens with a line end, so its text lands at index 3.
    EXPECT_EQ(host.boxLines().at(3), "Me 3-7-95");
}

TEST_F(SignatureManagerTest, UpdateRereadsTheDirectory) {
    auto& d = open();
    host.writeLines("NEW.SIG", {"new"});
    // The list is read when the dialog opens, so the new file stays unseen until Update is
    // pressed.
    EXPECT_EQ(files().count(), 3);
    d.press(compose::sig::kUpdate);
    EXPECT_EQ(files().count(), 4);
    // NEW.SIG sorts behind ME.SIG, which therefore keeps index 1.
    EXPECT_EQ(files().selected(), 1);
}

TEST_F(SignatureManagerTest, EditStartsTheAnsiEditorWithoutAShell) {
    auto& d = open();
    d.choose(compose::sig::kList, 2);
    d.press(compose::sig::kEdit);
    ASSERT_NE(host.programs_.lastStart(), nullptr);
    const auto& start = *host.programs_.lastStart();
    ASSERT_EQ(start.argv.size(), 2u);
    EXPECT_EQ(start.argv[0], "xdg-open"); // PCBEDIT.EXE: the desktop's editor
    EXPECT_EQ(start.argv[1], host.file("ZED.SIG"));
    EXPECT_EQ(start.workingDir, host.dir());
    EXPECT_FALSE(d.ended());
    EXPECT_TRUE(host.ui_.messages().empty());

    // From here a start fails. The manager must report it and stay open, so that the user can go
    // on without the outside editor.
    host.programs_.setStartSucceeds(false);
    d.press(compose::sig::kEdit);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"\r\nUser editor failed."}));
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Stop);
    EXPECT_FALSE(d.ended());
}

// A signature written in the manager's own box, no outside editor.
TEST_F(SignatureManagerTest, NewWritesASignatureInTheManagersOwnBox) {
    auto& d = open();
    // The box shows the file as stored, with %DATE unexpanded; expanding it here would freeze the
    // date at the next save.
    EXPECT_EQ(d.text(compose::sig::kText), "Me %DATE\r\n"); // the file selected
    host.ui_.setNextInput("work");
    d.press(compose::sig::kNew);
    ASSERT_EQ(host.ui_.inputs().size(), 1u);
    EXPECT_EQ(host.ui_.inputs()[0].caption, "New Signature");
    EXPECT_EQ(files().items(),
              (std::vector<std::string>{"AAA.SIG", "ME.SIG", "WORK.SIG", "ZED.SIG"}));
    EXPECT_EQ(files().selected(), 2);
    EXPECT_EQ(d.text(compose::sig::kText), "");
    d.type(compose::sig::kText, "Jo Doe\r\n\r\n%DATE");
    d.press(compose::sig::kSave);
    // The typed text had no line end after %DATE; saving adds it.
    EXPECT_EQ(host.read("WORK.SIG"), "Jo Doe\r\n\r\n%DATE\r\n");
    // Typed and left by choosing another: saved, not dropped.
    d.type(compose::sig::kText, "Jo Doe, Esq.");
    d.choose(compose::sig::kList, 0);
    EXPECT_EQ(host.read("WORK.SIG"), "Jo Doe, Esq.\r\n");
    EXPECT_EQ(d.text(compose::sig::kText), "Aaa\r\n");
    // OK saves what was typed and takes the file; Append then appends it.
    d.type(compose::sig::kText, "Aaa\r\nBbb");
    d.press(1);
    EXPECT_EQ(host.read("AAA.SIG"), "Aaa\r\nBbb\r\n");
    EXPECT_EQ(host.config().text(cfg::kSignatureFileName), "AAA.SIG");
    EXPECT_TRUE(host.ui_.messages().empty());
}

TEST_F(SignatureManagerTest, NewNamesAndTextTypedBeforeAnyFile) {
    host.config().setText(cfg::kSignatureFileName, "GONE.SIG");
    auto& d = open();
    EXPECT_EQ(d.text(compose::sig::kText), "");
    // Save with no file shown asks for one and keeps the text.
    d.type(compose::sig::kText, "Hi");
    // The extension typed is replaced and the name put in upper case, giving CLUB.SIG.
    host.ui_.setNextInput("Club.txt");
    d.press(compose::sig::kSave);
    EXPECT_EQ(host.read("CLUB.SIG"), "Hi\r\n");
    EXPECT_EQ(std::string(files().get(files().selected())), "CLUB.SIG");
    // An existing name is chosen, not emptied; a bad name or Cancel makes nothing.
    host.ui_.setNextInput("zed");
    d.press(compose::sig::kNew);
    EXPECT_EQ(host.read("ZED.SIG"), "Zed\r\n");
    EXPECT_EQ(d.text(compose::sig::kText), "Zed\r\n");
    host.ui_.setNextInput("../../x");
    d.press(compose::sig::kNew);
    ASSERT_EQ(host.messageTexts(),
              (std::vector<std::string>{"\r\nNot a signature file name:\r\n../../x"}));
    EXPECT_EQ(host.ui_.messages().back().icon, Icon::Stop);
    host.ui_.setNextInput(std::nullopt);
    d.press(compose::sig::kNew);
    // Three files from SetUp and CLUB.SIG: the existing name, the refused one and the cancelled
    // prompt added none.
    EXPECT_EQ(files().count(), 4);
    EXPECT_FALSE(d.ended());
}

TEST_F(SignatureManagerTest, EditWaitsForTheEditorAndShowsWhatItWrote) {
    auto& d = open();
    d.choose(compose::sig::kList, 2);
    // Stands in for an editor that runs to its end: the callback rewrites the file named by the
    // last argument, and the manager must then read it again.
    host.programs_.waitForEnd([&](const FakePrograms::Start& s) {
        ASSERT_TRUE(core::writeLines(s.argv.back(), {"Zed, edited"}));
    });
    d.press(compose::sig::kEdit);
    EXPECT_EQ(host.programs_.lastStart()->argv,
              (std::vector<std::string>{"xdg-open", host.file("ZED.SIG")}));
    EXPECT_EQ(d.text(compose::sig::kText), "Zed, edited\r\n");
    EXPECT_TRUE(host.ui_.messages().empty());
}

TEST_F(SignatureManagerTest, CancelChangesNothing) {
    auto& d = open();
    d.choose(compose::sig::kList, 2);
    d.press(compose::sig::kEnable);
    d.press(2);
    EXPECT_EQ(host.config().text(cfg::kSignatureFileName), "ME.SIG");
    EXPECT_FALSE(host.config().flag(cfg::kSignaturesEnabled));
}

TEST_F(SignatureManagerTest, TheCommandPlaysItsSound) {
    compose::signatureSetupCommand(host);
    EXPECT_EQ(host.sounds, (std::vector<int>{compose::kSignatureSound}));
    EXPECT_EQ(host.ui_.dialogsRun(), (std::vector<std::string>{"SIGNATURE"}));
    auto& d = open();
    // Help opens from inside the manager, so its dialog is the last one run.
    d.press(compose::sig::kHelp);
    EXPECT_EQ(host.ui_.dialogsRun().back(), "KSHELP");
}

} // namespace
} // namespace ks::test
