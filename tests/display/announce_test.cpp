/*
 * Checks which sound, if any, announceMessage picks for a message. The choice depends on the names
 * in the config, the pick-list mode, the position and the conference number passed in.
 * DisplayState remembers the conference last announced, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include "display/announce.h"

namespace ks::test {
namespace {

namespace cfg = model::cfg;

class Announce : public ::testing::Test {
  protected:
    model::ConfigRecord config;
    display::DisplayState state;
    int position = 1;

    // The starting point is silent: neither name is the user's, while position 2 in mode 0 would
    // let a match sound.
    void SetUp() override {
        config.setPacketInfo(model::kUserName, "JOHN DOE");
        config.setText(cfg::kMsgTo, "SOMEONE ELSE             ");
        config.setText(cfg::kMsgFrom, "ROSA DIAZ                ");
        set(2, 0);
    }
    void set(int position, int mode) {
        this->position = position;
        config.setByte(cfg::kPickListMode, static_cast<std::uint8_t>(mode));
    }
};

TEST_F(Announce, MailToOrFromTheUserInTheTotalList) {
    EXPECT_EQ(display::announceMessage(config, 1, position, state), std::nullopt);
    config.setText(cfg::kMsgTo, "JOHN DOE                 ");
    EXPECT_EQ(display::announceMessage(config, 1, position, state), display::kMessageToYouSound);
    // The first word of "JOHN DOE" is enough to count as the user.
    config.setText(cfg::kMsgFrom, "JOHN                     ");
    EXPECT_EQ(display::announceMessage(config, 1, position, state),
              display::kMessageToYouSound); // "to" first
    config.setText(cfg::kMsgTo, "ALL                      ");
    EXPECT_EQ(display::announceMessage(config, 1, position, state), display::kMessageFromYouSound);
}

TEST_F(Announce, NotAtPositionOneNorInOtherLists) {
    // This addressee would sound at position 2 in mode 0, so the silence below comes from position
    // or mode alone.
    config.setText(cfg::kMsgTo, "JOHN DOE                 ");
    set(1, 0);
    EXPECT_EQ(display::announceMessage(config, 1, position, state), std::nullopt);
    set(5, 1);
    EXPECT_EQ(display::announceMessage(config, 1, position, state), std::nullopt);
}

TEST_F(Announce, NewConferenceInTheConferenceList) {
    set(1, 4);
    EXPECT_EQ(display::announceMessage(config, 3, position, state), display::kNewConferenceSound);
    // Conference 3 is remembered and stays silent until the number changes.
    EXPECT_EQ(display::announceMessage(config, 3, position, state), std::nullopt);
    EXPECT_EQ(display::announceMessage(config, 7, position, state), display::kNewConferenceSound);
    display::forgetAnnouncedConference(state);
    EXPECT_EQ(display::announceMessage(config, 7, position, state), display::kNewConferenceSound);
}

TEST_F(Announce, AnEmptyNameNamesNobody) {
    // An empty text must not pass as the beginning of the user's name.
    config.setText(cfg::kMsgTo, "");
    config.setText(cfg::kMsgFrom, "");
    EXPECT_EQ(display::announceMessage(config, 1, position, state), std::nullopt);
}

} // namespace
} // namespace ks::test
