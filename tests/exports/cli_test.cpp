// kestrelon-cli run as a script runs it: each command, its output, its
// messages on stderr and its exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "databases/routes.h"
#include "folders/export_record.h"
#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"
#include "support/doors.h"
#include "support/temp_dir.h"

namespace ks::cli {
namespace {

namespace fs = std::filesystem;
using test::runTool;
using test::TempDir;
using test::ToolRun;

// Writes a packet of three messages for the tests to read: two in conference 0 and one in
// conference 1. Their senders, subjects, status and letter case are chosen for the list, search
// and route tests, so a change to one of them changes the output expected there.
struct Cli : ::testing::Test {
    TempDir dir;
    // Made from dir, so it has to be declared after it.
    std::string packet = dir.file("NODE.QWK");

    void SetUp() override {
        // The directory must be there before the first run: is_empty throws for a path that does
        // not exist.
        fs::create_directories(dir.file("tmp"));
        auto p = builder::nodePacket();
        p.addConference(1, "Art");
        builder::SampleMessage a;
        a.from = "Mary Jones";
        a.subject = "Hello";
        a.bodyLines = {"First message"};
        p.addMessage(a);
        builder::SampleMessage b;
        // This status lists the message without the star that the other two get.
        b.status = '-';
        b.from = "Bob";
        b.subject = "Zones";
        b.bodyLines = {"Kept text"};
        p.addMessage(b);
        builder::SampleMessage c;
        c.from = "Cy";
        c.conference = 1;
        c.subject = "Re: Zones";
        // The same word as in Bob's message but in capitals, so that the search tests can tell the
        // letter cases apart.
        c.bodyLines = {"KEPT in capitals"};
        p.addMessage(c);
        // A failure here ends SetUp and the test body is not run, so no test works on a missing
        // packet.
        ASSERT_TRUE(p.writePacket(packet));
    }
    // The program with its temporary directory in the test's, so a WORK it
    // leaves behind shows.
    ToolRun cli(std::vector<std::string> args) {
        // The arguments become env TMPDIR=... kestrelon-cli list ..., so the variable is set for
        // the program alone and not for the test process.
        args.insert(args.begin(),
                    {"env", "TMPDIR=" + dir.file("tmp"), KS_BUILD_DIR "/kestrelon-cli"});
        ToolRun run = runTool(args);
        // Checked after each run, so a run that ends in an error has to clear up as well.
        EXPECT_TRUE(fs::is_empty(dir.file("tmp"))) << "a temporary WORK was left";
        return run;
    }
};

TEST_F(Cli, ListShowsTheIndexLinesNumbered) {
    const ToolRun run = cli({"list", packet});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The numbers run on through the conferences: Cy's message is the third although it is the
    // first in its own.
    EXPECT_EQ(run.out,
              "1\t* Mary Jones > ALL : Hello\n2\tBob > ALL : Zones\n3\t* Cy > ALL : Re: Zones\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Cli, ListReadsADoorsReplyPacketWithItsHeadersDat) {
    KS_SKIP_WITHOUT_DOORS();
    const ToolRun run = cli({"list", test::doorFixturePath("vision3-lantern9-rep/LANTERN9.REP")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5);
    // The sender's name has 28 characters and a QWK header has room for 25, so the whole name can
    // only come from HEADERS.DAT.
    EXPECT_NE(run.out.find("2\t* Aurelio Castellanos-Quintero > MAREK SZCZEPANSKI : Guild meeting "
                           "minutes for November, with the treasurer's report\n"),
              std::string::npos)
        << run.out;
}

TEST_F(Cli, ShowPrintsOneMessageAsMail) {
    ToolRun run = cli({"show", packet, "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("From: \"Bob\" <bob@node.invalid>\n")) << run.out;
    EXPECT_NE(run.out.find("\nSubject: Zones\n"), std::string::npos);
    // An empty line parts the headers from the body, and the body ends with one line end and no
    // padding.
    EXPECT_TRUE(run.out.ends_with("\n\nKept text\n")) << run.out;
    run = cli({"show", packet, "4"});
    // A number that is not in the packet gives 1 and a message on stderr; an argument that is no
    // number at all gives 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kestrelon-cli: no message 4\n");
    EXPECT_EQ(cli({"show", packet, "two"}).exitCode, 2);
}

TEST_F(Cli, SearchFollowsTheSearchQueryRules) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // "Kept" is tried as Kept, KEPT and kept, so it finds messages 2 and 3. "kept" is tried as
    // kept and KEPT, neither of which is in "Kept text". A field must match in letter case but not
    // in full: "Zones" also finds "Re: Zones". Bob's subject has no "Re:", so with --and nothing
    // is left.
    const Case cases[] = {
        // The body text as typed, upper-cased and lower-cased.
        {{"Kept"}, 0, "2\tBob > ALL : Zones\n3\t* Cy > ALL : Re: Zones\n"},
        {{"kept"}, 0, "3\t* Cy > ALL : Re: Zones\n"},
        {{"nowhere"}, 1, ""},
        // Fields: exact, one suffices, or every one with --and.
        {{"--subject", "Zones"}, 0, "2\tBob > ALL : Zones\n3\t* Cy > ALL : Re: Zones\n"},
        {{"--subject", "zones"}, 1, ""},
        {{"--from", "Bob", "--subject", "Re:"},
         0,
         "2\tBob > ALL : Zones\n3\t* Cy > ALL : Re: Zones\n"},
        {{"--from", "Bob", "--subject", "Re:", "--and"}, 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"search", packet};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = cli(args);
        EXPECT_EQ(run.exitCode, c.status) << c.args[0] << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[0];
        // A search without a hit says so on stderr, which keeps stdout empty for a script.
        EXPECT_EQ(run.err.empty(), c.status == 0) << run.err;
    }
}

TEST_F(Cli, ExportWritesEachFormat) {
    for (const std::string format : {"mbox", "maildir", "html"}) {
        const std::string dest = dir.file("out-" + format);
        const ToolRun run = cli({"export", packet, "--format", format, dest});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "3 messages exported to " + dest + "\n");
        // For html the destination is a directory with an index page in it.
        EXPECT_TRUE(fs::exists(format == "html" ? dest + "/index.html" : dest)) << format;
    }
    ToolRun run = cli({"export", packet, "--format", "pdf", dir.file("x")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("the format is mbox, maildir or html"), std::string::npos);
    // An unknown format is refused before anything is created.
    EXPECT_FALSE(fs::exists(dir.file("x")));
    // A pipe (or a device) is never replaced by the mbox.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // Opening a pipe for writing waits for a reader, and there is none here, so the refusal has to
    // come before that or the run would hang.
    run = cli({"export", packet, "--format", "mbox", dir.file("pipe")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "kestrelon-cli: " + dir.file("pipe") + ": cannot write (Invalid argument)\n");
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));
}

TEST_F(Cli, RouteMovesThePacketsMessagesIntoTheDatabasesOfTheHome) {
    const std::string home = dir.file("home");
    fs::create_directories(home);
    // No route yet: nothing routed, each pair named, and kept for the INBOX
    // as the program keeps a question it was not answered.
    ToolRun run = cli({"route", packet, "--home", home});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // Each pair is named once, not once for each message: three messages are left, but two of them
    // share Main Board.
    EXPECT_EQ(run.err, "kestrelon-cli: no route for NODE : Main Board - 0\n"
                       "kestrelon-cli: no route for NODE : Art - 1\n");
    EXPECT_EQ(run.out, "0 routed, 3 not routed\n");

    databases::RouteList routes;
    routes.load(home);
    // INBOX is what the first run saved for the pair. It counts as not routed until a database is
    // set in its place.
    EXPECT_EQ(routes.destination("NODE : Art - 1"), "INBOX");
    ASSERT_TRUE(routes.setDestination("NODE : Art - 1", "Art Base"));
    ASSERT_TRUE(routes.save(home));
    // remove does not fail for a missing file, so this holds whether or not the first run wrote
    // one.
    fs::remove(dir.file("home/KS.RTD"));
    run = cli({"route", packet, "--home", home});
    // One message routed is enough for status 0, though the two of Main Board still have no
    // database.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "1 routed, 2 not routed\n");
    // The database is read back with list, the same command that reads a packet.
    run = cli({"list", dir.file("home/" + folders::databaseFileName("Art Base"))});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "1\t* Cy > ALL : Re: Zones\n");
}

TEST_F(Cli, RepPacksTheOutboxForTheDoorsReader) {
    const std::string home = dir.file("home");
    // There is no outbox yet, which counts as nothing to export and not as an error in the call.
    ToolRun run = cli({"rep", "--home", home, "NODE"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kestrelon-cli: Nothing to export.\n");

    builder::SampleMessage reply;
    reply.status = ' ';
    reply.to = "MARY JONES";
    reply.from = "JOHN DOE";
    reply.subject = "Re: Hello";
    reply.bodyLines = {"A reply from a script"};
    // An outbox file starts with a record of its name, and the messages follow it.
    dir.write("home/OUTBOX/NODE.MSG", folders::nameRecord("NODE") + builder::messageRecord(reply));
    run = cli({"rep", "--home", home, "NODE"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The path is the only output, so a script can take it as it is.
    EXPECT_EQ(run.out, dir.file("home/REP/NODE.REP") + "\n");
    ASSERT_TRUE(fs::exists(dir.file("home/REP/NODE.REP")));
    // The Outbox/Rep Manager sees the message as exported in NODE.REP.
    const auto outbox = folders::readOutboxMessages(dir.file("home/OUTBOX/NODE.MSG"));
    // Packing leaves the message in the outbox and only notes the packet's name with it.
    ASSERT_EQ(outbox.size(), 1u);
    ASSERT_TRUE(outbox[0].exported);
    EXPECT_EQ(outbox[0].exported->packet, "NODE.REP");
    KS_SKIP_WITHOUT_DOORS(); // the rest: what the door's reader takes from it
    const ToolRun door =
        runTool({test::doorTool("enigma-read"), "--mode", "rep", dir.file("home/REP/NODE.REP")});
    ASSERT_EQ(door.exitCode, 0) << door.err;
    const auto messages = test::jsonLines(door.out);
    // A second program reads the packet, so a mistake shared by this project's writer and reader
    // would show.
    ASSERT_EQ(messages.size(), 1u) << door.out;
    EXPECT_EQ(messages[0]["subject"], "Re: Hello");
    EXPECT_EQ(messages[0]["to"], "MARY JONES");
    EXPECT_NE(messages[0]["body"].get<std::string>().find("A reply from a script"),
              std::string::npos);
}

TEST_F(Cli, UsageHelpAndBadInput) {
    ToolRun run = cli({"--help"});
    // Help that was asked for goes to stdout with status 0. The usage shown for a call without a
    // command goes to stderr with status 2, and stdout stays empty.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with("usage: kestrelon-cli COMMAND")) << run.out;
    run = cli({});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: kestrelon-cli"), std::string::npos);
    run = cli({"list", dir.file("missing.qwk")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "kestrelon-cli: " + dir.file("missing.qwk") + ": no such file or directory\n");
    dir.write("junk.qwk", "not an archive at all");
    run = cli({"list", dir.file("junk.qwk")});
    EXPECT_EQ(run.exitCode, 2);
    // Only the start of the message is checked: the program and the file, not the reason.
    EXPECT_TRUE(run.err.starts_with("kestrelon-cli: " + dir.file("junk.qwk") + ": ")) << run.err;
    // The name record alone makes a database that can be read but has no messages, so the status
    // is 1 and not the 2 of an unreadable file.
    dir.write("EMPTY.DB", folders::nameRecord("Empty"));
    run = cli({"list", dir.file("EMPTY.DB")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kestrelon-cli: no messages\n");
}

} // namespace
} // namespace ks::cli
