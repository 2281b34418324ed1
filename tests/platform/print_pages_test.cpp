/*
 * Checks how platform::layOutPages turns printer text into pages of lines, broken at form feeds
 * and after sixty lines. One test walks a table of short texts; the other builds long ones with
 * numberedLines() and compares them with the same ranges from numbered().
 */
#include <gtest/gtest.h>

#include "platform/print_spooler.h"

namespace ks::test {
namespace {

using Pages = std::vector<std::vector<std::string>>;

// Ends each line with CR LF, the last one too; numbered() gives the bare lines for the same range.
std::string numberedLines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}
std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// The line end after a form feed goes with it: "\f\r\n" is one empty page, with no blank line on a
// next page, while empty text gives no page.
TEST(PrintPagesTest, AFormFeedEndsThePageItIsOn) {
    struct Case {
        const char* name;
        std::string text;
        Pages pages;
    };
    const Case cases[] = {
        {"only the form feed: one empty page", "\f\r\n", {{}}},
        {"a message and its form feed", "a\r\n\r\nb\r\n\f\r\n", {{"a", "", "b"}}},
        {"no form feed: the lines still print", "a\r\nb", {{"a", "b"}}},
        {"text before and after a form feed", "a\fb\r\n", {{"a"}, {"b"}}},
        {"two form feeds: an empty page between", "a\r\n\f\r\n\f\r\nb\r\n", {{"a"}, {}, {"b"}}},
        {"bare line feeds", "a\nb\n\f\n", {{"a", "b"}}},
        {"nothing at all", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::layOutPages(c.text), c.pages) << c.name;
}

TEST(PrintPagesTest, SixtyLinesMakeAPage) {
    EXPECT_EQ(platform::layOutPages(numberedLines(1, 60) + "\f\r\n"), (Pages{numbered(1, 60)}));
    EXPECT_EQ(platform::layOutPages(numberedLines(1, 61) + "\f\r\n"),
              (Pages{numbered(1, 60), numbered(61, 61)}));
    // 130 lines break after 60 and 120, which leaves 10 for the last page.
    EXPECT_EQ(platform::layOutPages(numberedLines(1, 130) + "\f\r\n"),
              (Pages{numbered(1, 60), numbered(61, 120), numbered(121, 130)}));
}

} // namespace
} // namespace ks::test
