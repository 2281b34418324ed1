/*
 * Drives printing from the dispatched command to the bytes that reach the spooler. Most tests
 * script the Print dialog first, because dispatch runs it to its end before returning. The outcome
 * is then read from PRINT.TXT in the temporary start directory, from the jobs the fake spooler
 * recorded and from the messages the fake Ui collected. Printing to a PDF takes the same route,
 * with the answer of the file dialog queued beforehand.
 */
#include <gtest/gtest.h>

#include "accessories/printing.h"
#include "accessories_fixture.h"
#include "model/config.h"
#include "support/fake_roles.h"

namespace ks::test {
namespace {

using namespace accessories;
namespace cfg = model::cfg;
using platform::Icon;

class PrintingTest : public AccessoriesTest {
  protected:
    StubFolder folder;
    // Declared after folder, which it is built from: members are constructed in declaration order
    // and destroyed in reverse.
    PrintModule module{session, folder, &spooler};

    void SetUp() override {
        // The fields as a message record leaves them: padded with spaces.
        folder.message().fields.to.set("ALL                      ");
        folder.message().fields.from.set("JANE ROE                 ");
        folder.message().fields.subject.set("Meeting tonight          ");
        folder.message().conferenceName = "General Chat   ";
        box.setText("First line\r\n\r\nLast line");
    }
    // Runs Print (104) with the boxes set as given and the button pressed.
    void print(bool header, bool body, int button = platform::kOkId) {
        // Pressing a check box toggles it, so a box is pressed only when its state differs from
        // the one wanted. The returned kCancelId counts only if the button left the dialog open;
        // after OK the result stays kOkId.
        ui.onDialog("PRINT", [=](FakeDialogHost& host, platform::DialogLogic&) {
            if (host.checked(print::kHeader) != header) host.press(print::kHeader);
            if (host.checked(print::kBody) != body) host.press(print::kBody);
            host.press(button);
            return platform::kCancelId;
        });
        ASSERT_TRUE(session.commands.dispatch(model::cmd::kPrint));
    }
};

TEST_F(PrintingTest, OpensWithHeaderAndBodyCheckedAndOneCopy) {
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kPrint));
    auto* host = ui.lastDialog();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->caption(), "Print Message");
    EXPECT_TRUE(host->checked(print::kHeader));
    EXPECT_TRUE(host->checked(print::kBody));
    EXPECT_FALSE(host->checked(print::kDatabase));
    EXPECT_EQ(host->text(print::kCopies), "1");
    EXPECT_TRUE(spooler.jobs.empty()); // cancelled
    EXPECT_FALSE(home.exists("PRINT.TXT"));
}

TEST_F(PrintingTest, OkWritesThePrintFileAndSpoolsItUnderTheApplicationTitle) {
    print(true, true);
    // The short ALL and the longer subject are followed by the same gap, so the padding of a field
    // is dropped before the gap is added. A form feed on a line of its own ends the page.
    const std::string expected = "  TO: ALL          FROM: JANE ROE\r\n"
                                 "SUBJ: Meeting tonight          CONF: General Chat\r\n"
                                 "\r\n"
                                 "First line\r\n"
                                 "\r\n"
                                 "Last line\r\n"
                                 "\f\r\n";
    EXPECT_EQ(home.read("PRINT.TXT"), expected);
    ASSERT_EQ(spooler.jobs.size(), 1u);
    EXPECT_EQ(spooler.jobs[0].path, home.file("PRINT.TXT"));
    EXPECT_EQ(spooler.jobs[0].jobName, "Kestrelon 2.10");
    EXPECT_EQ(spooler.jobs[0].bytes, expected);
    EXPECT_EQ(spooler.jobs[0].pdfPath, "");
    EXPECT_TRUE(window.shown); // hidden for the hand-over, shown again
    EXPECT_EQ(ui.lastDialog()->result(), platform::kOkId);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PrintingTest, TheBoxesChooseTheParts) {
    struct Case {
        bool header, body;
        std::string file;
    };
    // PRINT.TXT is replaced by each print, so it is compared whole, while the spooler's jobs pile
    // up and the newest is at the back. With both boxes off the form feed line still goes out.
    for (const Case& c : {
             Case{false, false, "\f\r\n"},
             Case{false, true, "First line\r\n\r\nLast line\r\n\f\r\n"},
             Case{true, false,
                  "  TO: ALL          FROM: JANE ROE\r\nSUBJ: Meeting tonight          CONF: "
                  "General Chat\r\n\r\n\f\r\n"},
         }) {
        print(c.header, c.body);
        EXPECT_EQ(home.read("PRINT.TXT"), c.file) << c.header << c.body;
        EXPECT_EQ(spooler.jobs.back().bytes, c.file);
    }
}

TEST_F(PrintingTest, ALongLineIsCutTo250AndCopiesAreNotActedOn) {
    // The 50 characters past column 250 are dropped, not wrapped: the next line of the file is
    // already "b".
    box.setText(std::string(300, 'a') + "\r\nb");
    ui.onDialog("PRINT", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.type(print::kCopies, "3");
        // The header box starts checked, so one press turns it off and leaves just the body to
        // compare.
        host.press(print::kHeader);
        host.press(platform::kOkId);
        return platform::kCancelId;
    });
    ASSERT_TRUE(session.commands.dispatch(model::cmd::kPrint));
    EXPECT_EQ(home.read("PRINT.TXT"), std::string(250, 'a') + "\r\nb\r\n\f\r\n");
    EXPECT_EQ(spooler.jobs.size(), 1u);
}

TEST_F(PrintingTest, APrintFileThatCannotBeWrittenIsReportedAndNotSpooled) {
    // Armed before the dialog runs, so that the first save it hits is the one of PRINT.TXT.
    core::failNthSaveWrite(1);
    print(true, true);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
    EXPECT_NE(ui.messages()[0].text.find("PRINT.TXT"), std::string::npos);
    EXPECT_TRUE(spooler.jobs.empty());
}

TEST_F(PrintingTest, PrintToPdfAsksForTheFileAndPrintsThePagesThere) {
    // Queued before print(), since the file dialog opens while the button press is being handled.
    ui.setNextSaveFile(home.file("out.pdf"));
    print(false, true, print::kToPdf);
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    EXPECT_EQ(ui.fileDialogs()[0].prompt, home.file("PRINT.PDF"));
    ASSERT_EQ(spooler.jobs.size(), 1u);
    EXPECT_EQ(spooler.jobs[0].pdfPath, home.file("out.pdf"));
    EXPECT_EQ(spooler.jobs[0].bytes, "First line\r\n\r\nLast line\r\n\f\r\n");
    EXPECT_EQ(ui.lastDialog()->result(), platform::kOkId);
}

TEST_F(PrintingTest, PrintToPdfCancelledOrFailedKeepsTheDialogOpen) {
    print(true, true, print::kToPdf); // the file dialog cancelled
    EXPECT_TRUE(spooler.jobs.empty());
    // This is the script's own return value: the PDF button did not end the dialog, so no result
    // had been set.
    EXPECT_EQ(ui.lastDialog()->result(), platform::kCancelId);

    spooler.pdfFails = true;
    ui.setNextSaveFile("/no/such/dir/out.pdf");
    print(true, true, print::kToPdf);
    EXPECT_EQ(ui.lastMessage()->text, "\r\nCould not write\r\n/no/such/dir/out.pdf");
    EXPECT_EQ(ui.lastDialog()->result(), platform::kCancelId);
}

TEST_F(PrintingTest, WithoutAPrinterNothingIsReported) {
    PrintModule noPrinter{session, folder, nullptr};
    print(true, true);
    EXPECT_TRUE(home.exists("PRINT.TXT"));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PrintingTest, HelpShowsItsFiveLines) {
    // Runs the dialog's logic on a host of its own, without the command. init() has to come before
    // the first press, as it sets the dialog up.
    PrintDialog logic{session, folder, &spooler};
    FakeDialogHost host(printDialog().dialog, logic);
    host.init();
    host.press(print::kHelp);
    EXPECT_EQ(helpLinesShown(), (std::vector<std::string>{
                                    "With this dialog you can print the current message.", "",
                                    "Check header to include the message header.",
                                    "Check body to include the text of the message body.", ""}));
}

} // namespace
} // namespace ks::test
