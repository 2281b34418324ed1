// The user list: USERS.ASC read into the sorted list, its reset rule, and the
// file written at the end of the run.

#include <gtest/gtest.h>

#include "core/save_file.h"
#include "databases/user_list.h"
#include "support/session_fixture.h"

namespace ks::test {
namespace {

using namespace databases;
using Lines = std::vector<std::string>;

class UserListTest : public SessionTest {
  protected:
    core::StringList& users = session.lists.users;
};

TEST_F(UserListTest, LoadAddsNonEmptyLinesSortedAndOnlyNamesNotYetPresent) {
    users.add("Bob Jones");
    home.write("USERS.ASC", "zed\r\n\r\nBOB\r\nann\r\nAnn Lee\r\nbob jones\r\n");
    EXPECT_EQ(loadUserList(users, home.path()), LoadUsersResult::Loaded);
    // "BOB" is present (an entry begins with it); "Ann Lee" is not present
    // when "ann" came first, as "ann" does not begin with "Ann Lee".
    EXPECT_EQ(users.items(), (Lines{"ann", "Ann Lee", "Bob Jones", "zed"}));
    EXPECT_EQ(loadUserList(users, home.file("nowhere")), LoadUsersResult::NoFile);
}

TEST_F(UserListTest, AFullListStopsTheReadingKeepsTheNamesAndDeletesTheFile) {
    home.write("USERS.ASC", "one\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_EQ(loadUserList(users, home.path(), 2), LoadUsersResult::Reset);
    EXPECT_EQ(users.items(), (Lines{"one", "two"}));
    EXPECT_FALSE(home.exists("USERS.ASC"));
}

TEST_F(UserListTest, TheModuleSaysResettingAndTheNextExitRebuildsTheFile) {
    std::string many;
    for (int i = 0; i <= kUserListCapacity; ++i)
        many += "User " + std::to_string(i) + "\r\n";
    home.write("USERS.ASC", many);
    UserListModule module(session);
    module.readDataFiles();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Resetting USERS.ASC file.");
    EXPECT_EQ(users.count(), kUserListCapacity);
    EXPECT_FALSE(home.exists("USERS.ASC"));
    module.afterSave();
    EXPECT_EQ(home.read("USERS.ASC").size(), many.size() - std::string("User 32767\r\n").size());
}

TEST_F(UserListTest, SaveWritesEveryNameInListOrderAndAnEmptyListWritesNothing) {
    UserListModule module(session);
    home.write("USERS.ASC", "kept\r\n");
    users.clear();
    module.afterSave();
    EXPECT_EQ(home.read("USERS.ASC"), "kept\r\n");
    users.clear();
    users.add("zed");
    users.add("Ann");
    module.afterSave();
    EXPECT_EQ(home.read("USERS.ASC"), "Ann\r\nzed\r\n");
    // Read again on the next start: the same list.
    core::StringList again(true);
    EXPECT_EQ(loadUserList(again, home.path()), LoadUsersResult::Loaded);
    EXPECT_EQ(again.items(), users.items());
}

TEST_F(UserListTest, AFailedWriteIsReportedAndTheOldFileStays) {
    home.write("USERS.ASC", "old\r\n");
    users.add("new");
    UserListModule module(session);
    core::failNthSaveWrite(1);
    module.afterSave();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, platform::Icon::Stop);
    EXPECT_EQ(home.read("USERS.ASC"), "old\r\n");
}

} // namespace
} // namespace ks::test
