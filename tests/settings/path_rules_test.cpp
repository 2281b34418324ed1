/*
 * Checks when two path strings mean the same directory, and when a WORK path is turned down
 * because erasing it would destroy something else. The refusal looks at the other configured
 * places first by their location and also at what the directory holds, so the cases build real
 * directories under a temporary start directory. A refusal comes back as its reason, and no value
 * means the path may stay.
 */
#include "settings/path_rules.h"

#include <filesystem>

#include "settings_fixture.h"
#include "shell/packet_formats.h"

namespace ks::test {
namespace {

using settings::samePlace;
using settings::workPathRefusal;

TEST(SamePlace, NormalFormsAndLinksNameOneDirectory) {
    TempDir d;
    std::filesystem::create_directories(d.file("a/b"));
    std::filesystem::create_directory_symlink(d.file("a/b"), d.file("link"));
    EXPECT_TRUE(samePlace(d.file("a/b"), d.file("a/b/")));
    // There is no a/c on disk, yet "c/.." still cancels out.
    EXPECT_TRUE(samePlace(d.file("a/b"), d.file("a/./c/../b")));
    EXPECT_TRUE(samePlace(d.file("link"), d.file("a/b")));
    // Neither path exists, so they are compared by their normal form alone.
    EXPECT_TRUE(samePlace(d.file("not/there"), d.file("not/there/")));
    EXPECT_FALSE(samePlace(d.file("a"), d.file("a/b")));
    EXPECT_FALSE(samePlace(d.file("a/B"), d.file("a/b")));
    // Two paths that are not set do not count as one place.
    EXPECT_FALSE(samePlace("", ""));
}

// The start-up check of a WORK path read from KS.PTH.
TEST_F(SettingsTest, AWorkPathThatErasingWouldHarmIsRefused) {
    home.write("DATABASE/DEFAULT_.DB", "db");
    home.write("notes/letter.txt", "keep me");
    home.write("left/CONTROL.DAT", "packet");
    home.write("left/MESSAGES.DAT", "packet");
    home.write("bw/NODE.MIX", "packet");
    std::filesystem::create_directories(home.file("empty"));
    struct Case {
        std::string work;
        std::string said; // a part of the reason; empty when the path may stay
    } cases[] = {
        {home.path(), "the start directory"},
        {home.path() + "/", "the start directory"},
        {home.file("OUTBOX"), "the OUTBOX"},
        {home.file("QWK"), "Path to QWK packets"},
        {home.file("REP"), "Path to REP packets"},
        {home.file("BACKUPS"), "Path to BACKUPS dir"},
        {home.file("DATABASE"), "Path to DATABASE dir"},
        {home.file("notes"), "holds files that are not a packet's"},
        {home.file("WORK"), ""},  // the default, made by the program
        {home.file("left"), ""},  // a QWK packet left unpacked
        {home.file("bw"), ""},    // a Blue Wave packet
        {home.file("empty"), ""}, // nothing to lose
        {home.file("new"), ""},   // made at start-up
    };
    for (const auto& c : cases) {
        // Only the WORK path changes from case to case; the other paths keep the fixture's
        // defaults, which the first cases run into.
        session.config.setPath(model::kWorkPath, c.work);
        auto why = workPathRefusal(session.config, home.path(), shell::packetFormats());
        if (c.said.empty()) {
            EXPECT_FALSE(why) << c.work << ": " << why.value_or("");
            continue;
        }
        ASSERT_TRUE(why) << c.work;
        EXPECT_NE(why->find(c.said), std::string::npos) << *why;
        EXPECT_NE(why->find("erased each session"), std::string::npos) << *why;
    }
}

// The directory holds just a dot file. If such names were passed over it would look empty, be
// accepted, and lose the file when erased.
TEST_F(SettingsTest, HiddenFilesMakeADirectoryNonEmpty) {
    home.write("hidden/.profile", "x");
    session.config.setPath(model::kWorkPath, home.file("hidden"));
    EXPECT_TRUE(workPathRefusal(session.config, home.path(), shell::packetFormats()));
}

} // namespace
} // namespace ks::test
