// A packet from one BBS whose messages carry another BBS's tag: in the
// packet's own INBOX the current BBS stays the packet's, so a reply is saved
// for the BBS the packet came from.

#include <gtest/gtest.h>

#include "core/files.h"
#include "packets/folder_module.h"
#include "support/app_on_packet.h"

namespace ks::test {
namespace {

class AppBbsTag : public AppOnPacket {};

TEST_F(AppBbsTag, AnotherBbsTagInThePacketsInboxSwitchesNothing) {
    std::vector<builder::SampleMessage> messages;
    for (const char* subject : {"Tagged", "Plain", "Trailer"}) {
        builder::SampleMessage m;
        m.to = "JOHN DOE";
        m.subject = subject;
        m.bodyLines = {"text"};
        messages.push_back(m);
    }
    ASSERT_NO_FATAL_FAILURE(writePacket(messages));
    // The first message (at 128) names OTHER, a BBS this program knows.
    std::string folder = home.read("WORK/MESSAGES.DAT");
    folder.replace(128 + 100, 8, "OTHER   ");
    home.write("WORK/MESSAGES.DAT", folder);
    home.write("OTHER.DAT", "Other BBS\r\nTown\r\n555\r\nSam\r\n0,OTHER\r\n");

    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_EQ(app->bbsId(), "NODE");
    EXPECT_EQ(app->module<packets::FolderModule>().folderFileName(), "MESSAGES.DAT");
}

} // namespace
} // namespace ks::test
