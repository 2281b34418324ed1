// The packet workflow: argument vectors, presence flags, Erase WORK, Move
// aside, the timer tick, Open, Process and Close packet, the start-up check
// and the exit question.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bluewave/bluewave_format.h"
#include "core/files.h"
#include "core/save_file.h"
#include "core/unpack_record.h"
#include "model/config.h"
#include "packet_builder/qwk_builder.h"
#include "packet_fixture.h"
#include "packets/packet_manager.h"
#include "packets/packet_workflow.h"
#include "platform/clock.h"
#include "qwk/qwk_format.h"
#include "shell/packet_formats.h"
#include "support/fake_dialog_host.h"
#include "support/fake_programs.h"
#include "support/fake_roles.h"
#include "support/fake_ui.h"

namespace ks::test {
namespace {

// The formats as the tick reports their arrival.
namespace Arrival {
// A tick without an arrival is a null format. The tests compare formats by address, so qwkFormat()
// and blueWaveFormat() have to return the very objects that the workflow finds in kFormats.
const packets::PacketFormat* const None = nullptr;
const packets::PacketFormat* const Qwk = &qwk::qwkFormat();
const packets::PacketFormat* const BlueWave = &bluewave::blueWaveFormat();
} // namespace Arrival
// Kept as a reference because TickInputs takes the address of this table; the same object also
// goes into each WorkflowContext.
const packets::PacketFormats& kFormats = shell::packetFormats();
using packets::PacketWorkflow;
using packets::TitleMode;
using Argv = std::vector<std::string>;
using Calls = std::vector<std::string>;

// A fixed program directory lets the expected argument vectors be written out in full: PKUNZIP
// becomes /opt/ks/ks-unpack and PKZIP becomes /opt/ks/ks-pack, whatever machine runs the tests.
platform::AliasTable testAliases() {
    return platform::defaultAliases("/opt/ks");
}

// Each row gives one command line to both argument builders and compares whole vectors, so an
// argument split at a blank, a lost option or a changed order fails. The alias lookup ignores case
// and a trailing .exe: "pkunzip.exe" resolves to the same program as "PKUNZIP".
TEST(PacketArgv, EveryPathIsOneArgumentAndNothingGoesThroughAShell) {
    const auto aliases = testAliases();
    // The unarchiver field is the complete expected vector. The archiver field is only its
    // beginning, program, options and packet, because the file names that follow depend on the
    // temporary directory.
    struct Case {
        const char* what;
        std::string command, packet, work;
        Argv unarchiver, archiver;
    } cases[] = {
        {"the defaults go to our archivers",
         "PKUNZIP",
         "/home/u/QWK/NODE.QWK",
         "/home/u/WORK",
         {"/opt/ks/ks-unpack", "/home/u/QWK/NODE.QWK", "/home/u/WORK"},
         {"/opt/ks/ks-unpack", "/home/u/QWK/NODE.QWK"}},
        {"spaces and shell characters stay in their argument",
         "pkunzip.exe",
         "/q/my packet; rm -rf ~ $(id) `x` | y > z.qwk",
         "/w d/WORK",
         {"/opt/ks/ks-unpack", "/q/my packet; rm -rf ~ $(id) `x` | y > z.qwk", "/w d/WORK"},
         {"/opt/ks/ks-unpack", "/q/my packet; rm -rf ~ $(id) `x` | y > z.qwk"}},
        {"a command with options keeps them first",
         "unzip -o -qq",
         "/q/A.QWK",
         "/w",
         {"unzip", "-o", "-qq", "/q/A.QWK", "/w"},
         {"unzip", "-o", "-qq", "/q/A.QWK"}},
        {"a quoted program path is one word",
         "\"/opt/my tools/unz\" -x",
         "/q/A.QWK",
         "/w",
         {"/opt/my tools/unz", "-x", "/q/A.QWK", "/w"},
         {"/opt/my tools/unz", "-x", "/q/A.QWK"}},
        {"no program, no start", "   ", "/q/A.QWK", "/w", {}, {}},
    };
    // The archiver names each file of WORK after the packet, never a pattern.
    TempDir work;
    work.write("MESSAGES.DAT", "m");
    work.write("b c;$(x).MSG", "r");
    work.write("*.*", "a file a packet once named so");
    // The names are expected in byte order: '*' comes before 'M', and 'M' before the lower-case
    // 'b'. An order that ignored case would put "b c" ahead of MESSAGES.DAT and fail the
    // comparison.
    const Argv files = {work.file("*.*"), work.file("MESSAGES.DAT"), work.file("b c;$(x).MSG")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(packets::unarchiverArgv(c.command, c.packet, c.work, aliases), c.unarchiver);
        Argv archiver = c.archiver;
        // A blank command has to give an empty vector, not a vector of bare file names whose first
        // entry would then be taken for the program. So the files are added only where a program
        // is expected.
        if (!archiver.empty()) archiver.insert(archiver.end(), files.begin(), files.end());
        EXPECT_EQ(packets::archiverArgv(c.command, c.packet, work.path(), aliases), archiver);
    }
    // The rows above go through the un-archiver alias only; this checks the packing alias with the
    // same list of files.
    Argv pkzip = {"/opt/ks/ks-pack", "/b/NODE.QWK"};
    pkzip.insert(pkzip.end(), files.begin(), files.end());
    EXPECT_EQ(packets::archiverArgv("PKZIP", "/b/NODE.QWK", work.path(), aliases), pkzip);
}

// Names are matched without regard to case, and numbered variants count: HUB.QW3 is a new packet
// and A.RE1 a reply packet, while .TXT and .ZIP files in QWK raise no flag. The last row sets the
// four directory flags together, which shows that none hides another.
TEST(PresenceFlags, EachFlagFromItsOwnDirectory) {
    struct Case {
        std::vector<std::string> files;
        // The values stand for WORK, QWK, REP and OUTBOX in this order, then for a Blue Wave
        // packet in QWK. Rows that leave out the fifth value expect its default.
        packets::PresenceFlags flags;
    } cases[] = {
        {{}, {false, false, false, false}},
        {{"WORK/control.dat"}, {true, false, false, false}},
        {{"WORK/MESSAGES.DAT", "QWK/NODE.QWK"}, {false, true, false, false}},
        // A Blue Wave packet of any day is a new packet too.
        {{"QWK/node.mo1", "QWK/NODE.TXT"}, {false, true, false, false, true}},
        {{"QWK/NODE.SU0"}, {false, true, false, false, true}},
        {{"QWK/NODE.WE9"}, {false, true, false, false, true}},
        {{"QWK/NODE.TXT", "QWK/NODE.ZIP"}, {false, false, false, false, false}},
        {{"QWK/HUB.QW3"}, {false, true, false, false}},
        {{"REP/NODE.REP"}, {false, false, true, false}},
        {{"OUTBOX/NODE.MSG"}, {false, false, false, true}},
        {{"WORK/CONTROL.DAT", "QWK/A.QWK", "REP/A.RE1", "OUTBOX/a.msg"}, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        // A new tree for each row, since files left by an earlier row would raise flags that the
        // next one expects to be clear.
        PacketTree tree;
        for (const auto& f : c.files)
            tree.write(f, "x");
        PacketWorkflow state;
        packets::refreshPresenceFlags(state, tree.dirs, kFormats);
        // The first row has no files, so the label must not index its empty vector.
        EXPECT_EQ(state.presence, c.flags) << (c.files.empty() ? "" : c.files[0]);
    }
}

// Four files lie directly in WORK, and the returned count must be 4. The file in the subdirectory
// is neither counted nor removed, so the erase does not descend.
TEST(EraseWork, DeletesEveryFileAndNoDirectory) {
    PacketTree tree;
    tree.write("WORK/CONTROL.DAT", "x");
    tree.write("WORK/messages.dat", "x");
    tree.write("WORK/.hidden", "x");
    tree.write("WORK/BLT-0.1", "x");
    tree.write("WORK/sub/keep.txt", "x");
    EXPECT_EQ(packets::eraseWork(tree.dirs), 4u);
    EXPECT_TRUE(core::findFiles(tree.dirs.work, "*.*").empty());
    EXPECT_TRUE(tree.exists("WORK/sub/keep.txt"));
}

// A WORK path set to the start directory would cost the user the settings file. The refusal has to
// hold for another spelling of the same directory too: the root with "/." added differs as text
// but names the same place. An empty path also erases nothing, and each refusal returns 0.
TEST(EraseWork, NeverErasesTheStartDirectory) {
    PacketTree tree;
    tree.write("KS.CFG", "settings");
    auto dirs = tree.dirs;
    dirs.work = tree.root.path();
    EXPECT_EQ(packets::eraseWork(dirs), 0u);
    dirs.work = tree.root.path() + "/.";
    EXPECT_EQ(packets::eraseWork(dirs), 0u);
    dirs.work.clear();
    EXPECT_EQ(packets::eraseWork(dirs), 0u);
    EXPECT_TRUE(tree.exists("KS.CFG"));
}

// The extension picks the target directory: .QWK goes to BACKUPS, .PTR to DATABASE and .DAT to the
// start directory. The returned path is the name really used, which callers need once numbering
// has changed it.
TEST(MoveAside, ChoosesTheTargetByNameAndNumbersAFreeName) {
    PacketTree tree;
    tree.write("QWK/NODE.QWK", "first");
    auto moved = packets::moveAside(tree.dirs, tree.dirs.qwk, "NODE.QWK");
    EXPECT_EQ(moved, tree.path("BACKUPS/NODE.QWK"));
    EXPECT_EQ(tree.read("BACKUPS/NODE.QWK"), "first");
    EXPECT_FALSE(tree.exists("QWK/NODE.QWK"));

    // NODE.QWK is now taken in BACKUPS, so the last character of the extension gives way to a
    // digit: the second file becomes NODE.QW0 and the third NODE.QW1.
    tree.write("QWK/NODE.QWK", "second");
    EXPECT_EQ(packets::moveAside(tree.dirs, tree.dirs.qwk, "NODE.QWK"),
              tree.path("BACKUPS/NODE.QW0"));
    tree.write("QWK/NODE.QWK", "third");
    EXPECT_EQ(packets::moveAside(tree.dirs, tree.dirs.qwk, "NODE.QWK"),
              tree.path("BACKUPS/NODE.QW1"));
    // Reading all three back shows that numbering overwrote none of the earlier files.
    EXPECT_EQ(tree.read("BACKUPS/NODE.QWK"), "first");
    EXPECT_EQ(tree.read("BACKUPS/NODE.QW0"), "second");
    EXPECT_EQ(tree.read("BACKUPS/NODE.QW1"), "third");

    // A pointer file in lower case, as real packets have them.
    tree.write("WORK/node.ptr", "pointers");
    // The request is in upper case and the file on disk in lower case. It has to be found anyway,
    // and it arrives under the requested spelling.
    EXPECT_EQ(packets::moveAside(tree.dirs, tree.dirs.work, "NODE.PTR"),
              tree.path("DATABASE/NODE.PTR"));
    EXPECT_EQ(tree.read("DATABASE/NODE.PTR"), "pointers");
    EXPECT_FALSE(tree.exists("WORK/node.ptr"));

    tree.write("QWK/HUB.DAT", "info");
    EXPECT_EQ(packets::moveAside(tree.dirs, tree.dirs.qwk, "HUB.DAT"), tree.path("HUB.DAT"));
}

// Each refusal is nullopt, which a caller can tell from a path. Seen from QWK, "../secret.txt"
// names a file that does exist, so only a check of the name itself can turn it down, not a failed
// lookup.
TEST(MoveAside, DoesNothingForAMissingFileOrAPath) {
    PacketTree tree;
    tree.write("secret.txt", "x");
    EXPECT_EQ(packets::moveAside(tree.dirs, tree.dirs.qwk, "NODE.QWK"), std::nullopt);
    EXPECT_EQ(packets::moveAside(tree.dirs, tree.dirs.qwk, "../secret.txt"), std::nullopt);
    EXPECT_EQ(packets::moveAside(tree.dirs, tree.dirs.qwk, ""), std::nullopt);
    EXPECT_TRUE(tree.exists("secret.txt"));
    EXPECT_TRUE(core::findFiles(tree.dirs.backups, "*.*").empty());
}

// The phase matters only in Alternate mode, where 0, 1 and 2 give clock, version and packet. The
// Clock row has phase 2 and still shows the clock. An unknown mode such as 9 falls back to the
// version text.
TEST(TitleText, ByModeAndPhase) {
    // Five minutes past midnight. Hour 0 is shown as 12, month and day have no leading zero, and
    // minutes and seconds have two digits: 0:05:09 becomes 12:05:09.
    platform::DateTime at{1995, 5, 17, 0, 5, 9, 3};
    const std::string clock = "Date: 5-17-95 Time: 12:05:09";
    const std::string path = "/home/u/BACKUPS/NODE.QWK";
    struct Case {
        TitleMode mode;
        int phase;
        // Only the part after the last slash or backslash becomes the title, so both path styles
        // work. "No packet opened." has no separator and is shown whole.
        std::string packetPath, title;
    } cases[] = {
        {TitleMode::Clock, 2, path, clock},
        {TitleMode::Version, 0, path, "Kestrelon 2.10"},
        {TitleMode::Packet, 0, path, "NODE.QWK"},
        {TitleMode::Packet, 1, "C:\\QWK\\HUB.QWK", "HUB.QWK"},
        {TitleMode::Packet, 0, "No packet opened.", "No packet opened."},
        {TitleMode::Alternate, 0, path, clock},
        {TitleMode::Alternate, 1, path, "Kestrelon 2.10"},
        {TitleMode::Alternate, 2, path, "NODE.QWK"},
        {static_cast<TitleMode>(9), 0, path, "Kestrelon 2.10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packets::titleText(c.mode, c.phase, at, c.packetPath), c.title)
            << static_cast<int>(c.mode) << " phase " << c.phase;
    // Hour 23 becomes 11 with no mark for afternoon, and the year 2003 becomes 03 with its zero
    // kept.
    platform::DateTime evening{2003, 12, 1, 23, 59, 0, 1};
    EXPECT_EQ(packets::titleText(TitleMode::Clock, 0, evening, path),
              "Date: 12-1-03 Time: 11:59:00");
}

// The phase moves on with each title, not with each tick: ticks 10, 20 and 30 give clock, version
// and packet, and tick 40 starts again with the clock. The counter lives in the workflow state and
// is not reset by a title, hence 40 at the end.
TEST(DecideTick, TitleEveryTenthTickAlternatingClockVersionAndPacket) {
    PacketWorkflow state;
    state.packetPath = "/q/NODE.QWK";
    packets::TickInputs inputs;
    inputs.titleMode = TitleMode::Alternate;
    // The time stands still during the loop, so the first and the fourth title are the same text;
    // hour 13 is shown as 1.
    inputs.now = {1995, 3, 5, 13, 7, 2, 0};
    std::vector<std::string> titles;
    for (int tick = 1; tick <= 40; ++tick) {
        auto d = packets::decideTick(state, inputs);
        EXPECT_EQ(d.title.has_value(), tick % 10 == 0) << tick;
        if (d.title) titles.push_back(*d.title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Date: 3-5-95 Time: 1:07:02", "Kestrelon 2.10",
                                                "NODE.QWK", "Date: 3-5-95 Time: 1:07:02"}));
    EXPECT_EQ(state.tickCounter, 40);
}

// A step falls on each tick that is a multiple of the interval: 7 seconds give 7, 14, 21 and 28
// within 30 ticks. A show that is off, a set third field or an interval of 0 gives no step at all.
TEST(DecideTick, SlideStepOnEverySlideIntervalWithMessages) {
    struct Case {
        packets::SlideShowState slides;
        std::vector<int> steps;
    } cases[] = {
        {{true, 15, false}, {15, 30}}, {{true, 7, false}, {7, 14, 21, 28}},
        {{false, 15, false}, {}},      {{true, 15, true}, {}},
        {{true, 0, false}, {}},
    };
    for (const auto& c : cases) {
        // The counter is part of the state, so each row needs its own to begin at tick 1.
        PacketWorkflow state;
        packets::TickInputs inputs;
        inputs.slideShow = c.slides;
        std::vector<int> steps;
        for (int tick = 1; tick <= 30; ++tick)
            if (packets::decideTick(state, inputs).slideStep) steps.push_back(tick);
        EXPECT_EQ(steps, c.steps) << c.slides.seconds;
    }
}

// Shared by the tests of how the tick notices unpacked files. A test writes files to WORK and then
// asks on which tick they are first reported.
class Arrivals : public ::testing::Test {
  protected:
    // The tick on which the files are first noticed, 0 when never in 20 ticks.
    int arrivalTick(const packets::PacketFormat** kind = nullptr, std::string* bbsId = nullptr) {
        // State is new on each call, so a test can change the files and ask again with the count
        // starting from zero.
        PacketWorkflow state;
        // Files in WORK are looked at only while the workflow waits for a packet; without this
        // line each call would return 0.
        state.waiting = true;
        packets::TickInputs inputs;
        inputs.workDir = tree.dirs.work;
        inputs.formats = &kFormats;
        for (int tick = 1; tick <= 20; ++tick) {
            auto d = packets::decideTick(state, inputs);
            // Twenty ticks are more than three times the six that an arrival needs, so a result of
            // 0 means refused rather than late.
            if (d.arrival == Arrival::None) continue;
            if (kind) *kind = d.arrival;
            if (bbsId) *bbsId = d.bbsId;
            return tick;
        }
        return 0;
    }
    PacketTree tree;
};

// The files are complete before the first tick, yet tick 6 is the first to report them: the
// counter has to be above 5. The 256 blanks make two 128-byte blocks, the record size of
// MESSAGES.DAT.
TEST_F(Arrivals, QwkFilesOpenAfterMoreThanFiveTicks) {
    tree.write("WORK/MESSAGES.DAT", std::string(256, ' '));
    tree.write("WORK/CONTROL.DAT", "Node BBS\r\n");
    const packets::PacketFormat* kind = Arrival::None;
    EXPECT_EQ(arrivalTick(&kind), 6);
    EXPECT_EQ(kind, Arrival::Qwk);
}

// Other members beside the two needed ones neither hinder nor delay the arrival.
TEST_F(Arrivals, LowerCaseMembersAndExtraFilesOpenToo) {
    tree.write("WORK/messages.dat", std::string(256, ' '));
    tree.write("WORK/control.dat", "Node BBS\r\n");
    for (const char* extra : {"DOOR.ID", "000.NDX", "HEADERS.DAT", "TOREADER.EXT"})
        tree.write(std::string("WORK/") + extra, "x");
    EXPECT_EQ(arrivalTick(), 6);
}

TEST_F(Arrivals, EmptyOrMissingFilesAreWaitedFor) {
    tree.write("WORK/MESSAGES.DAT", "");
    tree.write("WORK/CONTROL.DAT", "Node BBS\r\n");
    EXPECT_EQ(arrivalTick(), 0);
    // Now MESSAGES.DAT is filled and CONTROL.DAT is gone, so that each of the two conditions is
    // tested alone.
    tree.write("WORK/MESSAGES.DAT", std::string(256, ' '));
    std::filesystem::remove(tree.path("WORK/CONTROL.DAT"));
    EXPECT_EQ(arrivalTick(), 0);
}

// The files are complete and the ticks are enough; only the waiting flag is left unset. The loop
// is written out here because arrivalTick() sets that flag itself.
TEST_F(Arrivals, NothingArrivesWhileNotWaiting) {
    tree.write("WORK/MESSAGES.DAT", std::string(256, ' '));
    tree.write("WORK/CONTROL.DAT", "x");
    PacketWorkflow state;
    packets::TickInputs inputs;
    inputs.workDir = tree.dirs.work;
    inputs.formats = &kFormats;
    for (int tick = 1; tick <= 20; ++tick)
        EXPECT_EQ(packets::decideTick(state, inputs).arrival, Arrival::None);
}

// The BBS ID is the common base name of the files: NODE.DAT, NODE.FTI and NODE.MIX give "NODE".
// The tick tells the caller this name because the conversion needs it.
TEST_F(Arrivals, BlueWaveFilesNameTheBbs) {
    tree.write("WORK/NODE.DAT", "t");
    tree.write("WORK/NODE.FTI", "f");
    tree.write("WORK/NODE.MIX", "m");
    tree.write("WORK/NODE.INF", "i");
    const packets::PacketFormat* kind = Arrival::None;
    std::string bbsId;
    EXPECT_EQ(arrivalTick(&kind, &bbsId), 6);
    EXPECT_EQ(kind, Arrival::BlueWave);
    EXPECT_EQ(bbsId, "NODE");
    // While ticks watch WORK, an empty .FTI holds the arrival back even though .INF is there,
    // since the file may still be growing. Once an un-archiver has been waited for, .INF alone is
    // enough; see AWaitedBlueWavePacketIsKnownByItsInf.
    tree.write("WORK/NODE.FTI", "");
    EXPECT_EQ(arrivalTick(), 0);
}

// The main window as the workflow sees it: every call recorded by name.
struct RecordingOps : test::StubFolder, test::StubView, formats::CurrentBbs, packets::PacketSteps {
    // One list for all the roles, so a test can check the order of calls across them and not only
    // within one.
    Calls calls;
    // This and the fields below are the answers the fake gives; a test changes them before it
    // calls the workflow.
    bool controlFile = true;
    bool indexFile = true;
    bool inboxCurrent = false;
    std::string id = "NODE";
    int position = 1, messages = 0;
    bool unread = false;
    bool conversionWorks = true;
    bool routingCompletes = true;
    // Sounds, titles, texts and conversions are kept out of the call list. So a test can require
    // that no call was made while the title goes on changing.
    std::vector<int> sounds;
    std::vector<std::string> titles, texts, converted;

    // The workflow functions take a PacketOps. This lets a test pass the fake itself, which then
    // plays all four roles as one object with one call list.
    operator packets::PacketOps() { return {*this, *this, *this, *this}; }

    void note(const std::string& call) { calls.push_back(call); }
    bool called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // PacketSteps.
    void playSound(int slot) override { sounds.push_back(slot); }
    void showWelcome() override { note("showWelcome"); }
    // A false result stands for a routing that stopped before its end; the packet then has to stay
    // where it is.
    bool routePacket() override {
        note("routePacket");
        return routingCompletes;
    }
    void setTitle(const std::string& title) override { titles.push_back(title); }
    void repaintWindow() override { note("repaintWindow"); }
    void showWindow() override { note("showWindow"); }
    bool convert(const packets::PacketFormat&, const std::string& bbsId) override {
        // The ID is recorded before the hook runs and whatever the outcome, so a failed attempt
        // counts as well. That is how the tests see whether a conversion was repeated.
        converted.push_back(bbsId);
        if (conversion) conversion();
        return conversionWorks;
    }
    // Left empty, the conversion writes nothing. Tests that expect the converted packet to open
    // set it to put QWK files into WORK.
    std::function<void()> conversion; // what the conversion writes
    void loadDataFiles() override { note("loadDataFiles"); }
    void openReplyExport() override { note("openReplyExport"); }

    // CurrentBbs.
    std::string bbsId() const override { return id; }
    bool readControlFile() override {
        note("readControlFile");
        return controlFile;
    }
    void adoptPacketBbsId() override { note("adoptPacketBbsId"); }
    core::SaveResult saveBbsInformation() override {
        note("saveBbsInformation");
        return {};
    }
    bool readBbsInformation() override {
        note("readBbsInformation");
        return true;
    }

    // MessageView.
    void stopSlideShow() override { note("stopSlideShow"); }
    void clearLineMarks() override { note("clearLineMarks"); }
    void appendText(const std::string& text) override { texts.push_back(text); }
    void refreshView() override { note("refreshView"); }

    // CurrentFolder.
    const formats::IndexCounts& counts() const override {
        // The count is copied here so that a test can simply set the plain messages field. The
        // method is const and returns a reference, so the record it fills has to be a mutable
        // member.
        shownCounts.messages = messages;
        return shownCounts;
    }
    int pickPosition() const override { return position; }
    void setPickPosition(int p) override { position = p; }
    packets::PickMode pickMode() const override {
        return unread ? packets::PickMode::Unread : packets::PickMode::Total;
    }
    void rebuildLists() override { note("rebuildLists"); }
    void selectCurrentFolder() override { note("selectCurrentFolder"); }
    void pickCommand(packets::PickMode mode) override {
        // Only the personal mail choice leaves a trace; another mode would not show in the call
        // list.
        if (mode == packets::PickMode::Personal) note("showPersonalMail");
    }
    void nextMessage() override { note("nextMessage"); }
    void clearQuickIndex() override { note("clearQuickIndex"); }
    void makeInboxCurrent() override { note("makeInboxCurrent"); }
    void blankBody() override { note("blankBody"); }
    bool inboxIsCurrent() const override { return inboxCurrent; }
    void makeDefaultDatabaseCurrent() override { note("makeDefaultDatabaseCurrent"); }
    bool loadIndexFileAndPickList() override {
        note("loadIndexFileAndPickList");
        // False stands for an index that could not be loaded, upon which the start-up check
        // rebuilds the lists and saves the index.
        return indexFile;
    }
    void saveIndexFile() override { note("saveIndexFile"); }
    void fillFolderList() override { note("fillFolderList"); }
    void loadMessage() override { note("loadMessage"); }

    mutable formats::IndexCounts shownCounts;
};

// What processPacket() calls, in order, when the control file can be read and no routing takes
// place. Tests put the opening calls in front of it. With routing, routePacket comes between
// adoptPacketBbsId and saveBbsInformation.
const Calls kProcessCalls = {"stopSlideShow",       "readControlFile",    "showWelcome",
                             "adoptPacketBbsId",    "saveBbsInformation", "rebuildLists",
                             "selectCurrentFolder", "showPersonalMail"};

// A start directory with its configuration, the fakes and the workflow.
class Workflow : public ::testing::Test {
  protected:
    Workflow() {
        // The defaults are laid down first and the paths set over them, so the workflow works
        // inside the temporary tree. OUTBOX has no setting here; it is found from the start
        // directory given to the context.
        config.setDefaults();
        config.setPath(model::kQwkPath, tree.dirs.qwk);
        config.setPath(model::kRepPath, tree.dirs.rep);
        config.setPath(model::kWorkPath, tree.dirs.work);
        config.setPath(model::kBackupsPath, tree.dirs.backups);
        config.setPath(model::kDatabasePath, tree.dirs.database);
    }
    // A packet as the door made it, in WORK.
    // A packet's files where the un-archiver puts them (WORK unless told).
    void unpackedPacket(const std::string& dir = {}) {
        // Gives a small but real packet: CONTROL.DAT with the ID NODE, and MESSAGES.DAT with one
        // message in one conference. Real contents matter where the workflow reads the ID back, as
        // the start-up question does.
        builder::QwkBuilder b;
        b.control().bbsId = "NODE";
        b.addConference(0, "Main");
        b.addMessage({});
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // run on after the failure.
        ASSERT_TRUE(b.writeTo(dir.empty() ? tree.dirs.work : dir));
    }
    // What ks-unpack records beside the members of `packet` it unpacked.
    void recordUnpackOf(const std::string& packet, const std::vector<std::string>& members) {
        // The stamps are taken from the files on disk, so the packet and each named member must
        // exist before the call; stampOf() gives an optional that is dereferenced unchecked. A
        // file changed after this call no longer matches its stamp.
        core::UnpackRecord record;
        record.packet = *core::stampOf(packet);
        for (const auto& name : members)
            record.members[name] = *core::stampOf(tree.dirs.work + "/" + name);
        ASSERT_TRUE(core::saveFile(tree.dirs.work + "/.ks-unpacked", core::formatRecord(record)));
    }
    // The members of a Blue Wave packet, as an un-archiver leaves them.
    static void unpackedBlueWave(const std::string& dir) {
        // One byte each is enough, since a member only has to be there and not be empty. No .INF
        // is written: these three files are a Blue Wave packet by themselves.
        for (const char* name : {"/NODE.DAT", "/NODE.FTI", "/NODE.MIX"})
            EXPECT_TRUE(core::saveFile(dir + name, "x").ok());
    }
    const FakeUi::Message* messageSaying(std::string_view text) const {
        // The text has to match exactly. Null means that no such message was shown, so tests check
        // for null before they read the icon or buttons.
        for (const auto& m : ui.messages())
            if (m.text == text) return &m;
        return nullptr;
    }
    void pressOkInThePacketManager() {
        // Control 1 is OK. No entry is chosen here, so what opens is the one the dialog has
        // selected by itself. Without such a handler the fake dialog is cancelled.
        ui.onDialog("PACKET", [](FakeDialogHost& host, platform::DialogLogic&) {
            host.press(1);
            return 1;
        });
    }

    PacketTree tree;
    model::ConfigRecord config;
    FakeUi ui;
    CountingHelpViewer viewer;
    FakePrograms programs;
    platform::AliasTable aliases = testAliases();
    // One fixed time, 13:07:02 on 5 March 1995, so that clock titles can be compared as text:
    // "Date: 3-5-95 Time: 1:07:02".
    platform::FixedClock clock{{1995, 3, 5, 13, 7, 2, 0}};
    // Members are initialised in the order of their declaration, and this one is built from the
    // ones above it, so it has to stay below them.
    packets::WorkflowContext ctx{ui,    viewer, programs,         aliases,
                                 clock, config, tree.root.path(), kFormats};
    RecordingOps ops;
    PacketWorkflow state;
};

// The un-archiver unpacks into a directory of its own in WORK; what it made
// replaces the files of WORK.
TEST_F(Workflow, OpenPacketUnpacksAndReplacesTheFilesOfWork) {
    tree.write("QWK/NODE.QWK", "zip");
    tree.write("WORK/OLD.TXT", "left over");
    pressOkInThePacketManager();
    // The last argument of the un-archiver is its target directory. The fake writes the packet
    // there, not into WORK, and the wait then ends with success.
    programs.waitForEnd([this](const FakePrograms::Start& s) { unpackedPacket(s.argv.back()); });
    // An odd starting value, to show that opening a packet sets the counter back to 0.
    state.tickCounter = 77;
    packets::openPacketCommand(state, ctx, ops);
    EXPECT_EQ(ops.sounds, std::vector<int>{20});
    EXPECT_EQ(ui.dialogsRun(), std::vector<std::string>{"PACKET"});
    EXPECT_FALSE(tree.exists("WORK/OLD.TXT"));
    EXPECT_TRUE(tree.exists("WORK/CONTROL.DAT"));
    // The separate directory is gone once its files have moved into WORK.
    EXPECT_FALSE(tree.exists("WORK/.ks-unpack"));
    ASSERT_EQ(programs.starts().size(), 1u);
    EXPECT_EQ(programs.starts()[0].argv, (Argv{"/opt/ks/ks-unpack", tree.path("QWK/NODE.QWK"),
                                               tree.dirs.work + "/.ks-unpack"}));
    // The program gets no working directory of its own; its arguments are full paths.
    EXPECT_EQ(programs.starts()[0].workingDir, "");
    EXPECT_TRUE(ops.called("readControlFile")); // opened at once
    EXPECT_FALSE(state.waiting);
    EXPECT_EQ(state.tickCounter, 0);
    EXPECT_EQ(state.packetPath, tree.path("QWK/NODE.QWK"));
    EXPECT_EQ(state.packetFileName, "NODE.QWK");
    // The packet came from QWK, so it counts as new, which is what later allows routing to move
    // it.
    EXPECT_TRUE(state.newPacket);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Workflow, CancelInThePacketManagerOpensNothing) {
    tree.write("QWK/NODE.QWK", "zip");
    tree.write("WORK/CONTROL.DAT", "still open");
    packets::openPacketCommand(state, ctx, ops); // the fake dialog ends with Cancel
    EXPECT_TRUE(programs.starts().empty());
    // WORK may be emptied only after a choice has been made. A cancelled dialog leaves the packet
    // that is still open untouched.
    EXPECT_TRUE(tree.exists("WORK/CONTROL.DAT"));
    EXPECT_FALSE(state.waiting);
    EXPECT_EQ(state.packetPath, "No packet opened.");
}

TEST_F(Workflow, AnUnarchiverThatFailsLeavesWorkAndTheOpenPacketAsTheyWere) {
    tree.write("QWK/NODE.ARJ", "arj");
    tree.write("WORK/CONTROL.DAT", "the packet still open");
    // Stands for a packet opened earlier. Both names must survive the failure, or Close packet
    // would later pack WORK into the wrong file.
    state.packetPath = tree.path("BACKUPS/OPEN.QWK");
    state.packetFileName = "OPEN.QWK";
    pressOkInThePacketManager(); // the QWK view lists every file at first
    programs.waitForEnd(
        [](const FakePrograms::Start& s) {
            EXPECT_TRUE(core::saveFile(s.argv.back() + "/MESSAGES.DAT", "half").ok());
        },
        false); // refused after the first member
    packets::openPacketCommand(state, ctx, ops);
    ASSERT_EQ(programs.starts().size(), 1u);
    const auto* m = messageSaying("UnArchiver failed.");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->icon, platform::Icon::Stop);
    // The half-written member went to the separate directory, so neither WORK nor its control file
    // was touched. That directory is removed on failure as well.
    EXPECT_EQ(tree.read("WORK/CONTROL.DAT"), "the packet still open");
    EXPECT_FALSE(tree.exists("WORK/MESSAGES.DAT"));
    EXPECT_FALSE(tree.exists("WORK/.ks-unpack"));
    EXPECT_FALSE(state.waiting);
    EXPECT_EQ(state.packetPath, tree.path("BACKUPS/OPEN.QWK"));
    EXPECT_EQ(state.packetFileName, "OPEN.QWK");
}

// A program that does not start is told to the user with the same words as one that fails.
TEST_F(Workflow, AnUnarchiverThatDoesNotStartIsReported) {
    programs.setStartSucceeds(false);
    (void)packets::openPacket(state, ctx, ops, tree.path("QWK/NODE.QWK"));
    const auto* m = messageSaying("UnArchiver failed.");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->icon, platform::Icon::Stop);
    EXPECT_EQ(m->caption, "Kestrelon 2.10");

    // An empty command gives an empty argument vector. The user still gets a second message, but
    // no second start is recorded; the one start counted below is the failed attempt above.
    config.setPacketInfo(model::kUnarchiverCommand, "");
    (void)packets::openPacket(state, ctx, ops, tree.path("QWK/NODE.QWK"));
    EXPECT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(programs.starts().size(), 1u); // an empty command starts nothing
}

// Five ticks pass with WORK empty. The files appear before the sixth, which both notices and opens
// them, since the counter is then above 5. No further tick is needed between the arrival and the
// processing.
TEST_F(Workflow, TickOpensTheArrivedPacketAsTheInbox) {
    state.waiting = true;
    for (int i = 0; i < 5; ++i)
        packets::packetTick(state, ctx, ops, {});
    unpackedPacket();
    // A second packet in QWK, so that the flags show the new packet as well as the one just
    // opened: the tick that opens a packet also refreshes them.
    tree.write("QWK/NEXT.QWK", "zip");
    packets::packetTick(state, ctx, ops, {});
    EXPECT_FALSE(state.waiting);
    Calls expected = {"repaintWindow", "clearQuickIndex", "makeInboxCurrent"};
    expected.insert(expected.end(), kProcessCalls.begin(), kProcessCalls.end());
    EXPECT_EQ(ops.calls, expected);
    EXPECT_TRUE(state.presence.packetInWork);
    EXPECT_TRUE(state.presence.newPackets);
}

// There is no time limit: after 30 ticks the workflow is still waiting. Titles came on ticks 10,
// 20 and 30, hence three of them.
TEST_F(Workflow, TickWaitsForTheFilesAsLongAsItTakes) {
    state.waiting = true;
    for (int i = 0; i < 30; ++i)
        packets::packetTick(state, ctx, ops, {});
    EXPECT_TRUE(state.waiting);
    EXPECT_TRUE(ops.calls.empty());
    EXPECT_EQ(ops.titles.size(), 3u); // the title goes on changing
}

// The conversion runs on tick 6, and waiting stays set because the QWK files it is meant to write
// have to arrive in their turn. The fake writes none here, so nothing opens.
TEST_F(Workflow, TickHandsBlueWaveFilesToTheConversionAndWaitsOn) {
    state.waiting = true;
    tree.write("WORK/NODE.DAT", "t");
    tree.write("WORK/NODE.FTI", "f");
    tree.write("WORK/NODE.MIX", "m");
    for (int i = 0; i < 6; ++i)
        packets::packetTick(state, ctx, ops, {});
    EXPECT_EQ(ops.converted, std::vector<std::string>{"NODE"});
    EXPECT_TRUE(state.waiting);
    EXPECT_TRUE(ops.calls.empty());
}

// The Blue Wave files stay in WORK after the failure, so each tick from 7 to 20 would find them
// again. Clearing the waiting flag is what keeps the conversion to one attempt.
TEST_F(Workflow, AFailedBlueWaveConversionIsNotTriedAgainEverySecond) {
    state.waiting = true;
    ops.conversionWorks = false;
    tree.write("WORK/NODE.DAT", "t");
    tree.write("WORK/NODE.FTI", "f");
    tree.write("WORK/NODE.MIX", "m");
    for (int i = 0; i < 20; ++i)
        packets::packetTick(state, ctx, ops, {});
    EXPECT_EQ(ops.converted, std::vector<std::string>{"NODE"});
    EXPECT_FALSE(state.waiting);
}

// Fifteen ticks hold one title tick, the tenth, and three slide steps at an interval of 5, on
// ticks 5, 10 and 15.
TEST_F(Workflow, TickSetsTheTitleByTheConfiguredModeAndStepsTheSlideShow) {
    config.setByte(model::cfg::kTitleMode, 0);
    for (int i = 0; i < 15; ++i)
        packets::packetTick(state, ctx, ops, {true, 5, false});
    EXPECT_EQ(ops.titles, std::vector<std::string>{"Date: 3-5-95 Time: 1:07:02"});
    EXPECT_EQ(std::count(ops.calls.begin(), ops.calls.end(), "nextMessage"), 3);
}

// All that a tick could do is due here: a complete packet is waiting, the slide interval is 1 and
// two title ticks pass. Nothing may happen, as an opening would change WORK while the archiver
// reads it. During un-archiving, by contrast, the title goes on.
TEST_F(Workflow, TickHoldsStillWhileTheArchiverRuns) {
    unpackedPacket();
    state.waiting = true;
    state.archiving = true;
    for (int i = 0; i < 20; ++i)
        packets::packetTick(state, ctx, ops, {true, 1, false});
    EXPECT_TRUE(ops.calls.empty());
    EXPECT_TRUE(ops.titles.empty());
}

// Where the platform waits for the un-archiver, its end opens the packet.
TEST_F(Workflow, AWaitedUnarchiverOpensThePacketTheMomentItEnds) {
    tree.write("QWK/NODE.QWK", "zip");
    pressOkInThePacketManager();
    Calls callsWhileUnpacking;
    programs.waitForEnd([&](const FakePrograms::Start& s) {
        // The timer ticks on while the members are still being written.
        unpackedPacket(s.argv.back());
        // Twelve ticks are enough for an arrival at 6 and for a title at 10. The title must come
        // and the arrival must not, because the un-archiver has not ended yet.
        for (int i = 0; i < 12; ++i)
            packets::packetTick(state, ctx, ops, {});
        // A copy taken inside the wait; after the return the list also holds the calls of the
        // opening, and the two could no longer be told apart.
        callsWhileUnpacking = ops.calls;
    });
    packets::openPacketCommand(state, ctx, ops);

    ASSERT_EQ(programs.starts().size(), 1u);
    EXPECT_EQ(programs.starts()[0].argv, (Argv{"/opt/ks/ks-unpack", tree.path("QWK/NODE.QWK"),
                                               tree.dirs.work + "/.ks-unpack"}));
    EXPECT_TRUE(callsWhileUnpacking.empty());
    EXPECT_EQ(ops.titles.size(), 1u); // the title went on changing meanwhile
    Calls expected = {"repaintWindow", "clearQuickIndex", "makeInboxCurrent"};
    expected.insert(expected.end(), kProcessCalls.begin(), kProcessCalls.end());
    // No tick runs between the end of the wait and this check, so the opening was done by the
    // command itself.
    EXPECT_EQ(ops.calls, expected);
    EXPECT_FALSE(state.waiting);
    EXPECT_FALSE(state.unpacking);
    EXPECT_TRUE(state.presence.packetInWork);
    EXPECT_TRUE(ui.messages().empty());
    // Nothing opens a second time on the ticks that follow.
    for (int i = 0; i < 10; ++i)
        packets::packetTick(state, ctx, ops, {});
    EXPECT_EQ(ops.calls, expected);
}

// The fake writes a complete packet and then reports failure. The result of the program decides,
// not the files it left, and the ticks afterwards must not pick them up either.
TEST_F(Workflow, AWaitedUnarchiverThatFailsOpensNothingOfWhatItLeft) {
    programs.waitForEnd([&](const FakePrograms::Start& s) { unpackedPacket(s.argv.back()); },
                        false);
    (void)packets::openPacket(state, ctx, ops, tree.path("QWK/NODE.QWK"));
    const auto* m = messageSaying("UnArchiver failed.");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->icon, platform::Icon::Stop);
    EXPECT_FALSE(state.waiting);
    for (int i = 0; i < 10; ++i)
        packets::packetTick(state, ctx, ops, {});
    EXPECT_TRUE(ops.calls.empty());
    EXPECT_EQ(ui.messages().size(), 1u);
}

// An archive of something else is no packet: the user is told what it
// lacks, and WORK and the packet open stay as they were.
TEST_F(Workflow, AWaitedUnarchiverWithoutPacketFilesSaysWhatIsMissing) {
    // CONTROL.DAT is judged first, missing before empty, and MESSAGES.DAT after it. So the first
    // row, which lacks both, names CONTROL.DAT. Lower-case member names count, and a lone .FTI
    // does not make the archive a Blue Wave packet.
    struct Case {
        std::vector<std::pair<const char*, const char*>> members;
        const char* told;
    } cases[] = {
        {{{"README.TXT", "x"}}, "NODE.BW is not a QWK packet: no CONTROL.DAT"},
        {{{"MESSAGES.DAT", "m"}}, "NODE.BW is not a QWK packet: no CONTROL.DAT"},
        {{{"control.dat", "c"}}, "NODE.BW is not a QWK packet: no MESSAGES.DAT"},
        {{{"CONTROL.DAT", "c"}, {"MESSAGES.DAT", ""}},
         "NODE.BW is not a QWK packet: MESSAGES.DAT is empty"},
        {{{"CONTROL.DAT", ""}, {"NODE.FTI", "f"}},
         "NODE.BW is not a QWK packet: CONTROL.DAT is empty"},
    };
    // WORK already holds an open packet. Its message file is compared after each row to show that
    // a refused archive replaced nothing.
    unpackedPacket();
    const std::string before = tree.read("WORK/MESSAGES.DAT");
    state.packetPath = tree.path("QWK/OPEN.QWK");
    // The messages add up over the rows, and each row may add exactly one.
    std::size_t told = 0;
    for (const auto& c : cases) {
        programs.waitForEnd([&c](const FakePrograms::Start& s) {
            for (const auto& [name, bytes] : c.members)
                EXPECT_TRUE(core::saveFile(s.argv.back() + "/" + name, bytes).ok());
        });
        EXPECT_FALSE(packets::openChosenPacket(state, ctx, ops,
                                               {tree.path("QWK/NODE.BW"), "NODE.BW", true}));
        ASSERT_EQ(ui.messages().size(), ++told) << c.told;
        EXPECT_EQ(ui.messages().back().text, c.told);
        EXPECT_EQ(ui.messages().back().icon, platform::Icon::Stop);
        EXPECT_EQ(tree.read("WORK/MESSAGES.DAT"), before) << c.told;
        EXPECT_FALSE(tree.exists("WORK/README.TXT"));
        EXPECT_FALSE(tree.exists("WORK/.ks-unpack"));
        EXPECT_EQ(state.packetPath, tree.path("QWK/OPEN.QWK"));
        EXPECT_FALSE(state.waiting);
    }
    // WORK still holds the complete files of the first packet. Since no row left the waiting flag
    // set, the ticks must not open that packet a second time.
    for (int i = 0; i < 10; ++i)
        packets::packetTick(state, ctx, ops, {});
    EXPECT_TRUE(ops.calls.empty());
}

// A Blue Wave packet is known by its .INF whatever it is called, and one
// without mail (no .MIX, .FTI or .DAT with anything in them) is converted
// and opened all the same.
TEST_F(Workflow, AWaitedBlueWavePacketIsKnownByItsInf) {
    for (const char* packet : {"QWK/CORMPT.BW", "QWK/CORMPT.QWK"}) {
        // Both passes use the same fake, so its records are emptied to make the checks apply to
        // this name only.
        ops.converted.clear();
        ops.calls.clear();
        programs.waitForEnd([](const FakePrograms::Start& s) {
            EXPECT_TRUE(core::saveFile(s.argv.back() + "/CORMPT.INF", "inf").ok());
            for (const char* name : {"/CORMPT.MIX", "/CORMPT.FTI"})
                EXPECT_TRUE(core::saveFile(s.argv.back() + name, "").ok());
        });
        // The hook writes QWK files into WORK as a conversion would, so the opening that follows
        // has a packet to find.
        ops.conversion = [&] { unpackedPacket(); };
        EXPECT_TRUE(packets::openPacket(state, ctx, ops, tree.path(packet)));
        EXPECT_EQ(ops.converted, std::vector<std::string>{"CORMPT"}) << packet;
        EXPECT_TRUE(ops.called("readControlFile")) << packet;
        EXPECT_TRUE(ui.messages().empty()) << packet;
    }
}

// Unpacking, conversion and opening all happen within openPacket(); the test runs no tick at all.
TEST_F(Workflow, AWaitedBlueWavePacketIsConvertedAndOpenedAtOnce) {
    programs.waitForEnd([](const FakePrograms::Start& s) { unpackedBlueWave(s.argv.back()); });
    ops.conversion = [&] { unpackedPacket(); };
    (void)packets::openPacket(state, ctx, ops, tree.path("QWK/NODE.MO1"));
    EXPECT_EQ(ops.converted, std::vector<std::string>{"NODE"});
    Calls expected = {"repaintWindow", "clearQuickIndex", "makeInboxCurrent"};
    expected.insert(expected.end(), kProcessCalls.begin(), kProcessCalls.end());
    EXPECT_EQ(ops.calls, expected);
    EXPECT_FALSE(state.waiting);
}

// The failure must also end the waiting. Otherwise the ten ticks would reach an arrival again and
// convert the same files a second time.
TEST_F(Workflow, AWaitedBlueWaveConversionThatFailsIsNotRepeated) {
    programs.waitForEnd([](const FakePrograms::Start& s) { unpackedBlueWave(s.argv.back()); });
    ops.conversionWorks = false;
    (void)packets::openPacket(state, ctx, ops, tree.path("QWK/NODE.MO1"));
    for (int i = 0; i < 10; ++i)
        packets::packetTick(state, ctx, ops, {});
    EXPECT_EQ(ops.converted, std::vector<std::string>{"NODE"});
    EXPECT_TRUE(ops.calls.empty());
}

// Routing and the new-packet flag together cause the move. The packet goes to BACKUPS and the
// pointer file to DATABASE, and the call list shows routePacket after the BBS ID is adopted and
// before the BBS information is saved.
TEST_F(Workflow, ProcessPacketWithRoutingMovesThePacketAndItsPointers) {
    unpackedPacket();
    tree.write("WORK/NODE.PTR", "pointers");
    tree.write("QWK/NODE.QWK", "this packet");
    // This file holds the name in BACKUPS, so the moved packet becomes NODE.QW0. The path kept in
    // the state has to follow that new name.
    tree.write("BACKUPS/NODE.QWK", "an older one");
    config.setFlag(model::cfg::kRoutingEnabled, true);
    state.newPacket = true;
    state.packetFileName = "NODE.QWK";
    state.packetPath = tree.path("QWK/NODE.QWK");
    packets::processPacket(state, ctx, ops);

    Calls expected = {"stopSlideShow",    "readControlFile",     "showWelcome",
                      "adoptPacketBbsId", "routePacket",         "saveBbsInformation",
                      "rebuildLists",     "selectCurrentFolder", "showPersonalMail"};
    EXPECT_EQ(ops.calls, expected);
    EXPECT_EQ(tree.read("BACKUPS/NODE.QW0"), "this packet");
    EXPECT_EQ(tree.read("BACKUPS/NODE.QWK"), "an older one");
    EXPECT_FALSE(tree.exists("QWK/NODE.QWK"));
    // Close packet packs into this packet, not the older one.
    EXPECT_EQ(state.packetPath, tree.path("BACKUPS/NODE.QW0"));
    EXPECT_EQ(tree.read("DATABASE/NODE.PTR"), "pointers");
    // Cleared after the move, so that processing the same packet again does not count it as newly
    // come from QWK.
    EXPECT_FALSE(state.newPacket);
}

// Only the file moves depend on a finished routing. The packet and its pointers stay, while the
// steps after routing still run and the packet no longer counts as new.
TEST_F(Workflow, ProcessPacketWhoseRoutingStoppedLeavesThePacketInQwk) {
    unpackedPacket();
    tree.write("WORK/NODE.PTR", "pointers");
    tree.write("QWK/NODE.QWK", "this packet");
    config.setFlag(model::cfg::kRoutingEnabled, true);
    ops.routingCompletes = false;
    state.newPacket = true;
    state.packetFileName = "NODE.QWK";
    state.packetPath = tree.path("QWK/NODE.QWK");
    packets::processPacket(state, ctx, ops);
    EXPECT_TRUE(ops.called("routePacket"));
    EXPECT_TRUE(ops.called("showPersonalMail"));
    EXPECT_EQ(tree.read("QWK/NODE.QWK"), "this packet");
    EXPECT_EQ(state.packetPath, tree.path("QWK/NODE.QWK"));
    EXPECT_TRUE(tree.exists("WORK/NODE.PTR"));
    EXPECT_FALSE(state.newPacket);
}

// Two passes, each with one of the two conditions missing: first a new packet with routing off,
// then routing on for a packet that is not new. In neither is routePacket called.
TEST_F(Workflow, ProcessPacketWithoutRoutingOrFromBackupsMovesNothing) {
    unpackedPacket();
    tree.write("QWK/NODE.QWK", "this packet");
    for (bool routing : {false, true}) {
        config.setFlag(model::cfg::kRoutingEnabled, routing);
        state.newPacket = !routing; // routing on, but the packet came from Backups
        state.packetFileName = "NODE.QWK";
        ops.calls.clear();
        packets::processPacket(state, ctx, ops);
        EXPECT_EQ(ops.calls, kProcessCalls);
        EXPECT_TRUE(tree.exists("QWK/NODE.QWK"));
    }
}

// The BBS ID and the welcome screen depend on the control file, so nothing after the failed
// reading may run. The slide show has been stopped by then.
TEST_F(Workflow, ProcessPacketStopsWithoutAControlFile) {
    ops.controlFile = false;
    packets::processPacket(state, ctx, ops);
    EXPECT_EQ(ops.calls, (Calls{"stopSlideShow", "readControlFile"}));
}

// The first run finds only the QWK files and stays silent. The second differs only by PICTURE.000,
// so it is the .000 extension that brings the message.
TEST_F(Workflow, AttachmentCheckReportsA000File) {
    unpackedPacket();
    packets::processPacket(state, ctx, ops);
    EXPECT_EQ(messageSaying("Message Attachment detected."), nullptr);
    tree.write("WORK/PICTURE.000", "gif");
    packets::processPacket(state, ctx, ops);
    const auto* m = messageSaying("Message Attachment detected.");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->icon, platform::Icon::Information);
}

// The initial state has no packet. The user is told so before the closing sound, and no archiver
// is started.
TEST_F(Workflow, ClosePacketWithoutAPacketSaysSo) {
    (void)packets::closePacket(state, ctx, ops);
    ASSERT_NE(messageSaying("No packet loaded!"), nullptr);
    EXPECT_EQ(messageSaying("No packet loaded!")->buttons, platform::Buttons::Ok);
    EXPECT_TRUE(programs.starts().empty());
    EXPECT_TRUE(ops.sounds.empty());
}

// An archiver that packs WORK while the workflow waits for it: it zips every
// file it finds there into the packet, as ks-pack does, and notes what it saw.
class PackingArchiver : public FakePrograms {
  public:
    PackingArchiver(const FakeUi& ui, bool succeeds) : ui_(ui), succeeds_(succeeds) {}
    bool run(const Argv& argv, const std::string& workingDir,
             const std::function<void()>& whileWaiting) override {
        (void)start(argv, workingDir); // recorded; the packing below is the run
        // The number of messages shown when packing begins.
        // ClosePacketErasesWorkOnlyAfterTheArchiverEnded expects 0 here, as its one message has to
        // come after the run.
        messagesBefore = ui_.messages().size();
        // The files after the packet, each named by its path.
        std::vector<builder::ZipMember> members;
        // Entry 0 is the program and entry 1 the packet to write, so the members begin at 2.
        for (std::size_t i = 2; i < argv.size(); ++i) {
            std::string name = argv[i].substr(argv[i].rfind('/') + 1);
            seen.push_back(name);
            // The file is read during the run, so a file erased from WORK too early would already
            // be missing here.
            members.push_back({name, *core::readFile(argv[i])});
        }
        // Gives the workflow its ticks in the middle of the run, after the files are read and
        // before the packet is written.
        if (whileWaiting) whileWaiting();
        // An archiver set to fail writes nothing. One set to succeed still reports failure when
        // its zip file cannot be written.
        if (succeeds_ && !builder::writeZip(argv[1], members)) return false;
        return succeeds_;
    }
    std::vector<std::string> seen;
    std::size_t messagesBefore = 0;

  private:
    const FakeUi& ui_;
    bool succeeds_;
};

TEST_F(Workflow, ClosePacketErasesWorkOnlyAfterTheArchiverEnded) {
    PackingArchiver archiver(ui, true);
    // Hides the fixture's context of the same name; the only difference is that programs run
    // through the packing archiver.
    packets::WorkflowContext ctx{ui,    viewer, archiver,         aliases,
                                 clock, config, tree.root.path(), kFormats};
    unpackedPacket();
    tree.write("WORK/NODE.DAT", "blue wave text");
    tree.write("BACKUPS/NODE.QWK", "the packet as it came");
    // NODE.DAT is recorded as a member and yet expected to be left out below, so its removal does
    // not hang on the record.
    recordUnpackOf(tree.path("BACKUPS/NODE.QWK"), {"CONTROL.DAT", "MESSAGES.DAT", "NODE.DAT"});
    state.packetPath = tree.path("BACKUPS/NODE.QWK");
    (void)packets::closePacket(state, ctx, ops);

    EXPECT_EQ(ops.sounds, std::vector<int>{15});
    ASSERT_EQ(archiver.starts().size(), 1u);
    // The archiver writes to a temporary name beside the packet, which takes the packet's place
    // only after a good run. A failure halfway thus cannot spoil the packet.
    EXPECT_EQ(archiver.starts()[0].argv,
              (Argv{"/opt/ks/ks-pack", tree.path("BACKUPS/.ks-new-NODE.QWK"),
                    tree.dirs.work + "/CONTROL.DAT", tree.dirs.work + "/MESSAGES.DAT"}));
    // WORK was whole while packing, without the Blue Wave text file, and no
    // question came before the archiver ended.
    EXPECT_EQ(archiver.seen, (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"}));
    EXPECT_EQ(archiver.messagesBefore, 0u);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Wait for archiver.");
    EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::Ok);
    EXPECT_TRUE(core::findFiles(tree.dirs.work, "*.*").empty());
    EXPECT_EQ(state.packetPath, "No packet opened.");
    EXPECT_NE(tree.read("BACKUPS/NODE.QWK"), "the packet as it came");
    // One file in BACKUPS means that the temporary one took the packet's name and that no copy of
    // the former packet was left beside it.
    EXPECT_EQ(core::findFiles(tree.path("BACKUPS"), "*.*").size(), 1u);
    EXPECT_FALSE(state.archiving);
}

// A failed run must leave the user a way to try again: WORK, the old packet bytes and the path of
// the open packet all stay, and no temporary file remains in BACKUPS.
TEST_F(Workflow, ClosePacketKeepsWorkAndThePacketWhenTheArchiverFails) {
    PackingArchiver archiver(ui, false);
    packets::WorkflowContext ctx{ui,    viewer, archiver,         aliases,
                                 clock, config, tree.root.path(), kFormats};
    unpackedPacket();
    tree.write("BACKUPS/NODE.QWK", "the packet as it came");
    state.packetPath = tree.path("BACKUPS/NODE.QWK");
    (void)packets::closePacket(state, ctx, ops);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Archiver failed.");
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Stop);
    EXPECT_TRUE(tree.exists("WORK/MESSAGES.DAT"));
    EXPECT_TRUE(tree.exists("WORK/CONTROL.DAT"));
    EXPECT_EQ(state.packetPath, tree.path("BACKUPS/NODE.QWK"));
    EXPECT_EQ(tree.read("BACKUPS/NODE.QWK"), "the packet as it came");
    EXPECT_EQ(core::findFiles(tree.path("BACKUPS"), "*.*").size(), 1u);
}

// Close packet packs what the un-archiver recorded of this packet, and
// nothing else WORK holds. Without such a record (an outside un-archiver,
// or WORK of another packet) it packs all of WORK but keeps the packet's
// former bytes in BACKUPS: nothing shows that WORK holds every member.
TEST_F(Workflow, ClosePacketPacksTheRecordedMembersOrKeepsTheFormerPacket) {
    struct Case {
        const char* label;
        // The first flag says whether WORK has a record at all, the second whether that record was
        // made from the packet now being closed. Only both together spare the copy in BACKUPS.
        bool record;
        bool ofThisPacket;
        // NOTES.TXT is written after the record. It stays out in the recorded row but goes in
        // where the record is missing or belongs to another packet, and in the Blue Wave row,
        // where only NODE.DAT is left out.
        std::vector<std::string> packed;
        bool kept;
    } cases[] = {
        {"recorded", true, true, {"CONTROL.DAT", "MESSAGES.DAT"}, false},
        {"no record", false, false, {"CONTROL.DAT", "MESSAGES.DAT", "NOTES.TXT"}, true},
        {"another packet", true, false, {"CONTROL.DAT", "MESSAGES.DAT", "NOTES.TXT"}, true},
        // A Blue Wave packet: its text file goes, the mail converted from it
        // goes in with the other members.
        {"blue wave",
         true,
         true,
         {"CONTROL.DAT", "MESSAGES.DAT", "NODE.FTI", "NODE.INF", "NODE.MIX", "NOTES.TXT"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share one tree, so WORK and the copy in BACKUPS are cleared first. In the first
        // row there is no copy yet, so removing a missing file has to count as success.
        packets::eraseWork(tree.dirs);
        ASSERT_TRUE(core::removeFile(tree.path("BACKUPS/NODE.QWK")));
        PackingArchiver archiver(ui, true);
        packets::WorkflowContext ctx{ui,    viewer, archiver,         aliases,
                                     clock, config, tree.root.path(), kFormats};
        unpackedPacket();
        // Written before the record is made, because the stamp has to be that of the file Close
        // packet will find.
        tree.write("QWK/NODE.QWK", "the packet as it came");
        tree.write("QWK/OTHER.QWK", "another packet");
        const bool blueWave = std::string(c.label) == "blue wave";
        if (blueWave)
            for (const char* name : {"NODE.INF", "NODE.MIX", "NODE.FTI", "NODE.DAT"})
                tree.write(std::string("WORK/") + name, "x");
        // For the Blue Wave row the record names only the Blue Wave members. CONTROL.DAT and
        // MESSAGES.DAT stand for the converted mail, which no un-archiver recorded.
        if (c.record)
            recordUnpackOf(
                tree.path(c.ofThisPacket ? "QWK/NODE.QWK" : "QWK/OTHER.QWK"),
                blueWave ? std::vector<std::string>{"NODE.INF", "NODE.MIX", "NODE.FTI", "NODE.DAT"}
                         : std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"});
        tree.write("WORK/NOTES.TXT", "written since");
        state.packetPath = tree.path("QWK/NODE.QWK");
        EXPECT_TRUE(packets::closePacket(state, ctx, ops));
        EXPECT_EQ(archiver.seen, c.packed);
        EXPECT_NE(tree.read("QWK/NODE.QWK"), "the packet as it came");
        // Either way QWK holds the new packet. Only when no matching record shows what WORK should
        // contain do the former bytes go to BACKUPS.
        if (c.kept)
            EXPECT_EQ(tree.read("BACKUPS/NODE.QWK"), "the packet as it came");
        else
            EXPECT_FALSE(tree.exists("BACKUPS/NODE.QWK"));
        EXPECT_EQ(ui.messages().back().text, "Wait for archiver.");
    }
}

// An archiver that says it worked but wrote nothing (or wrote elsewhere)
// leaves the packet and WORK as they were.
TEST_F(Workflow, ClosePacketKeepsThePacketWhenTheArchiverWroteNothing) {
    unpackedPacket();
    tree.write("BACKUPS/NODE.QWK", "the packet as it came");
    state.packetPath = tree.path("BACKUPS/NODE.QWK");
    (void)packets::closePacket(state, ctx, ops);
    // The result of the program is not enough: the new packet file must also be there before the
    // old one is replaced and WORK is erased.
    ASSERT_NE(messageSaying("Archiver failed."), nullptr);
    EXPECT_EQ(tree.read("BACKUPS/NODE.QWK"), "the packet as it came");
    EXPECT_TRUE(tree.exists("WORK/MESSAGES.DAT"));
    EXPECT_EQ(state.packetPath, tree.path("BACKUPS/NODE.QWK"));
}

TEST_F(Workflow, ClosePacketNeverDeletesTheQwkFilesForAnOddBbsId) {
    // With an archiver that does not start, WORK is not erased at the end. A file missing below
    // could then only have gone as the supposed Blue Wave text file.
    programs.setStartSucceeds(false);
    unpackedPacket();
    tree.write("WORK/HEADERS.DAT", "[80]\r\nTo: The whole name\r\n");
    state.packetPath = tree.path("BACKUPS/NODE.QWK");
    // The text file is named after the BBS ID, so the ID CONTROL would point at CONTROL.DAT. The
    // spellings also try lower case, mixed case and a path that leads back into WORK.
    for (const char* id : {"CONTROL", "messages", "../WORK/CONTROL", "Headers"}) {
        ops.id = id;
        (void)packets::closePacket(state, ctx, ops);
        EXPECT_TRUE(tree.exists("WORK/CONTROL.DAT")) << id;
        EXPECT_TRUE(tree.exists("WORK/MESSAGES.DAT")) << id;
        EXPECT_TRUE(tree.exists("WORK/HEADERS.DAT")) << id;
    }
}

// Answering No opens the packet left in WORK through the usual processing. showWelcome therefore
// appears twice, once for the start-up and once for the packet, and loadMessage comes last.
TEST_F(Workflow, StartupAsksAboutAPacketLeftInWorkAndReopensItOnNo) {
    unpackedPacket();
    ui.setNextAnswer(platform::Answer::No);
    ops.messages = 3;
    // Position 9 lies beyond the 3 messages, and the check has to bring it back to 1.
    ops.position = 9;
    packets::startupPacketCheck(state, ctx, ops);
    ASSERT_FALSE(ui.messages().empty());
    // It names the packet and defaults to No: WORK holds its read marks.
    EXPECT_EQ(ui.messages()[0].text, "\r\nNODE.QWK is still open in WORK. Erase it?");
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Question);
    EXPECT_EQ(ui.messages()[0].buttons, platform::Buttons::YesNoDefaultNo);
    EXPECT_TRUE(tree.exists("WORK/CONTROL.DAT"));
    Calls expected = {"showWindow",  "clearLineMarks", "blankBody",     "readBbsInformation",
                      "showWelcome", "fillFolderList", "loadDataFiles", "makeInboxCurrent"};
    expected.insert(expected.end(), kProcessCalls.begin(), kProcessCalls.end());
    expected.push_back("loadMessage");
    EXPECT_EQ(ops.calls, expected);
    // WORK holds the members only, and nothing here tells which packet file they came from, so no
    // path is set.
    EXPECT_EQ(state.packetPath, "No packet opened.");
    EXPECT_EQ(ops.position, 1);
    EXPECT_TRUE(ops.texts.empty());
}

// The name comes from the files themselves. In the second row WORK holds converted QWK files and
// the Blue Wave files side by side, and the Blue Wave name is the one shown.
TEST_F(Workflow, TheStartupQuestionNamesThePacketLeftInWork) {
    struct Case {
        const char* what;
        std::function<void()> leave;
        std::string question;
    } cases[] = {
        {"a QWK packet", [&] { unpackedPacket(); },
         "\r\nNODE.QWK is still open in WORK. Erase it?"},
        {"a converted Blue Wave packet",
         [&] {
             unpackedPacket();
             unpackedBlueWave(tree.dirs.work);
         },
         "\r\nThe Blue Wave packet NODE is still open in WORK. Erase it?"},
        // An ID that is no file name is not shown as one.
        {"an ID with a path in it",
         [&] {
             unpackedPacket();
             // The ID is the part after the comma in the fifth line, here "../X". It cannot be a
             // file name, so the question falls back to its general wording.
             ASSERT_TRUE(core::saveFile(tree.dirs.work + "/CONTROL.DAT",
                                        "BBS\r\nTown\r\n555\r\nSysop\r\n0,../X\r\n")
                             .ok());
         },
         "\r\nErase WORK directory?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        packets::eraseWork(ctx.dirs());
        c.leave();
        EXPECT_EQ(packets::eraseAtStartupQuestion(tree.dirs.work, kFormats), c.question);
    }
}

TEST_F(Workflow, StartupEraseSettings) {
    struct Case {
        // 0 asks the user, 1 keeps WORK and 2 erases it; the last two show no question.
        std::uint8_t setting;
        std::optional<platform::Answer> answer; // the question asked, answered so
        bool erased;
    } cases[] = {
        {0, platform::Answer::Yes, true},
        {0, platform::Answer::No, false},
        {1, std::nullopt, false},
        {2, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setting));
        // A new fake for each row, because the check below looks at the first message and must not
        // find the one of an earlier row.
        FakeUi fresh;
        packets::WorkflowContext context{fresh, viewer, programs,         aliases,
                                         clock, config, tree.root.path(), kFormats};
        // Written again each time, since two of the rows erase it.
        unpackedPacket();
        config.setByte(model::cfg::kAtStartup, c.setting);
        if (c.answer) fresh.setNextAnswer(*c.answer);
        RecordingOps calls;
        PacketWorkflow s;
        packets::startupPacketCheck(s, context, calls);
        // The two sides have to agree: the question is there exactly when the row gives an answer.
        // The test for an empty list comes first, as the silent settings may leave no message to
        // look at.
        EXPECT_EQ(!fresh.messages().empty() &&
                      fresh.messages()[0].text == "\r\nNODE.QWK is still open in WORK. Erase it?",
                  c.answer.has_value());
        EXPECT_EQ(!tree.exists("WORK/CONTROL.DAT"), c.erased);
        EXPECT_EQ(calls.called("readControlFile"), !c.erased);
        // With nothing left to open the message box says so and the folder comes back.
        EXPECT_EQ(calls.texts,
                  c.erased ? std::vector<std::string>{"No open packets found.\r\nPress F2 to open "
                                                      "a packet from the QWK directory.\r\n"}
                           : std::vector<std::string>{});
        // The stored index is loaded only when no packet opens; an opened packet builds its lists
        // itself.
        EXPECT_EQ(calls.called("loadIndexFileAndPickList"), c.erased);
    }
}

TEST_F(Workflow, StartupWithoutAPacketRebuildsTheFolderAndOffersNewPackets) {
    tree.write("QWK/NODE.QWK", "zip");
    // The folder in use last was the inbox, which has nothing to show without a packet, so the
    // default database takes its place.
    ops.inboxCurrent = true;
    // With no index to load, the check has to rebuild the lists and then save the index, which
    // accounts for these two entries in the expected calls.
    ops.indexFile = false;
    ops.unread = true;
    // Position 2 is valid among 5 messages, so only the unread mode explains the 1 expected at the
    // end.
    ops.position = 2;
    ops.messages = 5;
    pressOkInThePacketManager();
    packets::startupPacketCheck(state, ctx, ops);
    EXPECT_TRUE(ops.texts.empty()); // new packets wait
    Calls expected = {"showWindow",
                      "clearLineMarks",
                      "blankBody",
                      "readBbsInformation",
                      "makeDefaultDatabaseCurrent",
                      "loadIndexFileAndPickList",
                      "rebuildLists",
                      "saveIndexFile",
                      "showWelcome",
                      "fillFolderList",
                      "loadDataFiles",
                      "loadMessage"};
    EXPECT_EQ(ops.calls, expected);
    EXPECT_EQ(ops.sounds, std::vector<int>{20});
    EXPECT_EQ(ui.dialogsRun(), std::vector<std::string>{"PACKET"});
    ASSERT_EQ(programs.starts().size(), 1u);
    EXPECT_EQ(programs.starts()[0].argv[1], tree.path("QWK/NODE.QWK"));
    // No wait was arranged for this fake un-archiver, so the check returns while it may still be
    // running, and the opening is left to the ticks.
    EXPECT_TRUE(state.waiting);
    EXPECT_EQ(ops.position, 1); // the "UNREAD" mode starts at the top
}

// Where the un-archiver is waited for, the packet chosen at start-up opens
// within the check and shows its own first message; the folder's is not
// loaded after it (its tagline would be asked about twice).
TEST_F(Workflow, StartupOpensTheChosenPacketAtOnceAndLoadsNothingAfterIt) {
    tree.write("QWK/NODE.QWK", "zip");
    ops.messages = 5;
    pressOkInThePacketManager();
    programs.waitForEnd([&](const FakePrograms::Start& s) { unpackedPacket(s.argv.back()); });
    packets::startupPacketCheck(state, ctx, ops);
    EXPECT_FALSE(state.waiting);
    // Only the end of the list is compared; the calls before it belong to the start-up itself.
    // Processing has to be the very last thing that happened.
    Calls tail = {"repaintWindow", "clearQuickIndex", "makeInboxCurrent"};
    tail.insert(tail.end(), kProcessCalls.begin(), kProcessCalls.end());
    ASSERT_GE(ops.calls.size(), tail.size());
    EXPECT_EQ(Calls(ops.calls.end() - static_cast<std::ptrdiff_t>(tail.size()), ops.calls.end()),
              tail);
    EXPECT_EQ(std::count(ops.calls.begin(), ops.calls.end(), "loadMessage"), 0);
}

// A packet its door named NODE.SU0 is offered in the BlueWave view; with a
// QWK packet beside it the QWK view comes first.
TEST_F(Workflow, StartupOffersABlueWavePacketInTheBlueWaveView) {
    for (bool withQwk : {false, true}) {
        tree.write("QWK/NODE.SU0", "arc");
        // The tree is not emptied between the passes, so the second one has both packets in QWK.
        if (withQwk) tree.write("QWK/HUB.QWK", "zip");
        std::vector<std::string> listed;
        bool blueWaveView = false;
        ui.onDialog("PACKET", [&](FakeDialogHost& host, platform::DialogLogic&) {
            // The view and its list are read while the dialog is open, then it is cancelled so
            // that nothing is unpacked. The handler is set anew in each pass because it refers to
            // variables of that pass.
            blueWaveView = host.checked(bluewave::kManagerView);
            listed = host.list(packets::PacketManagerDialog::kList).items();
            host.press(platform::kCancelId);
            return platform::kCancelId;
        });
        packets::startupPacketCheck(state, ctx, ops);
        EXPECT_EQ(ops.sounds.back(), 20);
        EXPECT_EQ(blueWaveView, !withQwk);
        ASSERT_FALSE(listed.empty());
        // A list line begins with the file name and goes on after a blank, so the part before the
        // first blank is the name.
        EXPECT_EQ(listed[0].substr(0, listed[0].find(' ')), withQwk ? "HUB.QWK" : "NODE.SU0");
    }
}

// Either kind of waiting reply is enough: a packed one in REP or a single message in OUTBOX. Each
// pass gets a tree of its own, so that the first file cannot cause the second offer.
TEST_F(Workflow, StartupOffersTheReplyExportWhenRepliesWait) {
    for (const char* waiting : {"REP/NODE.REP", "OUTBOX/NODE.MSG"}) {
        SCOPED_TRACE(waiting);
        PacketTree fresh;
        // The settings belong to the fixture and have to be pointed at the new tree. OUTBOX
        // follows from the start directory passed to the context below.
        config.setPath(model::kRepPath, fresh.dirs.rep);
        config.setPath(model::kWorkPath, fresh.dirs.work);
        config.setPath(model::kQwkPath, fresh.dirs.qwk);
        packets::WorkflowContext context{ui,    viewer, programs,          aliases,
                                         clock, config, fresh.root.path(), kFormats};
        fresh.write(waiting, "x");
        RecordingOps calls;
        PacketWorkflow s;
        packets::startupPacketCheck(s, context, calls);
        EXPECT_TRUE(calls.called("openReplyExport"));
        EXPECT_FALSE(calls.called("loadMessage")); // no messages
    }
}

// The settings mean the same as at start-up, 0 to ask, 1 to keep and 2 to erase, but they are
// stored in a field of their own and the question has another wording.
TEST_F(Workflow, ExitQuestionBySetting) {
    struct Case {
        std::uint8_t setting;
        std::optional<platform::Answer> answer;
        bool erased;
    } cases[] = {
        {0, platform::Answer::Yes, true},
        {0, platform::Answer::No, false},
        {1, std::nullopt, false},
        {2, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setting));
        FakeUi fresh;
        packets::WorkflowContext context{fresh, viewer, programs,         aliases,
                                         clock, config, tree.root.path(), kFormats};
        unpackedPacket();
        config.setByte(model::cfg::kAtExit, c.setting);
        if (c.answer) fresh.setNextAnswer(*c.answer);
        RecordingOps calls;
        packets::exitQuestion(state, context, calls);
        // The exact number matters here: the silent settings must not show any message at all.
        ASSERT_EQ(fresh.messages().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(fresh.messages()[0].text, "\r\n\r\nErase work directory?");
            EXPECT_EQ(fresh.messages()[0].icon, platform::Icon::Question);
        }
        EXPECT_EQ(!tree.exists("WORK/CONTROL.DAT"), c.erased);
        // OUTBOX and REP are empty, so leaving the program must not bring up the reply export.
        EXPECT_FALSE(calls.called("openReplyExport"));
    }
}

// Setting 1 skips the erase question, so the one call expected is the export. The offer thus does
// not depend on that question having been asked.
TEST_F(Workflow, ExitQuestionOffersTheReplyExportForWaitingOutboxMessages) {
    config.setByte(model::cfg::kAtExit, 1);
    tree.write("OUTBOX/NODE.MSG", "x");
    packets::exitQuestion(state, ctx, ops);
    EXPECT_EQ(ops.calls, Calls{"openReplyExport"});
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// Files left by an interrupted save or packing are known by their names, .ks-save- and .ks-new-,
// and are removed from the seven directories, the start directory "." included. The user's own
// files beside them stay.
TEST(StaleTemporaries, StartUpSweepsEveryPacketDirectory) {
    PacketTree tree;
    const std::vector<std::string> dirs = {"QWK",      "REP",    "WORK", "BACKUPS",
                                           "DATABASE", "OUTBOX", "."};
    for (const auto& d : dirs) {
        tree.write(d + "/.ks-save-00c0ffee", "half a save");
        tree.write(d + "/.ks-new-NODE.QWK", "half a packet");
        tree.write(d + "/KEEP.DAT", "a file of the user");
    }
    // The same name one level deeper has to survive, so the sweep looks only at the directories
    // themselves.
    tree.write("DATABASE/sub/.ks-save-00c0ffee", "not ours to sweep");
    // Two leftovers in each of seven directories make 14; the returned count takes in neither the
    // kept files nor the one in the subdirectory.
    EXPECT_EQ(packets::removeStaleTemporaries(tree.dirs), 2 * dirs.size());
    for (const auto& d : dirs) {
        EXPECT_FALSE(tree.exists(d + "/.ks-save-00c0ffee")) << d;
        EXPECT_FALSE(tree.exists(d + "/.ks-new-NODE.QWK")) << d;
        EXPECT_TRUE(tree.exists(d + "/KEEP.DAT")) << d;
    }
    EXPECT_TRUE(tree.exists("DATABASE/sub/.ks-save-00c0ffee"));
}

} // namespace
} // namespace ks::test
