// Conferences | Select: a row per conference with its flags and a tick the
// user toggles, the mail and the reset of the selected one, and the changes
// that turn the BBS's list into what OK left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/conference_select.h"
#include "support/fake_dialog_host.h"
#include "support/fake_ui.h"

namespace ks::test {
namespace {

using D = qwk::ConferenceSelectDialog;
using qwk::ConferenceChange;
using Kind = qwk::ConferenceChange::Kind;

struct QuietViewer : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

class ConferenceSelect : public ::testing::Test {
  protected:
    const qwk::ToReader toReader =
        qwk::parseToReader("AREA 0 aF\r\nAREA 5 gR\r\nAREA 7 P\r\nAREA 9 pO\r\n");
    FakeUi ui;
    QuietViewer viewer;
    D dialog{qwk::conferenceStates(toReader, {{Kind::Reset, 9, 'a', 50}},
                                   [](int n) {
                                       const char* names[] = {"Main", "News", "Mail", "Chat"};
                                       const int at = n == 0 ? 0 : n == 5 ? 1 : n == 7 ? 2 : 3;
                                       return std::string(names[at]) + " - " + std::to_string(n);
                                   }),
             ui, viewer};
    FakeDialogHost host{qwk::conferenceSelectDialog().dialog, dialog};

    void SetUp() override { host.init(); }
    std::vector<bool> ticks() {
        std::vector<bool> out;
        for (int row = 0; row < host.list(D::kList).count(); ++row)
            out.push_back(host.rowChecked(D::kList, row));
        return out;
    }
    std::string row(int at) { return std::string(host.list(D::kList).get(at)); }
};

TEST_F(ConferenceSelect, EveryConferenceIsARowWithItsFlagsAndATick) {
    EXPECT_EQ(host.list(D::kList).items(),
              (std::vector<std::string>{"Main - 0: all, always sent",
                                        "News - 5: general, read-only", "Mail - 7: private only",
                                        "Chat - 9: personal, public only, reset to last 50"}));
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, true}));
    // The first row is selected, with its mail.
    EXPECT_EQ(host.list(D::kList).selected(), 0);
    EXPECT_TRUE(host.checked(D::kAll));
    EXPECT_FALSE(host.checked(D::kReset));
}

TEST_F(ConferenceSelect, TicksTakeAndDropTheirRowsConferences) {
    // Ticking a row not selected selects it first; it comes with all mail.
    host.tick(D::kList, 2);
    EXPECT_EQ(host.list(D::kList).selected(), 2);
    EXPECT_EQ(row(2), "Mail - 7: all, private only");
    ASSERT_TRUE(host.enabled(D::kPersonal));
    host.press(D::kPersonal);
    EXPECT_EQ(row(2), "Mail - 7: personal, private only");

    // Unticked, a row's mail is no choice; ticked again it comes as the BBS sent it.
    host.tick(D::kList, 1);
    EXPECT_EQ(row(1), "News - 5: read-only");
    EXPECT_FALSE(host.enabled(D::kGeneral));
    host.tick(D::kList, 1);
    EXPECT_EQ(row(1), "News - 5: general, read-only");
    EXPECT_TRUE(host.checked(D::kGeneral));
    host.tick(D::kList, 1);

    // A reset of the selected row only; the others keep their ticks.
    host.choose(D::kList, 0);
    host.press(D::kReset);
    host.type(D::kResetCount, "250");
    EXPECT_EQ(row(0), "Main - 0: all, always sent, reset to last 250");
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, true, true}));

    host.press(platform::kOkId);
    EXPECT_EQ(host.result(), platform::kOkId);
    EXPECT_EQ(qwk::changesFrom(toReader, dialog.states()),
              (std::vector<ConferenceChange>{{Kind::Reset, 0, 'a', 250},
                                             {Kind::Drop, 5},
                                             {Kind::Take, 7, 'p'},
                                             {Kind::Reset, 9, 'a', 50}}));
}

} // namespace
} // namespace ks::test
