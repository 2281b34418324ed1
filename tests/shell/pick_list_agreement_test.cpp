// Generated packets, with and without HEADERS.DAT and QWKE lines: in every
// pick-list mode the line at position k names the message position k opens.
// Long names sort apart from file order, so a list that put a line anywhere
// but in file order would be caught.

#include <gtest/gtest.h>

#include <random>

#include "formats/headers_dat.h"
#include "packets/folder_module.h"
#include "support/app_on_packet.h"
#include "support/next_walk.h"

namespace ks::test {
namespace {

using packets::PickMode;

// Names of every length around the header's 25 characters, in no order.
const char* const kNames[] = {"JOHN DOE",
                              "john doe",
                              "ALL",
                              "All",
                              "Zebulon Quartermain-Featherstonehaugh",
                              "Aurelio Castellanos-Quintero",
                              "Bob",
                              "Maximiliano Etxeberria-Goikoetxea",
                              "JOHN DOE the Younger of Ninebarrow"};
const char* const kSubjects[] = {"Hello", "Re: Hello", "Zoning of the old harbour front, part two",
                                 "Another subject that runs far past its header", "World"};

struct Generated {
    std::vector<builder::SampleMessage> messages;
    std::vector<formats::LongHeader> whole; // what HEADERS.DAT says, when used
    std::vector<bool> qwke;                 // whole texts in QWKE lines instead
};

Generated generate(unsigned seed, bool headersDat) {
    std::mt19937 random(seed);
    auto pick = [&](const auto& list) { return std::string(list[random() % std::size(list)]); };
    Generated g;
    const int count = 8 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
        formats::LongHeader whole{pick(kSubjects), pick(kNames), pick(kNames)};
        builder::SampleMessage m;
        m.number = i + 1;
        m.status = random() % 2 ? ' ' : '-';
        m.conference = static_cast<std::uint16_t>(random() % 3 == 0 ? 1 : 0);
        m.to = whole.to.substr(0, 25);
        m.from = whole.from.substr(0, 25);
        m.subject = whole.subject.substr(0, 25);
        const bool qwke = !headersDat && random() % 2;
        if (qwke) {
            m.bodyLines = {"To: " + whole.to, "From: " + whole.from, "Subject: " + whole.subject,
                           "@TZ: 0100"};
        }
        m.bodyLines.push_back("Message " + std::to_string(i + 1));
        g.messages.push_back(m);
        g.whole.push_back(whole);
        g.qwke.push_back(qwke);
    }
    return g;
}

class PickListAgreement : public AppOnPacket,
                          public ::testing::WithParamInterface<std::tuple<bool, unsigned>> {
  protected:
    packets::FolderModule& folder() { return app->module<packets::FolderModule>(); }

    void open(const Generated& g, bool headersDat) {
        builder::QwkBuilder b = builder::nodePacket();
        b.addConference(1, "Harbour");
        for (const auto& m : g.messages)
            b.addMessage(m);
        std::string sections;
        for (std::size_t i = 0; headersDat && i < g.messages.size(); ++i)
            if (i % 4 != 3) // some messages have no section
                sections += formats::headersSection(
                    b.headerOffset(i),
                    {.subject = g.whole[i].subject, .to = g.whole[i].to, .from = g.whole[i].from});
        if (headersDat) b.addTextFile("HEADERS.DAT", sections);
        ASSERT_TRUE(b.writeTo(home.file("WORK")));
        launch();
    }

    // Each line of the pick list now built against the message it opens.
    void expectAgreement(const std::string& mode) {
        const int count = folder().counts().pick;
        for (int k = 1; k <= count; ++k) {
            folder().chooseMessage(k - 1);
            EXPECT_EQ(withoutMarker(window.list(model::ctl::kPickCombo).items()[k - 1]),
                      loadedMessageLine(*app))
                << mode << " position " << k;
        }
    }
};

TEST_P(PickListAgreement, EveryModeOpensTheMessageItsLineNames) {
    const auto [headersDat, seed] = GetParam();
    open(generate(seed, headersDat), headersDat);
    if (HasFatalFailure()) return;
    {
        for (PickMode mode : {PickMode::Total, PickMode::Personal, PickMode::All, PickMode::Other,
                              PickMode::Unread, PickMode::Subject}) {
            folder().pickCommand(mode);
            if (folder().pickMode() == mode)
                expectAgreement(std::string(packets::pickModeName(mode)));
        }
        for (int run = 0; run < window.list(model::ctl::kConferenceCombo).count(); ++run) {
            folder().chooseConference(run, false);
            expectAgreement("CONF run " + std::to_string(run));
        }
        // Search results: every other index line (all read by now, as the
        // lines are).
        auto& results = app->lists().searchResults;
        results.clear();
        for (int k = 0; k < app->lists().indexLines.count(); k += 2)
            results.append(app->lists().indexLines.get(k));
        folder().pickCommand(PickMode::Search);
        expectAgreement("SRCH");
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, PickListAgreement,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(1u, 13u)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "HeadersDat" : "Plain") +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace ks::test
