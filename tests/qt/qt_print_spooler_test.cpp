/*
 * Prints small text files to PDF and reads the result back with pdftotext, so the tests compare
 * pages and lines of text, not PDF bytes. The fixture gives each test its own directory and
 * spooler, and skips the test where pdftotext cannot be found. The failure test needs no reading
 * back: it looks at the returned value and at what is left of an existing target file.
 */
#include "qt/qt_print_spooler.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "core/files.h"
#include "support/temp_dir.h"

namespace ks::qt {
namespace {

using Pages = std::vector<std::vector<std::string>>;

// The text of a PDF as pdftotext reads it back: its pages (split at the form
// feeds it writes after each) and their lines, trailing spaces dropped.
Pages pdfText(const std::string& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(pdf), "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    const std::string out = p.readAllStandardOutput().toStdString();
    Pages pages;
    std::size_t start = 0;
    // A page counts only once its form feed is found, and text after the last one is dropped:
    // "a\n\fb\n\f" gives the pages {"a"} and {"b"}, with no empty third page.
    for (std::size_t ff; (ff = out.find('\f', start)) != std::string::npos; start = ff + 1) {
        auto& lines = pages.emplace_back();
        std::string page = out.substr(start, ff - start);
        for (std::size_t at = 0, nl; at < page.size(); at = nl + 1) {
            nl = page.find('\n', at);
            // A last line without a newline ends at the page's end; the next start is then past
            // the size and stops the loop.
            if (nl == std::string::npos) nl = page.size();
            std::string line = page.substr(at, nl - at);
            // For a line of spaces only, find_last_not_of gives npos, and adding 1 wraps to 0, so
            // the whole line is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        // Empty lines at the foot of a page are not compared; those between lines of text stay in
        // the result.
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
    }
    return pages;
}

class QtPrintSpoolerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils, scripts/install-deps.sh) is not installed";
    }
    test::TempDir dir;
    QtPrintSpooler spooler;
};

TEST_F(QtPrintSpoolerTest, TheMessageReadsBackLineForLine) {
    // The byte C4 is the PC's horizontal line and must come back as U+2500. The closing form feed
    // must not add an empty page.
    const std::string file = "  TO: ALL          FROM: JANE ROE\r\n"
                             "SUBJ: Meeting tonight          CONF: General Chat\r\n"
                             "\r\n"
                             "Hello all,\r\n"
                             "  see you at eight.\r\n"
                             "\xC4\xC4\xC4 Jane \xC4\xC4\xC4\r\n"
                             "\f\r\n";
    dir.write("PRINT.TXT", file);
    ASSERT_TRUE(
        spooler.printFileToPdf(dir.file("PRINT.TXT"), dir.file("out.pdf"), "Kestrelon 2.10"));
    EXPECT_EQ(pdfText(dir.file("out.pdf")),
              (Pages{{"  TO: ALL          FROM: JANE ROE",
                      "SUBJ: Meeting tonight          CONF: General Chat", "", "Hello all,",
                      "  see you at eight.", "\u2500\u2500\u2500 Jane \u2500\u2500\u2500"}}));
}

TEST_F(QtPrintSpoolerTest, SixtyLinesAPageAndAFormFeedEndsOne) {
    std::string file;
    Pages expected(3);
    for (int i = 1; i <= 70; ++i) {
        file += "line " + std::to_string(i) + "\r\n";
        expected[i <= 60 ? 0 : 1].push_back("line " + std::to_string(i));
    }
    file += "\f\r\nafter the feed\r\n\f\r\n";
    expected[2].push_back("after the feed");
    dir.write("PRINT.TXT", file);
    ASSERT_TRUE(
        spooler.printFileToPdf(dir.file("PRINT.TXT"), dir.file("out.pdf"), "Kestrelon 2.10"));
    EXPECT_EQ(pdfText(dir.file("out.pdf")), expected);
}

TEST_F(QtPrintSpoolerTest, ALineOf250CharactersIsPrintedWhole) {
    std::string line;
    for (int i = 0; i < 25; ++i)
        line += "0123456789";
    dir.write("PRINT.TXT", line + "\r\nend\r\n\f\r\n");
    ASSERT_TRUE(
        spooler.printFileToPdf(dir.file("PRINT.TXT"), dir.file("out.pdf"), "Kestrelon 2.10"));
    // All 250 characters must come back as a single entry: a wrapped line would give more entries,
    // a cut one a shorter string.
    EXPECT_EQ(pdfText(dir.file("out.pdf")), (Pages{{line, "end"}}));
}

TEST_F(QtPrintSpoolerTest, APdfThatCannotBeWrittenIsFalseAndLeavesTheOldFile) {
    dir.write("PRINT.TXT", "text\r\n\f\r\n");
    EXPECT_FALSE(spooler.printFileToPdf(dir.file("PRINT.TXT"), dir.file("no/such/dir/out.pdf"),
                                        "Kestrelon 2.10"));
    EXPECT_FALSE(
        spooler.printFileToPdf(dir.file("MISSING.TXT"), dir.file("out.pdf"), "Kestrelon 2.10"));
    dir.write("old.pdf", "old");
    // Set only once old.pdf is in place, so that the failure meets the print's own save and the
    // old contents can be compared afterwards.
    core::failNthSaveWrite(1);
    EXPECT_FALSE(
        spooler.printFileToPdf(dir.file("PRINT.TXT"), dir.file("old.pdf"), "Kestrelon 2.10"));
    EXPECT_EQ(dir.read("old.pdf"), "old");
}

} // namespace
} // namespace ks::qt
