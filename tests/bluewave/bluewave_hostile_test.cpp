// Blue Wave packets made to flood or freeze the conversion: .MIX areas whose
// records overlap, .FTI records that share one text, and a .MIX of 590,000
// areas.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "bluewave/bluewave_convert.h"
#include "core/bytes.h"
#include "packet_builder/bluewave_builder.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using bluewave::ConversionResult;
using builder::BlueWaveBuilder;
using builder::BwMessage;
using test::FakeUi;
using test::TempDir;

constexpr std::size_t kFti = 186, kMix = 14;

BlueWaveBuilder threeMessages() {
    BlueWaveBuilder p("NODE");
    p.addArea({"0", "GENERAL", "Main Board", {}, {}, false});
    for (const char* subject : {"first", "second", "third"}) {
        BwMessage m;
        m.area = "0";
        m.from = "ANN";
        m.subject = subject;
        m.lines = {std::string("Text of ") + subject};
        p.addMessage(m);
    }
    return p;
}

std::string mixRecord(const std::string& area, std::uint16_t count, std::uint32_t first) {
    std::string r(kMix, '\0');
    auto bytes = core::ByteSpan(reinterpret_cast<std::uint8_t*>(r.data()), r.size());
    for (std::size_t i = 0; i < area.size() && i < 6; ++i)
        r[i] = area[i];
    core::writeU16(bytes, 6, count);
    core::writeU32(bytes, 10, first);
    return r;
}

// The subject of every converted message, by how often it is there.
std::map<std::string, int> subjects(const std::string& folder) {
    std::map<std::string, int> seen;
    std::size_t at = 128;
    while (at + 128 <= folder.size()) {
        std::string header = folder.substr(at, 128);
        std::string subject = header.substr(71, 25);
        seen[subject.substr(0, subject.find(' '))]++;
        int blocks = std::max(1, std::atoi(header.substr(116, 6).c_str()));
        at += static_cast<std::size_t>(blocks) * 128;
    }
    return seen;
}

class BlueWaveHostileTest : public ::testing::Test {
  protected:
    ConversionResult run() {
        config.setDefaults();
        bluewave::BlueWaveConversion task(work.path(), start.path(), "NODE", config, ui);
        for (int guard = 0; task.step() && guard < 1000000; ++guard) {
        }
        return task.result();
    }
    TempDir work, start;
    model::ConfigRecord config;
    FakeUi ui;
};

TEST_F(BlueWaveHostileTest, OverlappingAreasConvertEachRecordOnce) {
    auto p = threeMessages();
    ASSERT_TRUE(p.writeTo(work.path()));
    // The second record, then the first, then the whole file: the cursor of
    // file order went back to the second record and read it again.
    work.write("NODE.MIX", mixRecord("0", 1, kFti) + mixRecord("0", 1, 0) + mixRecord("0", 3, 0) +
                               mixRecord("0", 60000, 0));
    auto result = run();
    ASSERT_EQ(result.status, ConversionResult::Status::Converted);
    auto seen = subjects(work.read("MESSAGES.DAT"));
    for (const auto& [subject, times] : seen)
        EXPECT_EQ(times, 1) << subject;
    EXPECT_EQ(seen.count("first"), 1u);
    EXPECT_EQ(seen.count("second"), 1u);
    EXPECT_LE(result.kept, 3);
}

TEST_F(BlueWaveHostileTest, RecordsSharingOneTextStayWithinWhatTheFilesHold) {
    BlueWaveBuilder p("NODE");
    p.addArea({"0", "GENERAL", "Main Board", {}, {}, false});
    BwMessage m;
    m.area = "0";
    m.from = "ANN";
    m.subject = "long";
    m.lines.assign(120, std::string(70, 'x'));
    p.addMessage(m);
    ASSERT_TRUE(p.writeTo(work.path()));
    // 400 records that all name the one text of 8.5 KB.
    std::string fti = work.read("NODE.FTI");
    std::string many;
    for (int i = 0; i < 400; ++i)
        many += fti;
    work.write("NODE.FTI", many);
    work.write("NODE.MIX", mixRecord("0", 400, 0));
    auto result = run();
    ASSERT_EQ(result.status, ConversionResult::Status::Converted);
    std::string folder = work.read("MESSAGES.DAT");
    std::uint64_t limit = 128 + 400 * 256 + work.read("NODE.DAT").size();
    EXPECT_LE(folder.size(), limit);
    EXPECT_GE(result.kept, 1); // the text itself is there
    EXPECT_EQ(result.kept + result.skipped, 400);
}

TEST_F(BlueWaveHostileTest, AMixOf590000AreasConvertsInSeconds) {
    auto p = threeMessages();
    ASSERT_TRUE(p.writeTo(work.path()));
    // Each area a name of its own, all with their records at 0.
    std::string mix;
    for (int i = 0; i < 590000; ++i)
        mix += mixRecord("A" + std::to_string(i), 1, 0);
    work.write("NODE.MIX", mix);
    auto began = std::chrono::steady_clock::now();
    auto result = run();
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(result.status, ConversionResult::Status::Converted);
    EXPECT_EQ(result.kept, 3);
    EXPECT_LT(seconds, 10.0);
}

} // namespace
} // namespace ks
