/*
 * Checks which sound, if any, announceMessage picks for a message. In mode 0 the choice rests on
 * the To and From fields against the user's name in the config, and in mode 4 on the conference
 * number against the one remembered in DisplayState. That state is carried from call to call, so
 * the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "display/announce.h"

namespace ks::test {
namespace {

class Announce : public ::testing::Test {
  protected:
    model::ConfigRecord config;
    formats::HeaderFields fields;
    packets::PickMode mode_ = packets::PickMode::Total;
    display::DisplayState state;
    int position = 1;

    void SetUp() override {
        config.setPacketInfo(model::kUserName, "JOHN DOE");
        fields.to.set("SOMEONE ELSE             ");
        fields.from.set("ROSA DIAZ                ");
        set(2, 0);
    }
    // Takes the list mode as PickMode's raw number.
    void set(int position, int mode) {
        this->position = position;
        mode_ = static_cast<packets::PickMode>(static_cast<std::uint8_t>(mode));
    }
};

TEST_F(Announce, MailToOrFromTheUserInTheTotalList) {
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 1, position, state), std::nullopt);
    fields.to.set("JOHN DOE                 ");
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 1, position, state),
              display::kMessageToYouSound);
    // JOHN alone matches the user JOHN DOE, as the last check shows once To no longer matches.
    fields.from.set("JOHN                     ");
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 1, position, state),
              display::kMessageToYouSound); // "to" first
    fields.to.set("ALL                      ");
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 1, position, state),
              display::kMessageFromYouSound);
}

TEST_F(Announce, NotAtPositionOneNorInOtherLists) {
    // To matches throughout, so the silence comes from position and mode alone.
    fields.to.set("JOHN DOE                 ");
    set(1, 0);
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 1, position, state), std::nullopt);
    set(5, 1);
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 1, position, state), std::nullopt);
}

TEST_F(Announce, NewConferenceInTheConferenceList) {
    set(1, 4);
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 3, position, state),
              display::kNewConferenceSound);
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 3, position, state), std::nullopt);
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 7, position, state),
              display::kNewConferenceSound);
    // Conference 7 was just announced and would stay silent; forgetting it makes the same call
    // sound again.
    display::forgetAnnouncedConference(state);
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 7, position, state),
              display::kNewConferenceSound);
}

// JOHN matched as the beginning of JOHN DOE; empty text begins every name, yet must not match.
TEST_F(Announce, AnEmptyNameNamesNobody) {
    fields.to.set("");
    fields.from.set("");
    EXPECT_EQ(display::announceMessage(config, fields, mode_, 1, position, state), std::nullopt);
}

} // namespace
} // namespace ks::test
