#pragma once
// A session for the accessories: a start directory of its own, a memory
// text box, a fake Ui, window, sound device and printer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/session.h"
#include "platform/clock.h"
#include "platform/memory_edit_box.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_print_spooler.h"
#include "support/fake_programs.h"
#include "support/fake_sound.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {

struct HelpRecorder : platform::HelpViewer {
    std::vector<std::string> opened;
    bool showIndex(const std::string& file) override {
        opened.push_back(file);
        return true;
    }
};

class AccessoriesTest : public ::testing::Test {
  protected:
    TempDir home;
    TempDir installed; // the sounds installed with the program
    FakeUi ui;
    FakeMainWindow window;
    platform::MemoryEditBox box;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    HelpRecorder help;
    FakeSound sound;
    FakePrintSpooler spooler;
    model::Session session{
        {ui, window, box, programs, clock, lock, help, {}, &spooler, &sound, installed.path()},
        home.path()};

    // The five lines of the last help dialog shown (its texts 150 to 154).
    std::vector<std::string> helpLinesShown() const {
        std::vector<std::string> lines;
        if (auto* d = ui.lastDialog())
            for (int id = 150; id < 155; ++id)
                lines.push_back(d->text(id));
        return lines;
    }
    std::vector<std::string> messageTexts() const { return ui.messageTexts(); }
};

} // namespace ks::test
