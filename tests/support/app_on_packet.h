// A whole App on its fake services, started on a small QWK packet left in
// WORK: the BBS NODE for JOHN DOE with conference 0 "Main Board".

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "packet_builder/qwk_builder.h"
#include "platform/memory_edit_box.h"
#include "shell/app.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {

// A help viewer that shows nothing and says it did.
struct NoHelp : platform::HelpViewer {
    [[nodiscard]] bool showIndex(const std::string&) override { return true; }
};

// A message for conference 0 whose body is LINES numbered lines of its subject.
inline builder::SampleMessage msg(const char* from, const char* to, const char* subject,
                                  int lines = 1) {
    builder::SampleMessage m;
    m.from = from;
    m.to = to;
    m.subject = subject;
    for (int i = 0; i < lines; ++i)
        m.bodyLines.push_back(std::string(subject) + " line " + std::to_string(i + 1));
    return m;
}

class AppOnPacket : public ::testing::Test {
  protected:
    TempDir home;
    FakeUi ui;
    FakeMainWindow window;
    platform::MemoryEditBox editBox;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    NoHelp help;
    std::unique_ptr<shell::App> app;

    // The packet NODE for JOHN DOE in WORK; CONFERENCES come after "Main Board".
    void writePacket(const std::vector<builder::SampleMessage>& messages,
                     const std::vector<std::pair<std::uint16_t, std::string>>& conferences = {}) {
        builder::QwkBuilder b = builder::nodePacket();
        for (const auto& [number, name] : conferences)
            b.addConference(number, name);
        for (const auto& m : messages)
            b.addMessage(m);
        ASSERT_TRUE(b.writeTo(home.file("WORK")));
    }

    // A fixture that watches the help it opens hands its own viewer here.
    virtual platform::HelpViewer& helpViewer() { return help; }
    model::Services services(platform::AliasTable aliases = {}) {
        return {ui, window, editBox, programs, clock, lock, helpViewer(), std::move(aliases)};
    }
    void launch(platform::AliasTable aliases = {}) { launchWith(services(std::move(aliases))); }
    void launchWith(model::Services s) {
        app = std::make_unique<shell::App>(std::move(s), home.path());
        app->construct();
        ASSERT_TRUE(app->startup(true));
    }
    // The App goes before the seams a fixture of its own handed it.
    void TearDown() override { app.reset(); }
};

} // namespace ks::test
