// The extended header lines Send keeps in the outbox, read back, and the body
// a door gets without them.

#include <gtest/gtest.h>

#include "formats/extended_header.h"

namespace ks::formats {
namespace {

// Puts `end` after each line and then three spaces, so the padding stands after the last line end
// and is no line of its own.
std::string body(const std::vector<std::string>& lines, char end = '\xE3') {
    std::string out;
    for (const auto& line : lines)
        out += line + end;
    return out + "   "; // the padding of the last block
}

const std::string kTo = "Maximiliana Featherstonehaugh-Quibbles";
const std::string kSubject = "Lamp oil prices for the winter, and who orders";

// The same body is read with both line ends, and kTo is 38 characters, longer than the 25 the
// record header holds for a name, so a full match has to come from the extended line.
TEST(ExtendedHeader, TheWholeFieldsAreReadInEitherLineEnd) {
    for (char end : {'\xE3', '\n'}) {
        const auto h = readExtendedHeader(body(
            {extendedHeaderLine(kToTag, kTo), extendedHeaderLine(kSubjectTag, kSubject), "", "Hi"},
            end));
        EXPECT_EQ(h.to, kTo);
        EXPECT_EQ(h.subject, kSubject);
    }
    // An extended line counts only at the top of the body; after a text line such as "Hi" it is
    // plain text and `to` stays nullopt.
    EXPECT_EQ(readExtendedHeader(body({"Hi", extendedHeaderLine(kToTag, kTo)})).to, std::nullopt);
}

TEST(ExtendedHeader, TheBodyToSendLeavesOutTheLinesOnlyTheProgramReads) {
    const std::string to = extendedHeaderLine(kToTag, kTo);
    const std::string subject = extendedHeaderLine(kSubjectTag, kSubject);
    const std::string qwkeTo = "To: " + kTo, qwkeSubject = "Subject: " + kSubject;
    // `withQwke` true leaves the QWKE lines in the body. A removed block takes one blank line with
    // it: to, subject, "", "", "Hi" becomes "", "Hi", because the second blank line belongs to the
    // text.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool withQwke;
        std::vector<std::string> sent;
    } cases[] = {
        {"none", {"", "Hi"}, true, {"", "Hi"}},
        {"extended lines", {to, subject, "", "", "Hi"}, true, {"", "Hi"}},
        {"QWKE lines kept for QWK", {to, "", qwkeTo, "", "Hi"}, true, {qwkeTo, "", "Hi"}},
        {"QWKE lines go for Blue Wave",
         {to, subject, "", qwkeTo, qwkeSubject, "", "Hi"},
         false,
         {"Hi"}},
        // A text of the user's that only looks like one stays.
        {"other To line",
         {subject, "", "To: someone else", "Hi"},
         false,
         {"To: someone else", "Hi"}},
    };
    for (const auto& c : cases) {
        for (char end : {'\xE3', '\n'}) {
            const std::string whole = body(c.lines, end);
            // The expected body is built with the same line end and padding, so bodyToSend must
            // leave the remaining bytes exactly as they were.
            EXPECT_EQ(bodyToSend(whole, c.withQwke), body(c.sent, end)) << c.what;
        }
    }
}

} // namespace
} // namespace ks::formats
