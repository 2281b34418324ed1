/*
 * Makes sample QWK packets of three kinds: one written by hand, pseudo-random ones of any size,
 * and a small one with conferences out of numeric order. The first copies a table of messages into
 * a builder and adds text files. The random kind runs through one generator that passes each
 * finished message to a callback, so the same messages can be collected in a builder or appended
 * directly to the bytes of MESSAGES.DAT. Its choices come from one seeded source in a fixed order;
 * adding, removing or moving a draw changes everything after it.
 */
#include "packet_builder/demo_packet.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>
#include <string_view>

namespace ks::builder {

namespace {

constexpr char kTagSeparator = '\xFE';

// The count must not be negative: the cast would turn -1 into an enormous size.
std::string rep(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

// ANSI colour sequence.
std::string sgr(std::string_view params) {
    return "\x1B[" + std::string(params) + "m";
}

// The tagline line a mail door or reader appends below its tear line.
std::string taglineLine(std::string_view program, std::string_view text) {
    // Starts from a std::string because adding a char to a string literal would be pointer
    // arithmetic, not joining.
    return std::string(1, kTagSeparator) + " " + std::string(program) + " " + kTagSeparator + " " +
           std::string(text);
}

// A two-character base-36 picture parameter.
std::string ripNumber(int value) {
    // Digits above 9 are upper-case letters: 639 is 17 * 36 + 27 and becomes "HR", and 15 becomes
    // "0F". Values must lie in 0 to 1295; a larger one loses its high digit, and a negative one
    // would index outside the digits.
    constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {kDigits[static_cast<std::size_t>(value / 36 % 36)],
            kDigits[static_cast<std::size_t>(value % 36)]};
}

// A picture command: its letter and its number parameters.
std::string rip(char letter, std::initializer_list<int> params) {
    // Parameters follow the letter without separators, which works because each has exactly two
    // digits: 'S' with 1 and 14 gives "S010E".
    std::string cmd(1, letter);
    for (int p : params)
        cmd += ripNumber(p);
    return cmd;
}

// A picture command line: "!|" and the commands joined by '|'.
std::string ripLine(std::initializer_list<std::string> commands) {
    // The bar goes before each command, the first included, so "*" and "S0101" give "!|*|S0101".
    std::string line = "!";
    for (const auto& c : commands)
        line += "|" + c;
    return line;
}

// The last line gets its CR LF too, and an empty string makes a blank line.
std::string crlfText(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

// The table below fills this by position, so the order of the fields matters. The status stands
// last with a default so that entries can leave it out; only message 103 sets it.
struct DemoMessage {
    int number;
    std::uint16_t conference;
    std::string date, time, to, from, subject;
    int reference;
    std::vector<std::string> body;
    char status = ' ';
};

ControlInfo demoControl() {
    ControlInfo c;
    c.bbsName = "Kestrel's Nest BBS";
    c.city = "Portland, OR";
    c.phone = "503-555-0142";
    c.sysop = "MARTHA KESTREL";
    c.serial = "20052";
    c.bbsId = "DEMO";
    c.created = "03-14-1995,21:47:12";
    c.userName = "JOHN DOE";
    c.welcomeFile = "WELCOME";
    c.newsFile = "NEWS";
    c.goodbyeFile = "GOODBYE";
    return c;
}

std::vector<std::string> ansiLogo() {
    // Begins with a reset, so the blue background of the title and the colours inside the box do
    // not run into the border.
    const std::string frame = sgr("0;1;33");
    const std::string title = sgr("1;36;44");
    // The box is 38 columns wide inside, and each row must add up to that. The block row is 6 + 6
    // + 14 + 6 + 6. In the row with the city, the sequences that move the cursor right count as
    // well: 3 + 12 + 4 + 12 + 7. Changing a text means changing the space around it.
    return {
        sgr("0") + "Here is the logo I drew for the login screen. Comments welcome!",
        "",
        frame + "\xC9" + rep('\xCD', 38) + "\xBB",
        frame + "\xBA" + title + "      KESTREL'S NEST  BBS  \xFE 24h      " + frame + "\xBA",
        frame + "\xBA" + sgr("0;32") + rep('\xDB', 6) + rep('\xB1', 6) + rep(' ', 14) +
            rep('\xB1', 6) + rep('\xDB', 6) + frame + "\xBA",
        frame + "\xBA" + sgr("0;35") + "\x1B[3C" + "Portland, OR" + "\x1B[4C" + "503-555-0142" +
            "\x1B[7C" + frame + "\xBA",
        frame + "\xC8" + rep('\xCD', 38) + "\xBC",
        sgr("0;1;37;41") + " \xDB\xDB NEW \xDB\xDB " + sgr("0") + " Drawn with 100% genuine CP437.",
        sgr("0"),
        "---",
        taglineLine("ByteReader 1.4", "ANSI: the art of escaping gracefully."),
    };
}

std::vector<std::string> ripScene() {
    // The first string is plain text for readers that do not draw. The '=' commands are spelled
    // out because their parameters are not all two digits wide, as rip() would make them. For 'p'
    // and 'P' the first number is the count of points, so 3 must be followed by three x and y
    // pairs. The '@' command has its text added after the coordinates.
    return {
        "My first RIP scene: the nest at sunset. Switch to Color Text to see it.",
        ripLine({"*", rip('S', {1, 1}), rip('B', {0, 0, 639, 120}), rip('S', {1, 14}),
                 rip('c', {14}), rip('o', {520, 40, 28, 28})}),
        ripLine({rip('S', {1, 2}), rip('B', {0, 120, 639, 200}), rip('c', {15}), "=00000003",
                 rip('L', {0, 120, 639, 120}), "=00000001"}),
        ripLine({rip('c', {15}), rip('R', {100, 80, 250, 170}), rip('S', {1, 4}),
                 rip('p', {3, 90, 80, 175, 40, 260, 80}), rip('S', {1, 6}),
                 rip('B', {160, 130, 190, 170})}),
        ripLine({rip('c', {11}), rip('C', {420, 160, 20}), rip('O', {420, 160, 0, 360, 40, 10}),
                 rip('c', {15}), rip('X', {40, 10}), rip('X', {80, 25}), rip('X', {300, 15})}),
        ripLine({rip('c', {0}), rip('P', {3, 300, 60, 310, 55, 320, 60}), rip('c', {7}),
                 rip('Z', {560, 5, 600, 25, 620, 45, 640, 60})}),
        ripLine({rip('c', {14}), rip('S', {1, 1}), rip('@', {20, 180}) + "KESTREL'S NEST"}),
        "---",
        taglineLine("ByteReader 1.4", "Sixteen colours ought to be enough for anybody."),
    };
}

// The order here is the order in the packet. A reference is 0 or the number of a message listed
// earlier, as with 203, which answers 202, so each reply can be traced back within the packet. The
// conferences used must be among those that demoPacket() adds.
std::vector<DemoMessage> demoMessages() {
    const std::string nest = taglineLine("NestMail 1.0", "Kestrel's Nest BBS * Portland, OR");
    return {
        {101,
         0,
         "03-08-95",
         "19:02",
         "ALL",
         "MARTHA KESTREL",
         "Welcome to the new system",
         0,
         {"Hello everyone,", "",
          "The Nest is now running on the new 486 with two nodes, and offline mail is up. "
          "Grab a QWK packet from the Mail menu and read at your leisure; the long distance "
          "callers among you will thank me.",
          "",
          "Please keep the Main Board friendly, and take the buy-and-sell talk to conference 3.",
          "", "Martha (your SysOp)", "---", nest}},
        {102,
         0,
         "03-09-95",
         "08:15",
         "MARTHA KESTREL",
         "JOHN DOE",
         "Re: Welcome to the new system",
         101,
         {"MK> The Nest is now running on the new 486 with two nodes, and offline",
          "MK> mail is up.", "", "Congratulations! Packets come down in under a minute at 14.4k.",
          "", "John", "", "... Never trust a modem that blinks at you.", "---",
          taglineLine("QuickRead 3.2", "Never trust a modem that blinks at you.")}},
        {103,
         0,
         "03-10-95",
         "22:40",
         "JOHN DOE",
         "BOB SMITH",
         "Saturday swap meet",
         0,
         {"John,", "", "I still have the two 3.5\" drives you asked about. Bring $20 on Saturday",
          "and they're yours. Let's keep this between us until then.", "", "Bob", "---", nest},
         '+'},
        {104,
         0,
         "03-11-95",
         "12:00",
         "JOHN DOE",
         "MARTHA KESTREL",
         "Your upload ratio",
         0,
         {"Hi John,", "", "Thanks for the uploads to the utilities area; your ratio is now 1:3, so",
          "you can download all you like this month.", "", "Martha", "---", nest}},
        {105,
         0,
         "03-12-95",
         "09:30",
         "ALL",
         "MARTHA KESTREL",
         "Colour codes work now!",
         0,
         {"@X1FHello@X07 everyone!", "",
          "The message editor understands colour codes now: @X0Cred@X07, @X0Agreen@X07,",
          "@X09blue@X07 and @X0Eyellow@X07 text, even @X4Fwhite on red@X07 for warnings.",
          "@X70Black on grey@X07 works too.", "", "@X0BMartha@X07", "---", nest}},
        {201,
         1,
         "03-09-95",
         "18:30",
         "ALL",
         "ALICE WONG",
         "Weekend BBS meet",
         0,
         {"Who's up for a meet this Saturday? Gus's Pizza on Hawthorne, 6 PM.",
          "Bring your laptops, we'll swap disks and stories.", "", "Alice", "---",
          taglineLine("QuickRead 3.2", "Reality is for people who can't handle BBSes.")}},
        {202,
         1,
         "03-10-95",
         "07:55",
         "ALICE WONG",
         "JOHN DOE",
         "Re: Weekend BBS meet",
         201,
         {"AW> Who's up for a meet this Saturday? Gus's Pizza on Hawthorne, 6 PM.", "",
          "Count me in. I can bring the pizza if someone handles the drinks.",
          "Is the back room at Gus's still free?", "",
          "... I'm not lost, I'm exploring the file areas.", "---",
          taglineLine("QuickRead 3.2", "I'm not lost, I'm exploring the file areas.")}},
        {203,
         1,
         "03-10-95",
         "21:12",
         "JOHN DOE",
         "ALICE WONG",
         "Re: Weekend BBS meet",
         202,
         {"JD> I can bring the pizza if someone handles the drinks.",
          "JD> Is the back room at Gus's still free?", "",
          "Gus said the back room is ours from six. I'll bring the drinks.", "",
          " > Don't forget the extension cords this time.", " > And the null-modem cable!", "",
          "Carl reminded me of that one. See you there!", "", "Alice", "---",
          taglineLine("QuickRead 3.2", "A meet without pizza is just a meeting.")}},
        {301,
         2,
         "03-11-95",
         "23:05",
         "ALL",
         "DAVE MILLER",
         "Turbo Pascal pointers",
         0,
         {"Can someone tell me why this crashes after the third node?", "", "\tNew(P);",
          "\tP^.Next := Head;", "\tHead := P;", "\tDispose(P);", "",
          "It runs fine in the IDE and dies from DOS.", "", "Dave", "---",
          taglineLine("ByteReader 1.4", "Runtime error 204 at 0000:1F3A.")}},
        {302,
         2,
         "03-12-95",
         "06:40",
         "DAVE MILLER",
         "JOHN DOE",
         "Re: Turbo Pascal pointers",
         301,
         {"DM> \tHead := P;", "DM> \tDispose(P);", "",
          "You dispose of the node you just put at the head of the list, so Head",
          "points at freed memory. Drop the Dispose until you remove the node.", "", "John", "---",
          taglineLine("QuickRead 3.2", "There's no place like 127.0.0.1.")}},
        {303,
         2,
         "03-12-95",
         "20:18",
         "JOHN DOE",
         "DAVE MILLER",
         "Re: Turbo Pascal pointers",
         302,
         {"JD> You dispose of the node you just put at the head of the list, so Head",
          "JD> points at freed memory.", "",
          "That was it. Thanks, John, it's been running all afternoon now.", "", "Dave", "---",
          taglineLine("ByteReader 1.4", "Runtime error 204 at 0000:1F3A.")}},
        {401,
         3,
         "03-12-95",
         "14:22",
         "ALL",
         "CARL JENSEN",
         "FS: 14.4k USR modem",
         0,
         {"For sale: USRobotics Sportster 14,400 external, box and manual, $90.",
          "Also a 1200 baud Hayes for the nostalgic, free to a good home.", "",
          "Netmail or call voice 503-555-0177.", "", "Carl", "---", nest}},
        {501, 42, "03-13-95", "16:45", "ALL", "ROSA DIAZ", "ANSI: Kestrel's Nest logo", 0,
         ansiLogo()},
        {502, 42, "03-13-95", "17:30", "ALL", "ROSA DIAZ", "RIP: the nest at sunset", 0,
         ripScene()},
        {601,
         1001,
         "03-13-95",
         "10:05",
         "ALL",
         "GREG HOLLOWAY",
         "C64 power supply repair",
         0,
         {"My C64 power brick died again. Before I open it up: has anyone replaced the",
          "regulator with something modern? The old one runs hot enough to fry eggs.", "", "Greg",
          "---", taglineLine("NestMail 1.0", "Kestrel's Nest BBS * Portland, OR")}},
        {602,
         1001,
         "03-13-95",
         "19:48",
         "GREG HOLLOWAY",
         "JOHN DOE",
         "Re: C64 power supply repair",
         601,
         {"GH> has anyone replaced the regulator with something modern?", "",
          "I did mine last winter with a 7805 on a proper heat sink. Check the 9V AC",
          "side too; the fuse in mine was fine but the transformer hummed.", "", "John", "---",
          taglineLine("QuickRead 3.2", "READY.")}},
        {603,
         1001,
         "03-14-95",
         "08:02",
         "JOHN DOE",
         "GREG HOLLOWAY",
         "Re: C64 power supply repair",
         602,
         {"JD> I did mine last winter with a 7805 on a proper heat sink.", "",
          "Done, and it runs cool now. Thanks! The SID still sounds like 1983.", "", "Greg", "---",
          taglineLine("NestMail 1.0", "LOAD \"*\",8,1")}},
    };
}

void addDemoTextFiles(QwkBuilder& b) {
    const std::string frame = sgr("0;1;33");
    // The names WELCOME, NEWS and GOODBYE repeat those set in demoControl(); renaming one means
    // changing both places.
    b.addTextFile("WELCOME",
                  crlfText({"\x1B[2J" + frame + "\xC9" + rep('\xCD', 40) + "\xBB",
                            frame + "\xBA" + sgr("1;36") +
                                "     Welcome to Kestrel's Nest BBS     " + " " + frame + "\xBA",
                            frame + "\xBA" + sgr("0;37") +
                                "   Portland, OR  \xFE  503-555-0142     " + "  " + frame + "\xBA",
                            frame + "\xC8" + rep('\xCD', 40) + "\xBC",
                            sgr("0") + "Your SysOp: Martha Kestrel. Enjoy your stay!"}));
    b.addTextFile("NEWS", crlfText({"Kestrel's Nest News - March 1995", "",
                                    "* Offline mail (QWK) is now available from the Mail menu.",
                                    "* Second node online: 503-555-0143.",
                                    "* New conference: Retro Computing (1001)."}));
    // A colour code takes exactly two hex digits after "@X". In the second line these are "0B",
    // and the C that follows already belongs to "Come".
    b.addTextFile("GOODBYE", crlfText({"@X0EThanks for calling Kestrel's Nest!@X07",
                                       "@X0BCome back soon.@X07"}));
    b.addTextFile("NEWFILES.DAT",
                  crlfText({"New files since your last call:", "",
                            "PKZ204G.EXE   202574  03-10-95  Archiver, latest",
                            "KSDEMO.ZIP     88412  03-12-95  Offline reader demo"}));
    // The name holds the conference number and then the bulletin number, so this is bulletin 1 of
    // conference 0 and the next is bulletin 1 of conference 1001.
    b.addTextFile("BLT-0.1", crlfText({"Bulletin 1: Rules of the Main Board", "",
                                       "1. Be kind.  2. No flame wars.  3. Have fun."}));
    b.addTextFile("BLT-1001.1", crlfText({"Retro Computing meets every first Saturday.",
                                          "Bring a machine, take home a new old friend."}));
}

} // namespace

QwkBuilder demoPacket() {
    QwkBuilder b;
    b.setControl(demoControl());
    b.addConference(0, "Main Board");
    b.addConference(1, "Local Chatter");
    b.addConference(2, "Programming");
    b.addConference(3, "Buy & Sell");
    b.addConference(42, "Art Gallery");
    b.addConference(1001, "Retro Computing");
    // Position in the whole packet from 1, running on across conferences, unlike the message
    // numbers, which jump from 105 to 201.
    std::uint16_t logical = 1;
    for (auto& d : demoMessages()) {
        SampleMessage m;
        m.status = d.status;
        m.number = d.number;
        m.date = d.date;
        m.time = d.time;
        m.to = d.to;
        m.from = d.from;
        m.subject = d.subject;
        m.reference = d.reference;
        m.conference = d.conference;
        m.logicalNumber = logical++;
        // The table is a temporary that lives as long as the loop, so its bodies can be moved out
        // instead of copied.
        m.bodyLines = std::move(d.body);
        b.addMessage(std::move(m));
    }
    addDemoTextFiles(b);
    return b;
}

namespace {

// The position of a name decides its conference number through generatedConferenceNumber(): "Retro
// Computing" at index 40 gets 1000. The size of this array also sets the range of the conference
// draw, so adding a name changes the packets of every seed.
constexpr std::array<std::string_view, 50> kConferenceNames{
    "Main Board",      "Local Chatter", "Programming",    "Buy & Sell",
    "Ham Radio",       "Sysop Corner",  "Games",          "Movies",
    "Music",           "Politics",      "Science",        "Space",
    "Sports",          "Cooking",       "Cars",           "Pets",
    "Gardening",       "Books",         "Writers' Guild", "Jokes",
    "Amiga",           "Atari ST",      "Commodore",      "Apple II",
    "Macintosh",       "OS/2",          "Windows",        "Linux",
    "DOS Help",        "Modems",        "Networking",     "Hardware",
    "Graphics",        "ANSI Art",      "Door Games",     "Fido Echoes",
    "Genealogy",       "Photography",   "Travel",         "Jobs",
    "Retro Computing", "Electronics",   "Astronomy",      "Chess",
    "Role Playing",    "Star Trek",     "Comics",         "Health",
    "Teens",           "Announcements"};

// JOHN DOE, the packet's user, is absent, so generated messages are not sent by him; he appears as
// an addressee only through a separate draw.
constexpr std::array<std::string_view, 30> kNames{
    "ALICE WONG",    "BOB SMITH",     "CARL JENSEN",    "DAVE MILLER",  "EVA NOVAK",
    "FRANK RUIZ",    "GREG HOLLOWAY", "HELEN PARK",     "IVAN PETROV",  "JANE MORGAN",
    "KEVIN O'BRIEN", "LINDA CHEN",    "MARTHA KESTREL", "NED FLANDERS", "OLGA SVENSSON",
    "PAUL DUBOIS",   "QUINN ADAMS",   "ROSA DIAZ",      "SAM TAYLOR",   "TINA WEBER",
    "ULF LARSSON",   "VICTOR HUGHES", "WENDY CLARK",    "XAVIER ROSS",  "YOKO TANAKA",
    "ZACH BROOKS",   "AMY FOSTER",    "BRIAN KELLY",    "CLAIRE DUNN",  "DEREK STONE"};

// No subject here begins with "Re: ", which lets the generator add and strip that prefix without
// checking for one already there.
constexpr std::array<std::string_view, 40> kSubjects{"Hello from a new user",
                                                     "Best 14.4k modem?",
                                                     "Door game high scores",
                                                     "QWK vs Blue Wave",
                                                     "Weekend meet",
                                                     "Upload ratios",
                                                     "Pascal or C?",
                                                     "Looking for a 386 board",
                                                     "Echomail delays",
                                                     "ANSI editors",
                                                     "Favourite taglines",
                                                     "Hard drive noises",
                                                     "Sound Blaster IRQ",
                                                     "BBS list update",
                                                     "Printer drivers",
                                                     "Old games wanted",
                                                     "Fidonet nodelist",
                                                     "Virus scare",
                                                     "Memory managers",
                                                     "Zmodem resume",
                                                     "Chess by mail",
                                                     "Recipe swap",
                                                     "Star Trek TNG finale",
                                                     "Floppy disk prices",
                                                     "CD-ROM drives",
                                                     "Windows 3.11 tips",
                                                     "OS/2 Warp",
                                                     "Linux on a 386",
                                                     "Telix scripts",
                                                     "Night owl callers",
                                                     "Amiga still alive",
                                                     "Soldering tips",
                                                     "Ham license exam",
                                                     "Rocket launch",
                                                     "Book club",
                                                     "Garden planning",
                                                     "Baseball season",
                                                     "Lost password",
                                                     "New SysOp here",
                                                     "Packet too big"};

// The longest words have 8 letters, so sentence() finds a fitting word for any width of 8 or more.
// "again" is listed twice and is drawn twice as often.
constexpr std::array<std::string_view, 64> kWords{
    "the",     "modem",   "packet",   "board",  "call",     "night", "file",   "upload",
    "reader",  "message", "reply",    "echo",   "node",     "sysop", "time",   "disk",
    "I",       "think",   "you",      "should", "try",      "it",    "again",  "with",
    "a",       "new",     "old",      "fast",   "slow",     "line",  "busy",   "really",
    "works",   "fine",    "but",      "and",    "then",     "after", "before", "my",
    "machine", "crashed", "last",     "week",   "so",       "maybe", "we",     "can",
    "meet",    "on",      "Saturday", "for",    "pizza",    "games", "of",     "course",
    "that",    "was",     "great",    "thanks", "everyone", "here",  "today",  "again"};

// The length of a tagline counts against the size of the body. The longest has 45 characters,
// which with the longest program name makes a line of 64, so the whole trailer fits in a single
// 128-byte block.
constexpr std::array<std::string_view, 12> kTaglines{
    "Never trust a modem that blinks at you.",
    "I'm not lost, I'm exploring the file areas.",
    "There's no place like home. Or C:\\.",
    "Reality is for people who can't handle BBSes.",
    "Runtime error 204 at 0000:1F3A.",
    "A meet without pizza is just a meeting.",
    "My other computer is a Cray.",
    "Press any key. No, not that one.",
    "Backups are for wimps. Wimps have data.",
    "640K ought to be enough.",
    "Out of memory. Tagline truncated.",
    "NO CARRIER"};

constexpr std::array<std::string_view, 3> kPrograms{"NestMail 1.0", "QuickRead 3.2",
                                                    "ByteReader 1.4"};

// February has its plain length; monthLength() adds the leap day.
constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A clock that walks forward through the packet's dates.
struct PacketClock {
    int year = 1995, month = 1, day = 2, hour = 8, minute = 0;

    // Carries minutes into hours, days, months and years. From 31 January 23:50, 15 minutes give
    // minute 65, then hour 24 and minute 5, then day 32 and hour 0, and at last 1 February 00:05.
    // The step must not be negative, as nothing borrows backwards.
    void advance(int minutes) {
        minute += minutes;
        hour += minute / 60;
        minute %= 60;
        day += hour / 24;
        hour %= 24;
        while (day > monthLength()) {
            // The days of the old month must come off before the month moves on, because
            // monthLength() reads the current month. The loop copes with steps longer than a
            // month.
            day -= monthLength();
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    // The comparison adds 0 or 1, so February 1996 has 29 days. Taking every fourth year as a leap
    // year is right from 1901 to 2099.
    int monthLength() const { return kDaysInMonth[month - 1] + (month == 2 && year % 4 == 0); }
    std::string date() const { return two(month) + "-" + two(day) + "-" + two(year % 100); }
    std::string time() const { return two(hour) + ":" + two(minute); }
    // Keeps the last two digits with a leading zero: 7 gives "07", and the year 2000, passed in as
    // 0, gives "00".
    static std::string two(int v) {
        return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
    }
};

// Random choices from one seed. Plain modulo keeps the results the same on
// every standard library, which a distribution object would not.
class Dice {
  public:
    explicit Dice(unsigned seed) : rng_(seed) {}
    // Takes one draw from the generator per call. n must not be 0, since the remainder would be
    // undefined.
    std::size_t below(std::size_t n) { return rng_() % n; }
    // Draws even when the outcome is certain: 0 is never true and 100 is always true, yet the
    // sequence moves on by one.
    bool percent(std::size_t p) { return below(100) < p; }
    template <typename T, std::size_t N> std::string pick(const std::array<T, N>& a) {
        return std::string(a[below(N)]);
    }

  private:
    std::mt19937 rng_;
};

// Words up to at most `width` characters.
std::string sentence(Dice& dice, std::size_t width) {
    std::string line;
    for (;;) {
        std::string word = dice.pick(kWords);
        std::size_t need = line.empty() ? word.size() : line.size() + 1 + word.size();
        // The word that does not fit is thrown away, but its draw has been used. The number of
        // draws therefore depends on the width and on the lengths of the words.
        if (need > width) break;
        if (!line.empty()) line += ' ';
        line += word;
    }
    // Happens only when the first word drawn is wider than the line. The dots then fill the width
    // exactly, so a narrow line is not left empty.
    if (line.empty()) line = std::string(width, '.');
    return line;
}

// Forms the quote prefix of a reply: "GREG HOLLOWAY" gives "GH" and "KEVIN O'BRIEN" gives "KO". A
// name of one word gives one letter, and an empty name gives "X".
std::string initials(const std::string& name) {
    std::string out(1, name.empty() ? 'X' : name[0]);
    auto space = name.find(' ');
    if (space != std::string::npos && space + 1 < name.size()) out += name[space + 1];
    return out;
}

// What a later reply needs to know of an earlier message. The subject is kept without "Re: ".
struct Thread {
    int number;
    std::string from;
    std::string subject;
};

// Body lines filling exactly blocks - 1 body blocks.
std::vector<std::string> generatedBody(Dice& dice, int blocks, const std::string* quoted) {
    // One of the blocks is the message header, so the body gets the rest. With 128-byte blocks, 3
    // blocks allow 129 to 256 bytes: less would need one block fewer, more would need another. At
    // least 2 blocks are required, as with 1 the unsigned subtraction below would wrap round.
    const std::size_t maxBytes = static_cast<std::size_t>(blocks - 1) * kRecordBlock;
    const std::size_t minBytes = maxBytes - kRecordBlock + 1;
    std::vector<std::string> trailer{"---",
                                     taglineLine(dice.pick(kPrograms), dice.pick(kTaglines))};
    // The 2 stands for the line end of each trailer line, one byte each in the packet, just as
    // add() counts one for every other line.
    std::size_t trailerBytes = trailer[0].size() + trailer[1].size() + 2;
    std::vector<std::string> lines;
    std::size_t size = 0;
    auto add = [&](std::string line) {
        size += line.size() + 1;
        lines.push_back(std::move(line));
    };
    // Adds one to three quoted lines, each with its own random width. A line that would leave no
    // room for the trailer ends the quoting, and the blank line after the quotes is also dropped
    // if it does not fit.
    if (quoted) {
        std::string prefix = initials(*quoted) + "> ";
        for (std::size_t q = 1 + dice.below(3); q > 0; --q) {
            std::string line = prefix + sentence(dice, 40 + dice.below(30));
            if (size + line.size() + 1 + trailerBytes > maxBytes) break;
            add(std::move(line));
        }
        if (size + 1 + trailerBytes <= maxBytes) add("");
    }
    // Ends as soon as the text and trailer together reach the last block wanted. For 2 blocks the
    // minimum is 1 byte, which the trailer alone exceeds, so such a body has no text beyond the
    // quotes.
    while (size + trailerBytes < minBytes) {
        // What a line may hold after its own line end and the trailer are set aside. The loop
        // condition leaves at least a full block free, so room is 127 or more and the subtraction
        // cannot wrap. A line here has at most 72 characters, and therefore cannot push the body
        // past the maximum.
        std::size_t room = maxBytes - trailerBytes - size - 1;
        if (dice.below(6) == 0) {
            add("");
            continue;
        }
        add(sentence(dice, std::min<std::size_t>(room, 30 + dice.below(43))));
    }
    for (auto& line : trailer)
        add(std::move(line));
    return lines;
}

ControlInfo generatedControl(int messages) {
    ControlInfo c;
    c.bbsName = "Benchmark Bay BBS";
    c.city = "Seattle, WA";
    c.phone = "206-555-0199";
    c.sysop = "MARTHA KESTREL";
    c.serial = "31337";
    c.bbsId = "BENCH";
    c.created = "06-30-1995,23:59:58";
    c.userName = "JOHN DOE";
    // Set by hand because writeGeneratedPacket() makes CONTROL.DAT from a builder that holds no
    // messages and so could not count them.
    c.messageCount = std::to_string(messages);
    return c;
}

// Index 39 gives 39, 40 gives 1000 and 49 gives 1009. The conference list and the messages both
// get their numbers here, so a message cannot land in a conference that was not added.
std::uint16_t generatedConferenceNumber(std::size_t index) {
    // The last ten sit above 255, so their high byte is used.
    return static_cast<std::uint16_t>(index < 40 ? index : 1000 + (index - 40));
}

// Control and conferences of BBS BENCH, no messages yet.
QwkBuilder generatedShell(int messages) {
    QwkBuilder b;
    b.setControl(generatedControl(messages));
    for (std::size_t i = 0; i < kConferenceNames.size(); ++i)
        b.addConference(generatedConferenceNumber(i), std::string(kConferenceNames[i]));
    return b;
}

// The generated messages in order, each handed to add as it is made.
template <class Add> void generateMessages(int messages, unsigned seed, Add add) {
    // Only the loop bound depends on the count, so with the same seed a packet of 10 messages
    // equals the first 10 of a packet of 100.
    Dice dice(seed);
    PacketClock clock;
    // Recent messages by index of the conference, not by its number, which can be as high as 1009.
    std::vector<std::vector<Thread>> threads(kConferenceNames.size());
    for (int i = 0; i < messages; ++i) {
        std::size_t conf = dice.below(kConferenceNames.size());
        auto& recent = threads[conf];
        SampleMessage m;
        m.number = 1000 + i;
        m.conference = generatedConferenceNumber(conf);
        // The field has 16 bits, so the number wraps: the 65536th message gets 0.
        m.logicalNumber = static_cast<std::uint16_t>(i + 1);
        // Steps of 1 to 37 minutes mean that no two messages share a date and time, and later
        // messages have later dates.
        clock.advance(1 + static_cast<int>(dice.below(37)));
        m.date = clock.date();
        m.time = clock.time();
        m.from = dice.pick(kNames);
        // The first message of a conference cannot be a reply. The percentage is not drawn in that
        // case, so the order of the two tests is part of what a seed produces.
        const bool reply = !recent.empty() && dice.percent(55);
        if (reply) {
            const Thread& t = recent[dice.below(recent.size())];
            m.subject = "Re: " + t.subject;
            m.to = t.from;
            m.reference = t.number;
        } else {
            m.subject = dice.pick(kSubjects);
            m.to = dice.percent(30) ? "ALL" : dice.pick(kNames);
        }
        // Also replaces the addressee of a reply. It must come before the body is made, since the
        // quote prefix is taken from the final addressee.
        if (dice.percent(8)) m.to = "JOHN DOE";
        // Mail to ALL keeps its default status, so only a message to a single person can be marked
        // private.
        if (m.to != "ALL" && dice.percent(10)) m.status = '+';
        // Gives 2 to 20 blocks, the header among them, so the smallest body still has the one
        // block that generatedBody() needs.
        int blocks = 2 + static_cast<int>(dice.below(19));
        m.bodyLines = generatedBody(dice, blocks, reply ? &m.to : nullptr);
        // Cuts the four characters of "Re: ", so an answer to "Re: Chess by mail" carries the
        // prefix once, not twice.
        Thread t{m.number, m.from, reply ? m.subject.substr(4) : m.subject};
        // Drops the oldest first, so at most 8 messages per conference can be answered and memory
        // stays bounded in a large packet.
        if (recent.size() == 8) recent.erase(recent.begin());
        recent.push_back(std::move(t));
        // Comes last because the message is given away here; the thread entry took its copies
        // before.
        add(std::move(m));
    }
}

} // namespace

// Keeps the whole packet in memory for the caller to inspect or change. The same count and seed
// give the same messages as writeGeneratedPacket().
QwkBuilder generatedPacket(int messages, unsigned seed) {
    QwkBuilder b = generatedShell(messages);
    generateMessages(messages, seed, [&b](SampleMessage m) { b.addMessage(std::move(m)); });
    return b;
}

bool writeGeneratedPacket(int messages, unsigned seed, const std::string& path) {
    const QwkBuilder shell = generatedShell(messages);
    // Block 0 first, then each message's record as it is made; the messages
    // themselves are not kept.
    std::string dat = shell.messagesDat();
    // Records are appended in the order made, straight after block 0, with no builder in between.
    // The bodies thus exist one at a time, although the finished bytes of the file are all held
    // until the zip is written.
    generateMessages(messages, seed, [&dat](const SampleMessage& m) { dat += messageRecord(m); });
    std::vector<ZipMember> members;
    members.emplace_back("CONTROL.DAT", shell.controlDat());
    members.emplace_back("MESSAGES.DAT", std::move(dat));
    // Takes the time for the zip from the packet's fixed creation text instead of the clock, so it
    // does not vary between runs.
    return writeZip(path, members, parseCreated(shell.control().created));
}

QwkBuilder doorPacket() {
    QwkBuilder p;
    // A reference into the builder, so these assignments change the packet itself and need no
    // setControl() call.
    auto& c = p.control();
    c.bbsName = "Door Made BBS";
    c.bbsId = "DOOR";
    c.userName = "JOHN DOE";
    // The order is deliberately not numeric: conference 1 stands at position 3 and 1000 at
    // position 1, so code that takes a position for a number picks the wrong conference. The first
    // pair is written out to fix the element type, which the plain braces after it then follow.
    for (auto [number, name] :
         {std::pair{0, "Main Board"}, {1000, "Big Echo"}, {2, "Two"}, {1, "Chat"}})
        p.addConference(static_cast<std::uint16_t>(number), name);
    SampleMessage answered;
    answered.number = 4711;
    // Refers to a message that is not in this packet, so the reference cannot be followed here.
    answered.reference = 4000;
    answered.conference = 1;
    answered.from = "SYSOP";
    answered.to = "JOHN DOE";
    answered.subject = "Welcome to Chat";
    answered.active = '\xFF';
    answered.bodyLines = {"Hello John, this is conference 1."};
    p.addMessage(answered);
    SampleMessage other;
    other.number = 12;
    other.conference = 1000;
    other.from = "ANN";
    other.to = "ALL";
    other.subject = "In the big echo";
    other.active = '\xFF';
    other.bodyLines = {"Conference 1000."};
    p.addMessage(other);
    return p;
}

} // namespace ks::builder
