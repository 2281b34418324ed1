// QWKE: what TOREADER.EXT tells the reader, and the offline conference
// changes that go to the door as TODOOR.EXT inside the next REP.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "folders/message_append.h"
#include "packets/reply_export.h"
#include "platform/programs.h"
#include "qwk/qwke.h"
#include "shell/packet_formats.h"
#include "support/doors.h"
#include "support/fake_dialog_host.h"
#include "support/fake_ui.h"
#include "support/spawning_programs.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using qwk::ConferenceChange;
using Kind = qwk::ConferenceChange::Kind;

// An AREA line is a conference number and a run of flag letters, read one by one. "5 pPH" gives
// scope p, private only and the alias; "7 gOR" gives scope g, public only and read-only. "9 E" has
// no scope letter, so the area is listed but not selected.
TEST(ToReader, AreasBulletinsAndTheAliasAsTheDoorWritesThem) {
    const auto r = qwk::parseToReader("ALIAS Night Owl\r\n"
                                      "AREA 0 aX\r\n"
                                      "AREA 5 pPH\r\n"
                                      "AREA 7 gOR\r\n"
                                      "AREA 9 E\r\n"
                                      "AREA x a\r\n"        // no number: passed over
                                      "KEYWORD vintage\r\n" // not used: passed over
                                      "BULL BLT-0.1 Rules of the house\r\n"
                                      "bull blt-0.2\n");
    EXPECT_EQ(r.alias, "Night Owl");
    ASSERT_EQ(r.areas.size(), 4u);
    struct Case {
        int conference;
        // 0 stands for an area without a scope letter, which is also what makes selected() false.
        char scope;
        bool readOnly, privateOnly, publicOnly, alias;
    } cases[] = {{0, 'a', false, false, false, false},
                 {5, 'p', false, true, false, true},
                 {7, 'g', true, false, true, false},
                 {9, 0, false, false, false, false}};
    for (const auto& c : cases) {
        const auto* a = r.area(c.conference);
        // The pointer is followed in the checks below, so a missing area has to end the test here.
        ASSERT_NE(a, nullptr) << c.conference;
        EXPECT_EQ(a->scope(), c.scope) << c.conference;
        EXPECT_EQ(a->selected(), c.scope != 0) << c.conference;
        EXPECT_EQ(a->readOnly(), c.readOnly) << c.conference;
        EXPECT_EQ(a->privateOnly(), c.privateOnly) << c.conference;
        EXPECT_EQ(a->publicOnly(), c.publicOnly) << c.conference;
        EXPECT_EQ(a->aliasArea(), c.alias) << c.conference;
    }
    // A conference the file does not name gives null, not an area with empty flags.
    EXPECT_EQ(r.area(3), nullptr);
    // Bulletin names match whatever their case. The keyword does too: "bull" was read as BULL, and
    // its line ended in a bare line feed.
    EXPECT_EQ(r.bulletin("blt-0.1"), "Rules of the house");
    EXPECT_EQ(r.bulletin("BLT-0.2"), "blt-0.2"); // no description: its name
    EXPECT_EQ(r.bulletin("BLT-9.1"), std::nullopt);
}

TEST(ToReader, OnlyAPacketWithTheFileIsQwke) {
    TempDir work;
    // No value is different from an empty result: it marks a packet that has no TOREADER.EXT at
    // all.
    EXPECT_EQ(qwk::readToReader(work.path()), std::nullopt);
    // The name is in lower case to show that the lookup does not depend on the case a packet uses.
    work.write("toreader.ext", "AREA 2 a\r\n");
    auto r = qwk::readToReader(work.path());
    ASSERT_TRUE(r);
    // The area keeps its flags as the letters that were in the line; scope() and the other
    // questions are answered from them.
    EXPECT_EQ(r->areas, (std::vector<qwk::QwkeArea>{{2, "a"}}));
}

// One change becomes one line. A drop writes D in place of a scope letter, a take writes its
// scope, and a reset writes its count, or just the conference when no count was given, as for 12.
// The text must read back as an equal list in the same order.
TEST(ToDoor, TheLinesTheDoorReadsAndBack) {
    const std::vector<ConferenceChange> changes = {
        {Kind::Drop, 5}, {Kind::Take, 7, 'g'}, {Kind::Reset, 3, 'a', 100}, {Kind::Reset, 12}};
    const std::string text = qwk::toDoorText(changes);
    EXPECT_EQ(text, "AREA 5 D\r\nAREA 7 g\r\nRESET 3 100\r\nRESET 12\r\n");
    EXPECT_EQ(qwk::parseToDoor(text), changes);
    // An unknown letter, a number in words and an unknown keyword each cost only their own line,
    // so the result is an empty list and not an error.
    EXPECT_EQ(qwk::parseToDoor("AREA 5 Q\r\nAREA six D\r\nHELLO 1\r\n"),
              std::vector<ConferenceChange>{});
}

TEST(ToDoor, KeptChangesWaitAndNoneRemoveTheFile) {
    TempDir start;
    EXPECT_TRUE(qwk::waitingChanges(start.path(), "NODE").empty());
    ASSERT_TRUE(qwk::keepChanges(start.path(), "NODE", {{Kind::Drop, 5}}));
    EXPECT_EQ(*core::readFile(qwk::toDoorPath(start.path(), "NODE")), "AREA 5 D\r\n");
    EXPECT_EQ(qwk::waitingChanges(start.path(), "NODE"),
              (std::vector<ConferenceChange>{{Kind::Drop, 5}}));
    ASSERT_TRUE(qwk::keepChanges(start.path(), "NODE", {}));
    EXPECT_FALSE(core::fileExists(qwk::toDoorPath(start.path(), "NODE")));
}

// Both hooks do nothing, so the export can run without the rest of the program around it.
struct NoOps : packets::ReplyExportOps {
    void selectBbs(const std::string&) override {}
    void eraseWork() override {}
};
// Answers that help was shown without opening anything.
struct QuietViewer : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

// A conference dropped offline goes to the door as "AREA n D" in the REP's
// TODOOR.EXT, beside the messages, and the manager says it waits.
TEST(ToDoor, TheRepCarriesTheChangesBesideTheMessages) {
    const std::string buildDir = KS_BUILD_DIR;
    if (!core::fileExists(buildDir + "/ks-pack")) GTEST_SKIP() << "ks-pack is not built";
    TempDir start;
    model::ConfigRecord config;
    config.setDefaults();
    // The record below points at these two directories, so they are made first; the finished
    // packet is looked for in REP.
    fs::create_directories(start.file("REP"));
    fs::create_directories(start.file("WORK"));
    config.setPath(model::kRepPath, start.file("REP"));
    config.setPath(model::kWorkPath, start.file("WORK"));
    config.setPacketInfo(model::kUserName, "JOHN DOE");
    folders::MessageFields f;
    f.to = "ALL";
    f.from = "JOHN DOE";
    f.subject = "Hello";
    // The export needs a message in the outbox, so the test stops if it could not be put there.
    ASSERT_EQ(folders::saveToOutbox(start.path(), "NODE", f, {"Hi"}, {2024, 3, 5, 14, 7, 0, 2}),
              folders::AppendResult::Appended);
    // Kept under the same ID as the message, which is how the export brings the two together in
    // NODE.REP.
    ASSERT_TRUE(qwk::keepChanges(start.path(), "NODE", {{Kind::Drop, 5}, {Kind::Take, 7, 'p'}}));

    FakeUi ui;
    QuietViewer viewer;
    // Programs are really started here, not faked, because the test reads back the archive they
    // make.
    SpawningPrograms real;
    const platform::AliasTable aliases = platform::defaultAliases(buildDir);
    core::StringList numbers, names;
    packets::ReplyExportContext ctx{ui,     viewer,           real,         aliases,
                                    config, {numbers, names}, start.path(), shell::packetFormats()};
    NoOps ops;
    packets::ReplyExportDialog dialog(ctx, ops);
    FakeDialogHost host(packets::replyExportDialog(shell::packetFormats()).dialog, dialog);
    host.init();
    EXPECT_EQ(host.text(packets::ReplyExportDialog::kOutboxState),
              "NODE.MSG: 1 message, none exported yet; 2 conference changes");
    host.press(packets::ReplyExportDialog::kExport);
    // The streamed text is evaluated only when the check fails, and then it shows the reason the
    // dialog gave.
    ASSERT_TRUE(core::fileExists(start.file("REP/NODE.REP"))) << ui.lastMessage()->text;

    // What the door finds when it unpacks the REP.
    const std::string unpacked = start.file("UNPACKED");
    // The unpacker is given this directory as its target, so it is made beforehand.
    fs::create_directories(unpacked);
    ASSERT_TRUE(real.run({buildDir + "/ks-unpack", start.file("REP/NODE.REP"), unpacked}, "", {}));
    auto toDoor = core::findExisting(unpacked, "TODOOR.EXT");
    ASSERT_TRUE(toDoor);
    // The lines keep the order in which the changes were kept: the drop of 5, then the take of 7
    // with its scope letter.
    EXPECT_EQ(*core::readFile(*toDoor), "AREA 5 D\r\nAREA 7 p\r\n");
    EXPECT_TRUE(core::findExisting(unpacked, "NODE.MSG"));
    // Sent once: the next REP asks for no reset again.
    EXPECT_TRUE(qwk::waitingChanges(start.path(), "NODE").empty());

    // The doors' readers take the REP with TODOOR.EXT in it; neither reads
    // the changes themselves, so their bytes are what is checked above.
    if (doorsMissing()) return;
    // Both readers get the same REP, each with its own arguments; argv[0] is the tool and names
    // the one that failed.
    for (const auto& argv : {std::vector<std::string>{doorTool("enigma-read"), "--mode", "rep",
                                                      start.file("REP/NODE.REP")},
                             std::vector<std::string>{doorTool("v3read"), "-bbsid", "NODE", "-map",
                                                      "0=MAIN", start.file("REP/NODE.REP")}}) {
        const ToolRun door = runTool(argv);
        ASSERT_EQ(door.exitCode, 0) << door.err;
        std::vector<std::string> subjects;
        // The tools print one JSON value per line; lines without a subject are passed over.
        for (const auto& line : jsonLines(door.out))
            if (line.contains("subject")) subjects.push_back(line.value("subject", ""));
        // Exactly one subject shows that the added file was not taken for a second message.
        EXPECT_EQ(subjects, std::vector<std::string>{"Hello"}) << argv[0];
    }
}

} // namespace
} // namespace ks::test
