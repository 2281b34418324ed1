#pragma once
// The session fixture for the settings dialogs: the record with its defaults
// and the default paths of its start directory, and a current BBS the test
// names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/current_bbs.h"
#include "support/session_fixture.h"

namespace ks::test {

// Only the ID is asked for; nothing else of the BBS takes part.
struct NamedBbs : formats::CurrentBbs {
    std::string id;
    std::string bbsId() const override { return id; }
    bool readControlFile() override { return false; }
    void adoptPacketBbsId() override {}
    core::SaveResult saveBbsInformation() override { return {}; }
    bool readBbsInformation() override { return false; }
};

class SettingsTest : public SessionTest {
  protected:
    NamedBbs bbs;

    SettingsTest() {
        session.config.setDefaults();
        session.config.setDefaultPaths(home.path());
    }
    std::vector<std::uint8_t> recordBytes() const {
        auto b = session.config.bytes();
        return {b.begin(), b.end()};
    }
    std::vector<std::string> messageTexts() const { return ui.messageTexts(); }
};

} // namespace ks::test
