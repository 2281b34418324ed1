// The reply export dialog "Outbox/Rep Manager", its command lines and User
// Telecom, driven by control ID; and one run of the real archiver.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bluewave/bluewave_format.h"
#include "core/files.h"
#include "core/save_file.h"
#include "core/string_list.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "folders/message_append.h"
#include "formats/extended_header.h"
#include "packets/reply_export.h"
#include "packets/reply_headers.h"
#include "qwk/qwk_format.h"
#include "shell/packet_formats.h"
#include "support/doors.h"
#include "support/fake_dialog_host.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/small_file_system.h"
#include "support/spawning_programs.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"
#include "support/undeletable.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using packets::ReplyExportDialog;
using D = packets::ReplyExportDialog;
using Argv = std::vector<std::string>;
using core::StringList;

// The alias table of the fixture is built on this directory, which is why the expected command
// lines begin with /opt/ks/ks-pack. Tests that run the real archiver build a second table on the
// build directory instead.
constexpr const char* kProgramDir = "/opt/ks";

// Answers that the help index was shown and does nothing else; the context needs a viewer, and no
// test here looks at it afterwards.
struct CountingViewer : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

// The main window's side: records what the dialog asked for, and like the
// real one erases WORK and may change the settings of the BBS it selects.
struct RecordingOps : packets::ReplyExportOps {
    // The same record that the context is built from, so what selectBbs changes here is what the
    // dialog reads next.
    model::ConfigRecord& config;
    std::vector<std::string> selected;
    int erased = 0;
    // Empty means that selecting a BBS leaves the setting alone. A value takes effect in the
    // middle of an export, inside selectBbs, which lets a test tell a setting read before the
    // selection from one read after it.
    std::string archiverAfterSelect, userAfterSelect;

    explicit RecordingOps(model::ConfigRecord& c) : config(c) {}
    void selectBbs(const std::string& bbsId) override {
        selected.push_back(bbsId);
        if (!archiverAfterSelect.empty())
            config.setPacketInfo(model::kArchiverCommand, archiverAfterSelect);
        if (!userAfterSelect.empty()) config.setPacketInfo(model::kUserName, userAfterSelect);
    }
    // Clears whatever WORK path is configured at the moment of the call. The ASSERT returns only
    // from this function, so a file that can't be removed marks the test as failed while the
    // export goes on.
    void eraseWork() override {
        ++erased;
        std::string work = config.path(model::kWorkPath);
        for (const auto& e : core::findFiles(work, "*.*"))
            ASSERT_TRUE(core::removeFile(core::joinPath(work, e.name)));
    }
};

// Keeps the order in which findFiles returns the entries. The callers compare with lists in name
// order, so they depend on that order as well.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : core::findFiles(dir, "*.*"))
        out.push_back(e.name);
    return out;
}

// One start directory holds OUTBOX, REP and WORK, and every dialog opened through open() shares
// the same settings, UI, programs and clock. Files made before open() are what the lists show; a
// test that changes files behind an open dialog does so on purpose.
class ReplyExportTest : public ::testing::Test {
  protected:
    // The defaults go in first, so that the paths and the user name set after them stay. OUTBOX
    // has no setting of its own: it is found under the start directory handed to the context.
    void SetUp() override {
        config.setDefaults();
        setDirs(start.file("REP"), start.file("WORK"));
        config.setPacketInfo(model::kUserName, "JOHN DOE");
        fs::create_directories(start.file("OUTBOX"));
    }
    // Can be called again within a test to move REP or WORK elsewhere. The directories are created
    // before the settings name them, and those used earlier stay on disk.
    void setDirs(const std::string& rep, const std::string& work) {
        fs::create_directories(rep);
        fs::create_directories(work);
        config.setPath(model::kRepPath, rep);
        config.setPath(model::kWorkPath, work);
    }
    std::string rep() const { return config.path(model::kRepPath); }
    std::string work() const { return config.path(model::kWorkPath); }
    std::string outboxFile(const std::string& name) const { return start.file("OUTBOX/" + name); }

    // An outbox file with one message of conference 0 (one more each call).
    void outbox(const std::string& bbsId, const std::string& subject = {}) {
        // The conference is left at the default of the fields. An empty subject becomes "Hello "
        // and the BBS ID, so outbox("NODE") saves "Hello NODE". The last number of the date is the
        // weekday: 5 March 2024 is a Tuesday, 2.
        folders::MessageFields f;
        f.to = "ALL";
        f.from = "JOHN DOE";
        f.subject = subject.empty() ? "Hello " + bbsId : subject;
        ASSERT_EQ(folders::saveToOutbox(start.path(), bbsId, f, {"Hi from " + bbsId},
                                        {2024, 3, 5, 14, 7, 0, 2}),
                  folders::AppendResult::Appended);
    }
    // The content is no real archive. That is enough, because the dialog lists and deletes REP
    // files by name.
    void repFile(const std::string& name) { start.write("REP/" + name, "zip"); }

    // Each call builds a new dialog over the same files and settings, like closing the window and
    // opening it again, so lists and export records are read afresh. The logic is made before the
    // host that drives it, and init() has to run before any control is used.
    FakeDialogHost& open() {
        logic = std::make_unique<ReplyExportDialog>(ctx, ops);
        host = std::make_unique<FakeDialogHost>(
            packets::replyExportDialog(shell::packetFormats()).dialog, *logic);
        host->init();
        return *host;
    }
    StringList& outboxList() { return host->list(D::kOutboxList); }
    StringList& repList() { return host->list(D::kRepList); }
    // Gives "" when nothing was shown, so a comparison fails with a readable value instead of
    // following a null pointer.
    std::string lastText() const { return ui.lastMessage() ? ui.lastMessage()->text : ""; }

    TempDir start;
    model::ConfigRecord config;
    FakeUi ui;
    CountingViewer viewer;
    FakePrograms programs;
    platform::AliasTable aliases = platform::defaultAliases(kProgramDir);
    StringList numbers{false}, names{false};
    // Monday 4 January 2027, 14:35:10. An export stamped by this clock reads "01-04-27 14:35"; the
    // seconds don't appear in it.
    platform::FixedClock clock{{2027, 1, 4, 14, 35, 10, 1}};
    // Built from the members above, so it must stay declared after them. Later changes to the
    // settings or the clock still reach the dialog: tests set a new WORK path or a new time after
    // this point and see the effect.
    packets::ReplyExportContext ctx{ui,     viewer,           programs,     aliases,
                                    config, {numbers, names}, start.path(), shell::packetFormats(),
                                    &clock};
    RecordingOps ops{config};
    std::unique_ptr<ReplyExportDialog> logic;
    // Declared after the logic, so it is destroyed first and doesn't outlive the object it drives.
    std::unique_ptr<FakeDialogHost> host;
};

// The control IDs are written as plain numbers here, so a changed constant in the dialog class
// can't hide a changed template.
TEST_F(ReplyExportTest, TemplateHasTheControlsOfTheExportResource) {
    const auto& t = packets::replyExportDialog(shell::packetFormats()).dialog;
    EXPECT_EQ(t.name, "EXPORT");
    EXPECT_EQ(t.caption, "Outbox/Rep Manager");
    const std::pair<int, const char*> buttons[] = {{678, "Export"}, {679, "Exp. BW"},
                                                   {528, "Delete"}, {516, "Backup"},
                                                   {205, "Help"},   {1, "Done"}};
    for (const auto& [id, text] : buttons) {
        ASSERT_TRUE(t.find(id)) << id;
        EXPECT_EQ(t.find(id)->text, text);
    }
    for (int id : {101, 102})
        EXPECT_TRUE(t.find(id)->flags & platform::kSorted);
    // Done is the default button of the stored template. runReplyExport may show a template with
    // Export as the default instead, but leaves this one unchanged.
    EXPECT_TRUE(t.find(1)->flags & platform::kDefault);
}

// The two lists are filled by different rules. OUTBOX shows its .MSG files only, so TEMP.XDB is
// left out; REP shows files of whatever extension, but no directory and no name as short as "ab".
// NODE is saved before HUB and still comes second, because the lists are in name order.
TEST_F(ReplyExportTest, OpensWithBothListsAndTheFirstOutboxSelected) {
    outbox("NODE");
    outbox("HUB");
    start.write("OUTBOX/TEMP.XDB", "x");
    repFile("NODE.REP");
    repFile("NODE.NEW");
    repFile("ab"); // two characters: left out like "." and ".."
    fs::create_directories(start.file("REP/SUBDIR"));
    open();
    EXPECT_EQ(outboxList().items(), (std::vector<std::string>{"HUB.MSG", "NODE.MSG"}));
    EXPECT_EQ(repList().items(), (std::vector<std::string>{"NODE.NEW", "NODE.REP"}));
    EXPECT_EQ(outboxList().selected(), 0);
    EXPECT_EQ(repList().selected(), StringList::kNone);
    // The two check boxes are shown, and disabled.
    for (int id : {D::kEraseAllReps, D::kExportAllOutboxes}) {
        EXPECT_TRUE(host->visible(id));
        EXPECT_FALSE(host->enabled(id));
    }
    EXPECT_EQ(host->control(D::kEraseAllReps).text, "Erase all reps");
    EXPECT_EQ(host->control(D::kExportAllOutboxes).text, "Export all outboxes");
}

// With no outbox to export, the selection falls to the REP list, so Delete has something to act on
// at once. A.REP is written second and is still entry 0.
TEST_F(ReplyExportTest, WithoutOutboxesTheFirstRepIsSelected) {
    repFile("NODE.REP");
    repFile("A.REP");
    open();
    EXPECT_TRUE(outboxList().empty());
    EXPECT_EQ(repList().selected(), 0);
    EXPECT_EQ(repList().get(0), "A.REP");
}

// Choosing in one list clears the other. Export and Delete depend on this: the list that holds the
// selection decides what the button acts on.
TEST_F(ReplyExportTest, OnlyOneListHoldsASelection) {
    outbox("NODE");
    repFile("NODE.REP");
    open();
    host->choose(D::kRepList, 0);
    EXPECT_EQ(outboxList().selected(), StringList::kNone);
    EXPECT_EQ(repList().selected(), 0);
    host->choose(D::kOutboxList, 0);
    EXPECT_EQ(outboxList().selected(), 0);
    EXPECT_EQ(repList().selected(), StringList::kNone);
}

TEST_F(ReplyExportTest, ExportPacksTheOnlyOutboxAndCloses) {
    outbox("NODE");
    // The archiver is the one current at the press, not the exported BBS's.
    ops.archiverAfterSelect = "ARJ a";
    open();
    host->press(D::kExport);
    ASSERT_EQ(programs.starts().size(), 1u);
    // The packet name comes from the outbox name: NODE.MSG gives the BBS ID NODE and so NODE.REP.
    // The message file is packed straight from OUTBOX, since no message in it needs a rewritten
    // copy.
    EXPECT_EQ(programs.lastStart()->argv,
              (Argv{"/opt/ks/ks-pack", rep() + "/NODE.REP", outboxFile("NODE.MSG")}));
    EXPECT_EQ(programs.lastStart()->workingDir, "");
    EXPECT_EQ(ops.selected, (std::vector<std::string>{"NODE"}));
    // A QWK export doesn't go through WORK, so a packet open there survives it. Only the Blue Wave
    // export erases WORK.
    EXPECT_EQ(ops.erased, 0);
    EXPECT_EQ(repList().items(), (std::vector<std::string>{"NODE.REP"}));
    // The dialog closes by itself because the only outbox has been exported. With two outboxes it
    // stays open, and after a failed export it does too.
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(host->result(), 1);
    // The outbox file is neither deleted nor changed.
    EXPECT_TRUE(core::fileExists(outboxFile("NODE.MSG")));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(lastText(), "NODE.REP written to REP (1 message)");
    EXPECT_EQ(ui.lastMessage()->icon, platform::Icon::Information);
}

// Outbox messages as Send writes them: the header holds 25 characters, the
// extended header lines the whole To and Subject. Written at 14:07 on
// 03-05-24, New York time (UTC-5 then).
class ReplyHeadersTest : public ReplyExportTest {
  protected:
    // The local time 14:07 is written with its offset, -0500, so the zone must be fixed or the
    // expected sections would change with the machine. As a member it holds for the whole test.
    test::TimeZoneScope zone{test::kNewYork};

    // Builds the body in a fixed order: extended lines, a blank line, QWKE lines, a blank line,
    // then the text. A group that is empty leaves out its blank line too. The sender gets no
    // extended line even when longer than 25 characters, so the rest of a long name is nowhere in
    // the file.
    void send(const std::string& to, const std::string& subject, const std::string& from,
              std::vector<std::string> lines, std::vector<std::string> qwke = {}) {
        std::vector<std::string> head;
        // The limit is more than 25: a text of exactly 25 characters fits the header field whole
        // and needs no extended line.
        if (to.size() > 25) head.push_back(formats::extendedHeaderLine(formats::kToTag, to));
        if (subject.size() > 25)
            head.push_back(formats::extendedHeaderLine(formats::kSubjectTag, subject));
        if (!head.empty()) head.push_back("");
        if (!qwke.empty()) qwke.push_back("");
        head.insert(head.end(), qwke.begin(), qwke.end());
        lines.insert(lines.begin(), head.begin(), head.end());
        folders::MessageFields f;
        f.to = to.substr(0, 25);
        f.from = from.substr(0, 25);
        f.subject = subject.substr(0, 25);
        ASSERT_EQ(folders::saveToOutbox(start.path(), "NODE", f, lines, {2024, 3, 5, 14, 7, 0, 2}),
                  folders::AppendResult::Appended);
    }
    // No value means that the outbox file could not be read. This differs from a value with empty
    // texts, which means that it was read and no message needs a section.
    std::optional<packets::ReplyFiles> files(const std::string& user = "JOHN DOE") {
        return packets::replyFiles(outboxFile("NODE.MSG"), user);
    }
    // The marker keeps an unreadable outbox from passing as one without sections, which gives "".
    std::string headers(const std::string& user = "JOHN DOE") {
        auto f = files(user);
        return f ? f->headers : "(unreadable)";
    }
    // The expected section of one message. The name is the hexadecimal offset of the message
    // header in the packed message file, and the time is the one that send() stamps on each
    // message.
    static std::string section(const std::string& name, const std::string& subject,
                               const std::string& to, const std::string& from) {
        return "[" + name + "]\r\nUtf8: false\r\nSubject: " + subject + "\r\nTo: " + to +
               "\r\nSender: " + from + "\r\nFrom: " + from +
               "\r\nWhenWritten: 20240305140700-0500 212C\r\n\r\n";
    }
    const std::string subject46 = "Meeting at the club house on Saturday at noon!";
};

TEST_F(ReplyHeadersTest, ASectionForEachMessageWithALongTextNamedByItsPlaceInTheRep) {
    ASSERT_EQ(subject46.size(), 46u);
    // The name record fills 0x00 to 0x7F, so the first message starts at 0x80. A header and one
    // body block take 0x100 bytes together, which puts the second message at 0x180 and the third
    // at 0x280.
    send("ALL", "Short", "JOHN DOE", {"One block"});                     // at 0x80: none
    send("ALL", subject46, "JOHN DOE", {"Second"});                      // outbox 0x180
    send("Somebody With A Long Name Here", "Hi", "JOHN DOE", {"Third"}); // outbox 0x280
    // The boundary case: 25 characters fit the header field, so this message adds no section to
    // the two expected below.
    send("ALL", std::string(25, 's'), "JOHN DOE", {"Exactly 25: none"});
    // Without their extended lines the long messages take one body block
    // each, so the second is at 0x180 and the third at 0x280 still; the
    // sections say so.
    EXPECT_EQ(headers(), section("180", subject46, "ALL", "JOHN DOE") +
                             section("280", "Hi", "Somebody With A Long Name Here", "JOHN DOE"));
}

TEST_F(ReplyHeadersTest, TheRepMessagesLeaveTheExtendedLinesOutAndKeepQwkeLines) {
    const std::string to38 = "Maximiliana Featherstonehaugh-Quibbles"; // 38
    ASSERT_EQ(to38.size(), 38u);
    send("ALL", "Short", "JOHN DOE", {"Plain"});
    // The QWKE lines repeat both long texts as ordinary body lines. The extended lines above them
    // are to vanish from the REP, while these have to stay, since they belong to the message.
    send(to38, subject46, "JOHN DOE", {std::string(100, 'x'), "last"},
         {"To: " + to38, "Subject: " + subject46});
    send("ALL", "Short again", "JOHN DOE", {"After"});
    const auto f = files();
    ASSERT_TRUE(f);
    const std::string& rep = f->messages;
    ASSERT_EQ(rep.size() % 128, 0u);
    const std::string outbox = core::readFile(outboxFile("NODE.MSG")).value_or("");
    // The name record and the first message as they were.
    EXPECT_EQ(rep.substr(0, 256), outbox.substr(0, 256));
    // The long one at 0x180: QWKE lines first, then the text, in two body
    // blocks where the outbox had three.
    const std::string body = rep.substr(512);
    // The To line is 4 + 38 characters and a line end, 43; the Subject line is 9 + 46 and a line
    // end, 56; the blank line adds 1. That makes 100 bytes before the text. The text adds 101 + 5,
    // so the body is 206 bytes and fits two blocks of 128. The extended lines would add at least
    // the 84 characters of both names, hence a third block in the outbox.
    EXPECT_EQ(body.substr(0, 43 + 56 + 1),
              "To: " + to38 + "\xE3" + "Subject: " + subject46 + "\xE3\xE3");
    // The six characters at offset 116 of the header hold the block count, with the header itself
    // counted: 1 + 2 body blocks. A reader finds the next message by this number, so it has to
    // shrink along with the body.
    EXPECT_EQ(rep.substr(384 + 116, 6), "3     ");
    // The message after it starts where the block count says.
    EXPECT_EQ(rep.substr(384 + 3 * 128), outbox.substr(outbox.size() - 256));
    // Its section names the offset it has in the REP.
    EXPECT_EQ(f->headers, section("180", subject46, to38, "JOHN DOE"));
}

TEST_F(ReplyHeadersTest, ALongUserNameIsTheWholeFrom) {
    const std::string user = "Johnathan Quincy Adams-Smithers"; // 31
    // The header holds only "Johnathan Quincy Adams-Sm", the first 25 of 31 characters. The whole
    // name can come only from the user name passed in, and it is used only when that name agrees
    // with what the header holds.
    send("ALL", "Short", user, {"Text"});
    EXPECT_EQ(headers(user), section("80", "Short", "ALL", user));
    // Another name is not taken for the sender's.
    EXPECT_EQ(headers("Somebody Else Entirely Longer"), "");
}

// A UTF-8 message gets a section that says so, and its texts are taken from the extended line
// rather than from the header.
TEST_F(ReplyHeadersTest, AUtf8BodyGetsItsSectionAndTheWholeTextsInUtf8) {
    // Send wrote it in UTF-8 with LF line ends: the extended line too.
    const std::string subject = "Caf\xC3\xA9 Z\xC3\xBCrich and the \xE2\x82\xAC prices today";
    folders::MessageFields f;
    f.to = "ALL";
    f.from = "JOHN DOE";
    // The header field is in code page 437, where 0x82 is é and 0x81 is ü, and has "EUR" for the
    // euro sign. The section must not be built from this text, which is shortened and has lost
    // characters.
    f.subject = "Caf\x82 Z\x81rich and the EUR";
    f.lineEnd = '\n';
    ASSERT_EQ(folders::saveToOutbox(
                  start.path(), "NODE", f,
                  {formats::extendedHeaderLine(formats::kSubjectTag, subject), "", "\xC5\x91"},
                  {2024, 3, 5, 14, 7, 0, 2}),
              folders::AppendResult::Appended);
    // A short subject with a character outside ASCII, in an ordinary code page 437 message: it
    // gets no section, so the headers hold the first message alone.
    send("ALL", "Caf\x82", "JOHN DOE", {"CP437"});
    const auto files = this->files();
    ASSERT_TRUE(files);
    EXPECT_EQ(files->headers, "[80]\r\nUtf8: true\r\nSubject: " + subject +
                                  "\r\nTo: ALL\r\nSender: JOHN DOE\r\nFrom: JOHN DOE\r\n"
                                  "WhenWritten: 20240305140700-0500 212C\r\n\r\n");
    // The body starts at 256, after the name record and one header. The extended line and its
    // blank line are gone, so the text comes first, and its line ends in LF instead of the 0xE3
    // byte.
    EXPECT_EQ(files->messages.substr(256, 3), "\xC5\x91\n");
}

// The ID is taken from an @MSGID line in the message body and comes last in the section, right
// before the blank line that closes it.
TEST_F(ReplyHeadersTest, AMessageWithItsOwnIdCarriesItAsMessageId) {
    send("ALL", subject46, "JOHN DOE", {"@MSGID: <77.1@node.example>", "Text"});
    const std::string text = headers();
    EXPECT_NE(text.find("\r\nMessage-ID: <77.1@node.example>\r\n\r\n"), std::string::npos) << text;
}

TEST_F(ReplyHeadersTest, NoLongTextsNoFileAndAMissingOutboxIsNone) {
    // There is no outbox file yet, so the result has no value.
    EXPECT_EQ(files(), std::nullopt);
    send("ALL", "Short", "JOHN DOE", {"Text"});
    ASSERT_TRUE(files());
    EXPECT_EQ(files()->headers, "");
    EXPECT_EQ(files()->messages, ""); // the outbox file goes as it is
}

// When a message needs a section, the export packs two files written for it in OUTBOX/NODE. The
// message file there is named NODE.MSG again, because the archive entry takes the plain file name.
// Both remain after this export, so the next one has to clear them away.
TEST_F(ReplyHeadersTest, ExportPacksTheMessagesAndHeadersDatOfTheBbsFolder) {
    send("ALL", subject46, "JOHN DOE", {"Text"});
    open();
    host->press(D::kExport);
    const std::string headersPath = start.file("OUTBOX/NODE/HEADERS.DAT");
    const std::string messagesPath = start.file("OUTBOX/NODE/NODE.MSG");
    ASSERT_EQ(programs.starts().size(), 1u);
    EXPECT_EQ(programs.lastStart()->argv,
              (Argv{"/opt/ks/ks-pack", rep() + "/NODE.REP", messagesPath, headersPath}));
    EXPECT_EQ(core::readFile(headersPath).value_or(""), headers());
    EXPECT_EQ(core::readFile(messagesPath).value_or(""), files()->messages);
    EXPECT_EQ(lastText(), "NODE.REP written to REP (1 message)");

    // Once the long message is gone, the next export carries no stale file.
    ASSERT_TRUE(core::removeFile(outboxFile("NODE.MSG")));
    send("ALL", "Short", "JOHN DOE", {"Text"});
    open();
    host->press(D::kExport);
    EXPECT_EQ(programs.lastStart()->argv,
              (Argv{"/opt/ks/ks-pack", rep() + "/NODE.REP", outboxFile("NODE.MSG")}));
    // This export needs no section, so it removes what the first one left. A HEADERS.DAT that
    // stayed would describe offsets of messages no longer in the outbox.
    EXPECT_FALSE(core::fileExists(headersPath));
    EXPECT_FALSE(core::fileExists(messagesPath));
}

// With a file named NODE in OUTBOX, the folder for the rewritten messages can't be made. The
// export then stops before the archiver, as a packet without its headers would lose the long
// texts.
TEST_F(ReplyHeadersTest, AHeadersFileThatCannotBeWrittenStartsNoArchiver) {
    send("ALL", subject46, "JOHN DOE", {"Text"});
    // A file where the BBS's folder would go.
    start.write("OUTBOX/NODE", "in the way");
    open();
    host->press(D::kExport);
    EXPECT_TRUE(programs.starts().empty());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Stop);
    EXPECT_TRUE(core::fileExists(outboxFile("NODE.MSG")));
}

// The first press exports HUB, selected since the dialog opened. The selection stays on NODE after
// its export, so the third press exports it again without a new choice.
TEST_F(ReplyExportTest, WithTwoOutboxesTheDialogStaysOpen) {
    outbox("HUB");
    outbox("NODE");
    open();
    host->press(D::kExport);
    EXPECT_FALSE(host->ended());
    host->choose(D::kOutboxList, 1);
    host->press(D::kExport);
    ui.setNextAnswer(platform::Answer::Yes); // packed already: again all the same
    host->press(D::kExport);                 // again: the list shows the name twice
    EXPECT_FALSE(host->ended());
    ASSERT_EQ(programs.starts().size(), 3u);
    EXPECT_EQ(programs.starts()[0].argv[1], rep() + "/HUB.REP");
    EXPECT_EQ(programs.starts()[1].argv[2], outboxFile("NODE.MSG"));
    // Each successful export adds its packet name to the list without looking for the same name
    // first, so the second export of NODE gives a second NODE.REP entry.
    EXPECT_EQ(repList().items(), (std::vector<std::string>{"HUB.REP", "NODE.REP", "NODE.REP"}));
    EXPECT_EQ(ops.selected, (std::vector<std::string>{"HUB", "NODE", "NODE"}));
}

TEST_F(ReplyExportTest, SaysNothingToExport) {
    struct Case {
        bool withOutbox;
        int button;
        const char* text;
    };
    // The two buttons differ in one case only: without an outbox, Exp. BW ends its text with an
    // exclamation mark. The strings are compared exactly, so both forms have to be kept.
    const Case cases[] = {
        {false, D::kExport, "Nothing to export."},
        {false, bluewave::kExportButton, "Nothing to export!"},
        // A REP entry is selected, no outbox entry.
        {true, D::kExport, "Nothing to export."},
        {true, bluewave::kExportButton, "Nothing to export."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Makes the OUTBOX directory exist while holding no .MSG file.
        dir.write("OUTBOX/.keep", "");
        // A name record of 128 bytes without messages. The file is listed by its name, which is
        // all that this case needs.
        if (c.withOutbox) dir.write("OUTBOX/NODE.MSG", std::string(128, ' '));
        dir.write("REP/NODE.REP", "zip");
        dir.write("WORK/MESSAGES.DAT", std::string(256, ' '));
        config.setPath(model::kRepPath, dir.file("REP"));
        config.setPath(model::kWorkPath, dir.file("WORK"));
        FakeUi caseUi;
        packets::ReplyExportContext caseCtx{
            caseUi, viewer,           programs,   aliases,
            config, {numbers, names}, dir.path(), shell::packetFormats()};
        RecordingOps caseOps(config);
        ReplyExportDialog dialog(caseCtx, caseOps);
        FakeDialogHost h(packets::replyExportDialog(shell::packetFormats()).dialog, dialog);
        h.init();
        // Moves the selection from the outbox entry, selected at opening, to the REP entry. That
        // leaves Export with no outbox to act on although one is listed.
        if (c.withOutbox) h.choose(D::kRepList, 0);
        h.press(c.button);
        ASSERT_EQ(caseUi.messages().size(), 1u) << c.button;
        EXPECT_EQ(caseUi.messages()[0].text, c.text) << c.button;
        EXPECT_EQ(caseUi.messages()[0].icon, platform::Icon::Information);
        EXPECT_EQ(caseUi.messages()[0].caption, "Kestrelon 2.10");
        EXPECT_TRUE(programs.starts().empty());
        EXPECT_TRUE(caseOps.selected.empty());
        EXPECT_EQ(caseOps.erased, 0);
        // The refusal has to come before WORK is erased, or pressing the button by mistake would
        // cost the user the open packet.
        EXPECT_TRUE(dir.exists("WORK/MESSAGES.DAT"));
        EXPECT_FALSE(h.ended());
    }
}

// Two ways to fail, with the same message: an archiver that doesn't start, and an empty command,
// which gives no arguments and is therefore never passed to start(). That is why the second case
// lets starts succeed.
TEST_F(ReplyExportTest, AFailedStartSaysPkZipFailed) {
    struct Case {
        const char* archiver;
        bool startSucceeds;
    };
    for (const Case& c : {Case{"PKZIP", false}, Case{"", true}}) {
        FakeUi caseUi;
        FakePrograms casePrograms;
        casePrograms.setStartSucceeds(c.startSucceeds);
        config.setPacketInfo(model::kArchiverCommand, c.archiver);
        packets::ReplyExportContext caseCtx{
            caseUi, viewer,           casePrograms, aliases,
            config, {numbers, names}, start.path(), shell::packetFormats()};
        // The start directory is shared by both cases, so the outbox is made only once; a second
        // call would append another message.
        if (!core::fileExists(outboxFile("NODE.MSG"))) outbox("NODE");
        ReplyExportDialog dialog(caseCtx, ops);
        FakeDialogHost h(packets::replyExportDialog(shell::packetFormats()).dialog, dialog);
        h.init();
        h.press(D::kExport);
        ASSERT_EQ(caseUi.messages().size(), 1u) << c.archiver;
        EXPECT_EQ(caseUi.messages()[0].text, "\r\nPKZip failed!");
        EXPECT_EQ(caseUi.messages()[0].icon, platform::Icon::Stop);
        // An empty command starts nothing at all.
        EXPECT_EQ(casePrograms.starts().size(), *c.archiver ? 1u : 0u);
        EXPECT_TRUE(h.list(D::kRepList).empty());
        // The dialog stays open to try again, though it holds one outbox.
        EXPECT_FALSE(h.ended());
    }
}

// The order matters here: WORK is erased, the BBS is selected, the upload is written, and only
// then does the archiver run. Erased later, WORK would lose the upload; not erased at all,
// MESSAGES.DAT and CONTROL.DAT would be packed with it.
TEST_F(ReplyExportTest, ExportBlueWaveWritesTheUploadIntoWorkAndPacksIt) {
    outbox("NODE");
    start.write("WORK/MESSAGES.DAT", std::string(256, ' ')); // an open packet
    start.write("WORK/CONTROL.DAT", "x\r\n");
    // Gives conference 0 its area name. The export has to read it, because the upload record names
    // the area and not its number.
    start.write("NODE.BWA", "0 LOCAL_GENERAL\r\n");
    // Read BBS information of the exported BBS gives its user name.
    ops.userAfterSelect = "J DOE";
    open();
    host->press(bluewave::kExportButton);
    EXPECT_EQ(ops.erased, 1);
    EXPECT_EQ(ops.selected, (std::vector<std::string>{"NODE"}));
    std::vector<std::string> inWork;
    for (const auto& e : core::findFiles(work(), "*.*"))
        inWork.push_back(e.name);
    EXPECT_EQ(inWork, (std::vector<std::string>{"0.001", "NODE.UPI", "NODE.UPL"}));
    std::string upl = start.read("WORK/NODE.UPL");
    // A header of 256 bytes and one record of 320 bytes for the single message.
    ASSERT_EQ(upl.size(), 256u + 320);
    // The user name is the one that selectBbs put in, so it is read after the selection, unlike
    // the archiver command. The length 6 is given explicitly so that the closing zero byte is
    // compared too.
    EXPECT_EQ(upl.substr(116, 6), std::string("J DOE\0", 6));
    // The area name sits at offset 177 of the record: 13 characters and 3 zero bytes make up the
    // 16 compared.
    EXPECT_EQ(upl.substr(256 + 177, 16), std::string("LOCAL_GENERAL\0\0\0", 16));
    EXPECT_EQ(start.read("WORK/0.001"), "Hi from NODE\r\n");
    ASSERT_EQ(programs.starts().size(), 1u);
    // The pattern is passed on as written. No shell expands it on the way, so the archiver itself
    // has to match the files.
    EXPECT_EQ(programs.lastStart()->argv,
              (Argv{"/opt/ks/ks-pack", rep() + "/NODE.NEW", work() + "/*.*"}));
    EXPECT_EQ(repList().items(), (std::vector<std::string>{"NODE.NEW"}));
    EXPECT_TRUE(host->ended());
}

// The WORK path names a directory that doesn't exist, so the upload can't be written. The archiver
// must not start then, since it would pack nothing or the wrong files.
TEST_F(ReplyExportTest, ExportBlueWaveThatCannotWriteStartsNoArchiver) {
    outbox("NODE");
    outbox("HUB");
    config.setPath(model::kWorkPath, start.file("NO_SUCH_WORK"));
    open();
    host->press(bluewave::kExportButton);
    EXPECT_EQ(lastText(),
              "\r\nThe Blue Wave upload files could not be written to the WORK directory.");
    EXPECT_EQ(ui.lastMessage()->icon, platform::Icon::Stop);
    EXPECT_TRUE(programs.starts().empty());
    EXPECT_TRUE(repList().empty());
    EXPECT_FALSE(host->ended());
}

TEST_F(ReplyExportTest, DeletingAnOutboxSelectsItsRep) {
    outbox("NODE");
    outbox("ZED");
    repFile("HUB.REP");
    repFile("NODE.REP");
    open();
    host->choose(D::kOutboxList, 0);
    host->press(D::kDelete);
    EXPECT_FALSE(core::fileExists(outboxFile("NODE.MSG")));
    EXPECT_EQ(outboxList().items(), (std::vector<std::string>{"ZED.MSG"}));
    // After NODE.MSG is deleted, the selection goes to the packet of the same BBS. NODE.REP is
    // entry 1, after HUB.REP, so another press of Delete would remove the matching packet.
    EXPECT_EQ(repList().selected(), 1);
    EXPECT_EQ(outboxList().selected(), StringList::kNone);
    // No REP of ZED: the first outbox entry is next, and then the first REP.
    host->choose(D::kOutboxList, 0);
    repFile("ZZZ.REP");
    host->press(D::kDelete);
    EXPECT_TRUE(outboxList().empty());
    // ZED was the last outbox and has no REP of its own, so the selection falls to the first REP
    // entry. The dialog stays open because that list still has entries.
    EXPECT_EQ(repList().selected(), 0);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(core::fileExists(start.file("REP/NODE.REP")));
    EXPECT_FALSE(host->ended());
}

// NODE has no packet and another outbox remains, so the selection goes to the first outbox and not
// to the unrelated OTHER.REP.
TEST_F(ReplyExportTest, DeletingAnOutboxWithoutRepSelectsTheFirstOutbox) {
    outbox("HUB");
    outbox("NODE");
    repFile("OTHER.REP");
    open();
    host->choose(D::kOutboxList, 1);
    host->press(D::kDelete);
    EXPECT_EQ(outboxList().selected(), 0);
    EXPECT_EQ(outboxList().get(0), "HUB.MSG");
    EXPECT_EQ(repList().selected(), StringList::kNone);
}

// Deleting goes down to two empty lists: B.REP, then A.REP, then the outbox. After each step the
// selection moves to an entry that exists, so Delete can be pressed again without choosing.
TEST_F(ReplyExportTest, DeletingARepSelectsTheFirstRepOrOutbox) {
    outbox("NODE");
    repFile("A.REP");
    repFile("B.REP");
    open();
    host->choose(D::kRepList, 1);
    host->press(D::kDelete);
    EXPECT_FALSE(core::fileExists(start.file("REP/B.REP")));
    EXPECT_TRUE(core::fileExists(start.file("REP/A.REP")));
    EXPECT_EQ(repList().selected(), 0);
    host->press(D::kDelete); // A.REP, the last REP entry
    EXPECT_TRUE(repList().empty());
    EXPECT_EQ(outboxList().selected(), 0);
    EXPECT_FALSE(host->ended());
    // Its file already gone: silent; both lists empty: the dialog closes.
    fs::remove(outboxFile("NODE.MSG"));
    // A file that is already gone counts as deleted: its entry goes without a message. With both
    // lists empty there is nothing left to manage, and the dialog ends with 1, the same result as
    // Done.
    host->press(D::kDelete);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(host->result(), 1);
}

// The entry is removed from the list only once its file is gone. Otherwise the list would hide a
// file that still exists, and the user could not try again.
TEST_F(ReplyExportTest, AFileThatCannotBeDeletedIsNamedAndStaysListed) {
    outbox("NODE");
    repFile("NODE.REP");
    test::Undeletable rep(start.file("REP/NODE.REP"));
    test::Undeletable msg(outboxFile("NODE.MSG"));
    KS_SKIP_WITHOUT_UNDELETABLE(rep);
    open();
    host->choose(D::kRepList, 0);
    host->press(D::kDelete);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nCannot delete\r\n" + start.file("REP/NODE.REP"));
    EXPECT_EQ(repList().items(), (std::vector<std::string>{"NODE.REP"}));
    host->choose(D::kOutboxList, 0);
    host->press(D::kDelete);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nCannot delete\r\n" + outboxFile("NODE.MSG"));
    EXPECT_EQ(outboxList().items(), (std::vector<std::string>{"NODE.MSG"}));
    EXPECT_EQ(ui.messages().size(), 2u);
    EXPECT_FALSE(host->ended());
}

TEST_F(ReplyExportTest, BackupHelpAndDone) {
    outbox("NODE");
    open();
    host->press(D::kBackup);
    EXPECT_EQ(lastText(), "Online in v2.11");
    EXPECT_EQ(ui.lastMessage()->buttons, platform::Buttons::Ok);
    EXPECT_TRUE(core::fileExists(outboxFile("NODE.MSG")));
    host->press(D::kHelp);
    ASSERT_EQ(ui.dialogsRun(), (std::vector<std::string>{"KSHELP"}));
    const auto& lines = packets::replyExportDialog(shell::packetFormats()).help;
    // The five help lines fill the controls 150 to 154 of the help dialog, in the order of the
    // template's help array.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ui.lastDialog()->text(150 + i), lines[static_cast<std::size_t>(i)]);
    EXPECT_EQ(lines[0], "Here you can export any OUTBOX messages to a reply packet");
    EXPECT_EQ(lines[4], "To delete an OUTBOX or REP packet, click on it and then on Erase.");
    EXPECT_FALSE(host->ended());
    host->press(D::kDone);
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(host->result(), 1);
    EXPECT_TRUE(programs.starts().empty());
}

// Nothing posted twice without asking: the export record and the question.
class ExportRecordTest : public ReplyExportTest {
  protected:
    // Three messages exported on Monday 01-04-27 14:35, one written since;
    // the clock then says Tuesday.
    void exportedThreeAndOneNew() {
        for (const char* s : {"One", "Two", "Three"})
            outbox("NODE", s);
        open();
        host->press(D::kExport);
        ASSERT_EQ(programs.starts().size(), 1u);
        // Saved after the export, so it carries no stamp while the three before it do.
        outbox("NODE", "Four");
        clock.set({2027, 1, 5, 9, 2, 0, 2});
        // Assigned in place, so the context still refers to the same objects. Messages and starts
        // of the first export are forgotten, and the tests count from zero.
        ui = FakeUi();
        programs = FakePrograms();
        // The archiver's view of its message file, taken while it runs.
        programs.waitForEnd([this](const FakePrograms::Start& s) {
            // Argument 2 is the message file. It must be read here, while the archiver "runs": the
            // copy made for a partial export is deleted again before the press returns.
            packed = core::readFile(s.argv.at(2)).value_or("?");
            // Once the dialog waits for the archiver, it also checks that the packet exists, so
            // the fake has to leave one.
            start.write("REP/NODE.REP", "zip");
        });
    }
    // Goes through a temporary file, since the outbox reader takes a path. Each message gives the
    // offset of its 128-byte header, where the subject takes 25 characters from offset 71, padded
    // with spaces that are trimmed off.
    std::vector<std::string> subjectsIn(const std::string& messageFile) {
        TempDir dir;
        dir.write("X.MSG", messageFile);
        std::vector<std::string> out;
        for (const auto& m : folders::readOutboxMessages(dir.file("X.MSG"))) {
            const std::string record = messageFile.substr(m.offset, 128);
            out.push_back(core::rightTrim(record.substr(71, 25)));
        }
        return out;
    }
    // One entry for each message in outbox order, such as "01-04-27 14:35 NODE.REP", or "-" for a
    // message without a stamp.
    std::vector<std::string> whenExported() {
        std::vector<std::string> out;
        for (const auto& m : folders::readOutboxMessages(outboxFile("NODE.MSG")))
            out.push_back(m.exported ? m.exported->when() + " " + m.exported->packet : "-");
        return out;
    }
    std::string packed;
};

struct AgainCase {
    platform::Answer answer;
    bool packs;
    std::vector<std::string> subjects; // what the packet holds
    std::vector<std::string> record;   // afterwards
    // Compared only when something is packed, so the Cancel case can leave it null.
    const char* told;
};
const std::string kMonday = "01-04-27 14:35 NODE.REP", kTuesday = "01-05-27 09:02 NODE.REP";

class ExportAgainTest : public ExportRecordTest, public ::testing::WithParamInterface<AgainCase> {};

// Yes packs every message again, No only those never exported, Cancel nothing.
TEST_P(ExportAgainTest, AsksBeforePackingMessagesAgain) {
    const AgainCase& c = GetParam();
    exportedThreeAndOneNew();
    // Checks the starting point first, so that a failure in preparing the outbox isn't taken for a
    // wrong answer to the question.
    ASSERT_EQ(whenExported(), (std::vector<std::string>{kMonday, kMonday, kMonday, "-"}));
    ui.setNextAnswer(c.answer);
    open();
    host->press(D::kExport);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages()[0].text,
              "3 messages were already exported on 01-04-27 14:35. Export them again?");
    EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Question);
    EXPECT_EQ(programs.starts().size(), c.packs ? 1u : 0u);
    if (c.packs) {
        EXPECT_EQ(subjectsIn(packed), c.subjects);
        // A file made from chosen messages has to begin with the name record, like the outbox
        // itself; without it, the first message would be read as that record.
        EXPECT_EQ(packed.substr(0, 128), folders::nameRecord("NODE"));
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.messages()[1].text, c.told);
    } else {
        EXPECT_EQ(ui.messages().size(), 1u);
    }
    EXPECT_EQ(whenExported(), c.record);
    // Only the outbox itself is left: no copy of the chosen messages.
    EXPECT_FALSE(core::fileExists(start.file("OUTBOX/NODE/NODE.MSG")));
    // Only an export that packed something closes the dialog. After Cancel it stays open with
    // everything as it was.
    EXPECT_EQ(host->ended(), c.packs);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ExportAgainTest,
    ::testing::Values(
        AgainCase{platform::Answer::Yes,
                  true,
                  {"One", "Two", "Three", "Four"},
                  {kTuesday, kTuesday, kTuesday, kTuesday},
                  "NODE.REP written to REP (4 messages)"},
        AgainCase{platform::Answer::No,
                  true,
                  {"Four"},
                  {kMonday, kMonday, kMonday, kTuesday},
                  "NODE.REP written to REP (1 message)"},
        AgainCase{platform::Answer::Cancel, false, {}, {kMonday, kMonday, kMonday, "-"}, nullptr}),
    [](const auto& info) {
        // The names follow the order of the cases above, so a case added or moved there needs a
        // change here too.
        return std::string(info.index == 0 ? "Yes" : info.index == 1 ? "No" : "Cancel");
    });

// Exp. BW sends the same messages: it asks too, and with No uploads only
// the message never exported.
TEST_F(ExportRecordTest, ExportBlueWaveAsksAndUploadsOnlyTheNew) {
    // The first export packs "One" as QWK. The Blue Wave export has to know of it, so both buttons
    // share one record for each outbox.
    outbox("NODE", "One");
    open();
    host->press(D::kExport);
    outbox("NODE", "Two");
    ui = FakeUi();
    ui.setNextAnswer(platform::Answer::No);
    open();
    host->press(bluewave::kExportButton);
    EXPECT_EQ(ui.messages().at(0).text,
              "1 message was already exported on 01-04-27 14:35. Export it again?");
    EXPECT_EQ(lastText(), "NODE.NEW written to REP (1 message)");
    EXPECT_EQ(namesIn(work()), (std::vector<std::string>{"0.001", "NODE.UPI", "NODE.UPL"}));
    const std::string upl = start.read("WORK/NODE.UPL");
    ASSERT_EQ(upl.size(), 256u + 320);
    // The subject starts at offset 72 of the first record. As the file has room for one record
    // only, "One" can't be in the upload.
    EXPECT_EQ(upl.substr(256 + 72, 4), std::string("Two\0", 4)); // the one subject
    // The old message keeps the stamp of the packet it went out in; only the message just uploaded
    // gets NODE.NEW.
    EXPECT_EQ(whenExported(),
              (std::vector<std::string>{"01-04-27 14:35 NODE.REP", "01-04-27 14:35 NODE.NEW"}));
}

// The record is written only once the packet is whole: lost after that (a
// crash, a full disk), the next export asks nothing and its packet, made
// anew, holds every message once.
TEST_F(ExportRecordTest, APacketRemadeAfterALostRecordHoldsEachMessageOnce) {
    outbox("NODE", "One");
    outbox("NODE", "Two");
    programs.waitForEnd([this](const FakePrograms::Start& s) {
        packed = core::readFile(s.argv.at(2)).value_or("?");
        start.write("REP/NODE.REP", "zip");
    });
    open();
    // Makes the next save write fail. The packet is written by the fake archiver and not by the
    // dialog, so the first write that fails is that of NODE.XPR. The call with 0 after the press
    // turns this off again.
    core::failNthSaveWrite(1); // the record's write
    host->press(D::kExport);
    core::failNthSaveWrite(0);
    // The packet itself was made, so success is still reported after the error. Both messages stay
    // unstamped, and the next export takes them as new.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text,
              "\r\n" + start.file("OUTBOX/NODE.XPR") + ": cannot write (No space left on device)");
    EXPECT_EQ(ui.messages()[1].text, "NODE.REP written to REP (2 messages)");
    EXPECT_EQ(whenExported(), (std::vector<std::string>{"-", "-"}));
    ui = FakeUi();
    open();
    host->press(D::kExport);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(lastText(), "NODE.REP written to REP (2 messages)");
    EXPECT_EQ(subjectsIn(packed), (std::vector<std::string>{"One", "Two"}));
}

// Answering No leaves only messages never exported, and there are none here. The archiver must not
// run, as it would replace a good packet with an empty one; the single start counted is that of
// the first export.
TEST_F(ExportRecordTest, NoWithNothingNewPacksNothing) {
    outbox("NODE", "One");
    outbox("NODE", "Two");
    open();
    host->press(D::kExport);
    ui = FakeUi();
    ui.setNextAnswer(platform::Answer::No);
    open();
    host->press(D::kExport);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text,
              "2 messages were already exported on 01-04-27 14:35. Export them again?");
    EXPECT_EQ(ui.messages()[1].text, "Nothing new to export.");
    EXPECT_EQ(ui.messages()[1].icon, platform::Icon::Information);
    EXPECT_EQ(programs.starts().size(), 1u);
    EXPECT_FALSE(host->ended());
}

// An archiver that gives its reason on its error output, as ks-pack does.
struct ReasonedPrograms : FakePrograms {
    std::string reason;
    std::string lastErrorOutput() const override { return reason; }
};

TEST_F(ExportRecordTest, AFailedPackShowsWhyAndRecordsNothing) {
    struct Case {
        bool exitsWell;
        bool leavesPacket;
        const char* reason;
        std::string told;
    };
    // The told text is the failure line followed by the best reason at hand: the archiver's own
    // words without their final line end, or the missing packet when it ended well. A bad end
    // without words leaves the failure line alone, even if a partial packet is there.
    const Case cases[] = {
        {false, false, "ks-pack: cannot write the archive (No space left on device)\n",
         "\r\nPKZip failed!\r\nks-pack: cannot write the archive (No space left on device)"},
        {false, true, "", "\r\nPKZip failed!"},
        // Ended well, but no packet: no word from it, so ours.
        {true, false, "", "\r\nPKZip failed!\r\n" + start.file("REP/NODE.REP") + " was not made"},
    };
    outbox("NODE", "One");
    for (const auto& c : cases) {
        FakeUi caseUi;
        ReasonedPrograms failing;
        failing.reason = c.reason;
        // The callback stands for the run itself, and the flag after it says whether the program
        // ended well.
        failing.waitForEnd(
            [&](const FakePrograms::Start&) {
                if (c.leavesPacket) start.write("REP/NODE.REP", "part");
            },
            c.exitsWell);
        packets::ReplyExportContext caseCtx{
            caseUi, viewer,           failing,      aliases,
            config, {numbers, names}, start.path(), shell::packetFormats(),
            &clock};
        ReplyExportDialog dialog(caseCtx, ops);
        FakeDialogHost h(packets::replyExportDialog(shell::packetFormats()).dialog, dialog);
        h.init();
        h.press(D::kExport);
        ASSERT_EQ(caseUi.messages().size(), 1u) << c.told;
        EXPECT_EQ(caseUi.messages()[0].text, c.told);
        EXPECT_EQ(caseUi.messages()[0].icon, platform::Icon::Stop);
        // Open to try again; the packet not listed, no message counted as sent.
        EXPECT_FALSE(h.ended());
        EXPECT_TRUE(h.list(D::kRepList).empty());
        EXPECT_EQ(whenExported(), std::vector<std::string>{"-"});
        // Takes away the partial packet of the second case, which would otherwise pass for a
        // finished one in the third. Where no file was left, removeFile still has to report
        // success.
        ASSERT_TRUE(core::removeFile(start.file("REP/NODE.REP")));
    }
}

// The state line always speaks of the selected outbox and is empty while a REP entry is selected.
// It is checked both right after an export and after opening again, so it can't rest on what the
// dialog remembers.
TEST_F(ExportRecordTest, TheManagerShowsWhatEachOutboxHasSent) {
    outbox("HUB", "One");
    for (const char* s : {"One", "Two", "Three"})
        outbox("NODE", s);
    repFile("HUB.REP");
    open();
    EXPECT_EQ(host->text(D::kOutboxState), "HUB.MSG: 1 message, none exported yet");
    host->choose(D::kOutboxList, 1);
    host->press(D::kExport);
    EXPECT_EQ(host->text(D::kOutboxState),
              "NODE.MSG: all 3 exported on 01-04-27 14:35 in NODE.REP");
    outbox("NODE", "Four");
    open();
    host->choose(D::kOutboxList, 1);
    EXPECT_EQ(host->text(D::kOutboxState),
              "NODE.MSG: 3 of 4 exported on 01-04-27 14:35 in NODE.REP");
    host->choose(D::kRepList, 0);
    EXPECT_EQ(host->text(D::kOutboxState), "");
    host->choose(D::kOutboxList, 0);
    EXPECT_EQ(host->text(D::kOutboxState), "HUB.MSG: 1 message, none exported yet");
    // The mail run confirmed two of them sent, in its sent record.
    auto messages = folders::readOutboxMessages(outboxFile("NODE.MSG"));
    // Two of the four messages are marked as sent, at 14:40 and 14:52. The line below counts both
    // and names 14:52, the time of the later one.
    for (std::size_t i = 0; i < 2; ++i)
        messages[i].sent = folders::ExportStamp{"01-04-27", i == 0 ? "14:40" : "14:52", "NODE.REP"};
    ASSERT_TRUE(folders::saveSentRecord(outboxFile("NODE.MSG"), messages));
    ASSERT_TRUE(core::fileExists(start.file("OUTBOX/NODE.SNT")));
    open();
    host->choose(D::kOutboxList, 1);
    EXPECT_EQ(host->text(D::kOutboxState),
              "NODE.MSG: 3 of 4 exported on 01-04-27 14:35 in NODE.REP; 2 sent on 01-04-27 14:52");
    // Deleting an outbox takes its records along.
    host->press(D::kDelete);
    // A record that stayed behind could be applied to a new outbox of the same BBS.
    EXPECT_FALSE(core::fileExists(start.file("OUTBOX/NODE.XPR")));
    EXPECT_FALSE(core::fileExists(start.file("OUTBOX/NODE.SNT")));
    EXPECT_TRUE(core::fileExists(start.file("OUTBOX/HUB.MSG")));
}

TEST_F(ExportRecordTest, ExportIsTheDefaultWhileMessagesWait) {
    // Runs the dialog modally and returns the ID of its default button. The handler ends the
    // dialog at once with 1. It also checks that there is no second default button and that flag
    // and control kind agree; 0 would mean that no default was found.
    auto defaultButton = [this] {
        int found = 0;
        ui.onDialog("EXPORT", [&found](FakeDialogHost& h, platform::DialogLogic&) {
            for (const auto& c : h.dialogTemplate().controls)
                if (c.flags & platform::kDefault) {
                    EXPECT_EQ(found, 0) << "two default buttons";
                    EXPECT_EQ(c.kind, platform::ControlKind::DefaultButton);
                    found = c.id;
                }
            return 1;
        });
        packets::runReplyExport(ctx, ops);
        return found;
    };
    EXPECT_EQ(defaultButton(), D::kDone); // nothing in the outbox
    repFile("NODE.REP");
    EXPECT_EQ(defaultButton(), D::kDone);
    outbox("NODE", "One");
    EXPECT_EQ(defaultButton(), D::kExport);
    open();
    host->press(D::kExport);
    EXPECT_EQ(defaultButton(), D::kDone); // all of it exported
    outbox("HUB", "One");
    // NODE is all exported, but HUB has a message waiting, so the messages of every outbox count
    // here and not those of one alone.
    EXPECT_EQ(defaultButton(), D::kExport);
    // The stored resource keeps Done.
    EXPECT_TRUE(packets::replyExportDialog(shell::packetFormats()).dialog.find(D::kDone)->flags &
                platform::kDefault);
}

// A REP directory on a full file system: ks-pack's reason is shown, the
// outbox's messages stay unsent, REP/ holds nothing half made.
TEST_F(ExportRecordTest, AFullDiskSaysSoAndKeepsTheMessagesWaiting) {
    const std::string buildDir = KS_BUILD_DIR;
    if (!core::fileExists(buildDir + "/ks-pack")) GTEST_SKIP() << "ks-pack is not built";
    // A file system of 1 MiB. It holds REP only: OUTBOX stays on the normal disk, so the messages
    // can still be saved and read while the packet has no room.
    SmallFileSystem small(1 << 20);
    if (!small.available()) GTEST_SKIP() << "no small file system can be mounted here";
    setDirs(small.file("REP"), work());
    for (int i = 0; i < 8; ++i)
        outbox("NODE", "Message " + std::to_string(i));
    // Has to come after setDirs, which still needs room to create the REP directory.
    small.fillUpTo(0);
    SpawningPrograms real;
    platform::AliasTable realAliases = platform::defaultAliases(buildDir);
    packets::ReplyExportContext realCtx{
        ui,     viewer,           real,         realAliases,
        config, {numbers, names}, start.path(), shell::packetFormats(),
        &clock};
    ReplyExportDialog dialog(realCtx, ops);
    FakeDialogHost h(packets::replyExportDialog(shell::packetFormats()).dialog, dialog);
    h.init();
    h.press(D::kExport);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "\r\nPKZip failed!\r\nks-pack: " + rep() +
                                         "/NODE.REP: cannot write the archive (No space left on "
                                         "device)");
    EXPECT_FALSE(h.ended());
    // A half written archive must not stay in REP, where the dialog would list it like a finished
    // packet.
    EXPECT_TRUE(namesIn(rep()).empty());
    EXPECT_EQ(whenExported(), std::vector<std::string>(8, "-"));
}

// A REP of only the new messages, read back by the doors' own readers.
TEST_F(ExportRecordTest, TheDoorsReadOnlyTheNewMessagesOfAReExport) {
    KS_SKIP_WITHOUT_DOORS();
    const std::string buildDir = KS_BUILD_DIR;
    if (!core::fileExists(buildDir + "/ks-pack")) GTEST_SKIP() << "ks-pack is not built";
    SpawningPrograms real;
    platform::AliasTable realAliases = platform::defaultAliases(buildDir);
    packets::ReplyExportContext realCtx{
        ui,     viewer,           real,         realAliases,
        config, {numbers, names}, start.path(), shell::packetFormats(),
        &clock};
    // Each call is a dialog opened anew. The first packs two messages without a question; the
    // second finds both stamped, gets the answer No and packs only "Three".
    auto exportOnce = [&] {
        ReplyExportDialog dialog(realCtx, ops);
        FakeDialogHost h(packets::replyExportDialog(shell::packetFormats()).dialog, dialog);
        h.init();
        h.press(D::kExport);
    };
    outbox("NODE", "One");
    outbox("NODE", "Two");
    exportOnce();
    outbox("NODE", "Three");
    ui.setNextAnswer(platform::Answer::No);
    exportOnce();
    EXPECT_EQ(lastText(), "NODE.REP written to REP (1 message)");
    const std::string repPath = rep() + "/NODE.REP";
    // The two readers print different JSON lines, so a line counts as a message if it says so or
    // if it carries a subject.
    auto subjects = [](const std::vector<Json>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.value("kind", "") == "MESSAGE" || l.contains("subject"))
                out.push_back(l.value("subject", ""));
        return out;
    };
    const ToolRun enigma = runTool({doorTool("enigma-read"), "--mode", "rep", repPath});
    ASSERT_EQ(enigma.exitCode, 0) << enigma.err;
    EXPECT_EQ(subjects(jsonLines(enigma.out)), std::vector<std::string>{"Three"});
    const ToolRun v3 = runTool({doorTool("v3read"), "-bbsid", "NODE", "-map", "0=MAIN", repPath});
    ASSERT_EQ(v3.exitCode, 0) << v3.err;
    EXPECT_EQ(subjects(jsonLines(v3.out)), std::vector<std::string>{"Three"});
}

// Names holding spaces and shell characters stay whole arguments.
TEST(ReplyExportArgv, KeepsEveryPathOneArgument) {
    auto aliases = platform::defaultAliases(kProgramDir);
    struct Case {
        std::string command, rep, bbsId, outbox;
        Argv argv;
    };
    // The first word is looked up in the alias table, with "PKZIP" and "pkzip.exe" both giving
    // ks-pack, and the options after it are kept ahead of the paths. A quoted program path stays
    // one word without its quotes. An empty command gives no arguments at all, which the export
    // treats as a failed start.
    const Case cases[] = {
        {"PKZIP",
         "/tmp/my reps",
         "NODE",
         "/home/u/OUT BOX/NODE.MSG",
         {"/opt/ks/ks-pack", "/tmp/my reps/NODE.REP", "/home/u/OUT BOX/NODE.MSG"}},
        {"pkzip.exe -a",
         "/r;rm -rf ~",
         "A$(x)",
         "/o/`id` && x.MSG",
         {"/opt/ks/ks-pack", "-a", "/r;rm -rf ~/A$(x).REP", "/o/`id` && x.MSG"}},
        {"\"/opt/my zip/zip\" -q",
         "/r|p",
         "N",
         "/o/N'.MSG",
         {"/opt/my zip/zip", "-q", "/r|p/N.REP", "/o/N'.MSG"}},
        {"", "/r", "N", "/o/N.MSG", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qwk::qwkExportArgv(c.command, c.rep, c.bbsId, c.outbox, aliases), c.argv)
            << c.command;
    EXPECT_EQ(bluewave::blueWaveExportArgv("PKZIP", "/tmp/r e p", "NODE", "/w o;r>k", aliases),
              (Argv{"/opt/ks/ks-pack", "/tmp/r e p/NODE.NEW", "/w o;r>k/*.*"}));
    EXPECT_EQ(packets::terminalArgv("TELIX", aliases), (Argv{"x-terminal-emulator"}));
    // The quotes only hold the words together and are dropped, and $HOME is passed on as these
    // five characters, since nothing expands variables.
    EXPECT_EQ(packets::terminalArgv("telix.exe \"my script.scr\" $HOME", aliases),
              (Argv{"x-terminal-emulator", "my script.scr", "$HOME"}));
    EXPECT_TRUE(packets::terminalArgv("  ", aliases).empty());
}

TEST_F(ReplyExportTest, UserTelecomStartsTheTerminalThenOffersTheDialog) {
    struct Case {
        const char* repFileName; // nullptr: none
        const char* command;
        bool starts;
        bool offered;
        bool failed;
    };
    // The dialog is offered when REP holds a .REP file; a NODE.NEW alone isn't enough. A terminal
    // that fails to start shows its error but doesn't prevent the offer, as the fourth case shows.
    // An empty command counts as a failure without a start.
    const Case cases[] = {
        {"NODE.REP", "TELIX", true, true, false},  {nullptr, "TELIX", true, false, false},
        {"NODE.NEW", "TELIX", true, false, false}, {"NODE.REP", "TELIX", false, true, true},
        {nullptr, "", true, false, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::create_directories(dir.file("REP"));
        if (c.repFileName) dir.write(std::string("REP/") + c.repFileName, "zip");
        config.setPath(model::kRepPath, dir.file("REP"));
        config.setPath(model::kTerminalCommand, c.command);
        FakeUi caseUi;
        FakePrograms casePrograms;
        casePrograms.setStartSucceeds(c.starts);
        packets::ReplyExportContext caseCtx{
            caseUi, viewer,           casePrograms, aliases,
            config, {numbers, names}, dir.path(),   shell::packetFormats()};
        packets::userTelecom(caseCtx, ops);
        if (*c.command) {
            ASSERT_EQ(casePrograms.starts().size(), 1u);
            EXPECT_EQ(casePrograms.lastStart()->argv, Argv{"x-terminal-emulator"});
        }
        EXPECT_EQ(caseUi.dialogsRun(),
                  c.offered ? std::vector<std::string>{"EXPORT"} : std::vector<std::string>{})
            << c.command << c.starts;
        EXPECT_EQ(caseUi.messages().size(), c.failed ? 1u : 0u);
        if (c.failed) {
            EXPECT_EQ(caseUi.messages()[0].text, "\r\nUser telecomm failed.");
            EXPECT_EQ(caseUi.messages()[0].icon, platform::Icon::Stop);
        }
    }
}

// The handler stands for the user while the modal run lasts, and its return value ends the dialog.
TEST_F(ReplyExportTest, RunReplyExportRunsTheDialogModally) {
    outbox("NODE");
    ui.onDialog("EXPORT", [](FakeDialogHost& h, platform::DialogLogic&) {
        h.press(D::kExport);
        return 1;
    });
    packets::runReplyExport(ctx, ops);
    EXPECT_EQ(ui.dialogsRun(), std::vector<std::string>{"EXPORT"});
    EXPECT_EQ(programs.starts().size(), 1u);
}

TEST_F(ReplyExportTest, TheArchiverMakesARepHoldingTheOutboxUnchanged) {
    const std::string buildDir = KS_BUILD_DIR;
    if (!core::fileExists(buildDir + "/ks-pack") || !core::fileExists(buildDir + "/ks-unpack"))
        GTEST_SKIP() << "ks-pack and ks-unpack are not built in " << buildDir;
    // A REP directory whose name a shell would act on.
    setDirs(start.file("R E P;touch PWNED"), start.file("WORK $(touch PWNED)"));
    outbox("NODE");
    // The second outbox keeps the dialog open after the first export, so the Blue Wave button can
    // be pressed in the same dialog.
    outbox("HUB");
    SpawningPrograms real;
    platform::AliasTable realAliases = platform::defaultAliases(buildDir);
    packets::ReplyExportContext realCtx{
        ui,     viewer,           real,         realAliases,
        config, {numbers, names}, start.path(), shell::packetFormats()};
    ReplyExportDialog dialog(realCtx, ops);
    FakeDialogHost h(packets::replyExportDialog(shell::packetFormats()).dialog, dialog);
    h.init();
    h.choose(D::kOutboxList, 1); // NODE.MSG
    h.press(D::kExport);
    // Exactly one program ran and it ended with 0.
    ASSERT_EQ(real.statuses, std::vector<int>{0});
    ASSERT_TRUE(core::fileExists(rep() + "/NODE.REP"));

    TempDir unpacked;
    ASSERT_TRUE(real.start({buildDir + "/ks-unpack", rep() + "/NODE.REP", unpacked.path()}, ""));
    // The entry has the plain name NODE.MSG, without the directories of the path that was given to
    // the archiver.
    EXPECT_EQ(namesIn(unpacked.path()), std::vector<std::string>{"NODE.MSG"});
    EXPECT_EQ(unpacked.read("NODE.MSG"), core::readFile(outboxFile("NODE.MSG")).value_or("?"));

    h.choose(D::kOutboxList, 1);
    ui.setNextAnswer(platform::Answer::Yes); // the REP holds NODE's message already
    // WORK has shell characters in its name too, so this also checks that the *.* pattern reaches
    // the archiver behind such a path.
    h.press(bluewave::kExportButton);
    ASSERT_TRUE(core::fileExists(rep() + "/NODE.NEW"));
    TempDir upload;
    ASSERT_TRUE(real.start({buildDir + "/ks-unpack", rep() + "/NODE.NEW", upload.path()}, ""));
    EXPECT_EQ(namesIn(upload.path()), (std::vector<std::string>{"0.001", "NODE.UPI", "NODE.UPL"}));
    EXPECT_EQ(upload.read("0.001"), "Hi from NODE\r\n");
    EXPECT_EQ(h.list(D::kRepList).items(), (std::vector<std::string>{"NODE.NEW", "NODE.REP"}));

    // No shell ever saw the names.
    for (const auto& e : fs::recursive_directory_iterator(start.path()))
        EXPECT_NE(e.path().filename(), "PWNED");
    // A command run by a shell would leave the file in the current directory, which lies outside
    // the start directory searched above.
    EXPECT_FALSE(fs::exists("PWNED"));
}

} // namespace
} // namespace ks::test
