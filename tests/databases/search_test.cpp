// The field search over index lines, the body test and the body search over
// a folder file.

#include <gtest/gtest.h>

#include <cctype>

#include "databases/search.h"
#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"
#include "packets/quick_index.h"
#include "support/temp_dir.h"

namespace ks::test {
namespace {

using namespace databases;
using Lines = std::vector<std::string>;

core::StringList listOf(const Lines& lines) {
    core::StringList list(false);
    for (const auto& l : lines)
        list.append(l);
    return list;
}

const Lines kIndex = {
    "* smith > ALL : Hello there",
    "SMITH > bob : Re: Hello",
    "ann > smith : Lunch",
    "- joe > ann : smith's dog",
};

Lines fieldHits(const SearchCriteria& c) {
    core::StringList results(false);
    fieldSearch(listOf(kIndex), c, results);
    return results.items();
}

TEST(FieldSearch, EachCriterionLooksOnlyAtItsPartAndCaseCounts) {
    SearchCriteria from;
    from.useFrom = true;
    from.from = "smith";
    // SMITH as sender and smith as addressee or in the subject are no hits.
    EXPECT_EQ(fieldHits(from), (Lines{"* smith > ALL : Hello there"}));

    SearchCriteria to;
    to.useTo = true;
    to.to = "smith";
    EXPECT_EQ(fieldHits(to), (Lines{"ann > smith : Lunch"}));

    SearchCriteria subject;
    subject.useSubject = true;
    subject.subject = "Hello";
    EXPECT_EQ(fieldHits(subject),
              (Lines{"* smith > ALL : Hello there", "SMITH > bob : Re: Hello"}));
    // The marker belongs to the from part.
    SearchCriteria marker;
    marker.useFrom = true;
    marker.from = "- joe";
    EXPECT_EQ(fieldHits(marker), (Lines{"- joe > ann : smith's dog"}));
}

TEST(FieldSearch, AndAndOrCombineTheCheckedCriteria) {
    struct Case {
        const char* what;
        SearchCriteria c;
        Lines hits;
    };
    auto make = [](bool andMode, bool useFrom, bool useSubject) {
        SearchCriteria c;
        c.andMode = andMode;
        c.useFrom = useFrom;
        c.from = "smith";
        c.useSubject = useSubject;
        c.subject = "Lunch";
        return c;
    };
    const Case cases[] = {
        {"or: either",
         make(false, true, true),
         {"* smith > ALL : Hello there", "ann > smith : Lunch"}},
        {"and: both", make(true, true, true), {}},
        {"and, only subject: exactly the subject hits",
         make(true, false, true),
         {"ann > smith : Lunch"}},
        {"and, none checked: every line", make(true, false, false), kIndex},
        {"or, none checked: no line", make(false, false, false), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldHits(c.c), c.hits) << c.what;
}

TEST(FieldSearch, AnEmptyTextNeverOccursAndUncheckedTextsDoNothing) {
    SearchCriteria c;
    c.useFrom = true; // checked but empty
    c.to = "smith";   // a text without its box
    EXPECT_EQ(fieldHits(c), Lines{});
    c.andMode = true; // the empty checked criterion fails every line
    EXPECT_EQ(fieldHits(c), Lines{});
}

TEST(FieldSearch, LinesWithoutSeparatorsSplitSafely) {
    auto parts = splitIndexLine("a : b > c");
    EXPECT_EQ(parts.from, "a : b ");
    EXPECT_EQ(parts.to, "");
    EXPECT_EQ(parts.subject, ": b > c");
    parts = splitIndexLine("plain");
    EXPECT_EQ(parts.from, "plain");
    EXPECT_EQ(parts.to, "");
    EXPECT_EQ(parts.subject, "");
}

TEST(BodyMatcher, TypedUpperAndLowerFormsMatchButNoOtherMix) {
    BodyMatcher m("Smith");
    EXPECT_TRUE(m.matches("a note from smith today"));
    EXPECT_TRUE(m.matches("A NOTE FROM SMITH"));
    EXPECT_TRUE(m.matches("Mr Smith"));
    EXPECT_FALSE(m.matches("sMITH"));
    EXPECT_FALSE(m.matches("Smit h"));
    // The body text ends at a NUL, as the buffer's C string did.
    EXPECT_FALSE(m.matches(std::string_view("before\0 Smith", 13)));
    EXPECT_FALSE(BodyMatcher("").matches("anything"));
}

// The matcher looks at sixteen places at a time; whatever the place of a
// form (across those steps, at the very end, after a NUL), it finds what the
// plain rule finds: the typed, upper or lower form as a substring of the text
// before the first NUL.
TEST(BodyMatcher, FindsWhatThePlainRuleFindsAtEveryPlace) {
    auto plainRule = [](std::string_view body, const std::string& text) {
        body = body.substr(0, body.find('\0'));
        std::string upper = text, lower = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return body.find(text) != body.npos || body.find(upper) != body.npos ||
               body.find(lower) != body.npos;
    };
    // The mixed form fails; the filler is made of the text's characters in
    // swapped case, so nearly every place fits on its first and last.
    auto swapped = [](std::string t) {
        for (char& c : t)
            c = static_cast<char>(std::isupper(static_cast<unsigned char>(c))
                                      ? std::tolower(static_cast<unsigned char>(c))
                                      : std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    for (const std::string text : {"Smith", "x", "Q9", "@ab]", "Zorbly is Here and there"}) {
        const BodyMatcher matcher(text);
        std::string upper = text, lower = text, mixed = swapped(text);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (std::size_t length = 0; length < 60; ++length) {
            std::string filler;
            while (filler.size() < length)
                filler += mixed;
            filler.resize(length);
            for (std::size_t at = 0; at + text.size() <= length; ++at) {
                for (const std::string& form : {text, upper, lower, mixed}) {
                    std::string body = filler;
                    body.replace(at, form.size(), form);
                    ASSERT_EQ(matcher.matches(body), plainRule(body, text))
                        << text << " in \"" << body << '"';
                    body[at / 2] = '\0';
                    ASSERT_EQ(matcher.matches(body), plainRule(body, text))
                        << text << " in \"" << body << "\" cut at " << at / 2;
                }
            }
        }
    }
}

builder::SampleMessage message(const std::string& from, const std::string& body) {
    builder::SampleMessage m;
    m.from = from;
    m.to = "ALL";
    m.subject = "Subject " + from;
    m.status = '-';
    m.bodyLines = {body};
    return m;
}

class BodySearchTest : public ::testing::Test {
  protected:
    TempDir dir;
    core::StringList indexLines{false}, results{false};
    core::OffsetList offsets;
    std::string file;

    // A folder file of the messages; its quick index in the lists.
    void writeFolder(const std::vector<builder::SampleMessage>& messages) {
        std::string bytes = folders::nameRecord("Test DB");
        for (const auto& m : messages) {
            const std::string record = builder::messageRecord(m);
            if (!m.blockCountText) {
                offsets.push_back(bytes.size());
                indexLines.append(packets::indexLine(core::ConstByteSpan(
                    reinterpret_cast<const std::uint8_t*>(record.data()), 128)));
            }
            bytes += record;
        }
        file = dir.file("TEST.DB");
        dir.write("TEST.DB", bytes);
    }
    BodySearch& run(const std::string& text) {
        search_ = std::make_unique<BodySearch>(file, text, indexLines, offsets, results);
        while (search_->stepRecords(3)) {
        }
        return *search_;
    }

    std::unique_ptr<BodySearch> search_;
};

TEST_F(BodySearchTest, FindsEveryCaseFormAndStepsOverDamagedRecordsUncounted) {
    auto damaged = message("BAD", "Smith is here too");
    damaged.blockCountText = "0";
    writeFolder({message("A", "hello smith"), damaged, message("B", "nothing"),
                 message("C", "SMITH!"), message("D", "Smith")});
    auto& search = run("Smith");
    EXPECT_EQ(results.items(),
              (Lines{"A > ALL : Subject A", "C > ALL : Subject C", "D > ALL : Subject D"}));
    EXPECT_EQ(search.firstCount(), 4); // the damaged record is not a message
    EXPECT_EQ(search.secondCount(), 3);
    EXPECT_EQ(search.done(), search.total());
}

TEST_F(BodySearchTest, AResultIsTheLineOfItsOffsetSoAFilteredIndexGivesTheRightLines) {
    writeFolder({message("A", "word"), message("B", "word"), message("C", "word")});
    // The twit filter took the first message out of the index.
    indexLines.remove(0);
    offsets.erase(offsets.begin());
    auto& search = run("word");
    EXPECT_EQ(results.items(), (Lines{"B > ALL : Subject B", "C > ALL : Subject C"}));
    EXPECT_EQ(search.secondCount(), 2);
}

TEST_F(BodySearchTest, TheFolderIsSearchedToItsLastMessage) {
    // The last record lies within the final 256 bytes: it is a message all
    // the same, and the quick index lists it.
    writeFolder({message("A", "word"), message("B", "word"), message("C", "word")});
    auto& search = run("word");
    EXPECT_EQ(search.firstCount(), 3);
    EXPECT_EQ(results.count(), 3);
}

TEST_F(BodySearchTest, AMissingFileFindsNothing) {
    file = dir.file("GONE.DB");
    auto& search = run("word");
    EXPECT_EQ(search.firstCount(), 0);
    EXPECT_TRUE(results.empty());
}

TEST_F(BodySearchTest, TheCountersChangeEveryTenthMessage) {
    std::vector<builder::SampleMessage> messages;
    for (int i = 0; i < 25; ++i)
        messages.push_back(message("U" + std::to_string(i), i % 2 ? "word" : "none"));
    writeFolder(messages);
    BodySearch search(file, "word", indexLines, offsets, results);
    std::vector<long> seen;
    while (search.stepRecords(1))
        seen.push_back(search.firstCount());
    seen.push_back(search.firstCount());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.at(9), 10);
    EXPECT_EQ(seen.at(18), 10);
    EXPECT_EQ(seen.at(19), 20);
    EXPECT_EQ(seen.back(), 25);
    EXPECT_EQ(search.secondCount(), 12);
}

} // namespace
} // namespace ks::test
