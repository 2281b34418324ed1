// The door kit answers as the door tests expect: its reader takes every
// message of a door-made packet that expected.json lists.

#include <gtest/gtest.h>

#include "support/doors.h"

namespace ks::test {
namespace {

TEST(DoorKit, ReaderTakesEveryMessageTheWriterPutIn) {
    KS_SKIP_WITHOUT_DOORS();
    const Json expected = doorExpected("enigma-cormpt-qwk");
    const auto& messages = expected["packets"]["CORMPT.QWK"]["messages"];
    const ToolRun run =
        runTool({doorTool("enigma-read"), doorFixturePath("enigma-cormpt-qwk/CORMPT.QWK")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), messages.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["subject"], messages[i]["subject"]) << "message " << i + 1;
        EXPECT_EQ(lines[i]["number"], messages[i]["number"]) << "message " << i + 1;
    }
}

} // namespace
} // namespace ks::test
