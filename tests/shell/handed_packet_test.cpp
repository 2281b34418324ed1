// A packet handed over on the command line: copied into the QWK (or REP)
// directory without harm to what is there, then opened as the packet
// manager's choice is, or the reply export shown for a reply packet.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "packets/packet_module.h"
#include "shell/handed_packet.h"
#include "support/app_on_packet.h"

namespace ks::test {
namespace {

// Letter case is ignored, and the extension has to be a dot, RE and then P or a digit, with
// nothing after it. REP without a dot is a bare name, and in rep.qwk the letters stand before the
// dot, so neither counts.
TEST(HandedPacketTest, ReplyPacketsByTheirExtension) {
    for (const char* name : {"NODE.REP", "node.rep", "NODE.RE1", "x.Re9"})
        EXPECT_TRUE(shell::isReplyPacket(name)) << name;
    for (const char* name : {"NODE.QWK", "NODE.SU1", "NODE.REPX", "REP", "NODE.R", "rep.qwk"})
        EXPECT_FALSE(shell::isReplyPacket(name)) << name;
}

TEST(HandedPacketTest, ArchivesByTheirFirstBytes) {
    TempDir dir;
    // A row needs its whole signature: the two letters PK alone are refused. The xx-lh5- row has
    // its mark at the third byte, so a check of the very first bytes alone would miss it.
    const struct {
        std::string bytes;
        bool archive;
    } cases[] = {{"PK\x03\x04rest", true},
                 {"PK\x05\x06", true},
                 {"\x60\xEA\x29\x00", true},
                 {"Rar!\x1A\x07", true},
                 {"7z\xBC\xAF\x27\x1C", true},
                 {"\x1F\x8B\x08\x00", true},
                 {"xx-lh5-", true},
                 {"PK", false},
                 {"Plain text\r\n", false},
                 {"", false}};
    for (const auto& c : cases) {
        // Each row goes under the same name without an extension, so the answer can rest on the
        // content alone.
        dir.write("F", c.bytes);
        EXPECT_EQ(shell::looksLikeArchive(dir.file("F")), c.archive) << c.bytes;
    }
    // A file that cannot be read answers false, the same as one that holds no archive.
    EXPECT_FALSE(shell::looksLikeArchive(dir.file("MISSING")));
}

TEST(HandedPacketTest, CopyKeepsAnotherFileOfTheSameName) {
    TempDir dir;
    dir.write("in/NODE.QWK", "new packet");
    dir.write("QWK/NODE.QWK", "older packet");
    auto copy = shell::copyIntoDirectory(dir.file("in/NODE.QWK"), dir.file("QWK"));
    ASSERT_TRUE(copy.ok()) << copy.error;
    // When the name is taken by other bytes, the last character of the extension gives way to a
    // digit, starting at 0: NODE.QWK becomes NODE.QW0. Callers must therefore go on with copy.path
    // and not build the path from the source's name.
    EXPECT_EQ(copy.path, dir.file("QWK/NODE.QW0"));
    EXPECT_EQ(dir.read("QWK/NODE.QW0"), "new packet");
    EXPECT_EQ(dir.read("QWK/NODE.QWK"), "older packet");
    // The source stays where it was; the packet is copied, not moved.
    EXPECT_EQ(dir.read("in/NODE.QWK"), "new packet");

    // The same bytes again, or the packet that is already there: no new copy.
    dir.write("in/SAME.QWK", "same");
    dir.write("QWK/SAME.QWK", "same");
    EXPECT_EQ(shell::copyIntoDirectory(dir.file("in/SAME.QWK"), dir.file("QWK")).path,
              dir.file("QWK/SAME.QWK"));
    // Here source and destination are one file, so its own path comes back and it is not copied
    // onto itself.
    EXPECT_EQ(shell::copyIntoDirectory(dir.file("QWK/NODE.QWK"), dir.file("QWK")).path,
              dir.file("QWK/NODE.QWK"));
    EXPECT_FALSE(dir.exists("QWK/SAME.QW0"));
    // NODE.QW0 exists from the first copy above, so a needless second copy would show up as QW1;
    // for SAME it would be QW0.
    EXPECT_FALSE(dir.exists("QWK/NODE.QW1"));
}

TEST(HandedPacketTest, CopyFailuresSayWhy) {
    TempDir dir;
    dir.write("in/NODE.QWK", "packet");
    std::filesystem::create_directory(dir.file("QWK"));
    // A directory with a packet's name: the refusal has to come from the kind of the entry, not
    // from its extension.
    std::filesystem::create_directory(dir.file("in/DIR.QWK"));
    EXPECT_EQ(shell::copyIntoDirectory(dir.file("in/MISSING.QWK"), dir.file("QWK")).error,
              "It is not a file.");
    EXPECT_EQ(shell::copyIntoDirectory(dir.file("in/DIR.QWK"), dir.file("QWK")).error,
              "It is not a file.");
    // A missing destination is reported and not created.
    EXPECT_EQ(shell::copyIntoDirectory(dir.file("in/NODE.QWK"), dir.file("NOPE")).error,
              "The directory " + dir.file("NOPE") + " is missing.");
    EXPECT_FALSE(dir.exists("QWK/NODE.QWK"));
}

// The copy is readable by no more than the packet: its bits, at most 0644.
// A link is followed to a regular file; anything else is refused.
TEST(HandedPacketTest, CopyKeepsTheSourcesPermissionsAndTakesOnlyARegularFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("QWK"));
    const struct {
        unsigned source, copy;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0755, 0644}, {0666, 0644}, {0400, 0400}};
    // The umask belongs to the whole process, so the old one is kept and put back after the loop.
    // A fixed value makes the expected bits the same whatever shell runs the test.
    const mode_t mask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The number is written in decimal, so 0600 gives P384.QWK. A name for each row keeps one
        // copy from meeting the last one in QWK.
        const std::string name = "P" + std::to_string(c.source) + ".QWK";
        dir.write("in/" + name, "packet " + name);
        // chmod is not subject to the umask, so the source has exactly the bits of the row; 0755
        // then loses its execute bits against 0644, while 0400 gains nothing.
        ASSERT_EQ(::chmod(dir.file("in/" + name).c_str(), c.source), 0);
        std::filesystem::create_symlink(dir.file("in/" + name), dir.file("in/LINK" + name));
        auto copy = shell::copyIntoDirectory(dir.file("in/LINK" + name), dir.file("QWK"));
        ASSERT_TRUE(copy.ok()) << copy.error;
        EXPECT_TRUE(copy.made);
        // The copy is named after the link that was handed over, while its bytes come from the
        // file the link leads to.
        EXPECT_EQ(dir.read("QWK/LINK" + name), "packet " + name);
        struct stat st {};
        // lstat does not follow links, so a copy that was itself made as a link would fail the
        // next check.
        ASSERT_EQ(::lstat(copy.path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.copy);
    }
    ::umask(mask);

    // Opening a FIFO to read normally blocks until a writer comes, so a copy that opened its
    // source before looking at its kind could hang here.
    ASSERT_EQ(::mkfifo(dir.file("in/FIFO.QWK").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir.file("in/FIFO.QWK"), dir.file("in/TOFIFO.QWK"));
    std::filesystem::create_symlink("/dev/null", dir.file("in/NULL.QWK"));
    // Nothing creates GONE, so this link leads nowhere.
    std::filesystem::create_symlink(dir.file("in/GONE"), dir.file("in/DANGLING.QWK"));
    for (const char* name : {"FIFO.QWK", "TOFIFO.QWK", "NULL.QWK", "DANGLING.QWK"}) {
        SCOPED_TRACE(name);
        auto copy = shell::copyIntoDirectory(dir.file(std::string("in/") + name), dir.file("QWK"));
        EXPECT_FALSE(copy.ok());
        EXPECT_EQ(copy.error, "It is not a file.");
        EXPECT_FALSE(dir.exists(std::string("QWK/") + name));
    }
}

// Starts the App without writing a packet into WORK first. Packets are handed over from a
// directory outside the App's home, so whatever appears in QWK or REP was put there by the code
// under test.
class HandedAppTest : public AppOnPacket {
  protected:
    TempDir elsewhere;

    void SetUp() override {
        platform::AliasTable aliases;
        // A fixed path for the unpacker lets a test compare argv[0]. It has to be set before
        // launch, which hands the aliases to the App.
        aliases.set("PKUNZIP", "/opt/ks/ks-unpack");
        launch(aliases);
    }
};

TEST_F(HandedAppTest, AMailPacketIsCopiedAndUnpacked) {
    elsewhere.write("NODE.QWK", "PK packet bytes");
    home.write("WORK/OLD.TXT", "left from the last packet");
    shell::openHandedPacket(*app, elsewhere.file("NODE.QWK"));

    EXPECT_EQ(home.read("QWK/NODE.QWK"), "PK packet bytes");
    EXPECT_FALSE(home.exists("WORK/OLD.TXT")); // WORK's files replaced, as Open packet does
    ASSERT_NE(programs.lastStart(), nullptr);
    const auto& argv = programs.lastStart()->argv;
    ASSERT_GE(argv.size(), 3u);
    EXPECT_EQ(argv[0], "/opt/ks/ks-unpack");
    EXPECT_NE(std::find(argv.begin(), argv.end(), home.file("QWK/NODE.QWK")), argv.end());
    const auto& state = app->module<packets::PacketModule>().workflow();
    // No timer tick is sent, so the state is seen after the unpacker's start and before its end is
    // handled.
    EXPECT_TRUE(state.waiting);
    EXPECT_EQ(state.packetPath, home.file("QWK/NODE.QWK"));
    EXPECT_EQ(state.packetFileName, "NODE.QWK");
    EXPECT_TRUE(state.newPacket);
}

TEST_F(HandedAppTest, APacketThatCannotBeUnpackedLeavesWorkAndThePacketPath) {
    elsewhere.write("BAD.QWK", "no archive");
    home.write("WORK/CONTROL.DAT", "the packet still open");
    auto& state = app->module<packets::PacketModule>().workflow();
    // Stands for a packet already open; a failed unpacking must leave this path and WORK's files
    // alone.
    state.packetPath = home.file("QWK/OPEN.QWK");
    programs.waitForEnd(nullptr, false);
    shell::openHandedPacket(*app, elsewhere.file("BAD.QWK"));
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, "UnArchiver failed.");
    EXPECT_EQ(home.read("WORK/CONTROL.DAT"), "the packet still open");
    EXPECT_EQ(state.packetPath, home.file("QWK/OPEN.QWK"));
    EXPECT_FALSE(state.waiting);
    // The copy that is no packet is gone again; one that was there stays.
    EXPECT_FALSE(home.exists("QWK/BAD.QWK"));
    // The same bytes are now in QWK beforehand and handed over from there. No copy is made, so the
    // failure has nothing of its own to remove and the user's file survives.
    home.write("QWK/BAD.QWK", "no archive");
    shell::openHandedPacket(*app, home.file("QWK/BAD.QWK"));
    EXPECT_TRUE(home.exists("QWK/BAD.QWK"));
}

TEST_F(HandedAppTest, APacketHandedWhileAnotherUnpacksWaitsInQwk) {
    elsewhere.write("A.QWK", "first");
    elsewhere.write("B.QWK", "second");
    shell::openHandedPacket(*app, elsewhere.file("A.QWK"));
    // Counted after the first packet, whose unpacking is still pending, so any further start would
    // belong to B.
    const std::size_t starts = programs.starts().size();
    shell::openHandedPacket(*app, elsewhere.file("B.QWK"));
    EXPECT_EQ(programs.starts().size(), starts);
    EXPECT_EQ(home.read("QWK/B.QWK"), "second");
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text,
              "\r\nAnother packet is being opened. This one waits in\r\n" + home.file("QWK/B.QWK"));
    EXPECT_EQ(ui.lastMessage()->caption, "Kestrelon 2.10");
}

TEST_F(HandedAppTest, AReplyPacketGoesToRepAndTheReplyExport) {
    elsewhere.write("NODE.REP", "reply bytes");
    // The start-up may have started programs too, so only a change from this count matters. A
    // reply packet must not reach the unpacker.
    const std::size_t starts = programs.starts().size();
    shell::openHandedPacket(*app, elsewhere.file("NODE.REP"));
    EXPECT_EQ(home.read("REP/NODE.REP"), "reply bytes");
    EXPECT_FALSE(home.exists("QWK/NODE.REP"));
    EXPECT_EQ(programs.starts().size(), starts);
    ASSERT_FALSE(ui.dialogsRun().empty());
    EXPECT_EQ(ui.dialogsRun().back(), "EXPORT");
}

TEST_F(HandedAppTest, AMissingPacketIsToldAndNothingStarts) {
    const std::size_t starts = programs.starts().size();
    shell::openHandedPacket(*app, elsewhere.file("GONE.QWK"));
    EXPECT_EQ(programs.starts().size(), starts);
    ASSERT_NE(ui.lastMessage(), nullptr);
    // The middle line is the path as it was handed over, and the last is the reason
    // copyIntoDirectory gives for a missing source.
    EXPECT_EQ(ui.lastMessage()->text, "\r\nCould not copy the packet\r\n" +
                                          elsewhere.file("GONE.QWK") + "\r\nIt is not a file.");
    EXPECT_EQ(ui.lastMessage()->icon, platform::Icon::Stop);
}

} // namespace
} // namespace ks::test
