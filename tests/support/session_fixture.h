#pragma once
// A session of its own for the tests of one dialog or subject: a start
// directory, a fake Ui and window, a memory text box, fake programs, a fixed
// clock and a help viewer that opens anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/session.h"
#include "platform/clock.h"
#include "platform/memory_edit_box.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {

struct HelpOpened : platform::HelpViewer {
    [[nodiscard]] bool showIndex(const std::string&) override { return true; }
};

class SessionTest : public ::testing::Test {
  protected:
    TempDir home;
    FakeUi ui;
    FakeMainWindow window;
    platform::MemoryEditBox box;
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    HelpOpened help;
    model::Session session{{ui, window, box, programs, clock, lock, help, {}}, home.path()};

    // The five lines of the last help dialog shown (its texts 150 to 154).
    std::vector<std::string> helpLinesShown() const {
        std::vector<std::string> lines;
        if (auto* d = ui.lastDialog())
            for (int id = 150; id < 155; ++id)
                lines.push_back(d->text(id));
        return lines;
    }
};

} // namespace ks::test
