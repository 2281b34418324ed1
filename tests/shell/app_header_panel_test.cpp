// The header panel over a door-made packet whose names and subjects run
// past 25 characters: every message of CORMPT.QWK, opened with the real
// ks-unpack, shows each field cut at its column, never over a label.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/files.h"
#include "core/text.h"
#include "packets/folder_module.h"
#include "platform/recording_canvas.h"
#include "shell/app.h"
#include "support/archived_app.h"
#include "support/doors.h"

namespace ks::test {
namespace {

namespace cfg = model::cfg;
namespace cmd = model::cmd;
namespace ctl = model::ctl;
using K = platform::DrawCall::Kind;

class DoorPacketHeaderPanel : public ArchivedApp<> {
  protected:
    // The texts of the panel (rows 0..58) by row, then x; shadows left out.
    std::map<std::pair<int, int>, std::string> panelTexts() {
        platform::RecordingCanvas canvas;
        app->onPaint(canvas);
        std::map<std::pair<int, int>, std::string> texts;
        for (const auto& c : canvas.calls())
            if (c.kind == K::Text && c.y < 59 && c.colour != platform::Rgb{0, 0, 0})
                texts[{c.y, c.x}] = c.text;
        return texts;
    }
};

bool ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

TEST_F(DoorPacketHeaderPanel, LongNamesAndSubjectsEndAtTheirColumn) {
    KS_SKIP_WITHOUT_DOORS();
    const Json expected = doorExpected("enigma-cormpt-qwk")["packets"]["CORMPT.QWK"]["messages"];
    open(doorFixturePath("enigma-cormpt-qwk/CORMPT.QWK"));
    app->onSize(shell::App::SizeKind::Restored, 716, 478);
    app->onMenuCommand(cmd::kPickTotal);
    std::map<std::string, std::string> subjects; // by message number
    for (std::size_t seen = 0; seen < expected.size(); ++seen) {
        const std::string number = std::to_string(
            std::stoi(app->module<packets::FolderModule>().message().fields.number.text()));
        SCOPED_TRACE("message " + number);
        const auto texts = panelTexts();
        ASSERT_EQ(texts.at({4, 10}), "From");
        // Left to right on each row, every text ends before the next begins.
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const auto next = std::next(it);
            if (next == texts.end() || next->first.first != it->first.first) continue;
            EXPECT_LE(it->first.second + static_cast<int>(it->second.size()) * 8,
                      next->first.second)
                << it->second << " runs over " << next->second;
        }
        for (const auto& m : expected) {
            if (std::to_string(m["number"].get<int>()) != number) continue;
            const std::pair<std::string, std::string> fields[] = {
                {texts.at({4, 75}), m["from"]},
                {texts.at({17, 75}), m["to"]},
                {texts.at({30, 75}), m["subject"]}};
            for (const auto& [shown, whole] : fields) {
                if (!ascii(whole.substr(0, 25))) continue; // the conversion is not this test's
                const bool cut = shown.ends_with("...");
                EXPECT_TRUE(whole.starts_with(cut ? shown.substr(0, shown.size() - 3)
                                                  : core::rightTrim(shown)))
                    << shown << " / " << whole;
                EXPECT_LE(shown.size(), 25u) << shown;
            }
        }
        subjects[number] = texts.at({30, 75});
        app->onMenuCommand(cmd::kNext);
    }
    EXPECT_EQ(subjects["1202"], "Fog signal schedule fo...");
    EXPECT_EQ(subjects["1206"], "Welcome aboard, please...");
    EXPECT_EQ(core::rightTrim(subjects["1204"]), "Dock 7 ice");
    EXPECT_EQ(subjects.size(), expected.size()); // every message was shown
}

} // namespace
} // namespace ks::test
