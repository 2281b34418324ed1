#pragma once
// A session for the settings dialogs: a start directory with the default
// paths, a fake Ui that records the message boxes and drives the dialogs,
// and a current BBS the test names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/current_bbs.h"
#include "model/session.h"
#include "platform/clock.h"
#include "platform/memory_edit_box.h"
#include "support/fake_dialog_host.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {

struct SettingsHelpViewer : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

// Only the ID is asked for; nothing else of the BBS takes part.
struct NamedBbs : formats::CurrentBbs {
    std::string id;
    std::string bbsId() const override { return id; }
    bool readControlFile() override { return false; }
    void adoptPacketBbsId() override {}
    core::SaveResult saveBbsInformation() override { return {}; }
    bool readBbsInformation() override { return false; }
};

class SettingsTest : public ::testing::Test {
  protected:
    TempDir home;
    FakeUi ui;
    FakeMainWindow window;
    platform::MemoryEditBox box;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    SettingsHelpViewer help;
    model::Session session{{ui, window, box, programs, clock, lock, help, {}}, home.path()};
    NamedBbs bbs;

    SettingsTest() {
        session.config.setDefaults();
        session.config.setDefaultPaths(home.path());
    }
    std::vector<std::uint8_t> recordBytes() const {
        auto b = session.config.bytes();
        return {b.begin(), b.end()};
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : ui.messages())
            out.push_back(m.text);
        return out;
    }
};

} // namespace ks::test
