// The pick lists: Count, the eight modes with their rules, Refresh pick list,
// the command guards, conference ranges, the update after a message was read,
// and the ends of the list. The Subject and Search-results modes are compared
// with their rules carried out step by step, as written, on tables of cases
// and on generated packets.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/string_list.h"
#include "core/text.h"
#include "model/application.h"
#include "packet_builder/demo_packet.h"
#include "packets/capitals.h"
#include "packets/pick_list.h"
#include "packets/quick_index.h"
#include "shell/app.h"
#include "support/temp_dir.h"

namespace ks::packets {
namespace {

using core::StringList;
using Lines = std::vector<std::string>;

// Offsets as the decimal texts the rules are written in; none is "".
Lines texts(const core::OffsetList& offsets) {
    Lines out;
    for (std::uint64_t o : offsets)
        out.push_back(o == core::kNoOffset ? std::string() : std::to_string(o));
    return out;
}
StringList textList(const core::OffsetList& offsets) {
    StringList out(true);
    for (const auto& t : texts(offsets))
        out.append(t);
    return out;
}

// The Subject rule as written: the pick offsets hold the group subjects
// (inserted at the front) and the taken offsets while the list is built.
void literalSubject(const StringList& lines, const StringList& offsets, StringList& pick,
                    StringList& pickOffsets) {
    pick.clear();
    pickOffsets.clear();
    int markers = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const std::string line(lines.get(i));
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string s = line.substr(std::min(colon + 2, line.size()));
        if (pickOffsets.findPrefix(s) != StringList::kNone) continue;
        pickOffsets.insert(0, s);
        ++markers;
        const std::string capitals = core::toUpper(s);
        for (int k = i; k < lines.count(); ++k) {
            if (core::toUpper(lines.get(k)).find(capitals) == std::string::npos) continue;
            pick.append(lines.get(k));
            pickOffsets.append(offsets.get(k));
        }
    }
    for (; markers > 0; --markers)
        pickOffsets.remove(0);
}

// The Search-results rule as written: select-by-prefix from the start for the
// first result, then from two entries after the entry found before.
void literalSearch(const StringList& results, const StringList& lines, const StringList& offsets,
                   StringList& pick, StringList& pickOffsets) {
    pick.clear();
    pickOffsets.clear();
    int selected = StringList::kNone;
    for (const auto& result : results.items()) {
        pick.append(result);
        int found = lines.findPrefix(result, selected == StringList::kNone ? StringList::kNone
                                                                           : selected + 1);
        if (found != StringList::kNone) selected = found;
        pickOffsets.append(offsets.get(selected));
    }
}

struct Lists {
    StringList indexLines{true}, searchResults{true}, pickList{true}, runs{true};
    core::OffsetList messageOffsets, pickOffsets, runOffsets;

    // Index lines with the offsets 128, 256, ...
    explicit Lists(const Lines& lines = {}, const Lines& results = {}) {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            indexLines.append(lines[k]);
            messageOffsets.push_back(128 * (k + 1));
        }
        for (const auto& r : results)
            searchResults.append(r);
    }
    PickSources sources() const { return {indexLines, messageOffsets, searchResults}; }
    PickTargets targets() { return {pickList, pickOffsets}; }
    int build(PickMode mode, std::string_view user = "JOE SMITH", int first = 0, int last = 0) {
        return buildPickList(mode, sources(), targets(), user, first, last);
    }
    // The pick list as index line numbers, from the pick offsets.
    std::vector<int> picked() const {
        std::vector<int> out;
        for (std::uint64_t o : pickOffsets)
            out.push_back(static_cast<int>(o / 128) - 1);
        return out;
    }
};

const Lines kAddressed{
    "* BOB > JOE SMITH : Hi",  // 0 personal
    "* BOB > ALL : JOE SMITH", // 1 personal: the subject is matched too, and to all
    "* BOB > joe smith : x",   // 2 personal in any letter case
    "* BOB > all : x",         // 3 to all for Count only
    "BOB > ALL : news",        // 4
    "+ SUE > All : read",      // 5
    "* JOE SMITH > TOM : y",   // 6 the text from the first '>' holds no user name
    "no arrow",                // 7
};

TEST(PickList, CountComparesInCapitalsFromTheFirstArrow) {
    Lists l(kAddressed);
    IndexCounts counts;
    countMail(l.indexLines, "JOE SMITH", counts);
    EXPECT_EQ(counts.personal, 3); // 0, 1, 2
    EXPECT_EQ(counts.toAll, 3);    // 3, 4, 5
    // A user name of spaces right-trims to one space, which every line has after '>'.
    countMail(l.indexLines, " ", counts);
    EXPECT_EQ(counts.personal, 7);
    EXPECT_EQ(counts.toAll, 0);
}

TEST(PickList, ModesSelectByTheirRules) {
    struct Case {
        PickMode mode;
        const char* user;
        std::vector<int> lines;
    } cases[] = {
        {PickMode::Total, "JOE SMITH", {0, 1, 2, 3, 4, 5, 6, 7}},
        // Personal mail as Count counts it, whatever the letter case of the
        // user name in CONTROL.DAT or in the headers.
        {PickMode::Personal, "JOE SMITH", {0, 1, 2}},
        {PickMode::Personal, "joe smith", {0, 1, 2}},
        {PickMode::Personal, "Joe Smith", {0, 1, 2}},
        {PickMode::All, "JOE SMITH", {1, 4, 5}}, // " ALL " or " All ", not " all "
        {PickMode::Other, "JOE SMITH", {3, 6}},
        {PickMode::Other, "joe smith", {3, 6}},
        {PickMode::Unread, "JOE SMITH", {0, 1, 2, 3, 6}},
        {PickMode::Personal, " ", {0, 1, 2, 3, 4, 5, 6}},
        {PickMode::Other, " ", {}},
    };
    for (const auto& c : cases) {
        Lists l(kAddressed);
        int count = l.build(c.mode, c.user);
        EXPECT_EQ(l.picked(), c.lines) << pickModeName(c.mode) << " for '" << c.user << "'";
        EXPECT_EQ(count, static_cast<int>(c.lines.size()));
        ASSERT_EQ(l.pickList.count(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(l.pickList.get(i), kAddressed[static_cast<std::size_t>(c.lines[i])]);
    }
}

// The tests look at eight characters at a time; wherever the user name or
// the to-all word falls in a line (across those steps, at the end, cut
// short), the modes take what the literal rule takes.
TEST(PickList, ModesEqualTheLiteralRuleAtEveryPlace) {
    const std::string user = "JOE SMITH";
    auto upper = [](std::string t) { return core::toUpper(t); };
    auto literal = [&](PickMode mode, const std::string& line) {
        const auto arrow = line.find('>');
        if (arrow == std::string::npos) return mode == PickMode::Total;
        const std::string text = line.substr(arrow);
        const bool personal = upper(text).find(user) != std::string::npos;
        const bool all =
            text.find(" ALL ") != std::string::npos || text.find(" All ") != std::string::npos;
        return mode == PickMode::Personal ? personal
               : mode == PickMode::All    ? all
                                          : !personal && !all;
    };
    Lines lines;
    for (const std::string word : {"JOE SMITH", "joe Smith", "JOE SMIT", "JOE SMITHS", " ALL ",
                                   " All ", " all ", " ALL", "A", " AL ", "ALL "}) {
        for (std::size_t pad = 0; pad < 20; ++pad) {
            lines.push_back("* BOB > " + std::string(pad, 'x') + word);
            lines.push_back("BOB >" + std::string(pad, 'A') + word + " : subject text");
        }
    }
    for (PickMode mode : {PickMode::Personal, PickMode::All, PickMode::Other}) {
        Lists l(lines);
        l.build(mode, user);
        std::vector<int> want;
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (literal(mode, lines[k])) want.push_back(static_cast<int>(k));
        EXPECT_EQ(l.picked(), want) << pickModeName(mode);
    }
}

TEST(PickList, ConferenceModeTakesARangeOfLines) {
    Lists l(kAddressed);
    EXPECT_EQ(l.build(PickMode::Conference, "", 2, 4), 3);
    EXPECT_EQ(l.picked(), (std::vector<int>{2, 3, 4}));
    // The last run's range ends at the message count, past the last line.
    EXPECT_EQ(l.build(PickMode::Conference, "", 6, 8), 2);
}

TEST(PickList, ConferenceRangeFollowsTheRunOffsets) {
    Lists l({"a", "b", "c", "d", "e", "f"}); // offsets 128 ... 768
    l.runOffsets = {128, 384, 768};
    struct Case {
        int run, first, last;
    } cases[] = {{0, 0, 1}, {1, 2, 4}, {2, 5, 6}};
    for (const auto& c : cases) {
        PickRange r = conferenceRange(l.runOffsets, l.messageOffsets, c.run);
        EXPECT_EQ(r.first, c.first) << c.run;
        EXPECT_EQ(r.last, c.last) << c.run;
    }
    // The twit filter removed the run's first message: the next one starts it.
    l.messageOffsets.erase(l.messageOffsets.begin() + 2);
    l.indexLines.remove(2);
    PickRange r = conferenceRange(l.runOffsets, l.messageOffsets, 1);
    EXPECT_EQ(r.first, 2); // "512"
    EXPECT_EQ(r.last, 3);
}

TEST(PickList, RefreshFallsBackToTotalAndClampsThePosition) {
    struct Case {
        PickMode mode;
        int position;
        PickMode mode2;
        int position2;
        int count;
    } cases[] = {
        {PickMode::Unread, 5, PickMode::Unread, 5, 5},
        {PickMode::Unread, 6, PickMode::Unread, 1, 5},
        {PickMode::Conference, 3, PickMode::Conference, 1, 1}, // only index line 0
        {PickMode::Search, 4, PickMode::Total, 4, 8},          // no search results
        {PickMode::Personal, 9, PickMode::Personal, 1, 3},     // as many as Count counts
    };
    for (const auto& c : cases) {
        Lists l(kAddressed);
        IndexCounts counts;
        RefreshResult r =
            refreshPickList(c.mode, c.position, l.sources(), l.targets(), "JOE SMITH", counts);
        EXPECT_EQ(r.mode, c.mode2) << pickModeName(c.mode);
        EXPECT_EQ(r.position, c.position2) << pickModeName(c.mode);
        EXPECT_EQ(counts.pick, c.count) << pickModeName(c.mode);
        EXPECT_EQ(counts.personal, 3);
        EXPECT_EQ(counts.toAll, 3);
    }
}

TEST(PickList, CommandGuardsNameTheirMessages) {
    struct Case {
        PickMode mode;
        IndexCounts counts;
        bool go;
        std::string_view message;
    } cases[] = {
        {PickMode::Total, {0, 0, 0, 0}, false, model::kNoMessagesText},
        {PickMode::Total, {1, 0, 0, 0}, true, {}},
        {PickMode::Personal, {5, 0, 2, 0}, false, kNoPersonalMessagesText},
        {PickMode::Personal, {5, 1, 0, 0}, true, {}},
        {PickMode::All, {5, 1, 0, 0}, false, model::kNoMessagesText},
        {PickMode::Other, {5, 3, 2, 0}, false, model::kNoMessagesText},
        {PickMode::Other, {6, 3, 2, 0}, true, {}},
        {PickMode::Unread, {0, 0, 0, 0}, true, {}}, // checked after building
    };
    for (const auto& c : cases) {
        PickCheck check = checkPickCommand(c.mode, c.counts);
        EXPECT_EQ(check.go, c.go) << pickModeName(c.mode);
        EXPECT_EQ(check.message, c.message) << pickModeName(c.mode);
    }
    EXPECT_EQ(checkBuiltPickList(PickMode::Unread, 0).message, model::kNoMessagesText);
    EXPECT_FALSE(checkBuiltPickList(PickMode::Subject, 0).go);
    EXPECT_TRUE(checkBuiltPickList(PickMode::Subject, 0).message.empty());
    EXPECT_TRUE(checkBuiltPickList(PickMode::Unread, 1).go);
}

TEST(PickList, ModeNamesMenuItemsAndStoredByte) {
    const std::string_view names[] = {"TOTAL", "PERS",   "ALL",  "OTHER", "CONF",
                                      "SRCH",  "UNREAD", "SUBJ", "THREAD"};
    const int items[] = {420, 421, 422, 423, 424, 426, 428, 429, 440};
    for (int m = 0; m < 9; ++m) {
        PickMode mode = pickModeFromByte(static_cast<std::uint8_t>(m));
        EXPECT_EQ(static_cast<int>(mode), m);
        EXPECT_EQ(pickModeName(mode), names[m]);
        EXPECT_EQ(pickModeMenuItem(mode), items[m]);
    }
    EXPECT_EQ(pickModeFromByte(9), PickMode::Total);
    model::ConfigRecord config;
    config.setPacketInfo(model::kUserName, "JOHN DOE   ");
    EXPECT_EQ(matchName(config), "JOHN DOE");
}

// Subject lines "* BOB > TOM : <subject>" with offsets 128, 256, ...
Lines withSubjects(const Lines& subjects) {
    Lines lines;
    for (const auto& s : subjects)
        lines.push_back("* BOB > TOM : " + s);
    return lines;
}

void expectSameAsLiteralSubject(const Lists& given, const std::string& label) {
    Lists l(given.indexLines.items());
    l.messageOffsets = given.messageOffsets;
    StringList pick(true), offsets(true);
    literalSubject(l.indexLines, textList(l.messageOffsets), pick, offsets);
    int count = l.build(PickMode::Subject);
    EXPECT_EQ(l.pickList.items(), pick.items()) << label;
    EXPECT_EQ(texts(l.pickOffsets), offsets.items()) << label;
    EXPECT_EQ(count, pick.count()) << label;
}

TEST(SubjectMode, GroupsAsTheRuleSays) {
    struct Case {
        const char* name;
        Lines subjects;
        std::vector<int> lines;
    } cases[] = {
        // The Hello group holds the reply; the reply starts its own group.
        {"reply chain", {"Hello", "Re: Hello", "Hello", "World"}, {0, 1, 2, 1, 3}},
        // Hello begins the earlier subject: no group, and it holds no earlier subject.
        {"beginning of an earlier subject", {"Hello World", "Hello"}, {0}},
        {"letter case ignored", {"hello", "HELLO there", "HeLLo"}, {0, 1, 2, 1}},
        // "12" begins the taken offset "128": no group of its own.
        {"digits of a taken offset", {"Hi", "12"}, {0}},
        // "25" begins "256", which is not taken: a group.
        {"digits of an offset not taken", {"Hi", "25"}, {0, 1}},
        // "2" begins "256", taken by the first group: "2" starts none.
        {"digits taken by an earlier group", {"Hi", "Hi", "2"}, {0, 1}},
        {"digits beginning an earlier subject", {"1995 news", "1995"}, {0}},
        // An empty subject is in every line, and begins every entry after it.
        {"empty subject first", {"", "Hi", ""}, {0, 1, 2, 1}},
        {"empty subject later", {"Hi", ""}, {0}},
    };
    for (const auto& c : cases) {
        Lists l(withSubjects(c.subjects));
        l.build(PickMode::Subject);
        EXPECT_EQ(l.picked(), c.lines) << c.name;
        expectSameAsLiteralSubject(l, c.name);
    }
}

TEST(SubjectMode, SubjectIsTheTextAfterTheFirstColon) {
    // The first ':' is in the sender's name here, so the "subject" is the rest
    // of the line: it begins no other and only its own line holds it.
    Lists l({"* DR: WHO > ALL : Hi", "* SUE > ALL : Hi", "no colon at all", "* A > B :"});
    l.build(PickMode::Subject);
    EXPECT_EQ(l.picked(), (std::vector<int>{0, 1}));
    expectSameAsLiteralSubject(l, "colons");
}

// Random lines from a small vocabulary, so that subjects often contain or
// begin one another and digits meet the offsets.
Lines randomLines(std::mt19937& rng, int n) {
    const char* names[] = {"A", "AB", "B", "1", "12", "DR: X"};
    const char* subjects[] = {"",      " ",  "1", "12", "128", "2",   "25",     "a", "A b",
                              "Re: a", "ab", "b", "Ba", "256", "x:y", "AB > B", "3", "38"};
    const char* markers[] = {"", "* ", "+ "};
    auto pick = [&rng](const auto& table) { return std::string(table[rng() % std::size(table)]); };
    Lines lines;
    for (int i = 0; i < n; ++i) {
        if (rng() % 20 == 0) {
            lines.push_back(pick(subjects));
            continue;
        }
        lines.push_back(pick(markers) + pick(names) + " > " + pick(names) + " : " + pick(subjects));
    }
    return lines;
}

TEST(SubjectMode, EqualsTheLiteralRuleOnRandomLines) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 400; ++round) {
        Lists l(randomLines(rng, 1 + static_cast<int>(rng() % 40)));
        expectSameAsLiteralSubject(l, "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

// In the progress dialog, the passes are cut into slices of any length;
// the list comes out the same, and Cancel stops it.
TEST(SubjectMode, SteppedInSlicesEqualsTheLiteralRuleAndStopsOnCancel) {
    std::mt19937 rng(20270104);
    for (int round = 0; round < 60; ++round) {
        Lists l(randomLines(rng, 1 + static_cast<int>(rng() % 40)));
        StringList pick(true), offsets(true);
        literalSubject(l.indexLines, textList(l.messageOffsets), pick, offsets);
        SubjectPick task(l.indexLines, l.messageOffsets);
        const int slice = 1 + round % 7;
        std::uint64_t before = 0;
        while (task.stepLines(slice)) {
            ASSERT_GE(task.done(), before);
            before = task.done();
        }
        EXPECT_EQ(task.done(), task.total());
        const int count = assignPickOrder(task.order(), l.sources(), l.targets());
        const std::string label = "round " + std::to_string(round);
        EXPECT_EQ(l.pickList.items(), pick.items()) << label;
        EXPECT_EQ(texts(l.pickOffsets), offsets.items()) << label;
        EXPECT_EQ(count, pick.count()) << label;
    }
    Lists l(randomLines(rng, 50));
    SubjectPick task(l.indexLines, l.messageOffsets);
    ASSERT_TRUE(task.stepLines(10));
    ASSERT_TRUE(task.canCancel());
    task.cancel();
    EXPECT_FALSE(task.step());
    EXPECT_TRUE(task.cancelled());
}

// Index lines and offsets of a generated packet, through the real scan.
Lists scannedPacket(int messages, unsigned seed) {
    test::TempDir dir;
    EXPECT_TRUE(builder::generatedPacket(messages, seed).writeTo(dir.path()));
    Lists l;
    StringList users(true), subjects(true), numbers(true), names(true);
    IndexCounts counts;
    model::ConfigRecord config;
    QuickIndexScan scan({l.indexLines, l.messageOffsets, l.runs, l.runOffsets, users, subjects},
                        counts, {numbers, names}, config);
    if (scan.start(dir.file("MESSAGES.DAT"), model::FolderKind::Inbox)) {
        while (scan.step(1000)) {
        }
        scan.finish();
    }
    return l;
}

TEST(SubjectMode, EqualsTheLiteralRuleOnGeneratedPackets) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Lists l = scannedPacket(400, seed);
        ASSERT_GT(l.indexLines.count(), 300);
        expectSameAsLiteralSubject(l, "seed " + std::to_string(seed));
    }
}

void expectSameAsLiteralSearch(Lists& l, const std::string& label) {
    StringList pick(true), offsets(true);
    literalSearch(l.searchResults, l.indexLines, textList(l.messageOffsets), pick, offsets);
    int count = l.build(PickMode::Search);
    EXPECT_EQ(l.pickList.items(), pick.items()) << label;
    EXPECT_EQ(texts(l.pickOffsets), offsets.items()) << label;
    EXPECT_EQ(count, pick.count()) << label;
}

TEST(SearchMode, TakesOffsetsAsTheRuleSays) {
    const Lines lines{"* A > B : x", "* A > B : x", "* C > D : y", "* A > B : x", "* A > B : xz"};
    struct Case {
        const char* name;
        Lines results;
        Lines offsets;
    } cases[] = {
        // The second search begins two lines after the first find, at line 2,
        // and finds line 3, not line 1; the third wraps round to line 0.
        {"two lines on", {"* A > B : x", "* A > B : x", "* A > B : x"}, {"128", "512", "128"}},
        {"prefix and case", {"* c > d", "* a > b : xZ"}, {"384", "640"}},
        // A result no line begins with keeps the previous result's line.
        {"not found", {"* A > B : x", "nothing", "* C > D : y"}, {"128", "128", "384"}},
        {"none found yet", {"nothing"}, {""}},
    };
    for (const auto& c : cases) {
        Lists l(lines, c.results);
        l.build(PickMode::Search);
        EXPECT_EQ(l.pickList.items(), c.results) << c.name;
        EXPECT_EQ(texts(l.pickOffsets), c.offsets) << c.name;
        expectSameAsLiteralSearch(l, c.name);
    }
}

TEST(SearchMode, EqualsTheLiteralRuleOnRandomResults) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Lines lines = randomLines(rng, 1 + static_cast<int>(rng() % 30));
        Lines results;
        for (int r = static_cast<int>(rng() % 30); r > 0; --r) {
            std::string s = lines[rng() % lines.size()];
            results.push_back(s.substr(0, rng() % 3 == 0 ? rng() % (s.size() + 1) : s.size()));
        }
        Lists l(lines, results);
        expectSameAsLiteralSearch(l, "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

TEST(Capitals, EightAtOnceAsOneAtATime) {
    // Every byte value at every place of the word, beside neighbours that
    // would carry into it if the bytes were not kept apart.
    for (int b = 0; b < 256; ++b)
        for (int place = 0; place < 8; ++place)
            for (unsigned char fill : {0x00, 0x7a, 0xff}) {
                unsigned char bytes[8], want[8];
                for (int i = 0; i < 8; ++i) {
                    bytes[i] = i == place ? static_cast<unsigned char>(b) : fill;
                    want[i] = capitalOf(static_cast<char>(bytes[i]));
                }
                std::uint64_t word, expected;
                std::memcpy(&word, bytes, 8);
                std::memcpy(&expected, want, 8);
                ASSERT_EQ(capitalsOf(word), expected) << "byte " << b << " at " << place;
            }
}

TEST(SearchMode, EqualsTheLiteralRuleOnLongLinesAndTheirBeginningsInAnyCase) {
    // Lines of 0 to 170 characters that share long beginnings, and results
    // that are their beginnings of every length, some in the other case:
    // every length below, at and past the lengths the lookup treats apart.
    std::mt19937 rng(11);
    const std::string stems[] = {"* JOHN DOE > ALL : Re: the meeting",
                                 "* JOHN DOE > ALL : Re: ", "* Jane Roe > John Doe : hello"};
    for (int round = 0; round < 60; ++round) {
        Lines lines;
        for (int i = 1 + static_cast<int>(rng() % 40); i > 0; --i) {
            std::string line = stems[rng() % std::size(stems)];
            for (int pieces = static_cast<int>(rng() % 12); pieces > 0; --pieces)
                line += rng() % 2 ? " and more" : std::string(rng() % 17, 'x');
            lines.push_back(
                line.substr(0, rng() % 4 == 0 ? rng() % (line.size() + 1) : line.size()));
        }
        Lines results;
        for (int r = static_cast<int>(rng() % 40); r > 0; --r) {
            std::string s = lines[rng() % lines.size()];
            s = s.substr(0, rng() % 2 ? rng() % (s.size() + 1) : s.size());
            for (char& c : s)
                if (rng() % 3 == 0)
                    c = static_cast<char>(std::islower(static_cast<unsigned char>(c))
                                              ? std::toupper(c)
                                              : std::tolower(c));
            results.push_back(s);
        }
        Lists l(lines, results);
        expectSameAsLiteralSearch(l, "round " + std::to_string(round));
        if (HasFailure()) return;
    }
}

TEST(SearchMode, EqualsTheLiteralRuleOnAGeneratedPacket) {
    Lists l = scannedPacket(400, 9);
    // Every reply, in index order: many consecutive lines.
    for (const auto& line : l.indexLines.items())
        if (line.find("Re:") != std::string::npos) l.searchResults.append(line);
    ASSERT_GT(l.searchResults.count(), 100);
    expectSameAsLiteralSearch(l, "replies");
}

TEST(AfterLoad, RemovesTheUnreadMarkerFromBothLists) {
    struct Case {
        const char* line;
        const char* after;
    } cases[] = {{"* JOE > ALL : Hi", "JOE > ALL : Hi"},
                 {"+ JOE > ALL : Hi", "+ JOE > ALL : Hi"},
                 {"- JOE > ALL : Hi", "- JOE > ALL : Hi"},
                 {"JOE > ALL : Hi", "JOE > ALL : Hi"},
                 {"*", ""}};
    for (const auto& c : cases) {
        Lists l({"* other", c.line, "* other"});
        l.build(PickMode::Total);
        l.runs.append("Main Board - 0 : 3");
        AfterLoadResult r = afterLoadUpdate(
            {l.pickList, l.pickOffsets, l.indexLines, l.messageOffsets, l.runs, l.runOffsets}, 2,
            "Main Board - 0", 256);
        EXPECT_EQ(l.pickList.items(), (Lines{"* other", c.after, "* other"})) << c.line;
        EXPECT_EQ(l.indexLines.items(), (Lines{"* other", c.after, "* other"})) << c.line;
        EXPECT_EQ(l.pickList.selected(), 1);
        EXPECT_EQ(l.runs.selected(), 0);
        EXPECT_FALSE(r.runAdded);
    }
}

TEST(AfterLoad, FindsTheIndexLineByItsOffsetInAnotherPickList) {
    Lists l({"* A > B : one", "* A > B : two", "* A > B : three"});
    l.build(PickMode::Conference, "", 2, 2); // only line 2
    afterLoadUpdate(
        {l.pickList, l.pickOffsets, l.indexLines, l.messageOffsets, l.runs, l.runOffsets}, 1, "",
        384);
    EXPECT_EQ(l.pickList.items(), Lines{"A > B : three"});
    EXPECT_EQ(l.indexLines.items(), (Lines{"* A > B : one", "* A > B : two", "A > B : three"}));
}

TEST(AfterLoad, AddsAMissingConferenceRun) {
    struct Case {
        const char* name;
        bool added;
        Lines runs;
    } cases[] = {
        {"Main Board - 0", false, {"Main Board - 0 : 3"}},
        {"main board", false, {"Main Board - 0 : 3"}}, // a beginning, letter case ignored
        {"", false, {"Main Board - 0 : 3"}},
        {"Chat - 3", true, {"Main Board - 0 : 3", "Chat - 3 : 1"}},
    };
    for (const auto& c : cases) {
        Lists l({"A > B : x"});
        l.build(PickMode::Total);
        l.runs.append("Main Board - 0 : 3");
        l.runOffsets.push_back(128);
        AfterLoadResult r = afterLoadUpdate(
            {l.pickList, l.pickOffsets, l.indexLines, l.messageOffsets, l.runs, l.runOffsets}, 1,
            c.name, 4096);
        EXPECT_EQ(r.runAdded, c.added) << c.name;
        EXPECT_EQ(l.runs.items(), c.runs) << c.name;
        if (c.added) {
            EXPECT_EQ(texts(l.runOffsets), (Lines{"128", "4096"}));
            EXPECT_EQ(l.runs.selected(), 1);
        }
    }
}

// The run of conference 1 is "Chat - 1 : ...", not the one of 1000 listed
// before it.
TEST(AfterLoad, SelectsTheRunOfThatConferenceOnly) {
    Lists l({"A > B : x"});
    l.build(PickMode::Total);
    for (const char* run :
         {"Chat - 1000 : 4", "Chat - 1 : 2", "A conference with a long name - 5 : 1"})
        l.runs.append(run);
    struct Case {
        const char* name;
        int run;
    } cases[] = {
        {"Chat - 1", 1},
        {"Chat - 1000", 0},
        {"A conference with a long n", 2}, // a display name cut to 26
    };
    for (const auto& c : cases) {
        AfterLoadResult r = afterLoadUpdate(
            {l.pickList, l.pickOffsets, l.indexLines, l.messageOffsets, l.runs, l.runOffsets}, 1,
            c.name, 128);
        EXPECT_FALSE(r.runAdded) << c.name;
        EXPECT_EQ(l.runs.selected(), c.run) << c.name;
    }
}

TEST(PickList, MirrorsSeeEveryChange) {
    Lists l({"* A > B : x", "* C > D : y"});
    std::vector<std::pair<StringList::Change, int>> seen;
    l.pickList.setObserver([&seen](StringList::Change c, int i) { seen.emplace_back(c, i); });
    l.build(PickMode::Total);
    using C = StringList::Change;
    // The whole list at once: the mirror copies it in one go.
    EXPECT_EQ(seen, (std::vector<std::pair<C, int>>{{C::Reset, -1}}));
    EXPECT_EQ(l.pickList.count(), 2);
    seen.clear();
    afterLoadUpdate(
        {l.pickList, l.pickOffsets, l.indexLines, l.messageOffsets, l.runs, l.runOffsets}, 2, "",
        256);
    EXPECT_EQ(seen, (std::vector<std::pair<C, int>>{
                        {C::Selected, 1}, {C::Removed, 1}, {C::Inserted, 1}, {C::Selected, 1}}));
}

TEST(EndsOfTheList, NextMessage) {
    using M = PickMode;
    struct Case {
        M mode;
        int position, count, toAll, run, runs;
        Step step;
        int to; // position, or the run for ChooseRun
        M mode2;
        int sound;
    } cases[] = {
        {M::Total, 2, 5, 0, 0, 1, Step::Move, 3, M::Total, -1},
        {M::Total, 5, 5, 0, 0, 1, Step::Move, 1, M::Total, kEndOfListSound},
        {M::Unread, 5, 5, 0, 0, 1, Step::Move, 1, M::Total, kEndOfListSound},
        {M::Personal, 5, 5, 2, 0, 1, Step::SwitchMode, 1, M::All, -1},
        {M::Personal, 5, 5, 0, 0, 1, Step::SwitchMode, 1, M::Other, -1},
        {M::All, 5, 5, 2, 0, 1, Step::SwitchMode, 1, M::Other, -1},
        {M::Conference, 5, 5, 0, 1, 3, Step::ChooseRun, 2, M::Total, -1},
        {M::Conference, 5, 5, 0, 2, 3, Step::ChooseRun, 0, M::Total, kEndOfListSound},
        {M::Total, 1, 0, 0, 0, 1, Step::Stay, 1, M::Total, -1}, // an empty list
    };
    for (const auto& c : cases) {
        StepDecision d = nextMessage(c.mode, c.position, c.count, c.toAll, c.run, c.runs);
        SCOPED_TRACE(std::string(pickModeName(c.mode)) + " at " + std::to_string(c.position));
        EXPECT_EQ(d.step, c.step);
        EXPECT_EQ(d.step == Step::ChooseRun ? d.run : d.position, c.to);
        if (d.step == Step::SwitchMode) {
            EXPECT_EQ(d.mode, c.mode2);
        }
        EXPECT_EQ(d.sound, c.sound);
    }
}

TEST(EndsOfTheList, PreviousMessage) {
    StepDecision d = previousMessage(PickMode::Total, 3, 0);
    EXPECT_EQ(d.step, Step::Move);
    EXPECT_EQ(d.position, 2);
    EXPECT_EQ(d.sound, -1);
    d = previousMessage(PickMode::Subject, 1, 0);
    EXPECT_EQ(d.step, Step::Stay);
    EXPECT_EQ(d.sound, kEndOfListSound);
    d = previousMessage(PickMode::Conference, 1, 2);
    EXPECT_EQ(d.step, Step::ChooseRun);
    EXPECT_EQ(d.run, 1);
    EXPECT_EQ(d.position, 1);
    EXPECT_EQ(d.sound, kEndOfListSound);
    d = previousMessage(PickMode::Conference, 1, 0); // no run before the first
    EXPECT_EQ(d.step, Step::Stay);
    EXPECT_EQ(d.sound, kEndOfListSound);
}

} // namespace
} // namespace ks::packets
