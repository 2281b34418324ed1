// The user guide against the program: every dialog's Help reaches a page the
// guide has, every menu has a page that names each of its items, and every
// link of the guide, as it ships (BUILD/help), leads to a file beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/files.h"
#include "model/command_table.h"
#include "model/help.h"
#include "support/dialog_resources.h"
#include "support/fake_ui.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::FakeDialogHost;
using test::FakeUi;
using test::kDialogResources;

// The guide is read from the build directory, so it has to be built before these tests run.
const std::string kGuide = std::string(KS_BUILD_DIR) + "/help";

// A file that can't be read gives an empty text, so the searches in it fail as ordinary
// expectations.
std::string guideFile(const std::string& name) {
    return core::readFile(kGuide + "/" + name).value_or("");
}

// The text a reader sees: tags dropped, the entities the guide uses decoded.
std::string visibleText(const std::string& html) {
    // A space takes each tag's place, so that neighbours don't run together:
    // "<b>Open</b><i>Packet</i>" ends as " Open Packet ", not "OpenPacket".
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    // &amp; comes last. Decoded first, it would turn "&amp;lt;", which a reader sees as "&lt;",
    // into "&lt;" and then into "<".
    for (auto [entity, c] : {std::pair{"&#39;", "'"},
                             {"&quot;", "\""},
                             {"&lt;", "<"},
                             {"&gt;", ">"},
                             {"&amp;", "&"}}) {
        // The search goes on from the same place, but each replacement shortens the text, so the
        // loop ends.
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, std::string(entity).size(), c);
    }
    // Line breaks in the HTML become single spaces too, so an item's words are found even where
    // the source wraps between them.
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// Sorted because directory_iterator promises no order. Subdirectories are not entered, and a
// missing guide directory throws.
std::vector<std::string> guidePages() {
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(kGuide))
        if (entry.path().extension() == ".html") pages.push_back(entry.path().filename());
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Keeps each call's file and page at the same index of the two lists. A call for the index is
// noted with an empty page, so it can't pass for a call with a dialog's page.
struct PageRecorder : platform::HelpViewer {
    std::vector<std::string> files, pages;
    bool showIndex(const std::string& file) override { return showPage(file, {}); }
    bool showPage(const std::string& file, const std::string& page) override {
        files.push_back(file);
        pages.push_back(page);
        return true;
    }
};

TEST(HelpGuide, EveryDialogNamesAPageOfItsOwnThatTheGuideHas) {
    std::set<std::string> named;
    for (const auto& r : kDialogResources) {
        SCOPED_TRACE(r.name);
        const std::string& page = r.resource().helpPage;
        // An empty name would make the path below the guide directory itself. This ASSERT ends the
        // whole test, while the EXPECTs go on to the next dialog.
        ASSERT_FALSE(page.empty());
        EXPECT_TRUE(core::fileExists(kGuide + "/" + page)) << page;
        EXPECT_NE(page, model::kHelpFile); // the contents is no dialog's page
        // insert gives false in second when the page is already in the set, which means two
        // dialogs share it.
        EXPECT_TRUE(named.insert(page).second) << page << " is named twice";
        // The page describes the dialog: its caption is the page's heading.
        EXPECT_NE(guideFile(page).find("<h1>"), std::string::npos);
    }
}

TEST(HelpGuide, TheHelpDialogsButtonOpensTheGuideAtTheCallersPage) {
    for (const auto& r : kDialogResources) {
        SCOPED_TRACE(r.name);
        // New fakes for each dialog, so the recorded lists hold this dialog's calls alone.
        FakeUi ui;
        PageRecorder viewer;
        // Plays the user: once KSHELP runs, it presses control 205 and closes the dialog with 1.
        // It must be set before showHelp runs the dialog.
        ui.onDialog("KSHELP", [](FakeDialogHost& host, platform::DialogLogic&) {
            host.press(205);
            return 1;
        });
        r.resource().showHelp(ui, viewer);
        EXPECT_EQ(ui.lastDialog()->text(150), r.resource().help[0]);
        // Comparing whole lists also proves that the viewer was called exactly once.
        EXPECT_EQ(viewer.files, std::vector<std::string>{model::kHelpFile});
        EXPECT_EQ(viewer.pages, std::vector<std::string>{r.resource().helpPage});
    }
}

// "&Open Packet..." is "Open Packet" to a reader.
std::string itemWords(const std::string& text) {
    std::string words;
    for (char c : text)
        if (c != '&') words += c;
    while (!words.empty() && words.back() == '.')
        words.pop_back();
    return words;
}

const model::MenuItem* findItem(const std::vector<model::MenuItem>& items,
                                const std::string& words) {
    for (const auto& item : items) {
        if (item.isSeparator()) continue;
        if (itemWords(item.text) == words) return &item;
        if (item.isSubmenu())
            if (const auto* inner = findItem(item.submenu, words)) return inner;
    }
    return nullptr;
}

// A help text that sends the reader to "Menu|Item" names a menu item this
// program has; the help dialog's Help button is the way to the guide.
TEST(HelpGuide, EveryMenuAHelpTextNamesIsOneTheProgramHas) {
    const std::regex menuPath("([A-Z][a-z]*)\\|([A-Z][a-z]*(?: [A-Z][a-z]*)*)");
    for (const auto& r : kDialogResources) {
        for (const std::string& line : r.resource().help) {
            for (std::sregex_iterator m(line.begin(), line.end(), menuPath), end; m != end; ++m) {
                SCOPED_TRACE(std::string(r.name) + ": " + line);
                const auto* menu = findItem(model::menuBar(), (*m)[1]);
                ASSERT_NE(menu, nullptr);
                EXPECT_NE(findItem(menu->submenu, (*m)[2]), nullptr);
            }
        }
    }
    const auto& controls = model::helpTemplate().controls;
    EXPECT_NE(std::find_if(controls.begin(), controls.end(),
                           [](const auto& c) { return c.text == "This dialog in the guide"; }),
              controls.end());
}

// Each row of the command table names the page that describes it; a menu
// item's page is one of the menu pages and names the item's words.
TEST(HelpGuide, EveryMenuItemIsDescribedOnItsPage) {
    const std::string menus = guideFile("menus.html");
    for (const auto& row : model::commandTable()) {
        if (row.isSeparator()) continue;
        SCOPED_TRACE(row.menu + " " + row.text);
        ASSERT_TRUE(core::fileExists(kGuide + "/" + row.guide)) << row.guide;
        if (row.menu.empty()) continue; // a key alone
        EXPECT_NE(menus.find("href=\"" + row.guide + "\""), std::string::npos);
        EXPECT_NE(visibleText(guideFile(row.guide)).find(itemWords(row.text)), std::string::npos)
            << row.guide << " does not describe \"" << itemWords(row.text) << "\"";
    }
}

TEST(HelpGuide, EveryLinkAndPictureOfTheGuideIsAFileThatShipsWithIt) {
    const std::regex ref("(href|src)=\"([^\"]*)\"");
    // A scheme such as "mailto:" at the start marks a target outside the guide; "menus.html" has
    // no colon and is checked.
    const std::regex outside("^[a-z]+:");
    int links = 0;
    for (const auto& page : guidePages()) {
        const std::string html = guideFile(page);
        for (std::sregex_iterator it(html.begin(), html.end(), ref), end; it != end; ++it) {
            const std::string target = (*it)[2];
            if (std::regex_search(target, outside)) continue; // a web address
            ++links;
            // "a.html#b" gives "a.html". A bare "#b" gives an empty name and fails below, so a
            // link within a page has to name its page too.
            const std::string file = target.substr(0, target.find('#'));
            EXPECT_FALSE(file.empty() || file.find("..") != std::string::npos)
                << page << ": " << target;
            EXPECT_TRUE(core::fileExists(kGuide + "/" + file)) << page << ": " << target;
            if (auto hash = target.find('#'); hash != std::string::npos) {
                // The part after '#' must be an id in the target file: for "a.html#b" the text
                // id="b" is looked for.
                EXPECT_NE(guideFile(file).find("id=\"" + target.substr(hash + 1) + "\""),
                          std::string::npos)
                    << page << ": " << target;
            }
        }
    }
    // Guards against a pattern that finds nothing, with which the loop would pass without checking
    // a link.
    EXPECT_GT(links, 100);
}

TEST(HelpGuide, EveryPageHasATitleAndIsInTheContents) {
    const std::string index = guideFile(model::kHelpFile);
    const std::vector<std::string> pages = guidePages();
    // Too few pages would let the loop pass with little or nothing checked.
    ASSERT_GT(pages.size(), 30u);
    for (const auto& page : pages) {
        SCOPED_TRACE(page);
        const std::string html = guideFile(page);
        std::smatch title;
        // title points into html, so html must outlive it. The ASSERT keeps title[1] from being
        // read without a match.
        ASSERT_TRUE(std::regex_search(html, title, std::regex("<title>([^<]+)</title>")));
        // The window shows the title; the page's heading says the same.
        EXPECT_NE(html.find("<h1>" + title[1].str() + "</h1>"), std::string::npos);
        // The contents page need not link to itself.
        if (page != model::kHelpFile) {
            EXPECT_NE(index.find("href=\"" + page + "\""), std::string::npos);
        }
    }
}

} // namespace
} // namespace ks
