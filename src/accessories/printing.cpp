/*
 * Prints the message on display by way of a text file. printLines composes the text from the
 * message's fields and the lines of the edit box, writePrintFile puts it on disk, and the spooler
 * then reads that file, either for the printer or to make a PDF. Both buttons therefore write the
 * file before they call the spooler. The spooler pointer may be null, and each path checks it
 * before use.
 */
#include "accessories/printing.h"

#include "core/files.h"
#include "core/text.h"
#include "model/application.h"

namespace ks::accessories {

namespace {

using namespace print;
namespace cfg = model::cfg;
using platform::ControlKind;
using platform::Icon;

// Longer text lines are cut here, not wrapped: of a 300-character line the last 50 characters are
// not printed.
constexpr std::size_t kMaxLine = 250;

platform::DialogTemplate buildPrintTemplate() {
    platform::DialogTemplate t{"PRINT", "Print Message", 420, 200};
    t.controls = {
        {kOptionsFrame, ControlKind::Frame, "Options", {10, 10, 200, 118}},
        {kHeader,
         ControlKind::CheckBox,
         "Print Message Header",
         {20, 34, 184, 22},
         platform::kChecked},
        {kBody, ControlKind::CheckBox, "Print Message Body", {20, 64, 184, 22}, platform::kChecked},
        {kDatabase, ControlKind::CheckBox, "Print Entire DataBase", {20, 94, 184, 22}},
        {kPrintFrame, ControlKind::Frame, "Print", {220, 10, 190, 56}},
        {-1, ControlKind::Static, "Copies", {232, 34, 60, 20}},
        {kCopies, ControlKind::Edit, "1", {296, 30, 50, 24}, 0, 3},
        {kReservedFrame, ControlKind::Frame, "Reserved", {220, 72, 190, 56}},
        {kToPdf, ControlKind::Button, "Print to PDF file...", {232, 94, 166, 26}},
        platform::okButton({10, 146, 64, 36}),
        platform::cancelButton({84, 146, 64, 36}),
        platform::helpButton({158, 146, 64, 36}),
    };
    return t;
}

} // namespace

// Built on the first call and shared afterwards, so the reference stays valid for every dialog
// made from it.
const model::DialogResource& printDialog() {
    static const model::DialogResource r{buildPrintTemplate(),
                                         {
                                             "With this dialog you can print the current message.",
                                             "",
                                             "Check header to include the message header.",
                                             "Check body to include the text of the message body.",
                                             "",
                                         },
                                         "printing.html"};
    return r;
}

std::vector<std::string> printLines(model::Session& session, const formats::CurrentMessage& message,
                                    bool header, bool body) {
    std::vector<std::string> lines;
    const auto& fields = message.fields;
    if (header) {
        // Both labels are six characters wide, so the two names below each other line up. Trailing
        // blanks are trimmed first, which leaves exactly ten between the columns: "  TO: JOHN DOE
        // FROM: SYSOP".
        lines.push_back("  TO: " + core::rightTrim(fields.to.text()) +
                        "          FROM: " + core::rightTrim(fields.from.text()));
        lines.push_back("SUBJ: " + core::rightTrim(fields.subject.text()) +
                        "          CONF: " + core::rightTrim(message.conferenceName));
        // A blank line sets the header off from the text.
        lines.emplace_back();
    }
    if (body) {
        // The body comes from the edit box, line by line as the box divides it, not from the
        // message passed in; the box must therefore still hold that same message.
        auto& box = session.editBox();
        for (int i = 0; i < box.lineCount(); ++i)
            lines.push_back(box.lineText(i).substr(0, kMaxLine));
    }
    // Added whatever the options, so the page is ejected at the end; with both boxes unchecked
    // this is the only line.
    lines.emplace_back("\f");
    return lines;
}

PrintDialog::PrintDialog(model::Session& session, packets::CurrentFolder& folder,
                         platform::PrintSpooler* spooler)
    : ResourceDialog(printDialog(), session), session_(session), folder_(folder),
      spooler_(spooler) {
    // OK is handled as a plain click, and printJob ends the dialog itself.
    on(platform::kOkId, Clicked, &PrintDialog::printJob);
    on(kToPdf, Clicked, &PrintDialog::printToPdf);
}

void PrintDialog::onInit(platform::DialogHost& host) {
    host.setChecked(kHeader, true);
    host.setChecked(kBody, true);
    host.setText(kCopies, "1");
}

// The one place that forms the path, so the file written is also the one given to the spooler.
std::string PrintDialog::printFile() const {
    return core::joinPath(session_.startDirectory, kPrintFile);
}

// Reports a failed write itself, so callers just stop on false and show no second message.
bool PrintDialog::writePrintFile(platform::DialogHost& host) {
    auto saved =
        core::writeLines(printFile(), printLines(session_, folder_.message(), host.checked(kHeader),
                                                 host.checked(kBody)));
    if (!saved) session_.message("\r\n" + saved.message(), Icon::Stop);
    return saved.ok();
}

// The copies field and "Print Entire DataBase" are not acted on: one copy of
// the message on display is printed.
void PrintDialog::printJob(platform::DialogHost& host) {
    // The order matters: the file is written even when there is no spooler, and then remains as
    // the only result.
    if (writePrintFile(host) && spooler_) {
        auto& window = session_.window();
        // The main window is out of sight while the spooler works and must be shown again
        // afterwards.
        window.hideWindow();
        spooler_->printFile(printFile(), model::kApplicationTitle);
        window.showWindow();
    }
    // Reached after a failed write too, so OK closes the dialog in every case, unlike the PDF
    // button.
    host.end(platform::kOkId);
}

void PrintDialog::printToPdf(platform::DialogHost& host) {
    // The target is asked for before anything is written, so cancelling leaves an earlier print
    // file as it was.
    auto pdf = session_.ui().saveFile("Print to PDF file",
                                      core::joinPath(session_.startDirectory, "PRINT.PDF"));
    if (!pdf || !writePrintFile(host)) return;
    // A null spooler is reported like a failed conversion. In both cases the dialog stays open, so
    // another file can be chosen.
    if (!spooler_ || !spooler_->printFileToPdf(printFile(), *pdf, model::kApplicationTitle)) {
        session_.message("\r\nCould not write\r\n" + *pdf, Icon::Stop);
        return;
    }
    host.end(platform::kOkId);
}

PrintModule::PrintModule(model::Session& session, packets::CurrentFolder& folder,
                         platform::PrintSpooler* spooler)
    : session_(session), folder_(folder), spooler_(spooler) {
    // A new dialog is made for each run, so no choices carry over from the last one. The lambda
    // captures this, so the module must outlive the binding.
    session_.commands.bind(model::cmd::kPrint, [this] {
        PrintDialog dialog(session_, folder_, spooler_);
        printDialog().run(session_.ui(), dialog);
    });
}

} // namespace ks::accessories
