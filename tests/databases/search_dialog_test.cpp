// The "Search Query" dialog: what it opens with and what OK keeps.

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "databases/search_dialog.h"
#include "support/session_fixture.h"

namespace ks::test {
namespace {

using namespace databases;
using Lines = std::vector<std::string>;
namespace cfg = model::cfg;

// Opens the dialog on a host without a screen. The criteria and body texts belong to the fixture
// and outlast a dialog, so a test can open a second one on what the first one kept.
class SearchDialogTest : public SessionTest {
  protected:
    SearchCriteria criteria;
    core::StringList bodyTexts{true};
    std::unique_ptr<SearchDialog> logic;
    // Declared after logic and therefore destroyed before it, since the host was given a reference
    // to it.
    std::unique_ptr<FakeDialogHost> host;

    FakeDialogHost& open() {
        logic = std::make_unique<SearchDialog>(session, criteria, bodyTexts);
        host = std::make_unique<FakeDialogHost>(searchDialog().dialog, *logic);
        host->init();
        return *host;
    }
};

// Trailing blanks go and the text is cut at 25 characters, which ends the sender at "NAME O". The
// body text has no counterpart in a message header, so the last one searched for stays.
TEST_F(SearchDialogTest, PrefillTakesTheMessageOnDisplayTrimmedAndCutAndKeepsTheBody) {
    criteria.body = "last body";
    criteria.from = "earlier";
    formats::HeaderFields shown;
    shown.from.set("A VERY LONG SENDER NAME OF 25   ");
    shown.to.set("ALL   ");
    auto c = prefilledCriteria(criteria, shown);
    EXPECT_EQ(c.from, "A VERY LONG SENDER NAME O");
    EXPECT_EQ(c.to, "ALL");
    EXPECT_EQ(c.subject, ""); // nothing on display, nothing kept
    EXPECT_EQ(c.body, "last body");
    // An empty field on display does not wipe the earlier text.
    shown.from.set("");
    EXPECT_EQ(prefilledCriteria(criteria, shown).from, "earlier");
}

TEST_F(SearchDialogTest, OpensWithTheTextsTheListsEveryBoxClearedAndOr) {
    // Four texts, then seven flags all set to true, so that a box found cleared below was cleared
    // by the dialog and not left at its default.
    criteria = {"FROM", "TO", "SUBJ", "body", true, true, true, true, true, true, true};
    session.lists.users.add("Zed");
    session.lists.users.add("ann");
    session.lists.subjects.add("Hello");
    bodyTexts.add("older");
    open();
    EXPECT_EQ(host->caption(), "Search Query");
    EXPECT_EQ(host->text(search::kFrom), "FROM");
    EXPECT_EQ(host->text(search::kTo), "TO");
    EXPECT_EQ(host->text(search::kSubject), "SUBJ");
    EXPECT_EQ(host->text(search::kBody), "body");
    // One list of users serves both From and To. "ann" comes before "Zed" although a capital sorts
    // first by character code, so the order ignores case.
    EXPECT_EQ(host->list(search::kFrom).items(), (Lines{"ann", "Zed"}));
    EXPECT_EQ(host->list(search::kTo).items(), (Lines{"ann", "Zed"}));
    EXPECT_EQ(host->list(search::kSubject).items(), Lines{"Hello"});
    EXPECT_EQ(host->list(search::kBody).items(), Lines{"older"});
    for (int id : {search::kUseFrom, search::kUseTo, search::kUseSubject, search::kUseBody,
                   search::kSearchAll, search::kAllFolders, search::kAnd})
        EXPECT_FALSE(host->checked(id)) << id;
    EXPECT_TRUE(host->checked(search::kOr));
    EXPECT_EQ(host->focused(), search::kBody);
}

TEST_F(SearchDialogTest, OkKeepsTextsAndBoxesAndAddsANewBodyTextOnce) {
    open();
    host->type(search::kSubject, "Re: news");
    host->type(search::kBody, "word");
    host->press(search::kUseBody); // typing ticked it; the user clears it again
    host->press(search::kSearchAll);
    host->press(search::kAnd);
    host->press(platform::kOkId);
    EXPECT_EQ(host->result(), platform::kOkId);
    EXPECT_EQ(criteria.subject, "Re: news");
    EXPECT_EQ(criteria.body, "word");
    // Ticked by typing alone; no box was pressed for it.
    EXPECT_TRUE(criteria.useSubject);
    EXPECT_FALSE(criteria.useFrom);
    // The body text is kept but not searched by: the subject is ticked, so a text left without its
    // tick stays out.
    EXPECT_FALSE(criteria.useBody);
    EXPECT_TRUE(criteria.searchAll);
    EXPECT_FALSE(criteria.allFolders);
    EXPECT_TRUE(criteria.andMode);
    open();
    // The list compares without regard to case and keeps the spelling it had first, while the
    // criteria take the text as typed now.
    host->type(search::kBody, "WORD"); // the same text in other letters
    host->press(platform::kOkId);
    EXPECT_EQ(bodyTexts.items(), Lines{"word"});
    EXPECT_EQ(criteria.body, "WORD");
}

// The boxes OK searches by, after the user typed, picked or left texts.
TEST_F(SearchDialogTest, TypingTicksItsBoxAndOkSearchesATextLeftUnticked) {
    struct Case {
        const char* what;
        SearchCriteria opened;
        std::function<void(FakeDialogHost&)> act;
        bool from, to, subject, body;
    };
    const SearchCriteria lastBody{"", "", "", "last"};
    const SearchCriteria names{"SENDER", "", "Hello", ""};
    // With at least one box ticked at OK, the search uses the ticked ones. With none ticked, it
    // uses the fields that hold a text: SENDER and Hello left untouched give From and Subject.
    // Emptying a typed text takes its tick away again, so in the second case From is the one left
    // and Hello is passed over.
    const Case cases[] = {
        {"a word typed where the cursor is",
         {},
         [](auto& h) { h.type(search::kBody, "word"); },
         false,
         false,
         false,
         true},
        {"a text typed and emptied again", names,
         [](auto& h) {
             h.type(search::kTo, "X");
             h.type(search::kTo, "");
             h.type(search::kFrom, "USER");
         },
         true, false, false, false},
        {"a name picked from the list",
         {},
         [](auto& h) { h.choose(search::kTo, 0); },
         false,
         true,
         false,
         false},
        {"the last body text left in place", lastBody, [](auto&) {}, false, false, false, true},
        {"the texts of the message on display", names, [](auto&) {}, true, false, true, false},
        {"a typed field beside an unticked body text", lastBody,
         [](auto& h) { h.type(search::kSubject, "news"); }, false, false, true, false},
    };
    // Added before the dialog opens, because choosing entry 0 of the To list needs a name there.
    session.lists.users.add("ann");
    for (const Case& c : cases) {
        // OK writes into the criteria, so they are set again for each case, or the last one's
        // texts would leak into the next.
        criteria = c.opened;
        open();
        c.act(*host);
        host->press(platform::kOkId);
        EXPECT_EQ(host->result(), platform::kOkId) << c.what;
        EXPECT_EQ(
            (std::array{criteria.useFrom, criteria.useTo, criteria.useSubject, criteria.useBody}),
            (std::array{c.from, c.to, c.subject, c.body}))
            << c.what;
    }
}

TEST_F(SearchDialogTest, CancelKeepsTheCriteriaAndHelpShowsItsLines) {
    criteria.body = "kept";
    open();
    host->type(search::kBody, "changed");
    // Help leaves the dialog open; the Cancel further down still has to close it.
    host->press(search::kHelp);
    EXPECT_EQ(helpLinesShown(), (Lines{"Search query lets you search the present",
                                       "database for any combination of message fields.",
                                       "You will be shown a list of search results,",
                                       "which you can view one or all. The list is recallable",
                                       "at any time without searching again."}));
    host->press(platform::kCancelId);
    EXPECT_EQ(host->result(), platform::kCancelId);
    EXPECT_EQ(criteria.body, "kept");
    // The changed text must not reach the list of earlier searches either.
    EXPECT_TRUE(bodyTexts.empty());
}

} // namespace
} // namespace ks::test
