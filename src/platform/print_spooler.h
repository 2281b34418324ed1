#pragma once
// The printer: a text file (CP437 bytes, CR LF lines) printed as a plain text
// job in a fixed-pitch font, and the page layout every printer of the
// program shares.

#include <string>
#include <string_view>
#include <vector>

namespace ks::platform {

inline constexpr int kLinesPerPage = 60;

// The lines of each page of a text file: a page holds at most kLinesPerPage
// lines, and a form feed ends the page it is on (a page ended by a form feed
// is printed even when it is empty; the page after the last line is not).
// Text after a form feed on the same line starts the next page.
std::vector<std::vector<std::string>> layOutPages(std::string_view text,
                                                  int linesPerPage = kLinesPerPage);

class PrintSpooler {
  public:
    virtual ~PrintSpooler() = default;

    // Sends the text file to the default printer as a job of that name. With
    // no printer, or a file that cannot be read, nothing happens; the outcome
    // is not reported.
    virtual void printFile(const std::string& path, const std::string& jobName) = 0;
    // The same pages written into a PDF file; false when it cannot be written.
    [[nodiscard]] virtual bool printFileToPdf(const std::string& path, const std::string& pdfPath,
                                              const std::string& jobName) = 0;
};

} // namespace ks::platform
