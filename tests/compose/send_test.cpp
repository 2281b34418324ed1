/*
 * Runs a composed message through compose::send and checks the bytes that land in the outbox file.
 * The fixture sets up a fake host with two BBSes, taglines and a finished text. A script
 * registered with onSend or onCancel plays the user in the Send dialog, so it has to be in place
 * before send is called; readOutbox then splits the file back into records. Text, header fields
 * and outbox belong to one host and carry over from one send to the next within a test. The last
 * tests drive the dialog logic alone, then two helpers that need no host.
 */
#include <gtest/gtest.h>

#include "compose/quoting.h"
#include "compose/send.h"
#include "compose/tagline_dialogs.h"
#include "compose/taglines.h"
#include "compose/word_wrap.h"
#include "compose_fixture.h"
#include "model/application.h"

namespace ks::test {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
namespace sd = compose::senddlg;

// QWK ends a body line with this single byte instead of CR LF. Both sides of the search in
// readOutbox are plain char, so the sign of char does not matter there.
constexpr char kLineEnd = '\xE3';

// Cuts as well as fills: resize drops what is over the width, so an expected value built here
// shows at most width bytes.
std::string pad(const std::string& text, std::size_t width) {
    std::string out = text;
    out.resize(width, ' ');
    return out;
}

// One outbox record read back: the header block and the body lines.
struct SentRecord {
    // The raw 128 bytes; the tests address its fields by offset from 0.
    std::string header;
    // Without their line end bytes; an empty string is a blank line in the message.
    std::vector<std::string> lines;
    std::string padding; // after the last line end
};

// Walks the file by the block count in each header, so a wrong count shows up as shifted or
// missing records. A file with no record after the first block, or an empty one, gives an empty
// list.
std::vector<SentRecord> readOutbox(const std::string& bytes) {
    std::vector<SentRecord> out;
    // The first block holds the BBS ID padded with spaces and is no message.
    std::size_t at = 128;
    while (at + 128 <= bytes.size()) {
        SentRecord r;
        r.header = bytes.substr(at, 128);
        // The field is digits followed by spaces, and stoi stops at the first space: "2     "
        // gives 2. A blank field throws, which fails the test.
        const int blocks = std::stoi(r.header.substr(116, 6));
        // The count includes the header block, so a count of 2 means 128 bytes of body.
        std::string body = bytes.substr(at + 128, static_cast<std::size_t>(blocks - 1) * 128);
        std::size_t start = 0, end;
        while ((end = body.find(kLineEnd, start)) != std::string::npos) {
            r.lines.push_back(body.substr(start, end - start));
            start = end + 1;
        }
        // What follows the last line end is fill up to the block border. A last line without its
        // line end would land here too and not in lines.
        r.padding = body.substr(start);
        out.push_back(r);
        at += static_cast<std::size_t>(blocks) * 128;
    }
    return out;
}

// A public message from JOHN DOE to SYSOP, ready to send in conference 0 of DEMO. OTHER exists so
// that tests can change the BBS inside the dialog.
class SendTest : public ::testing::Test {
  protected:
    FakeHost host;

    void SetUp() override {
        host.writeBbs("DEMO", "Kestrel's Nest BBS", {{0, "Main Board"}, {7, "Programming"}});
        host.writeBbs("OTHER", "Other Place BBS", {{3, "Chat"}});
        host.openBbs("DEMO");
        host.writeLines("KS.TAG", {"First tagline", "Second tagline", "Third tagline"});
        // With this mode and position 1 the sends end in "Second tagline", which kTagLine relies
        // on. Tests that switch to kPickInSequence start from the same position and get "Third
        // tagline".
        host.config().setByte(cfg::kTaglineMode, compose::kGuessBestMatch);
        host.taglines().chooserPosition = 1;
        auto& c = host.fields();
        c.status.set(" ");
        c.to.set("SYSOP");
        c.from.set("JOHN DOE");
        c.subject.set("Bikes");
        // Deliberately not blank: the link field of a new message must come out empty although the
        // message on display has a reference.
        c.reference.set("12345678");
        host.setConference(0);
        host.setConferenceName("Main Board - 0");
        host.box.setText("    Hello there");
        // Stands for an earlier New or Reply; without it send stops at once with NotComposed.
        host.started = true;
        // A default script that only presses Send. A test that registers its own replaces it.
        onSend([](FakeDialogHost&) {});
    }
    // Drives the Send Message dialog: the actions, then the Send button.
    void onSend(std::function<void(FakeDialogHost&)> actions) {
        // The actions run on the open dialog, and Send is pressed only if they have not ended it
        // already. The script stays registered, so a second send in the same test repeats the same
        // actions; locals it captures by reference must still exist then.
        host.ui_.onDialog("MESSAGE", [actions](FakeDialogHost& d, platform::DialogLogic&) {
            actions(d);
            if (!d.ended()) d.press(sd::kSend);
            return sd::kSend;
        });
    }
    // Leaves the dialog without pressing Send; send reports the result 2 as Cancelled. What the
    // actions chose before that has still taken effect.
    void onCancel(std::function<void(FakeDialogHost&)> actions) {
        host.ui_.onDialog("MESSAGE", [actions](FakeDialogHost& d, platform::DialogLogic&) {
            actions(d);
            return 2;
        });
    }
    // Reads the file afresh at each call. Sends append, so index 0 is the oldest record of the
    // test and back() the newest.
    std::vector<SentRecord> outbox(const std::string& id = "DEMO") {
        return readOutbox(host.read("OUTBOX/" + id + ".MSG"));
    }
    // Entries read "name - number", and the result is a position in the list, not a conference
    // number. The whole entry must be given, since two conferences may share a name.
    static int conferenceEntry(FakeDialogHost& d, const std::string& name) {
        return d.list(sd::kConference).findExact(name);
    }
};

// 28 bytes, 29 with the line end. The space after each \xFE is needed in the source too: a hex
// escape runs on through any hex digits that follow it.
const std::string kTagLine = " \xFE KS 2.10  \xFE Second tagline";

// The message on display is in conference 0 and the dialog picks 7, so a 7 in the record proves
// that the choice was used.
TEST_F(SendTest, TheOutboxRecordByteByByte) {
    onSend([](FakeDialogHost& d) {
        d.choose(sd::kConference, conferenceEntry(d, "Programming - 7"));
    });
    EXPECT_EQ(compose::send(host), compose::SendResult::Sent);
    const std::string bytes = host.read("OUTBOX/DEMO.MSG");
    // The fill after the last line brings the file to whole blocks, so the next record can simply
    // be appended.
    ASSERT_EQ(bytes.size() % 128, 0u);
    EXPECT_EQ(bytes.substr(0, 128), pad("DEMO", 128));
    const auto records = readOutbox(bytes);
    ASSERT_EQ(records.size(), 1u);
    const std::string& h = records[0].header;
    EXPECT_EQ(h[0], ' ');
    // The number as text, left-aligned in seven bytes. Bytes 123 and 124 carry it again in binary.
    EXPECT_EQ(h.substr(1, 7), "7      ");
    EXPECT_EQ(h.substr(8, 8), "03-07-95");
    EXPECT_EQ(h.substr(16, 5), "15:05");
    EXPECT_EQ(h.substr(21, 25), pad("SYSOP", 25));
    EXPECT_EQ(h.substr(46, 25), pad("JOHN DOE", 25));
    EXPECT_EQ(h.substr(71, 25), pad("Bikes", 25));
    // The QWK password field, left blank.
    EXPECT_EQ(h.substr(96, 12), std::string(12, ' '));
    // A new message links to none, whatever the message on display had.
    EXPECT_EQ(h.substr(108, 8), std::string(8, ' '));
    // Body: 16 + 4 + 29 bytes with their line ends: one block.
    EXPECT_EQ(h.substr(116, 6), "2     ");
    // The cast is needed where char is signed: 0xE1 would otherwise compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(h[122]), 0xE1);
    // Low byte first, then the high byte: 7 is 7 and 0, while conference 1000 would be 232 and 3.
    EXPECT_EQ(static_cast<unsigned char>(h[123]), 7);
    EXPECT_EQ(static_cast<unsigned char>(h[124]), 0);
    EXPECT_EQ(h[127], ' ');
    EXPECT_EQ(records[0].lines, (std::vector<std::string>{"    Hello there", "---", kTagLine}));
    // 49 bytes of text leave 79 spaces in the one body block.
    EXPECT_EQ(records[0].padding, std::string(128 - 49, ' '));
    // The byte 254 is there as that byte.
    EXPECT_NE(bytes.find("\xFE KS 2.10"), std::string::npos);

    EXPECT_EQ(host.sounds, (std::vector<int>{compose::kSendSound}));
    EXPECT_FALSE(host.box.isVisible());
    EXPECT_FALSE(host.busy());
    // Stays set after a send, which is why the same text can be sent again without New or Reply.
    EXPECT_TRUE(host.started);
    EXPECT_EQ(host.conference(), 7);
    EXPECT_EQ(host.textViewResets, 1);
    // Sending within the open BBS reloads nothing; only a change of BBS in the dialog leaves
    // entries here.
    EXPECT_TRUE(host.switchedTo.empty());
}

TEST_F(SendTest, PrivateGivesThePlusStatus) {
    onSend([](FakeDialogHost& d) { d.press(sd::kPrivate); });
    (void)compose::send(host);
    EXPECT_EQ(outbox()[0].header[0], '+');
    EXPECT_EQ(host.fields().status.text(), "+");
}

// The header fields hold 25 bytes and both texts have 30. The header gets the first 25, and the
// whole text goes into lines ahead of the body.
TEST_F(SendTest, LongToAndSubjectGetExtendedHeaderLines) {
    const std::string to(30, 'T'), subject = "A subject of thirty characters";
    ASSERT_EQ(subject.size(), 30u);
    onSend([&](FakeDialogHost& d) {
        d.type(sd::kTo, to);
        d.type(sd::kSubject, subject);
    });
    (void)compose::send(host);
    const auto r = outbox()[0];
    EXPECT_EQ(r.header.substr(21, 25), to.substr(0, 25));
    EXPECT_EQ(r.header.substr(71, 25), subject.substr(0, 25));
    ASSERT_GE(r.lines.size(), 4u);
    // A tag of 10 bytes, the 30 of the name and 30 spaces make 70; the N in column 71 closes the
    // line.
    EXPECT_EQ(r.lines[0], " @TO     :" + to + std::string(30, ' ') + "N");
    EXPECT_EQ(r.lines[1], " @SUBJECT:" + subject + std::string(30, ' ') + "N");
    EXPECT_EQ(r.lines[0].size(), 71u);
    // A blank line parts the extended lines from the user's own text.
    EXPECT_EQ(r.lines[2], "");
    EXPECT_EQ(r.lines[3], "    Hello there");
    // A name too long for the header field is also added to the user list. The next test but one
    // shows that a short name is not.
    EXPECT_NE(host.users().findExact(to), core::StringList::kNone);
}

// The packet in WORK is this BBS's and came with TOREADER.EXT: the long
// fields also go as QWKE lines, whole however long, after the extended lines.
TEST_F(SendTest, ABbsThatSentQwkeGetsQwkeLinesToo) {
    // The BBS's own info file serves as the control file of the packet, so its ID matches the BBS
    // being sent to.
    host.write("WORK/CONTROL.DAT", host.read("DEMO.DAT"));
    host.write("WORK/TOREADER.EXT", "AREA 0 a\r\n");
    // 75 characters exceed even the 60 columns of the extended line, so nothing may cut or pad the
    // subject on its way.
    const std::string to(30, 'T'), subject(75, 's');
    onSend([&](FakeDialogHost& d) {
        d.type(sd::kTo, to);
        d.type(sd::kSubject, subject);
    });
    (void)compose::send(host);
    const auto r = outbox()[0];
    ASSERT_GE(r.lines.size(), 7u);
    EXPECT_EQ(r.lines[0].rfind(" @TO     :", 0), 0u);
    EXPECT_EQ(r.lines[1].rfind(" @SUBJECT:", 0), 0u);
    EXPECT_EQ(r.lines[2], "");
    EXPECT_EQ(r.lines[3], "To: " + to);
    EXPECT_EQ(r.lines[4], "Subject: " + subject); // 84 characters, not broken
    EXPECT_EQ(r.lines[5], "");
    EXPECT_EQ(r.lines[6], "    Hello there");

    // Another BBS's packet in WORK: none.
    host.write("WORK/CONTROL.DAT", host.read("OTHER.DAT"));
    host.box.setText("    Hello there");
    (void)compose::send(host);
    const auto plain = outbox()[1];
    EXPECT_EQ(plain.lines[2], "");
    EXPECT_EQ(plain.lines[3], "    Hello there");
}

// 26 is the first length that does not fit the field. The To name is short here, so neither a To
// line nor a new user entry may appear.
TEST_F(SendTest, OnlyALongSubjectGivesOnlyItsLine) {
    onSend([](FakeDialogHost& d) { d.type(sd::kSubject, std::string(26, 'S')); });
    (void)compose::send(host);
    const auto r = outbox()[0];
    EXPECT_EQ(r.lines[0].rfind(" @SUBJECT:", 0), 0u);
    EXPECT_EQ(r.lines[1], "");
    EXPECT_EQ(r.lines[2], "    Hello there");
    EXPECT_TRUE(host.users().empty());
}

TEST_F(SendTest, LongLinesBreakAtASpaceAndAWordLongerThanALineStaysWhole) {
    // 4 + 70 + 1 + 20 = 95 characters, with the only inner space after the w's. The x's have no
    // space but the indent, so that line must stay at 100.
    const std::string words = "    " + std::string(70, 'w') + " " + std::string(20, 'v');
    host.box.setText("    " + std::string(96, 'x') + "\r\n" + words);
    const std::string subject(75, 's');
    onSend([&](FakeDialogHost& d) { d.type(sd::kSubject, subject); });
    (void)compose::send(host);
    const auto r = outbox()[0];
    // The Subject line is one field: it stays whole, mark and all.
    EXPECT_EQ(r.lines[0], " @SUBJECT:" + subject + "N");
    EXPECT_EQ(r.lines[1], "");
    EXPECT_EQ(r.lines[2], "    " + std::string(96, 'x'));
    EXPECT_EQ(r.lines[3], "    " + std::string(70, 'w'));
    // The rest of a broken line starts at column 0. The wrap done while typing keeps the indent
    // instead, as ReplyTypeAndSend shows.
    EXPECT_EQ(r.lines[4], std::string(20, 'v'));
    EXPECT_EQ(r.lines[5], "---");
}

TEST_F(SendTest, AUrlOf95CharactersReachesTheOutboxWhole) {
    const std::string url = "http://example.org/" + std::string(76, 'u');
    ASSERT_EQ(url.size(), 95u);
    host.box.setText("    see " + url + " and more\r\n    " + url +
                     "\r\n    and a line of words that fits well within the width");
    (void)compose::send(host);
    const auto r = outbox()[0];
    ASSERT_GE(r.lines.size(), 5u);
    // The break replaces the space before the address, and another replaces the one after it, so
    // no line ends or begins with a stray space.
    EXPECT_EQ(r.lines[0], "    see");
    EXPECT_EQ(r.lines[1], url);
    EXPECT_EQ(r.lines[2], "and more");
    // The spaces of the indent are no place to break: doing so would leave an empty line above the
    // address.
    EXPECT_EQ(r.lines[3], "    " + url);
    EXPECT_EQ(r.lines[4], "    and a line of words that fits well within the width");
}

// The reply link (108-115) is the number of the message answered, a new
// message has none, and the active flag (122) is 0xE1 whatever the message on
// display carried.
TEST_F(SendTest, AReplyLinksToTheNumberAnswered) {
    // Spaces around the number are dropped and the digits go left-aligned into eight bytes: "
    // 9999" becomes "9999    ". A zero or blank number has nothing to link to and leaves the field
    // blank, as does New.
    struct Case {
        const char* number; // the number field of the message on display
        const char* active; // its active flag
        bool reply;         // Reply, else New
        std::string link;
    } cases[] = {
        {"4711   ", "\xFF", true, "4711    "},
        {"   9999", " ", true, "9999    "},
        {"1234567", "\xE1", true, "1234567 "},
        {"0      ", "\xFF", true, std::string(8, ' ')},
        {"       ", " ", true, std::string(8, ' ')},
        {"4711   ", "\xFF", false, std::string(8, ' ')},
    };
    // The rounds share one outbox, so the record count must grow by one each time and the newest
    // record is the one to check.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        auto& fields = host.fields();
        fields.number.set(c.number);
        fields.activeFlag.set(c.active);
        fields.from.set("SYSOP");
        fields.reference.set("12345678"); // its own parent: never taken
        host.box.setText("    Quoted text");
        // Only Reply asks whether to quote the whole text. An answer set for New would stay unused
        // and could be taken by a later question.
        if (c.reply) host.ui_.setNextAnswer(Answer::Yes); // quote it all
        if (c.reply)
            compose::replyCommand(host);
        else
            compose::newCommand(host);
        ASSERT_EQ(compose::send(host), compose::SendResult::Sent) << c.number;
        const auto records = outbox();
        ASSERT_EQ(records.size(), ++sent);
        const std::string& h = records.back().header;
        EXPECT_EQ(h.substr(108, 8), c.link) << c.number << (c.reply ? " reply" : " new");
        EXPECT_EQ(static_cast<unsigned char>(h[122]), 0xE1) << c.number;
    }
}

// A door lists its conferences 0, 1000, 2, 1, two of them named alike.
class DoorConferencesTest : public SendTest {
  protected:
    // The base must run first, since it sets up the message and opens DEMO; this BBS is then
    // opened over it. The order matters: position 1 holds conference 1000 and position 3 holds
    // conference 1, so code that mixes up position and number fails.
    void SetUp() override {
        SendTest::SetUp();
        host.writeBbs("DOOR", "Door BBS",
                      {{0, "Main Board"}, {1000, "Chat"}, {2, "Two"}, {1, "Chat"}});
        host.openBbs("DOOR");
    }
};

TEST_F(DoorConferencesTest, TheReplyGoesToTheConferenceShownAndChosen) {
    for (int conference : {1, 1000, 2, 0}) {
        host.setConference(conference);
        std::string shown;
        // Reads the entry as the dialog opens, before Send is pressed, to compare what the user
        // sees with what is written.
        onSend([&shown](FakeDialogHost& d) { shown = d.text(sd::kConference); });
        ASSERT_EQ(compose::send(host), compose::SendResult::Sent);
        const auto records = outbox("DOOR");
        const std::string& h = records.back().header;
        const std::string number = std::to_string(conference);
        // The search runs from the right because a conference name may itself contain " - ".
        EXPECT_EQ(shown.substr(shown.rfind(" - ") + 3), number);
        EXPECT_EQ(h.substr(1, 7), pad(number, 7));
        // Puts the binary number together from its two bytes: for 1000 that is 232 + 256 * 3.
        EXPECT_EQ(static_cast<unsigned char>(h[123]) + 256 * static_cast<unsigned char>(h[124]),
                  conference);
    }
}

// "Chat - 1" is also the beginning of "Chat - 1000", which stands earlier in the list. A lookup by
// prefix would send to the wrong conference.
TEST_F(DoorConferencesTest, ChoosingChatOneSendsToOne) {
    host.setConference(0);
    onSend([](FakeDialogHost& d) { d.choose(sd::kConference, conferenceEntry(d, "Chat - 1")); });
    ASSERT_EQ(compose::send(host), compose::SendResult::Sent);
    EXPECT_EQ(host.conference(), 1);
    const std::string h = outbox("DOOR").back().header;
    EXPECT_EQ(h.substr(1, 7), "1      ");
    EXPECT_EQ(static_cast<unsigned char>(h[123]), 1);
    EXPECT_EQ(static_cast<unsigned char>(h[124]), 0);
}

// To equals From here. No answer is set for the first send, and what the fake then returns counts
// as a refusal; the second send gets a Yes.
TEST_F(SendTest, SendingToYourselfAsksFirst) {
    onSend([](FakeDialogHost& d) { d.type(sd::kTo, "JOHN DOE"); });
    EXPECT_EQ(compose::send(host), compose::SendResult::Declined);
    ASSERT_EQ(host.ui_.messages().size(), 1u);
    EXPECT_EQ(host.ui_.messages()[0].text, "\r\nSend message to yourself?!");
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Stop);
    EXPECT_EQ(host.ui_.messages()[0].buttons, Buttons::YesNo);
    EXPECT_FALSE(host.exists("OUTBOX/DEMO.MSG"));
    // A refusal leaves the text without tear line or tagline, so sending it later adds them only
    // once. The name typed in the dialog is kept.
    EXPECT_EQ(host.box.text(), "    Hello there");
    EXPECT_EQ(host.fields().to.text(), pad("JOHN DOE", 25));

    host.ui_.setNextAnswer(Answer::Yes);
    EXPECT_EQ(compose::send(host), compose::SendResult::Sent);
    EXPECT_EQ(outbox().size(), 1u);
}

TEST_F(SendTest, ToAllIsNoSendToYourself) {
    onSend([](FakeDialogHost& d) { d.type(sd::kTo, "ALL"); });
    EXPECT_EQ(compose::send(host), compose::SendResult::Sent);
    EXPECT_TRUE(host.ui_.messages().empty());
    EXPECT_EQ(outbox()[0].header.substr(21, 25), pad("ALL", 25));
    EXPECT_EQ(outbox()[0].lines[0], "    Hello there");
}

// The test for a composed message comes before anything else: neither the sound nor the dialog is
// reached.
TEST_F(SendTest, WithoutNewOrReplyNothingHappens) {
    host.started = false;
    EXPECT_EQ(compose::send(host), compose::SendResult::NotComposed);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"You must use New or Reply first!"}));
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::None);
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_TRUE(host.ui_.dialogsRun().empty());
}

// Choosing a BBS in the list switches at once, and Cancel does not undo it. Only a completed send
// goes back to the first BBS.
TEST_F(SendTest, CancelWritesNothingAndKeepsAChosenBbs) {
    onCancel([](FakeDialogHost& d) {
        d.choose(sd::kBbs, d.list(sd::kBbs).findExact("Other Place BBS"));
    });
    EXPECT_EQ(compose::send(host), compose::SendResult::Cancelled);
    EXPECT_FALSE(host.exists("OUTBOX/DEMO.MSG"));
    EXPECT_EQ(host.config().text(cfg::kBbsId), "OTHER");
    EXPECT_EQ(host.box.text(), "    Hello there");
    EXPECT_TRUE(host.box.isVisible());
}

TEST_F(SendTest, AnotherBbsGetsTheMessageAndTheFirstComesBack) {
    onSend([](FakeDialogHost& d) {
        d.choose(sd::kBbs, d.list(sd::kBbs).findExact("Other Place BBS"));
        // The conference list is refilled as soon as the BBS changes, so a conference must be
        // chosen after the BBS and not before.
        EXPECT_EQ(d.list(sd::kConference).items(), (std::vector<std::string>{"Chat - 3"}));
        // Position 0 of the new list, which is conference 3.
        d.choose(sd::kConference, 0);
    });
    EXPECT_EQ(compose::send(host), compose::SendResult::Sent);
    EXPECT_FALSE(host.exists("OUTBOX/DEMO.MSG"));
    const auto r = readOutbox(host.read("OUTBOX/OTHER.MSG"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].header.substr(1, 7), "3      ");
    // One switch on the choice, one back after the record is written.
    EXPECT_EQ(host.switchedTo, (std::vector<std::string>{"OTHER", "DEMO"}));
    EXPECT_EQ(host.config().text(cfg::kBbsId), "DEMO");
    EXPECT_EQ(host.conferenceNames().get(1), "Programming - 7");
}

// With no entry to look up, the chosen text gives no number and the conference already set on the
// host is used.
TEST_F(SendTest, AnEmptyConferenceListKeepsTheMessagesConference) {
    host.conferenceNames().clear();
    host.conferenceNumbers().clear();
    host.setConference(5);
    (void)compose::send(host);
    EXPECT_EQ(outbox()[0].header.substr(1, 7), "5      ");
    EXPECT_EQ(static_cast<unsigned char>(outbox()[0].header[123]), 5);
}

// The box keeps what the first send appended, so the second record carries both pairs of lines.
TEST_F(SendTest, SendingAgainAppendsAnotherTearAndTagline) {
    (void)compose::send(host);
    (void)compose::send(host);
    const auto records = outbox();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].lines,
              (std::vector<std::string>{"    Hello there", "---", kTagLine, "---", kTagLine}));
}

// A blank line follows the signature. %DATE gives the date without leading zeros, 3-7-95, unlike
// the 03-07-95 of the header.
TEST_F(SendTest, TheSignatureComesBeforeTheTearLine) {
    host.config().setFlag(cfg::kSignaturesEnabled, true);
    host.config().setText(cfg::kSignatureFileName, "ME.SIG");
    host.writeLines("ME.SIG", {"-- John, %DATE"});
    (void)compose::send(host);
    EXPECT_EQ(outbox()[0].lines, (std::vector<std::string>{"    Hello there", "-- John, 3-7-95", "",
                                                           "---", kTagLine}));
}

// Signatures are on but no file name is set. The user is told, and the message goes out with just
// the text, tear line and tagline.
TEST_F(SendTest, AMissingSignatureDoesNotStopTheSend) {
    host.config().setFlag(cfg::kSignaturesEnabled, true);
    EXPECT_EQ(compose::send(host), compose::SendResult::Sent);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Signature file not found!"}));
    EXPECT_EQ(outbox()[0].lines.size(), 3u);
}

// The save fails only after the text has been completed, so the tear line and tagline are in the
// box though no file exists.
TEST_F(SendTest, WithoutABbsNothingIsWritten) {
    host.config().setText(cfg::kBbsId, "");
    EXPECT_EQ(compose::send(host), compose::SendResult::NotSaved);
    EXPECT_EQ(host.messageTexts(),
              (std::vector<std::string>{"No BBS info file found.", "No BBS system selected!"}));
    // Captioned like every message box, not with the empty BBS ID.
    EXPECT_EQ(host.ui_.messages()[0].caption, model::kApplicationTitle);
    EXPECT_EQ(host.ui_.messages()[0].icon, Icon::Stop);
    EXPECT_FALSE(host.exists("OUTBOX"));
    // The text is complete all the same.
    EXPECT_EQ(host.boxLines().back(), kTagLine);
    EXPECT_TRUE(host.switchedTo.empty());
}

TEST_F(SendTest, TheTaglineIsChosenBeforeTheDialog) {
    host.config().setByte(cfg::kTaglineMode, compose::kPickInSequence);
    // Checked inside the dialog: the step from the second to the third tagline has been made by
    // the time it opens, so the user sees what will be sent.
    onSend([](FakeDialogHost& d) { EXPECT_EQ(d.text(sd::kTagline), "Third tagline"); });
    (void)compose::send(host);
    EXPECT_EQ(outbox()[0].lines.back(), " \xFE KS 2.10  \xFE Third tagline");
}

TEST_F(SendTest, ReplyTypeAndSend) {
    host.fields().from.set("SYSOP");
    host.box.setText(joined(
        {"Hi all,", "Who rides to work?", "I do, every day.", "", "---", " * KS 2.10 * Old tag"}));
    // Marked lines are the ones quoted, so no question about quoting it all comes up, and the
    // greeting and old tagline are left out.
    host.marks[1] = host.marks[2] = true;
    // Reply itself has to set the flag again, or the send below would end in NotComposed.
    host.started = false;
    compose::replyCommand(host);
    const std::string typed = "Every day in the rain and in the sun, and the bike never "
                              "minds it, which is more than I can say for the car.";
    // One character at a time, with the change handler after each, since the wrap under test
    // happens during typing and moves the caret.
    for (char c : typed) {
        host.box.replaceSelection(std::string(1, c));
        compose::onTextChanged(host);
    }
    EXPECT_EQ(compose::send(host), compose::SendResult::Sent);
    const auto r = outbox()[0];
    EXPECT_EQ(r.header.substr(21, 25), pad("SYSOP", 25));
    ASSERT_GE(r.lines.size(), 7u);
    EXPECT_EQ(r.lines[0], "");
    EXPECT_EQ(r.lines[1], "S> Who rides to work?");
    EXPECT_EQ(r.lines[2], "S> I do, every day.");
    EXPECT_EQ(r.lines[3], "");
    // 70 characters with the indent; "which" and its space would make 76.
    EXPECT_EQ(r.lines[4], "    Every day in the rain and in the sun, and the bike never minds it,");
    EXPECT_EQ(r.lines[5], "    which is more than I can say for the car.");
    EXPECT_EQ(r.lines[6], "---");
    EXPECT_EQ(r.lines[7], kTagLine);
}

// After reading a private message with a subject: New starts a message of
// its own, Reply answers that one; the header panel then says it was sent.
TEST_F(SendTest, NewStartsPublicWithoutASubjectReplyCarriesBoth) {
    struct Case {
        const char* name;
        // A pointer rather than a flag, so that the loop can call the command and also tell Reply
        // from New.
        void (*command)(compose::Host&);
        std::string subject; // as the Send dialog opens
        bool isPrivate;
        char statusByte;
    };
    const Case cases[] = {
        {"New", compose::newCommand, "", false, ' '},
        {"Reply", compose::replyCommand, "Secret plans", true, '+'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record of the round before, so that one record is expected each time. In the
        // first round there is no file yet, and removing it must still succeed.
        ASSERT_TRUE(core::removeFile(host.file("OUTBOX/DEMO.MSG")));
        auto& fields = host.fields();
        // The status of the private message just read. A reply to it goes out as '+', while New
        // must not inherit the privacy.
        fields.status.set("*");
        fields.from.set("SYSOP");
        fields.subject.set("Secret plans");
        host.folder.message().whole.subject = "Secret plans";
        host.box.setText("    Read this alone");
        host.headerNotice = "Sent to the OUTBOX"; // left from an earlier Send
        // Reply quotes it all; New asks nothing over the message shown.
        if (c.command == compose::replyCommand) host.ui_.setNextAnswer(platform::Answer::Yes);
        c.command(host);
        // The command clears the old notice; only the successful send below puts one back.
        EXPECT_EQ(host.headerNotice, "");
        std::string subjectShown;
        bool privateShown = false;
        onSend([&](FakeDialogHost& d) {
            subjectShown = d.text(sd::kSubject);
            privateShown = d.checked(sd::kPrivate);
        });
        ASSERT_EQ(compose::send(host), compose::SendResult::Sent);
        EXPECT_EQ(subjectShown, c.subject);
        EXPECT_EQ(privateShown, c.isPrivate);
        const auto sent = outbox();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].header[0], c.statusByte);
        EXPECT_EQ(sent[0].header.substr(71, 25), pad(c.subject, 25));
        EXPECT_EQ(host.headerNotice, compose::kSentNotice);
    }
}

// Covers both ways to write nothing: leaving the dialog, and pressing Send with no BBS selected.
TEST_F(SendTest, NothingWrittenIsNotCalledSent) {
    onCancel([](FakeDialogHost&) {});
    EXPECT_EQ(compose::send(host), compose::SendResult::Cancelled);
    EXPECT_EQ(host.headerNotice, "");
    host.config().setText(cfg::kBbsId, "");
    onSend([](FakeDialogHost&) {});
    EXPECT_EQ(compose::send(host), compose::SendResult::NotSaved);
    EXPECT_EQ(host.headerNotice, "");
}

// Opens the dialog without compose::send around it, so that its fields can be checked before and
// after single actions.
class SendDialogTest : public SendTest {
  protected:
    // Built before SetUp runs, so it can only pick up the host's state later, when the dialog is
    // opened. It is declared ahead of dialog because that one works on it and must be destroyed
    // first.
    compose::SendDialog logic{host};
    std::unique_ptr<FakeDialogHost> dialog;
    // Call it after the host has been prepared: init fills the controls from the host's current
    // values.
    FakeDialogHost& open() {
        dialog = std::make_unique<FakeDialogHost>(compose::sendDialog().dialog, logic);
        dialog->init();
        return *dialog;
    }
};

// The To list starts with ALL and leaves out the name of one letter; the others are sorted, as are
// the subjects. Spaces at the end of the To field are dropped, and the status '*' opens the dialog
// on Private.
TEST_F(SendDialogTest, OpensOnTheMessageOnDisplay) {
    host.users().add("Zed Zulu");
    host.users().add("X");
    host.users().add("Alice Smith");
    host.subjects().add("Trains");
    host.subjects().add("Bikes");
    host.fields().to.set("SYSOP                    ");
    host.fields().status.set("*");
    host.config().setText(cfg::kCurrentTagline, "Shown here");
    host.setConference(7);
    host.setConferenceName("Programming - 7");
    auto& d = open();
    EXPECT_EQ(d.caption(), "Send Message");
    EXPECT_EQ(d.list(sd::kBbs).items(),
              (std::vector<std::string>{"Kestrel's Nest BBS", "Other Place BBS"}));
    EXPECT_EQ(d.text(sd::kBbs), "Kestrel's Nest BBS");
    EXPECT_EQ(d.list(sd::kTo).items(),
              (std::vector<std::string>{"ALL", "Alice Smith", "Zed Zulu"}));
    EXPECT_EQ(d.text(sd::kTo), "SYSOP");
    EXPECT_EQ(d.list(sd::kSubject).items(), (std::vector<std::string>{"Bikes", "Trains"}));
    EXPECT_EQ(d.text(sd::kSubject), "Bikes");
    EXPECT_EQ(d.text(sd::kConference), "Programming - 7");
    EXPECT_TRUE(d.checked(sd::kPrivate));
    EXPECT_FALSE(d.checked(sd::kPublic));
    EXPECT_EQ(d.text(sd::kTagline), "Shown here");
    EXPECT_TRUE(host.ui_.messages().empty());
}

TEST_F(SendDialogTest, NextAndTaglineShowTheNewTagline) {
    host.config().setByte(cfg::kTaglineMode, compose::kPickInSequence);
    auto& d = open();
    d.press(sd::kNext);
    EXPECT_EQ(d.text(sd::kTagline), "Third tagline");
    // The inner dialog gets its own script, which types a tagline and closes with button 1. The
    // outer dialog must then show that text.
    host.ui_.onDialog("TAGLINES", [](FakeDialogHost& m, platform::DialogLogic&) {
        m.type(compose::tagman::kList, "Typed in the manager");
        m.press(1);
        return 1;
    });
    d.press(sd::kTaglines);
    EXPECT_EQ(host.ui_.dialogsRun(), (std::vector<std::string>{"TAGLINES"}));
    EXPECT_EQ(d.text(sd::kTagline), "Typed in the manager");
    EXPECT_TRUE(host.sounds.empty());
    d.press(sd::kHelp);
    EXPECT_EQ(host.ui_.dialogsRun().back(), "KSHELP");
    // Next, Taglines and Help all leave the Send dialog open.
    EXPECT_FALSE(d.ended());
}

TEST_F(SendDialogTest, SendTakesTheFields) {
    auto& d = open();
    d.type(sd::kTo, std::string(90, 'n'));
    d.type(sd::kSubject, "New subject");
    d.choose(sd::kConference, conferenceEntry(d, "Programming - 7"));
    d.press(sd::kPrivate);
    d.press(sd::kSend);
    EXPECT_EQ(d.result(), sd::kSend);
    // The name typed has 90 characters; 79 are kept.
    EXPECT_EQ(host.fields().to.text(), std::string(79, 'n'));
    EXPECT_EQ(host.fields().subject.text(), "New subject");
    EXPECT_EQ(host.conference(), 7);
    EXPECT_FALSE(logic.isPublic());
}

TEST_F(SendDialogTest, ABbsNameThatMatchesNoFileChangesNothing) {
    auto& d = open();
    // Puts an entry into the list that no BBS file backs. Choosing it must leave both the BBS ID
    // and the two conferences of DEMO in place.
    d.list(sd::kBbs).add("Not a BBS");
    d.choose(sd::kBbs, d.list(sd::kBbs).findExact("Not a BBS"));
    EXPECT_EQ(host.config().text(cfg::kBbsId), "DEMO");
    EXPECT_EQ(d.list(sd::kConference).count(), 2);
}

// names and numbers run side by side: the position found in one picks the number from the other.
// Case is ignored, and "12 " with its space still reads as 12.
TEST(ConferenceLookup, TheEntryItselfElseTheFirst25Characters) {
    core::StringList names(false), numbers(false);
    for (auto [name, number] : {std::pair{"Main Board - 0", "0"},
                                {"A conference with a long name - 12", "12 "},
                                {"A conference with a long name too - 13", "13"}}) {
        names.append(name);
        numbers.append(number);
    }
    // Both long names share their first 25 characters, "A conference with a long ". A whole match
    // therefore has to be tried first, or the entry for 13 would give 12; a cut text falls to the
    // first of the two. An empty text gives no number, though it is a prefix of anything.
    struct Case {
        const char* chosen;
        std::optional<int> number;
    } cases[] = {
        {"main board - 0", 0},
        {"A conference with a long name too - 13", 13},
        {"Chat - 1", std::nullopt},
        // A text that is no entry whole: its first 25 characters, file order.
        {"A conference with a long name, cut", 12},
        {"A conference with a long name - 12", 12},
        {"", std::nullopt},
        {"Nothing like it", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compose::conferenceNumberFor(c.chosen, names, numbers), c.number) << c.chosen;
}

// 10 bytes of tag, 5 of text and 55 spaces make 70. A text of 65 already reaches 75, so it is
// neither padded nor cut and the N follows it directly.
TEST(ExtendedHeader, LinesArePaddedTo70ThenMarked) {
    EXPECT_EQ(compose::extendedHeaderLine(compose::kToTag, "SHORT"),
              " @TO     :SHORT" + std::string(55, ' ') + "N");
    const std::string long65(65, 'L');
    EXPECT_EQ(compose::extendedHeaderLine(compose::kSubjectTag, long65),
              " @SUBJECT:" + long65 + "N");
}

} // namespace
} // namespace ks::test
