// A whole App on fake services but the real ks-unpack and ks-pack of the
// build: packets are opened as a user opens them, put into the QWK directory,
// chosen in the packet manager at start-up, unpacked and opened on the
// timer's ticks. Skips where the archivers are not built.

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/files.h"
#include "model/commands.h"
#include "platform/memory_edit_box.h"
#include "shell/app.h"
#include "support/app_on_packet.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_ui.h"
#include "support/spawning_programs.h"
#include "support/temp_dir.h"

namespace ks::test {

template <class EditBox = platform::MemoryEditBox> class ArchivedApp : public ::testing::Test {
  protected:
    const std::string buildDir = KS_BUILD_DIR;
    TempDir home;
    FakeUi ui;
    FakeMainWindow window;
    EditBox editBox;
    SpawningPrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    NoHelp help;
    std::unique_ptr<shell::App> app;

    void SetUp() override {
        if (!core::fileExists(buildDir + "/ks-pack") || !core::fileExists(buildDir + "/ks-unpack"))
            GTEST_SKIP() << "ks-pack and ks-unpack are not built in " << buildDir;
        std::filesystem::create_directories(home.file("QWK"));
        // The packet manager opens the packet it selects.
        ui.onDialog("PACKET", [](FakeDialogHost& d, platform::DialogLogic&) {
            d.press(platform::kOkId);
            return platform::kOkId;
        });
    }
    // The App goes before the seams it was handed.
    void TearDown() override { app.reset(); }

    // A start with the settings of the start directory: the packet waiting in
    // QWK is offered, unpacked, and the ticks open it.
    void launch() {
        app.reset();
        app =
            std::make_unique<shell::App>(model::Services{ui, window, editBox, programs, clock, lock,
                                                         help, platform::defaultAliases(buildDir)},
                                         home.path());
        app->construct();
        ASSERT_TRUE(app->startup(true));
        for (int i = 0; i < 6; ++i)
            app->onTimer(model::ctl::kMainTimer);
    }
    // The packet at `path` put into QWK under its own name, then launch().
    void open(const std::string& path) {
        std::filesystem::copy_file(
            path, home.file("QWK/" + std::filesystem::path(path).filename().string()),
            std::filesystem::copy_options::overwrite_existing);
        launch();
    }
};

} // namespace ks::test
