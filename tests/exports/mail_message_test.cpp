// The parts of an exported message a mail reader checks: zones, dates,
// addresses, the mboxrd quoting and the header encoding.

#include <gtest/gtest.h>

#include "exports/mail_message.h"
#include "exports/mail_writers.h"
#include "packet_builder/qwk_builder.h"

namespace ks::exports {
namespace {

// Checks the conversions behind an exported message one by one, then whole messages. mailMessageOf
// builds a MailMessage from a QWK record and its context, and mailText renders it as headers, a
// blank line and the body, which is where the tests cut the text. Zone offsets are minutes east of
// UTC: 412C holds hex 12C, 300 minutes west, so -300, and C12C adds the daylight hour, so -240. A
// code that can't be used gives no value, which differs from "0", plain UTC.
TEST(MailMessage, ZoneCodesAreSynchronetsOffsets) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"412C", -300},     {"C12C", -240},         {"C1A4", -360}, {"11E0", 480},
        {"103C", 60},       {"21E0", -480},         {"0", 0},       {"ZZ", std::nullopt},
        {"", std::nullopt}, {"0123", std::nullopt}, // no hemisphere
    };
    for (const auto& [code, offset] : cases)
        EXPECT_EQ(zoneCodeOffset(code), offset) << code;
}

TEST(MailMessage, DatesCarryTheirZoneAndWeekday) {
    // Local time, its offset and the zone code in one string. The code agrees with the offset: hex
    // 1A4 is 420 minutes west, and the daylight hour makes it 360.
    auto d = whenWrittenDate("20261103080500-0600 C1A4");
    ASSERT_TRUE(d);
    EXPECT_EQ(rfc5322Date(*d), "Tue, 03 Nov 2026 08:05:00 -0600");
    EXPECT_EQ(timeOf(*d), 1793714700); // 14:05 UTC
    EXPECT_EQ(asctimeUtc(timeOf(*d)), "Tue Nov  3 14:05:00 2026");
    // asctime pads a day of one digit with a space, hence the two spaces before the 1.
    EXPECT_EQ(asctimeUtc(0), "Thu Jan  1 00:00:00 1970");
    // 2000 is a leap year because it divides by 400, unlike most century years.
    EXPECT_EQ(asctimeUtc(951782400), "Tue Feb 29 00:00:00 2000");
    // Two spaces before the code and lower-case hex digits are accepted as well.
    d = whenWrittenDate("20261114201000+0100  103c");
    ASSERT_TRUE(d);
    EXPECT_EQ(rfc5322Date(*d), "Sat, 14 Nov 2026 20:10:00 +0100");
    EXPECT_FALSE(whenWrittenDate("2026-11-14"));
    // No zone known: -0000, as RFC 5322 writes a local time of no zone.
    EXPECT_EQ(rfc5322Date({1995, 3, 14, 21, 30, 0, std::nullopt}),
              "Tue, 14 Mar 1995 21:30:00 -0000");
}

TEST(MailMessage, AddressesAreTheNamesUnderTheBbsInvalidDomain) {
    EXPECT_EQ(addressOf("Mary Jones", "NODE"), "mary.jones@node.invalid");
    // Accented letters fall back to plain ones, ø and ö both to o, while the hyphen stays.
    EXPECT_EQ(addressOf("Søren Kierkegaard-Holmström", "CORMPT"),
              "soren.kierkegaard-holmstrom@cormpt.invalid");
    // A run of spaces, dots and quotes becomes one dot, and none is left at either end.
    EXPECT_EQ(addressOf("  J. R. \"Bob\" Dobbs ", "NODE"), "j.r.bob.dobbs@node.invalid");
    // An empty name still needs a local part, and the slash is dropped because a domain can't hold
    // it.
    EXPECT_EQ(addressOf("", "A/B"), "unknown@ab.invalid");
}

TEST(MailMessage, MboxrdQuotesEveryFromLineOnceMore) {
    // A line is quoted when "From " follows any number of > signs, none included. "From:" and an
    // indented " From" don't start a message and stay as they are.
    EXPECT_EQ(mboxrdQuoted("From here\n>From there\n>>From x\nFrom:\n From\n"),
              ">From here\n>>From there\n>>>From x\nFrom:\n From\n");
}

TEST(MailMessage, HeaderFieldsOfARecord) {
    builder::SampleMessage s;
    s.status = '-';
    s.number = 42;
    s.date = "11-10-26";
    s.time = "08:12";
    s.from = "PHILIPPA NIGHTINGALE";
    s.to = "ALL";
    s.subject = "Short";
    s.reference = 41;
    s.conference = 12;
    // The leading Subject line overrides the header's "Short". The \x01 line is lifted out of the
    // middle of the text into X-FTN-PID, and the blank last line is dropped.
    s.bodyLines = {"Subject: A subject longer than the header holds",
                   "@MSGID: 2:5020/1 1a2b",
                   "@REPLY: <7001.1f2e3d4c@tidewater.example>",
                   "@TZ: 412C",
                   "Text with \"quotes\" and \x9B cents",
                   "\x01PID: Tosser 1.0",
                   "End",
                   "  "};
    const std::string record = builder::messageRecord(s);
    // The span points into the record, which must outlive it. The first 128 bytes are the header
    // and the rest is the body.
    const auto header =
        core::ConstByteSpan(reinterpret_cast<const std::uint8_t*>(record.data()), 128);
    MessageContext context;
    context.bbsId = "TIDEJCT";
    context.conferenceNames[12] = "Net Chat";
    const MailMessage m = mailMessageOf(header, std::string_view(record).substr(128), 128, context);
    EXPECT_EQ(m.subject, "A subject longer than the header holds");
    EXPECT_EQ(m.body, "Text with \"quotes\" and ¢ cents\nEnd\n");
    EXPECT_TRUE(m.read);
    const std::string text = mailText(m);
    // Cuts at the blank line but keeps one newline, so that the last header can still match with
    // its line end.
    const std::string head = text.substr(0, text.find("\n\n") + 1);
    // The @MSGID isn't in mail form, so it is rebuilt with dots for the colon and the space, under
    // the BBS domain, while X-QWK-MSGID keeps it as written. The @REPLY is already in angle
    // brackets and passes unchanged.
    for (const char* line :
         {"From: \"PHILIPPA NIGHTINGALE\" <philippa.nightingale@tidejct.invalid>\n",
          "To: \"ALL\" <all@tidejct.invalid>\n", "Date: Tue, 10 Nov 2026 08:12:00 -0500\n",
          "Message-ID: <2.5020/1.1a2b@tidejct.invalid>\n",
          "In-Reply-To: <7001.1f2e3d4c@tidewater.example>\n",
          "Content-Type: text/plain; charset=UTF-8\n", "X-QWK-Conference: 12 Net Chat\n",
          "X-QWK-Number: 42\n", "X-QWK-Reference: 41\n", "X-QWK-MSGID: 2:5020/1 1a2b\n",
          "X-QWK-TZ: 412C\n", "X-FTN-PID: Tosser 1.0\n", "Status: RO\n"})
        EXPECT_NE(head.find(line), std::string::npos) << line << "in\n" << head;
}

TEST(MailMessage, NonAsciiHeadersAreEncodedWordsOfAtMost75) {
    MailMessage m;
    m.from = "Søren";
    m.fromAddress = "soren@x.invalid";
    m.subject = std::string(30, 'a') + " — " + std::string(60, 'b') + " 🦅";
    m.body = "x\n";
    const std::string text = mailText(m);
    EXPECT_NE(text.find("From: =?UTF-8?B?U8O4cmVu?= <soren@x.invalid>\n"), std::string::npos);
    const std::size_t subject = text.find("Subject: ");
    // Takes in the folded continuation lines by reading up to Date, which works only while
    // mailText writes Date right after Subject.
    const std::string field = text.substr(subject, text.find("\nDate:") - subject);
    std::size_t start = 0;
    while (start < field.size()) {
        // The last line has no newline, so find returns npos and min brings it back to the field's
        // end; start then passes the size and the loop stops.
        const std::size_t end = std::min(field.size(), field.find('\n', start));
        const std::string line = field.substr(start, end - start);
        EXPECT_LE(line.size(), 78u) << line;
        start = end + 1;
    }
}

TEST(MailMessage, LinesLongerThanMailAllowsGoQuotedPrintable) {
    MailMessage m;
    // Mail allows 998 characters in a line, and this one has over 1200.
    m.body = std::string(1200, 'x') + " =\n";
    const std::string text = mailText(m);
    EXPECT_NE(text.find("Content-Transfer-Encoding: quoted-printable\n"), std::string::npos);
    const std::string body = text.substr(text.find("\n\n") + 2);
    // A quoted-printable line holds at most 76 characters, the last being the = of a soft break,
    // so 76 x in a row would mean that the line wasn't broken.
    EXPECT_EQ(body.find(std::string(76, 'x')), std::string::npos);
    EXPECT_NE(body.find("=3D"), std::string::npos);
}

} // namespace
} // namespace ks::exports
