#pragma once
// Print (File|Print..., F4): the "Print Message" dialog (resource PRINT)
// writes the message on display to PRINT.TXT in the start directory and
// hands that file to the printer, or beyond that writes it into a PDF file.

#include <string>
#include <vector>

#include "model/dialog_resource.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/current_folder.h"
#include "platform/print_spooler.h"

namespace ks::accessories {

namespace print {
constexpr int kHeader = 120, kBody = 121, kDatabase = 122, kCopies = 130, kOptionsFrame = 101,
              kPrintFrame = 105, kFileFrame = 107, kToPdf = 108, kHelp = 205;
inline constexpr const char* kPrintFile = "PRINT.TXT";
} // namespace print

const model::DialogResource& printDialog();

// The lines of PRINT.TXT: the header lines, the text box lines and the form
// feed line.
std::vector<std::string> printLines(model::Session& session, const formats::CurrentMessage& message,
                                    bool header, bool body);

class PrintDialog : public model::ResourceDialog {
  public:
    PrintDialog(model::Session& session, packets::ShownMessage& folder,
                platform::PrintSpooler* spooler);

    void onInit(platform::DialogHost& host) override;

  private:
    // PRINT.TXT written from the boxes checked; false (and reported) when it
    // cannot be.
    [[nodiscard]] bool writePrintFile(platform::DialogHost& host);
    void printJob(platform::DialogHost& host);
    void printToPdf(platform::DialogHost& host);
    std::string printFile() const;

    model::Session& session_;
    packets::ShownMessage& folder_;
    platform::PrintSpooler* spooler_;
};

class PrintModule final : public model::Module {
  public:
    PrintModule(model::Session& session, packets::ShownMessage& folder,
                platform::PrintSpooler* spooler);

  private:
    model::Session& session_;
    packets::ShownMessage& folder_;
    platform::PrintSpooler* spooler_;
};

} // namespace ks::accessories
