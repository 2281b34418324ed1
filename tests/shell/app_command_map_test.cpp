// The menu in a running program on a small packet: each item that opens a
// dialog, asks for a file or starts a program reaches its own, so no item is
// bound to a neighbour's action or to none.

#include <gtest/gtest.h>

#include "support/app_on_packet.h"

namespace ks::test {
namespace {

class CommandMapTest : public AppOnPacket {
  protected:
    void SetUp() override {
        builder::SampleMessage m;
        m.from = "SYSOP";
        m.to = "JOHN DOE";
        m.subject = "Welcome";
        m.bodyLines = {"Hello"};
        ASSERT_NO_FATAL_FAILURE(writePacket({m}));
        launch(platform::defaultAliases("/opt/ks"));
    }

    // What the command showed first: "dialog NAME", "file", "font",
    // "run PROGRAM", "message TEXT" or "" for nothing of these.
    std::string firstShown(int id) {
        auto dialogs = ui.dialogsRun().size(), files = ui.fileDialogs().size(),
             fonts = ui.fontDialogs().size(), starts = programs.starts().size(),
             messages = ui.messages().size();
        app->onMenuCommand(id);
        if (ui.dialogsRun().size() > dialogs) return "dialog " + ui.dialogsRun()[dialogs];
        if (ui.fileDialogs().size() > files) return "file";
        if (ui.fontDialogs().size() > fonts) return "font";
        if (programs.starts().size() > starts) return "run " + programs.starts()[starts].argv.at(0);
        if (ui.messages().size() > messages) return "message " + ui.messages()[messages].text;
        return "";
    }
};

TEST_F(CommandMapTest, EachItemReachesItsOwnDialogFileChooserOrProgram) {
    struct Case {
        int id;
        std::string shown;
    } cases[] = {
        {101, "dialog PACKET"},
        {106, "dialog EXPORT"},
        {102, "file"},
        {103, "file"},
        {104, "dialog PRINT"},
        {253, "dialog BULLETINS"},
        {250, "dialog INFO"},
        {251, "dialog ASCII"},
        {256, "dialog PHONE"},
        {425, "dialog SEARCH"},
        {414, "message KS.SPL not found!"}, // no dictionary in this home
        {502, "dialog ROUTER"},
        {601, "dialog DATABASE"},
        {605, "dialog PACK"},
        {606, "dialog OVERVIEW"},
        {701, "dialog SETUP"},
        {702, "dialog SYSTEM"},
        {704, "dialog TAGLINES"},
        {708, "dialog SIGNATURE"},
        {706, "dialog SPELL"},
        {705, "dialog TWITS"},
        {703, "dialog SOUNDS"},
        {707, "dialog COLORS"},
        {709, "font"},
        {805, "run gnome-calculator"},
        {810, "run x-terminal-emulator"},
        {811, "run xdg-open"},
        {901, "dialog KSHELP"},
        {902, "dialog ABOUT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstShown(c.id), c.shown) << c.id;
}

TEST_F(CommandMapTest, GrayedItemsDoNothing) {
    for (int id : {203, 432, 430, 431, 501}) {
        EXPECT_FALSE(app->commandAvailable(id)) << id;
        auto messages = ui.messages().size();
        EXPECT_EQ(firstShown(id), "") << id;
        EXPECT_EQ(ui.messages().size(), messages) << id;
    }
}

} // namespace
} // namespace ks::test
