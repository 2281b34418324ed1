// File | Export Folder...: the dialog driven by control ID, the export run in
// the progress dialog, and its Cancel.

#include <gtest/gtest.h>

#include <filesystem>

#include "exports/export_module.h"
#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"
#include "support/session_fixture.h"

namespace ks::exports {
namespace {

namespace fs = std::filesystem;

// Runs the export command against a session holding one database folder, with scripted answers in
// place of a user, then checks the dialogs run, the messages shown and the files left. SetUp
// writes the database and fills the folder and conference lists that the dialog copies. The
// dialogs run inside the dispatch of the command, so each test registers its script, mostly
// through answerDialog, before it dispatches.
struct ExportDialogTest : test::SessionTest {
    ExportModule module{session};
    std::string dest = home.file("Mail");

    void SetUp() override {
        std::string db = folders::nameRecord("Test DB");
        // One message in conference 0 and two in conference 1, so exporting conference 1 alone
        // gives 2, which a whole-folder export of 3 can't be mistaken for.
        for (int conference : {0, 1, 1}) {
            builder::SampleMessage m;
            m.conference = static_cast<std::uint16_t>(conference);
            m.subject = "In " + std::to_string(conference);
            m.bodyLines = {"Text"};
            db += builder::messageRecord(m);
        }
        home.write(folders::databaseFileName("Test DB"), db);
        auto& folders = window.list(model::ctl::kFolderCombo);
        folders.append("INBOX");
        folders.append("Test DB");
        folders.select(1);
        // The list order differs from the conference numbers. With the entry for all conferences
        // at 0, choice 1 in the dialog is "Art - 1" and choice 2 is "Main Board - 0".
        session.lists.confNames.append("Art - 1");
        session.lists.confNames.append("Main Board - 0");
    }
    // Fills the dialog as the user does and presses Export.
    void answerDialog(int conference, int format, std::string destination) {
        // Captures by value, because the script runs later, during the dispatch, when this
        // method's arguments are gone.
        ui.onDialog("EXPORTFOLDER", [=](test::FakeDialogHost& host, platform::DialogLogic&) {
            host.choose(dlg::kConference, conference);
            host.choose(dlg::kFormat, format);
            host.type(dlg::kDestination, destination);
            host.press(platform::kOkId);
            // A refused OK leaves the dialog open; Cancel then ends it, so the script also serves
            // tests whose input is turned down.
            if (!host.ended()) host.press(platform::kCancelId);
            return platform::kCancelId;
        });
    }
};

TEST_F(ExportDialogTest, OffersTheFoldersConferencesAndFormats) {
    ui.onDialog("EXPORTFOLDER", [](test::FakeDialogHost& host, platform::DialogLogic&) -> int {
        EXPECT_EQ(host.list(dlg::kFolder).get(host.list(dlg::kFolder).selected()), "Test DB");
        const auto& conferences = host.list(dlg::kConference);
        EXPECT_EQ(
            (std::vector<std::string>(conferences.begin(), conferences.end())),
            (std::vector<std::string>{std::string(kAllConferences), "Art - 1", "Main Board - 0"}));
        const auto& formats = host.list(dlg::kFormat);
        EXPECT_EQ((std::vector<std::string>(formats.begin(), formats.end())),
                  (std::vector<std::string>{"mbox", "Maildir", "HTML"}));
        EXPECT_TRUE(host.checked(dlg::kEverything));
        return platform::kCancelId;
    });
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kExportFolder));
    // Cancel stops the command before the progress dialog, which would show up here as a second
    // name.
    EXPECT_EQ(ui.dialogsRun(), std::vector<std::string>{"EXPORTFOLDER"});
}

TEST_F(ExportDialogTest, ExportsOneConferenceInTheProgressDialog) {
    answerDialog(1, 1, dest); // "Art - 1" as a Maildir
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kExportFolder));
    EXPECT_EQ(ui.dialogsRun(), (std::vector<std::string>{"EXPORTFOLDER", "PARUSE"}));
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"\r\n2 messages exported to " + dest + "."});
    int files = 0;
    // Messages left at the default status are unread and so belong in new; both come from
    // conference 1.
    for (const auto& e : fs::directory_iterator(dest + "/new"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(ExportDialogTest, CancelInTheProgressDialogLeavesNothing) {
    answerDialog(0, 0, home.file("out.mbox"));
    ui.onDialog("PARUSE", [](test::FakeDialogHost& host, platform::DialogLogic&) {
        host.press(platform::kCancelId);
        return platform::kCancelId;
    });
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kExportFolder));
    EXPECT_TRUE(ui.messageTexts().empty());
    EXPECT_FALSE(fs::exists(home.file("out.mbox")));
    // A partial file under a temporary name would escape the check above, so the destination's
    // directory is searched for the prefix too.
    for (const auto& e : fs::directory_iterator(home.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".ks-save-")) << e.path();
}

TEST_F(ExportDialogTest, NoDestinationIsAskedFor) {
    answerDialog(0, 0, "");
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kExportFolder));
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{std::string(kNoDestinationText)});
    // The progress dialog is missing from the list: an empty destination is refused before any
    // export starts.
    EXPECT_EQ(ui.dialogsRun(), std::vector<std::string>{"EXPORTFOLDER"});
}

TEST_F(ExportDialogTest, AFaultIsShown) {
    // A plain file stands where the HTML export needs a directory. Its "x" is read again at the
    // end to show that the failed export didn't overwrite it.
    home.write("file", "x");
    answerDialog(0, 2, home.file("file")); // HTML into a file
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kExportFolder));
    // Asserted, not expected, because the next line indexes the first message.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Stop);
    EXPECT_EQ(home.read("file"), "x");
}

} // namespace
} // namespace ks::exports
