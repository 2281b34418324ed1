// The help window on the guide as it ships (BUILD/help): it opens at the
// page asked for with that page's title and text, its contents pane follows,
// Back and Forward retrace the pages, the find bar finds and wraps, and a
// missing guide gives its message and no window.

#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include "model/help.h"
#include "qt/help_window.h"
#include "qt/qt_help_viewer.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using qt::HelpWindow;
using qt::QtHelpViewer;

// KS_BUILD_DIR comes from the build as a string, so the tests find the guide from any current
// directory.
const std::string kGuide = std::string(KS_BUILD_DIR) + "/help";

// Takes the name off the file URL of the page, so the tests can compare pages without knowing the
// directory.
QString shownPage(const HelpWindow& window) {
    return QFileInfo(window.browser()->source().toLocalFile()).fileName();
}

class HelpViewerTest : public ::testing::Test {
  protected:
    // Declared before the viewer, which is built with it and reports through it; a test reads the
    // messages here.
    test::FakeUi ui;
    QtHelpViewer viewer{ui, kGuide};

    // The window belongs to the viewer and is used again by later calls, so a reference kept by a
    // test stays good after the next open(). A null window fails the expectation but doesn't stop
    // the test before it is dereferenced.
    HelpWindow& open(const std::string& page) {
        EXPECT_TRUE(viewer.showPage(model::kHelpFile, page));
        EXPECT_NE(viewer.window(), nullptr);
        return *viewer.window();
    }
};

// An empty page name stands for the contents page. That one has two names: its title is Kestrelon
// Help, while its entry in the pane reads Contents. For the other pages the title and the entry
// are the same.
TEST_F(HelpViewerTest, OpensAtTheNamedPageWithItsTitleAndText) {
    const struct {
        std::string page;
        QString title, text;
    } cases[] = {
        {"router.html", "Mail Router", "Route Personal Mail"},
        {"packet-manager.html", "Inbox/Qwk Manager", "Newest, Recent, Oldest"},
        {"setup-system.html", "Setup System", "Message List X"},
        {"", "Kestrelon Help", "Getting started"}, // the contents
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        HelpWindow& window = open(c.page);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(shownPage(window),
                  c.page.empty() ? "index.html" : QString::fromStdString(c.page));
        EXPECT_EQ(window.browser()->documentTitle(), c.title);
        EXPECT_TRUE(window.windowTitle().contains(c.title));
        EXPECT_TRUE(window.browser()->toPlainText().contains(c.text));
        // The contents pane marks where the reader is.
        ASSERT_NE(window.contents()->currentItem(), nullptr);
        EXPECT_EQ(window.contents()->currentItem()->text(0),
                  c.page.empty() ? QString("Contents") : c.title);
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(HelpViewerTest, ThePicturesOfAPageAreLoaded) {
    HelpWindow& window = open("main-window.html");
    // Asks by the relative name, as the page does, so the browser has to resolve it against the
    // page's own place. An invalid value means the picture wasn't found.
    const QVariant picture = window.browser()->document()->resource(
        QTextDocument::ImageResource, QUrl("screenshots/atx-colours.png"));
    EXPECT_TRUE(picture.isValid());
}

TEST_F(HelpViewerTest, TheContentsListTheGuidesPagesUnderItsSections) {
    HelpWindow& window = open("");
    QTreeWidget* contents = window.contents();
    QStringList top;
    for (int i = 0; i < contents->topLevelItemCount(); ++i)
        top << contents->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"Contents", "Getting started", "The main window",
                                "Keys and buttons", "Files and directories", "Menus", "Dialogs"}));
    // Entry 5 is Menus and entry 6 Dialogs in the list just compared.
    QTreeWidgetItem* menus = contents->topLevelItem(5);
    // Must hold before child(8) is used, since child() gives null past the end.
    ASSERT_EQ(menus->childCount(), 9);
    EXPECT_EQ(menus->child(0)->text(0), "File menu");
    EXPECT_EQ(menus->child(8)->text(0), "Help menu");
    QTreeWidgetItem* dialogs = contents->topLevelItem(6);
    EXPECT_GT(dialogs->childCount(), 20);
    // A click on an entry shows its page.
    emit contents->itemClicked(dialogs->child(0), 0);
    EXPECT_EQ(shownPage(window), "packet-manager.html");
}

TEST_F(HelpViewerTest, BackAndForwardRetraceThePagesShown) {
    HelpWindow& window = open("router.html");
    // The first page has nothing before it.
    EXPECT_FALSE(window.backAction()->isEnabled());
    ASSERT_TRUE(window.openPage("pack.html"));
    ASSERT_TRUE(window.openPage("twits.html"));
    // Showing the page already shown adds no step, so two steps back from here reach router.html;
    // with an extra entry they would end at pack.html.
    ASSERT_TRUE(window.openPage("twits.html")); // a second click on the same entry
    EXPECT_TRUE(window.backAction()->isEnabled());
    EXPECT_FALSE(window.forwardAction()->isEnabled());
    window.backAction()->trigger();
    window.backAction()->trigger();
    EXPECT_EQ(shownPage(window), "router.html");
    // The pane follows the history as well as clicks.
    EXPECT_EQ(window.contents()->currentItem()->text(0), "Mail Router");
    window.forwardAction()->trigger();
    EXPECT_EQ(shownPage(window), "pack.html");
    // twits.html is still ahead, as going back doesn't drop it.
    EXPECT_TRUE(window.forwardAction()->isEnabled());
}

TEST_F(HelpViewerTest, FindMarksEveryMatchAndWrapsAtTheEndOfThePage) {
    HelpWindow& window = open("pack.html");
    QTextBrowser* page = window.browser();
    const QString text = page->toPlainText();
    // Letter case aside, as a reader searches.
    const int matches = text.count("delete", Qt::CaseInsensitive);
    // With three or more matches the first, the last and one in between are different places, so
    // the steps below can be told apart.
    ASSERT_GE(matches, 3);

    window.findField()->setText("Delete");
    // setText() doesn't send textEdited, which Qt keeps for typing, so it is emitted here as if
    // the reader had typed the word. That alone starts the search.
    emit window.findField()->textEdited("Delete");
    EXPECT_EQ(page->textCursor().selectedText().toLower(), "delete");
    const int first = page->textCursor().selectionStart();
    // -1 starts at the end of the text and searches backward.
    const int last = text.lastIndexOf("delete", -1, Qt::CaseInsensitive);
    EXPECT_EQ(first, text.indexOf("delete", 0, Qt::CaseInsensitive));
    // Every match is marked at once, while the cursor selects just the current one.
    EXPECT_EQ(page->extraSelections().size(), matches);
    // Next through every match comes back round to the first.
    for (int i = 1; i < matches; ++i)
        EXPECT_TRUE(window.find("Delete"));
    // The search started on the first match, so matches - 1 steps end on the last: with 3 matches,
    // two steps.
    EXPECT_EQ(page->textCursor().selectionStart(), last);
    EXPECT_TRUE(window.find("Delete"));
    EXPECT_EQ(page->textCursor().selectionStart(), first);
    // Backward from the first wraps to the last.
    EXPECT_TRUE(window.find("Delete", true));
    EXPECT_EQ(page->textCursor().selectionStart(), last);
    // Wrapping round is no failure and leaves the status empty.
    EXPECT_TRUE(window.findStatus()->text().isEmpty());

    // A search that fails also takes away the marks of the one before.
    EXPECT_FALSE(window.find("zebra crossing"));
    EXPECT_EQ(window.findStatus()->text().trimmed(), "Not found");
    EXPECT_TRUE(page->extraSelections().isEmpty());
    // Another page starts with no marks.
    window.find("Delete");
    window.openPage("router.html");
    EXPECT_TRUE(page->extraSelections().isEmpty());
}

TEST_F(HelpViewerTest, EscapeClosesTheGuideAndItOpensAgainWhereAsked) {
    HelpWindow& window = open("router.html");
    // Qt gives window shortcuts to the active window, and no user is here to activate it, so the
    // test does it before the key.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(window.browser(), Qt::Key_Escape);
    // The window is hidden and not destroyed: the same reference is visible again after the next
    // open().
    EXPECT_FALSE(window.isVisible());
    open("pack.html");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(shownPage(window), "pack.html");
}

// showPage() still succeeds for an unknown page, as open() expects, and falls back to the
// contents. openPage() refuses a path that leads out of the guide's directory, even one that comes
// back to a real page.
TEST_F(HelpViewerTest, APageTheGuideLacksOpensTheContents) {
    HelpWindow& window = open("no-such-dialog.html");
    EXPECT_EQ(shownPage(window), "index.html");
    EXPECT_FALSE(window.openPage("../help/router.html")); // only the guide's own files
}

TEST_F(HelpViewerTest, AboveAModalDialogTheGuideIsModalTooSoItCanBeUsed) {
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // The rest makes sense only if the dialog really blocks other windows, so the test stops here
    // otherwise.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    HelpWindow& window = open("router.html");
    // An application-modal dialog keeps input from other windows, so the guide has to become modal
    // itself to be usable above it.
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &window);
    window.close();
    dialog.close();
    // Opened from the main window it stays beside it.
    open("pack.html");
    // The modality is chosen anew at each opening; left over from the dialog, it would block the
    // main window.
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
    window.close();
}

TEST(HelpViewerMissing, AGuideThatIsNotThereIsReportedByNameAndNoWindowOpens) {
    test::FakeUi ui;
    test::TempDir empty;
    QtHelpViewer viewer(ui, empty.path());
    // Each of the two calls fails and gives its own message, hence the two counted below.
    EXPECT_FALSE(viewer.showPage(model::kHelpFile, "router.html"));
    EXPECT_FALSE(viewer.showIndex(model::kHelpFile));
    EXPECT_EQ(viewer.window(), nullptr);
    ASSERT_EQ(ui.messages().size(), 2u);
    // The message names index.html although router.html was asked for: the guide as a whole is
    // missing, not one page.
    EXPECT_EQ(ui.messages()[0].text,
              "\r\nThe help file " + empty.path() + "/index.html cannot be opened.");
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Information);
}

// Both paths are compared in canonical form, without links or dots, so two spellings of one
// directory count as equal.
TEST(HelpViewerMissing, TheInstalledGuideIsLookedForBesideTheProgramThenUnderShare) {
    // The test program lives at the top of the build tree, beside help/.
    EXPECT_EQ(QFileInfo(QString::fromStdString(qt::installedGuideDirectory())).canonicalFilePath(),
              QFileInfo(QString::fromStdString(kGuide)).canonicalFilePath());
}

// Links of a page: another page of the guide is shown; a web address opens
// in the desktop's browser only after the question; anything else (files
// outside the guide, through ".." or a link, other schemes) is refused and
// the page stays.
TEST(HelpWindowLinks, ShowOnlyTheGuidesPagesAndAskBeforeTheWeb) {
    test::TempDir tmp;
    tmp.write("guide/index.html", "<html><head><title>Guide</title></head><body>"
                                  "<a href=\"other.html\">Other</a></body></html>");
    tmp.write("guide/other.html", "<html><body><p>The other page</p></body></html>");
    tmp.write("guide/style.css", "p { }");
    tmp.write("outside.html", "<html><body><p>secret outside</p></body></html>");
    std::filesystem::create_symlink(tmp.file("outside.html"), tmp.file("guide/link.html"));
    HelpWindow window(QString::fromStdString(tmp.file("guide")));
    std::vector<QUrl> asked, opened;
    bool agree = false;
    window.setWebLinkHandlers(
        [&](QWidget*, const QUrl& url) {
            asked.push_back(url);
            return agree;
        },
        [&](const QUrl& url) { opened.push_back(url); });
    ASSERT_TRUE(window.openPage("index.html"));

    // A click on a page's link goes the same way.
    emit window.browser()->anchorClicked(QUrl("other.html"));
    QApplication::processEvents(); // followed once the click is handled
    EXPECT_EQ(shownPage(window), "other.html");
    EXPECT_TRUE(window.browser()->toPlainText().contains("The other page"));

    const char* refused[] = {
        "file:///etc/passwd",  "../outside.html",     "../../../etc/hostname",
        "link.html",           "style.css",           "mailto:sysop@example.org",
        "javascript:alert(1)", "ftp://example.org/x", "file://host/x.html"};
    for (const char* link : refused) {
        SCOPED_TRACE(link);
        window.followLink(QUrl(link));
        EXPECT_EQ(shownPage(window), "other.html");
        EXPECT_TRUE(window.browser()->toPlainText().contains("The other page"));
        EXPECT_EQ(window.linkMessage(),
                  QString("Not opened: ") + link + " is no page of this guide");
    }
    EXPECT_TRUE(asked.empty());

    const QUrl web("https://example.org/qwk.html");
    window.followLink(web);
    EXPECT_EQ(asked, std::vector<QUrl>{web});
    EXPECT_TRUE(opened.empty()); // the user said No
    agree = true;
    window.followLink(QUrl("http://example.org/"));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("http://example.org/")});
    EXPECT_EQ(window.linkMessage(), "Opened in the web browser: http://example.org/");
    EXPECT_EQ(shownPage(window), "other.html");
}

} // namespace
} // namespace ks
