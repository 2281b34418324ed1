// Exports read back by real mail readers: Python's mailbox (mbox, Maildir),
// mutt in batch mode (mbox), notmuch (Maildir) and an HTML parser, on a
// packet of our own that shows each rule and on the door-made packets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include "cli/cli_input.h"
#include "exports/export_run.h"
#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"
#include "support/doors.h"
#include "support/temp_dir.h"

namespace ks::exports {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::runTool;
using test::TempDir;

// Exports small made packets, folder databases and door packets, then lets outside programs read
// the results and compares what they found. exportAll steps a run to its end and has to come
// first; readBack then hands the written path to a Python script and parses the JSON it prints. A
// script that fails is reported as a test failure and yields a null value, so the mailbox tests
// assert the size before they index. RulesFixture gives its tests one three-message packet, whose
// header offsets also serve as HTML anchors and as pick list entries.
Json readBack(const std::string& kind, const std::string& path) {
    const test::ToolRun run =
        runTool({"python3", KS_SOURCE_DIR "/tests/exports/read_mail.py", kind, path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? Json::parse(run.out) : Json();
}

long exportAll(const ExportSource& source, ExportFormat format, const std::string& dest,
               ExportSelection selection = {}) {
    ExportRun run(source, std::move(selection), makeWriter(format, dest));
    // Each call handles a batch of records and returns true while work is left. False says only
    // that the run is over, which is also the case after a cancel, so the status is checked next.
    while (run.stepRecords(100)) {
    }
    EXPECT_EQ(run.status(), ExportRun::Status::Done) << run.failure();
    return run.exported();
}

// Takes the first header of exactly this name from a list of name and value pairs. A missing
// header gives an empty string, the same as one with an empty value.
std::string header(const Json& message, const std::string& name) {
    for (const auto& h : message["headers"])
        if (h[0] == name) return h[1];
    return {};
}

// A packet of NODE: a body with "From " lines, a read message with its own
// IDs and zone, a reply in @X colours in another conference.
builder::QwkBuilder rulesPacket() {
    auto packet = builder::nodePacket();
    packet.addConference(1, "Art");
    builder::SampleMessage a;
    a.from = "Mary Jones";
    a.to = "ALL";
    a.subject = "Hello";
    // The first two lines test the From quoting. Bytes C4 and 9B are code page 437 and must come
    // back as ─ and ¢ in UTF-8, and the empty last line is dropped on export.
    a.bodyLines = {"From the top", ">From a quote", "A \xC4\xC4 line \x9B", ""};
    packet.addMessage(a);
    builder::SampleMessage b;
    // Marks the message as read, which comes back as the flags RO in mbox, and as S in the cur
    // directory of a Maildir.
    b.status = '-';
    b.number = 2;
    b.date = "11-03-26";
    b.time = "08:05";
    b.from = "Bob";
    b.subject = "Zones";
    // The two leading @ lines turn into headers and leave the body, so only "Kept text" remains
    // there. The zone code makes this message's date end in -0500.
    b.bodyLines = {"@MSGID: <b2@node.example>", "@TZ: 412C", "Kept text"};
    packet.addMessage(b);
    builder::SampleMessage c;
    c.number = 3;
    c.conference = 1;
    c.from = "Cy";
    c.subject = "Re: Zones";
    // The reply names the ID of the message above, which links the two across conferences. The @X
    // codes change colour in mid-line and must not reach the HTML reader as text.
    c.bodyLines = {"@REPLY: <b2@node.example>", "@X1FWhite on blue@X07 and grey"};
    packet.addMessage(c);
    return packet;
}

struct RulesFixture : ::testing::Test {
    TempDir dir;
    ExportSource source;
    builder::QwkBuilder packet = rulesPacket();
    // An article's ID on the HTML page is "m" and the offset of the message's header in the
    // packet: an offset of 128 gives "m128". Offsets differ between messages, so the IDs do too.
    std::string anchor(std::size_t i) const { return "m" + std::to_string(packet.headerOffset(i)); }
    void SetUp() override {
        ASSERT_TRUE(packet.writeTo(dir.file("WORK")));
        auto s = packetSource(dir.file("WORK"));
        // Guards the dereference below; a failed assertion in SetUp also keeps the test body from
        // running on an empty source.
        ASSERT_TRUE(s);
        source = *s;
    }
};

TEST_F(RulesFixture, MboxReadByPythonsMailbox) {
    ASSERT_EQ(exportAll(source, ExportFormat::Mbox, dir.file("out.mbox")), 3);
    const Json box = readBack("mbox", dir.file("out.mbox"));
    ASSERT_EQ(box.size(), 3u);
    // The address is made from the name, in lower case with a dot for the space, under the
    // packet's BBS ID.
    EXPECT_EQ(box[0]["from"], "\"Mary Jones\" <mary.jones@node.invalid>");
    EXPECT_EQ(box[0]["to"], "\"ALL\" <all@node.invalid>");
    // mboxrd: the reader takes one '>' off a quoted From line.
    EXPECT_EQ(box[0]["body"], "From the top\n>From a quote\nA ── line ¢\n");
    EXPECT_EQ(box[0]["fromLine"], "mary.jones@node.invalid Tue Mar 14 21:30:00 1995");
    EXPECT_EQ(box[0]["flags"], "");
    EXPECT_EQ(box[0]["charset"], "utf-8");
    // 11-03-26 is read as month, day and a year in this century. The @TZ code 412C holds hex 12C,
    // 300 minutes west of UTC, hence -0500.
    EXPECT_EQ(box[1]["date"], "Tue, 03 Nov 2026 08:05:00 -0500");
    EXPECT_EQ(box[1]["messageId"], "<b2@node.example>");
    EXPECT_EQ(box[1]["body"], "Kept text\n");
    // The raw code is kept beside the date worked out from it, so nothing the packet said is lost.
    EXPECT_EQ(header(box[1], "X-QWK-TZ"), "412C");
    EXPECT_EQ(box[1]["flags"], "RO");
    EXPECT_EQ(box[2]["inReplyTo"], "<b2@node.example>");
    EXPECT_EQ(header(box[2], "X-QWK-Conference"), "1 Art");
}

TEST_F(RulesFixture, MaildirReadByPythonsMailboxAndNotmuch) {
    ASSERT_EQ(exportAll(source, ExportFormat::Maildir, dir.file("Mail")), 3);
    const Json box = readBack("maildir", dir.file("Mail"));
    ASSERT_EQ(box.size(), 3u);
    // Unread mail goes to new and read mail to cur, where the file name can carry the S flag.
    EXPECT_EQ(box[0]["subdir"], "new");
    EXPECT_EQ(box[1]["subdir"], "cur");
    EXPECT_EQ(box[1]["flags"], "S");
    EXPECT_EQ(box[1]["body"], "Kept text\n");
    // A Maildir writer builds files in tmp and moves them out when complete, so a file left there
    // would be an unfinished delivery.
    EXPECT_TRUE(fs::is_empty(dir.file("Mail/tmp")));

    const std::string config = dir.file("notmuch-config");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before notmuch reads it.
    std::ofstream(config) << "[database]\npath=" << dir.file("Mail") << "\n[new]\ntags=unread\n";
    auto notmuch = [&](std::vector<std::string> args) {
        // The option has to stand before the subcommand. It also keeps notmuch on this test's mail
        // and away from the configuration of whoever runs the test.
        args.insert(args.begin(), {"notmuch", "--config=" + config});
        return runTool(args);
    };
    // Builds the index that the searches below depend on.
    ASSERT_EQ(notmuch({"new"}).exitCode, 0);
    const test::ToolRun ids = notmuch({"search", "--output=messages", "--sort=oldest-first", "*"});
    EXPECT_NE(ids.out.find("id:b2@node.example\n"), std::string::npos) << ids.out;
    // The search prints one ID a line, so three newlines mean three messages.
    EXPECT_EQ(std::count(ids.out.begin(), ids.out.end(), '\n'), 3);
    const test::ToolRun reply = notmuch({"search", "--output=messages", "subject:\"Re: Zones\""});
    const test::ToolRun thread = notmuch({"search", "--output=threads", "id:b2@node.example"});
    // The search output is itself a valid query once its newline is cut off. Were it empty, size()
    // - 1 would wrap to npos and substr would still return an empty string.
    const test::ToolRun replyThread =
        notmuch({"search", "--output=threads", reply.out.substr(0, reply.out.size() - 1)});
    EXPECT_EQ(thread.out, replyThread.out) << "the reply is in its parent's thread";
}

TEST_F(RulesFixture, MboxReadByMuttInBatchMode) {
    ASSERT_EQ(exportAll(source, ExportFormat::Mbox, dir.file("out.mbox")), 3);
    // pipe_decode makes mutt pass on the decoded text instead of the raw message, and pipe_split
    // runs the command once per message, which is why it appends with >>. wait_key=no stops mutt
    // from waiting for a key that nobody will press.
    std::ofstream(dir.file("muttrc"))
        << "set pipe_split=yes\nset pipe_decode=yes\nset wait_key=no\n"
           "set sort=mailbox-order\nset charset=utf-8\n";
    // mutt wants a terminal: script(1) gives it one; each message is piped
    // out decoded, as mutt shows it. (mutt reads mbox as mboxo and leaves
    // the '>' of a quoted From line.)
    const std::string command =
        "mutt -n -F " + dir.file("muttrc") + " -R -f " + dir.file("out.mbox") +
        " -e 'push \"<tag-pattern>all<enter><tag-prefix><pipe-message>cat >> " +
        dir.file("piped.txt") + "<enter><exit>\"'";
    // The e in -qec makes script return the exit code of its command, so the check below sees a
    // failure of mutt. The typescript itself goes to /dev/null.
    const test::ToolRun run = runTool({"script", "-qec", command, "/dev/null"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(dir.file("piped.txt"));
    const std::string piped((std::istreambuf_iterator<char>(in)), {});
    // mutt shows the sender's name without the quotes that the export writes around it.
    for (const char* line : {"Subject: Hello\n", "Subject: Zones\n", "Subject: Re: Zones\n",
                             "From: Mary Jones <mary.jones@node.invalid>\n", "A ── line ¢\n",
                             "Date: Tue, 03 Nov 2026 08:05:00 -0500\n"})
        EXPECT_NE(piped.find(line), std::string::npos) << line << "in\n" << piped;
}

TEST_F(RulesFixture, HtmlPagesHoldEveryMessageOnceAndTheirLinksResolve) {
    ASSERT_EQ(exportAll(source, ExportFormat::Html, dir.file("html")), 3);
    const Json html = readBack("html", dir.file("html"));
    EXPECT_EQ(html["pages"], Json({"conference-0.html", "conference-1.html", "index.html"}));
    EXPECT_EQ(html["broken"], Json::array());
    // Each article stands on the page of its own conference, in packet order.
    EXPECT_EQ(html["articles"]["conference-0.html"], Json({anchor(0), anchor(1)}));
    EXPECT_EQ(html["articles"]["conference-1.html"], Json({anchor(2)}));
    const std::string art = html["texts"]["conference-1.html"][0];
    // The line was split into two colour runs; its text must still read as one phrase, with no
    // codes or gaps between.
    EXPECT_NE(art.find("White on blue and grey"), std::string::npos) << art;
    EXPECT_EQ(art.find("@X"), std::string::npos);
    // Painted as the window paints @X1F: bright white on blue.
    std::ifstream in(dir.file("html/conference-1.html"));
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    // In an @X code the first digit is the background and the second the foreground: 1 gives
    // #000080 and F gives #ffffff.
    EXPECT_NE(page.find("<span style=\"color:#ffffff;background:#000080\">White on blue</span>"),
              std::string::npos)
        << page;
    const std::string first = html["texts"]["conference-0.html"][0];
    EXPECT_NE(first.find("A ── line ¢"), std::string::npos) << first;
}

// More conferences than a process may hold files open: each its page.
TEST(HtmlExport, APagePerConferenceHoweverMany) {
    TempDir dir;
    std::string db = folders::nameRecord("Many");
    constexpr int kConferences = 1500;
    for (int c = 0; c < kConferences; ++c) {
        builder::SampleMessage m;
        // Each message gets a conference of its own, so the export has to write 1500 separate
        // pages.
        m.conference = static_cast<std::uint16_t>(c);
        m.bodyLines = {"In conference " + std::to_string(c)};
        db += builder::messageRecord(m);
    }
    dir.write("MANY.DB", db);
    rlimit limits{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limits), 0);
    rlimit few = limits;
    // Lowers only the soft limit. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    few.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    // The count is kept and asserted only after the limit is back. exportAll uses EXPECT, which
    // doesn't leave the test, so a failed export can't carry the low limit into later tests or the
    // Python reader.
    const long exported = exportAll(folderSource(dir.file("MANY.DB"), "", "MANY"),
                                    ExportFormat::Html, dir.file("html"));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limits), 0);
    ASSERT_EQ(exported, kConferences);
    // Equal counts of articles and distinct IDs mean that no message was written twice. The extra
    // page is the index.
    EXPECT_EQ(readBack("html-summary", dir.file("html")), Json({{"articles", kConferences},
                                                                {"distinct", kConferences},
                                                                {"broken", Json::array()},
                                                                {"pages", kConferences + 1}}));
}

// The page's table of contents goes thread by thread, replies indented.
TEST(HtmlExport, TableOfContentsFollowsTheThreads) {
    TempDir dir;
    std::string db = folders::nameRecord("Threads");
    // A reference of 0 marks the start of a thread. 12 answers 10 and 13 answers 12, while 11
    // stands between them in the file, so thread order (10, 12, 13, 11) differs from file order.
    // "Deeper" shares no words with its parent, so only the reference can place it.
    const struct {
        int number, reference;
        const char* subject;
    } messages[] = {
        {10, 0, "Boats"}, {11, 0, "Engines"}, {12, 10, "Re: Boats"}, {13, 12, "Deeper"}};
    for (const auto& t : messages) {
        builder::SampleMessage m;
        m.number = t.number;
        m.reference = t.reference;
        m.subject = t.subject;
        m.bodyLines = {t.subject};
        db += builder::messageRecord(m);
    }
    dir.write("THREADS.DB", db);
    ASSERT_EQ(exportAll(folderSource(dir.file("THREADS.DB"), "", "THREADS"), ExportFormat::Html,
                        dir.file("html")),
              4);
    std::ifstream in(dir.file("html/conference-0.html"));
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> items;
    // Collects each list item as its opening tag followed by its link text, which shows indent and
    // order in one string.
    for (auto at = page.find("<li"); at != std::string::npos; at = page.find("<li", at + 1)) {
        // Finds the end of the link's opening tag and steps over its two characters. From <li
        // style="margin-left: 2em"><a href="#m1">Re: Boats</a> the loop keeps <li
        // style="margin-left: 2em">Re: Boats.
        const auto start = page.find("\">", page.find("<a ", at)) + 2;
        items.push_back(page.substr(at, page.find('>', at) + 1 - at) +
                        page.substr(start, page.find("</a>", start) - start));
    }
    // Each level of reply adds 2em: "Re: Boats" is at depth one, "Deeper" at depth two, and thread
    // starts have no style at all.
    EXPECT_EQ(items,
              (std::vector<std::string>{"<li>Boats", "<li style=\"margin-left: 2em\">Re: Boats",
                                        "<li style=\"margin-left: 4em\">Deeper", "<li>Engines"}));
}

TEST_F(RulesFixture, OneConferenceOrThePickListOnly) {
    ExportSelection conference;
    conference.conference = 1;
    EXPECT_EQ(exportAll(source, ExportFormat::Mbox, dir.file("c.mbox"), conference), 1);
    ExportSelection pick;
    // A pick list names messages by header offset. The first and third are picked, so the read
    // message between them must be missing and "Re: Zones" must come second.
    pick.offsets =
        std::unordered_set<std::uint64_t>{packet.headerOffset(0), packet.headerOffset(2)};
    EXPECT_EQ(exportAll(source, ExportFormat::Mbox, dir.file("p.mbox"), pick), 2);
    const Json box = readBack("mbox", dir.file("p.mbox"));
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[1]["subject"], "Re: Zones");
}

TEST_F(RulesFixture, CancelLeavesTheDestinationAsItWas) {
    const std::string old = "From a@b Thu Jan  1 00:00:00 1970\n\nold\n";
    std::ofstream(dir.file("old.mbox")) << old;
    fs::create_directories(dir.file("Mail/cur"));
    // A Maildir name with the suffix ":2,S" is a message already seen. This file and the old mbox
    // stand for mail the user had before the export.
    std::ofstream(dir.file("Mail/cur/1.old:2,S")) << "Subject: old\n\nold\n";
    for (auto [format, dest] : {std::pair{ExportFormat::Mbox, dir.file("old.mbox")},
                                std::pair{ExportFormat::Maildir, dir.file("Mail")},
                                std::pair{ExportFormat::Html, dir.file("html")}}) {
        ExportRun run(source, {}, makeWriter(format, dest));
        // Two of the three records are done and the call returns true because one is left, so the
        // cancel falls in the middle of the run.
        ASSERT_TRUE(run.stepRecords(2));
        run.cancel();
        // Once cancelled, a run takes no more records, however many are asked for.
        EXPECT_FALSE(run.stepRecords(10));
        EXPECT_EQ(run.status(), ExportRun::Status::Cancelled);
    }
    EXPECT_EQ(fs::file_size(dir.file("old.mbox")), old.size());
    std::vector<std::string> left;
    // The packet under WORK is the export's input and is left out. Only regular files count, so an
    // empty directory would not fail the test.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file() && e.path().string().find("/WORK/") == std::string::npos)
            left.push_back(fs::relative(e.path(), dir.path()).string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Mail/cur/1.old:2,S", "old.mbox"}));
}

// A database of 100,000 messages in 20 conferences, to all three formats,
// each read back whole.
TEST(BigDatabaseExport, EveryMessageReadBackFromEachFormat) {
    constexpr int kMessages = 100000;
    TempDir dir;
    {
        // The block around this stream closes it, and so flushes the database to disk, before the
        // export reads the file.
        std::ofstream out(dir.file("BIG.DB"), std::ios::binary);
        out << folders::nameRecord("Big");
        for (int i = 1; i <= kMessages; ++i) {
            builder::SampleMessage m;
            // Every third message is unread, so the Maildir export fills both new and cur.
            m.status = i % 3 ? '-' : ' ';
            m.number = i;
            m.conference = static_cast<std::uint16_t>(i % 20);
            m.from = "Writer " + std::to_string(i % 97);
            m.subject = "Message " + std::to_string(i);
            // The body names the message's number, so the reader can tell when a body ended up
            // under the wrong header. Every thousandth body has a line starting with "From "; left
            // unquoted, it would be taken for the start of another message and raise the mbox
            // count.
            m.bodyLines = {"This is message " + std::to_string(i) + " of the big database.",
                           i % 1000 == 0 ? "From a line that needs quoting" : "Plain text"};
            out << builder::messageRecord(m);
        }
    }
    const ExportSource source = folderSource(dir.file("BIG.DB"), "", "BIG");
    // As many distinct numbers as messages, with 1 the lowest and 100,000 the highest, leaves no
    // room for a lost or repeated message.
    const Json whole = {{"count", kMessages},
                        {"distinctNumbers", kMessages},
                        {"lowest", 1},
                        {"highest", kMessages},
                        {"bodiesNamingTheirNumber", kMessages}};
    ASSERT_EQ(exportAll(source, ExportFormat::Mbox, dir.file("big.mbox")), kMessages);
    EXPECT_EQ(readBack("mbox-summary", dir.file("big.mbox")), whole);
    fs::remove(dir.file("big.mbox"));
    ASSERT_EQ(exportAll(source, ExportFormat::Maildir, dir.file("Mail")), kMessages);
    EXPECT_EQ(readBack("maildir-summary", dir.file("Mail")), whole);
    fs::remove_all(dir.file("Mail"));
    ASSERT_EQ(exportAll(source, ExportFormat::Html, dir.file("html")), kMessages);
    // The 21 pages are the 20 conferences, from i % 20, and the index.
    EXPECT_EQ(readBack("html-summary", dir.file("html")), Json({{"articles", kMessages},
                                                                {"distinct", kMessages},
                                                                {"broken", Json::array()},
                                                                {"pages", 21}}));
}

// Every door-made QWK packet, exported and read back: every header field the
// door wrote and every body line.
TEST(DoorPacketExport, KeepsEveryHeaderFieldAndBodyLine) {
    KS_SKIP_WITHOUT_DOORS();
    int packets = 0;
    for (const std::string& folder : test::doorFixtureFolders()) {
        const Json expected = test::doorExpected(folder);
        for (const auto& [name, packet] : expected["packets"].items()) {
            if (packet["format"] != "qwk") continue;
            SCOPED_TRACE(folder + "/" + name);
            ++packets;
            std::string error;
            auto input = cli::Input::open(test::doorFixturePath(folder + "/" + name), error);
            ASSERT_TRUE(input) << error;
            // A new directory for each packet, since the export names below are the same every
            // time and must not meet the previous packet's output.
            TempDir dir;
            const auto& messages = packet["messages"];
            ASSERT_EQ(exportAll(input->source(), ExportFormat::Mbox, dir.file("m.mbox")),
                      static_cast<long>(messages.size()));
            ASSERT_EQ(exportAll(input->source(), ExportFormat::Maildir, dir.file("Mail")),
                      static_cast<long>(messages.size()));
            ASSERT_EQ(exportAll(input->source(), ExportFormat::Html, dir.file("html")),
                      static_cast<long>(messages.size()));
            const Json mbox = readBack("mbox", dir.file("m.mbox"));
            const Json maildir = readBack("maildir", dir.file("Mail"));
            const Json html = readBack("html", dir.file("html"));
            EXPECT_EQ(html["broken"], Json::array());
            std::size_t articles = 0;
            // For HTML the number of articles and the links are checked; the comparison field by
            // field below runs on the two mailbox formats.
            for (const auto& [page, ids] : html["articles"].items())
                articles += ids.size();
            EXPECT_EQ(articles, messages.size());
            // With equal sizes one index can pair an exported message with the expected one, which
            // also requires the exports to keep the packet's order.
            ASSERT_EQ(mbox.size(), messages.size());
            ASSERT_EQ(maildir.size(), messages.size());
            for (std::size_t i = 0; i < messages.size(); ++i) {
                const Json& m = messages[i];
                // Both entries are optional. A missing one becomes null or an empty list, for
                // which contains() is false and the loops do nothing.
                const Json dat = m.value("headersDat", Json());
                const Json kludges = m.value("kludgeLines", Json::array());
                SCOPED_TRACE(m["number"].dump());
                for (const Json* box : {&mbox, &maildir}) {
                    const Json& got = (*box)[i];
                    // A name the packet carries whole (HEADERS.DAT, QWKE or
                    // 25 characters at most) comes back whole.
                    auto carried = [&](const std::string& field, const std::string& key,
                                       const std::string& line) {
                        const std::string whole = m[field];
                        bool inKludge = false;
                        for (const auto& k : kludges)
                            inKludge |= k.get<std::string>().starts_with(line + ": ");
                        // A QWK header has 25 characters for each of these fields. A subject of 40
                        // characters with neither a "Subject: " line nor a HEADERS.DAT entry can
                        // only come back as the header cut it.
                        const bool isCarried = whole.size() <= 25 || inKludge ||
                                               (dat.is_object() && dat.contains(key));
                        return isCarried ? whole : m["header"][field].get<std::string>();
                    };
                    auto name = [](const Json& v) {
                        const std::string s = v;
                        const std::size_t lt = s.rfind(" <");
                        std::string n = s.substr(0, lt);
                        return n.size() > 1 && n.front() == '"' ? n.substr(1, n.size() - 2) : n;
                    };
                    // HEADERS.DAT may give the writer as Sender, and that key is looked for before
                    // From.
                    EXPECT_EQ(name(got["from"]),
                              carried("from", dat.contains("Sender") ? "Sender" : "From", "From"));
                    EXPECT_EQ(name(got["to"]), carried("to", "To", "To"));
                    EXPECT_EQ(got["subject"], carried("subject", "Subject", "Subject"));
                    std::string body = got["body"];
                    // The export ends a body with a newline, so trailing newlines are left out of
                    // the comparison.
                    while (!body.empty() && body.back() == '\n')
                        body.pop_back();
                    EXPECT_EQ(body, m["body"]);
                    EXPECT_EQ(header(got, "X-QWK-Number"), m["number"].dump());
                    std::string msgid;
                    for (const auto& k : kludges) {
                        const std::string line = k;
                        // Lines without an @, such as "To: " or "Subject: ", replace header fields
                        // and were dealt with by carried above.
                        if (!line.starts_with("@")) continue;
                        const std::size_t colon = line.find(':');
                        // Skips the colon and the space after it. In "@TZ: 412C" the colon is at
                        // 3, so the value is "412C" and the header checked is X-QWK-TZ.
                        const std::string value = line.substr(colon + 2);
                        EXPECT_EQ(header(got, "X-QWK-" + line.substr(1, colon - 1)), value);
                        if (line.starts_with("@MSGID:")) msgid = value;
                        if (line.starts_with("@REPLY:")) {
                            EXPECT_EQ(got["inReplyTo"], value);
                        }
                    }
                    // An @MSGID line takes precedence, and the ID from HEADERS.DAT counts only
                    // without one. A message with neither has no ID to compare.
                    if (msgid.empty() && dat.is_object() && dat.contains("Message-ID"))
                        msgid = dat["Message-ID"];
                    if (!msgid.empty()) {
                        EXPECT_EQ(got["messageId"], msgid);
                    }
                    if (dat.is_object() && dat.contains("WhenWritten")) {
                        // The value looks like 20261103080500-0600 C1A4: the hour is at 8, the
                        // minute at 10 and the offset at 14. The exported date must show the same
                        // local time and offset, not a time converted to UTC.
                        const std::string w = dat["WhenWritten"];
                        const std::string date = got["date"];
                        EXPECT_TRUE(date.ends_with(w.substr(14, 5))) << date << " for " << w;
                        EXPECT_NE(date.find(w.substr(8, 2) + ":" + w.substr(10, 2) + ":"),
                                  std::string::npos)
                            << date << " for " << w;
                    }
                }
            }
        }
    }
    // Keeps the test from passing because the loops found few packets or none.
    EXPECT_GE(packets, 6);
}

} // namespace
} // namespace ks::exports
