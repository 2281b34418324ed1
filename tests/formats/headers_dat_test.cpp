// HEADERS.DAT: sections by header offset in hex, read as doors write them and
// written as reply packets carry them.

#include <gtest/gtest.h>

#include "formats/headers_dat.h"
#include "support/temp_dir.h"

namespace ks::formats {
namespace {

TEST(HeadersDat, SectionsAreReadByTheirHexOffset) {
    const std::string text =
        "[80]\r\nMessage-ID: <4.1@testbbs>\r\nSubject: This is a very long subject!!!\r\n"
        "To: All\r\nFrom: Felonius\r\nWhenWritten: 20260701024415+0000    1000\r\n"
        "[1A0]\nsubject:  Lower-case keys and LF line ends  \nFROM: Someone With A Long Name "
        "Indeed\n"
        "[zz]\nSubject: a section that names no offset\n"
        "[ 300 ]\nSubject: Caf\xC3\xA9 \xC2\xBD\n"
        "To: before any section is ignored too\n";
    const LongHeaders headers = parseHeadersDat(text);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers.at(0x80), (LongHeader{"This is a very long subject!!!", "All", "Felonius"}));
    EXPECT_EQ(headers.at(0x1A0), (LongHeader{"Lower-case keys and LF line ends", "",
                                             "Someone With A Long Name Indeed"}));
    // A UTF-8 value in CP437; the stray To line lands in the last section.
    EXPECT_EQ(headers.at(0x300).subject, "Caf\x82 \xAB");
}

TEST(HeadersDat, SenderNamesTheAuthorAndThreadKeysAreKept) {
    // ENiGMA: Sender, Utf8 true or false; ViSiON/3: From, no Utf8 line.
    const std::string text =
        "[80]\r\nUtf8: true\r\nMessage-ID: <1202.1b@cormorant.example>\r\n"
        "WhenWritten: 20261103194200-0600 C1A4\r\n"
        "Sender: Bartholomew Fairweather-Lindqvist\r\nFrom: Bart\r\n"
        "In-Reply-To: <1201.ea@cormorant.example>\r\n"
        "[200]\nFrom: Rosalind\nSender: S\xC3\xB8ren Kierkegaard-Holmstr\xC3\xB6m\n"
        "[300]\nFrom: Rosalind Achebe-Farrow\nMessage-ID: <503.2@lantern9>\n";
    ThreadKeysByOffset threads;
    const LongHeaders headers = parseHeadersDat(text, &threads);
    EXPECT_EQ(headers.at(0x80).from, "Bartholomew Fairweather-Lindqvist");
    EXPECT_EQ(headers.at(0x200).from, "Soren Kierkegaard-Holmstr\x94m"); // before or after From
    EXPECT_EQ(headers.at(0x300).from, "Rosalind Achebe-Farrow");
    EXPECT_EQ(threads.at(0x80),
              (ThreadKeys{"<1202.1b@cormorant.example>", "<1201.ea@cormorant.example>",
                          "20261103194200-0600 C1A4"}));
    EXPECT_EQ(threads.at(0x300).messageId, "<503.2@lantern9>");
    EXPECT_FALSE(threads.contains(0x200));
    EXPECT_EQ(parseHeadersDat(text), headers); // the same without the thread keys
}

TEST(HeadersDat, ASectionIsWrittenAsTheDoorsWriteTheirs) {
    ReplySection s;
    s.subject = std::string(60, 's');
    s.to = "A very long addressee name here";
    s.from = "Caf\xC3\xA9 Z\xC3\xBCrich";
    s.whenWritten = "20240305140700+0100 103C";
    EXPECT_EQ(headersSection(0x1180, s), "[1180]\r\n"
                                         "Utf8: false\r\n"
                                         "Subject: " +
                                             s.subject +
                                             "\r\n"
                                             "To: A very long addressee name here\r\n"
                                             "Sender: Caf\xC3\xA9 Z\xC3\xBCrich\r\n"
                                             "From: Caf\xC3\xA9 Z\xC3\xBCrich\r\n"
                                             "WhenWritten: 20240305140700+0100 103C\r\n"
                                             "\r\n");
    // Read back by our own reader too, the UTF-8 name in CP437.
    EXPECT_EQ(parseHeadersDat(headersSection(0x1180, s)),
              (LongHeaders{{0x1180, {s.subject, s.to, "Caf\x82 Z\x81rich"}}}));
    s.utf8 = true;
    s.messageId = "<7.1@node>";
    const std::string utf8 = headersSection(0x80, s);
    EXPECT_EQ(utf8.substr(0, 18), "[80]\r\nUtf8: true\r\n");
    EXPECT_NE(utf8.find("\r\nMessage-ID: <7.1@node>\r\n\r\n"), std::string::npos);
    EXPECT_EQ(headersSectionName(128), "[80]");
}

TEST(HeadersDat, WhenWrittenHasTheOffsetAndZoneCodeOfTheDoors) {
    // ViSiON/3 wrote "20261114201000+0100  103c", ENiGMA "...-0600 C1A4"
    // (its code for US Mountain daylight time, which Synchronet reads as -6 too).
    EXPECT_EQ(whenWrittenValue(2026, 11, 14, 20, 10, 0, 60), "20261114201000+0100 103C");
    EXPECT_EQ(whenWrittenValue(2026, 11, 3, 8, 5, 0, -360), "20261103080500-0600 2168");
    EXPECT_EQ(whenWrittenValue(2024, 1, 2, 3, 4, 5, 0), "20240102030405+0000 0000");
    EXPECT_EQ(whenWrittenValue(2024, 1, 2, 3, 4, 5, 330), "20240102030405+0530 114A");
}

TEST(HeadersDat, IsFoundInWorkWhateverItsLetterCase) {
    test::TempDir work;
    EXPECT_TRUE(readHeadersDat(work.path()).empty());
    work.write("headers.dat", "[80]\r\nSubject: Found\r\n");
    EXPECT_EQ(readHeadersDat(work.path()).at(128).subject, "Found");
}

} // namespace
} // namespace ks::formats
