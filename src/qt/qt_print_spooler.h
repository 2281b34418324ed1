#pragma once
// The printer through Qt Print Support: the pages of a text file in a
// fixed-pitch font, each CP437 byte shown as its PC glyph, on the default
// printer (CUPS) or into a PDF file.

#include "platform/print_spooler.h"

class QPrinter;

namespace ks::qt {

class QtPrintSpooler : public platform::PrintSpooler {
  public:
    void printFile(const std::string& path, const std::string& jobName) override;
    [[nodiscard]] bool printFileToPdf(const std::string& path, const std::string& pdfPath,
                                      const std::string& jobName) override;
};

// The pages of the text painted on the printer; false when the printer
// could not be started or the file read.
[[nodiscard]] bool printTextFile(QPrinter& printer, const std::string& path);

} // namespace ks::qt
