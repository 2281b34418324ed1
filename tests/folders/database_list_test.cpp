// Databases: create, rename and delete, and the database list KS.DBN.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_list.h"
#include "folders/database_list.h"
#include "folders/folder_files.h"
#include "folders/folder_fixture.h"
#include "support/temp_dir.h"
#include "support/undeletable.h"

namespace ks::folders {
namespace {

using ks::test::TempDir;
using test::folderFile;
using test::record;

// Comparing the returned vector as a whole checks the texts, their order and their number in one
// expectation.
std::vector<std::string> entries(const core::StringList& list) {
    return list.items();
}

TEST(CreateDatabase, WritesOnlyTheNameRecord) {
    TempDir start;
    EXPECT_EQ(createDatabase(start.path(), "Fido Net"), CreateResult::Created);
    EXPECT_EQ(start.read("FIDO_NET.DB"), nameRecord("Fido Net"));
    EXPECT_EQ(createDatabase(start.path(), "Q"), CreateResult::Created);
    // The record is spelled out here, not taken from nameRecord, so the padding with spaces to 128
    // bytes is itself checked.
    EXPECT_EQ(start.read("Q_______.DB"), "Q" + std::string(127, ' '));
    // A name of exactly 128 characters fills the record with no room for padding, while the file
    // name still uses only eight of them.
    const std::string full(128, 'L');
    EXPECT_EQ(createDatabase(start.path(), full), CreateResult::Created);
    EXPECT_EQ(start.read("LLLLLLLL.DB"), full);
}

// Two different names collide when their first eight letters agree: "Programmers" and
// "programming" both lead to PROGRAMM.DB.
TEST(CreateDatabase, FirstEightLettersMustBeUnique) {
    TempDir start;
    start.write("PROGRAMM.DB", folderFile("Programming", {record("A")}));
    const std::string before = start.read("PROGRAMM.DB");
    for (const char* name : {"Programmers", "programming", "PROGRAMM"})
        EXPECT_EQ(createDatabase(start.path(), name), CreateResult::NameTaken) << name;
    // A refused create must not touch the file that holds the name, so its bytes are compared with
    // those read before the loop.
    EXPECT_EQ(start.read("PROGRAMM.DB"), before);
    // Letter case of the file on disk does not matter either.
    start.write("mail____.db", nameRecord("mail"));
    EXPECT_EQ(createDatabase(start.path(), "Mail"), CreateResult::NameTaken);
    EXPECT_FALSE(start.exists("MAIL____.DB"));
}

// The "/sub" directory is not there, yet the result is BadName and not Failed: a bad name is
// reported as such even where the directory would fail too.
TEST(CreateDatabase, NamesThatWouldLeaveTheDirectoryAreRefused) {
    TempDir start;
    for (const char* name : {"", "../../evil", "a/b", "x\\y", ".."})
        EXPECT_EQ(createDatabase(start.path() + "/sub", name), CreateResult::BadName) << name;
    // Only the first eight letters make the file name.
    EXPECT_EQ(createDatabase(start.path(), "Archives/2024"), CreateResult::Created);
    // In "Archives/2024" the slash is the ninth character, so it is cut off before it could reach
    // the file name.
    EXPECT_TRUE(start.exists("ARCHIVES.DB"));
}

// An old index beside a new database would list messages the new file does not hold, so creating
// the database has to remove it.
TEST(CreateDatabase, RemovesAnIndexFileLeftBehind) {
    TempDir start;
    // This index announces one message, "old", at offset 128. In the new file, which is a name
    // record of 128 bytes, that offset is already the end.
    start.write("FIDO_NET.NDX", "1\r\n0\r\n0\r\n0\r\n1\r\nold\r\n128\r\n");
    ASSERT_EQ(createDatabase(start.path(), "Fido Net"), CreateResult::Created);
    EXPECT_FALSE(start.exists("FIDO_NET.NDX"));
}

// The directory is a precondition: createDatabase reports Failed when it does not exist.
TEST(CreateDatabase, MissingDirectoryFails) {
    TempDir start;
    EXPECT_EQ(createDatabase(start.file("none"), "Mail"), CreateResult::Failed);
}

// Renaming swaps the 128-byte name record and carries over the records behind it, under a file
// name derived from the new name: "Echo Mail" is cut to ECHO_MAI.DB.
TEST(RenameDatabase, KeepsEveryMessageUnderTheNewName) {
    TempDir start;
    // Thirty body lines need more than one 128-byte block, so the copy meets records of different
    // lengths.
    const std::vector<std::string> messages = {record("A"), record("B", 30), record("Last")};
    start.write("FIDO_NET.DB", folderFile("Fido Net", messages));
    start.write("FIDO_NET.NDX", "stale");
    EXPECT_EQ(renameDatabase(start.path(), "Fido Net", "Echo Mail"), RenameResult::Renamed);
    EXPECT_EQ(start.read("ECHO_MAI.DB"), folderFile("Echo Mail", messages));
    EXPECT_FALSE(start.exists("FIDO_NET.DB"));
    EXPECT_FALSE(start.exists("FIDO_NET.NDX"));
    // No TEMP.XDB may stay in the directory once the rename is done.
    EXPECT_FALSE(start.exists("TEMP.XDB"));
}

// "Mail" and "MAIL" both give MAIL____.DB. The file found under the new name is the database
// itself, so this must not count as NameTaken.
TEST(RenameDatabase, SameFileNameRewritesTheNameRecord) {
    TempDir start;
    start.write("MAIL____.DB", folderFile("Mail", {record("A")}));
    EXPECT_EQ(renameDatabase(start.path(), "Mail", "MAIL"), RenameResult::Renamed);
    EXPECT_EQ(start.read("MAIL____.DB"), folderFile("MAIL", {record("A")}));
}

// The copy cannot go by the block counts in the headers: one record says 0 and holds 3 blocks, the
// next says 900 and holds 1, and the last four bytes are no full block. Everything after the first
// 128 bytes must arrive byte for byte.
TEST(RenameDatabase, DamagedContentIsCopiedUnchanged) {
    TempDir start;
    const std::string rest = test::damagedRecord("0", 3) + test::damagedRecord("900", 1) + "tail";
    start.write("OLD_____.DB", nameRecord("Old") + rest);
    EXPECT_EQ(renameDatabase(start.path(), "Old", "New"), RenameResult::Renamed);
    EXPECT_EQ(start.read("NEW_____.DB"), nameRecord("New") + rest);
}

// Each refusal has its own result, and both files are compared at the end to show that no refused
// call wrote to either of them.
TEST(RenameDatabase, RefusalsChangeNothing) {
    TempDir start;
    start.write("OLD_____.DB", folderFile("Old", {record("A")}));
    start.write("TAKEN___.DB", folderFile("Taken", {}));
    EXPECT_EQ(renameDatabase(start.path(), "Gone", "New"), RenameResult::NoFile);
    EXPECT_EQ(renameDatabase(start.path(), "Old", "Taken"), RenameResult::NameTaken);
    EXPECT_EQ(renameDatabase(start.path(), "Old", "../x"), RenameResult::BadName);
    EXPECT_EQ(renameDatabase(start.path(), "Old", ""), RenameResult::BadName);
    EXPECT_EQ(start.read("OLD_____.DB"), folderFile("Old", {record("A")}));
    EXPECT_EQ(start.read("TAKEN___.DB"), folderFile("Taken", {}));
}

// The order is that of the file names, not of the names stored inside: "with  break" from
// CR______.DB comes before "tiny" from SHORT___.DB. NOTADB.DBN and TEMP.XDB are passed over
// because their extension is not DB.
TEST(DatabaseList, RebuildWritesEachNameRecordInSearchOrder) {
    TempDir start;
    start.write("ZED_____.DB", folderFile("Zed", {record("A")}));
    start.write("ALPHA___.DB", folderFile("alpha", {}));
    // Carriage return, line feed and the 0x1A byte each become one space, so the entry keeps its
    // length and stays on one line. Left in, the line break would split it into two entries.
    start.write("CR______.DB", nameRecord("with\r\nbreak\x1A"));
    // A file shorter than a name record still gets a line, made of the four bytes it has and
    // without padding.
    start.write("SHORT___.DB", "tiny");
    start.write("NOTADB.DBN", "x");
    start.write("TEMP.XDB", "x");
    EXPECT_EQ(rebuildDatabaseList(start.path()), RebuildResult::Rebuilt);
    EXPECT_EQ(start.read("KS.DBN"), nameRecord("alpha") + "\r\n" + nameRecord("with  break ") +
                                        "\r\n" + "tiny\r\n" + nameRecord("Zed") + "\r\n");
}

// The old KS.DBN has to go when no database is left. If it stayed, the load that follows would
// read "old list" as a database instead of returning NoDbFiles.
TEST(DatabaseList, RebuildWithoutDatabasesLeavesNoListNamingThem) {
    TempDir start;
    start.write("KS.DBN", "old list\r\n");
    EXPECT_EQ(rebuildDatabaseList(start.path()), RebuildResult::NoDbFiles);
    EXPECT_FALSE(start.exists("KS.DBN"));
    core::StringList list(true);
    EXPECT_EQ(loadDatabaseList(start.path(), list), LoadListResult::NoDbFiles);
    EXPECT_TRUE(list.empty());
    // A directory that does not exist gives the same result as one without databases.
    EXPECT_EQ(rebuildDatabaseList(start.file("missing")), RebuildResult::NoDbFiles);
}

// The list is emptied before it is filled, so "stale" disappears. The entries come out sorted,
// though the file has "zed" first, and the line of 200 characters is cut to 128.
TEST(DatabaseList, LoadFillsTheSortedListFromKsDbn) {
    TempDir start;
    start.write("KS.DBN", nameRecord("zed") + "\r\n" + nameRecord("Alpha") + "\r\n" +
                              std::string(200, 'w') + "\r\n");
    core::StringList list(true);
    list.add("stale");
    EXPECT_EQ(loadDatabaseList(start.path(), list), LoadListResult::Loaded);
    EXPECT_EQ(entries(list), (std::vector<std::string>{nameRecord("Alpha"), std::string(128, 'w'),
                                                       nameRecord("zed")}));
}

// Without KS.DBN the load rebuilds it from the database files, so both the list in memory and the
// file on disk are checked.
TEST(DatabaseList, LoadRebuildsAMissingList) {
    TempDir start;
    start.write("MAIL____.DB", folderFile("Mail", {record("A")}));
    core::StringList list(true);
    EXPECT_EQ(loadDatabaseList(start.path(), list), LoadListResult::Loaded);
    EXPECT_EQ(entries(list), std::vector<std::string>{nameRecord("Mail")});
    EXPECT_EQ(start.read("KS.DBN"), nameRecord("Mail") + "\r\n");
}

// The list may be emptied only when there is something to load: on NoDbFiles the caller's entries
// remain.
TEST(DatabaseList, LoadWithNeitherListNorDatabasesLeavesTheList) {
    TempDir start;
    core::StringList list(true);
    list.add("INBOX");
    EXPECT_EQ(loadDatabaseList(start.path(), list), LoadListResult::NoDbFiles);
    EXPECT_EQ(entries(list), std::vector<std::string>{"INBOX"});
    EXPECT_FALSE(start.exists("KS.DBN"));
}

// Starts each test with three databases on disk and two sorted lists: list holds Alpha, Beta and
// Gamma at 0 to 2, folders holds the same three followed by INBOX and OUTBOX at 3 and 4. The
// database to delete is the one selected in list, and folders must lose the same entry.
class DeleteDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            // When a fatal assertion fails in SetUp, the test body does not run, so no test works
            // on a half-built directory.
            ASSERT_EQ(createDatabase(start.path(), name), CreateResult::Created);
            list.add(nameRecord(name));
            folders.add(nameRecord(name));
        }
        folders.add("INBOX");
        folders.add("OUTBOX");
        // Only Beta has an index file, so deleting Beta means removing two files.
        start.write("BETA____.NDX", "x");
    }
    TempDir start;
    core::StringList list{true}, folders{true};
};

// The entry is a 128-byte name record, and its padding must not show in the question.
TEST_F(DeleteDatabase, QuestionNamesTheDatabase) {
    EXPECT_EQ(deleteDatabaseQuestion(nameRecord("Beta")), "OK to delete database:\r\nBeta");
}

// Index 1 is Beta. Its removal moves INBOX in folders from 3 to 2, so the selection there has to
// follow the entry and not the number.
TEST_F(DeleteDatabase, RemovesFileEntriesAndListLine) {
    list.select(1);
    folders.select(folders.findPrefix("INBOX"));
    DeleteOutcome outcome = deleteSelectedDatabase(start.path(), list, folders);
    EXPECT_TRUE(outcome.deleted);
    EXPECT_EQ(outcome.rebuild, RebuildResult::Rebuilt);
    EXPECT_EQ(entries(list), (std::vector<std::string>{nameRecord("Alpha"), nameRecord("Gamma")}));
    EXPECT_EQ(list.get(list.selected()), nameRecord("Alpha")); // the entry before
    EXPECT_FALSE(start.exists("BETA____.DB"));
    EXPECT_FALSE(start.exists("BETA____.NDX"));
    EXPECT_EQ(folders.count(), 4);
    EXPECT_EQ(folders.findPrefix("Beta"), core::StringList::kNone);
    EXPECT_EQ(folders.get(folders.selected()), "INBOX"); // kept
    EXPECT_EQ(start.read("KS.DBN"), nameRecord("Alpha") + "\r\n" + nameRecord("Gamma") + "\r\n");
}

// Nothing stands before index 0, so the selection in list stays at 0, where Beta now is. In
// folders the selected entry itself is removed, and the selection falls back to the first one.
TEST_F(DeleteDatabase, DeletingTheSelectedFolderSelectsTheFirst) {
    list.select(0);
    folders.select(folders.findPrefix("Alpha"));
    ASSERT_TRUE(deleteSelectedDatabase(start.path(), list, folders).deleted);
    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(list.get(0), nameRecord("Beta"));
    EXPECT_EQ(folders.selected(), 0);
    EXPECT_EQ(folders.get(0), nameRecord("Beta"));
}

// Two rounds leave only Gamma. Deleting it still counts as deleted, and NoDbFiles from the rebuild
// just says that no list was written.
TEST_F(DeleteDatabase, TheLastDatabaseLeavesNoDbFiles) {
    for (int i = 0; i < 2; ++i) {
        list.select(0);
        ASSERT_EQ(deleteSelectedDatabase(start.path(), list, folders).rebuild,
                  RebuildResult::Rebuilt);
    }
    list.select(0);
    DeleteOutcome last = deleteSelectedDatabase(start.path(), list, folders);
    EXPECT_TRUE(last.deleted);
    EXPECT_EQ(last.rebuild, RebuildResult::NoDbFiles);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.selected(), core::StringList::kNone);
    EXPECT_EQ(entries(folders), (std::vector<std::string>{"INBOX", "OUTBOX"}));
    // With nothing selected there is nothing to delete, and the call reports that instead of
    // failing.
    EXPECT_FALSE(deleteSelectedDatabase(start.path(), list, folders).deleted);
    // No ghost of it in the next list loaded.
    EXPECT_FALSE(start.exists("KS.DBN"));
    EXPECT_EQ(loadDatabaseList(start.path(), list), LoadListResult::NoDbFiles);
    EXPECT_TRUE(list.empty());
}

// A database file that will not go keeps its entry in both lists and is
// named; an index file that stays is named, the database gone.
TEST_F(DeleteDatabase, AFileThatStaysIsNamedAndKeepsTheListsTrue) {
    {
        // The inner block limits how long the database file is held, so the second half can delete
        // that same file.
        ks::test::Undeletable pinned(start.file("BETA____.DB"));
        KS_SKIP_WITHOUT_UNDELETABLE(pinned);
        list.select(1);
        DeleteOutcome outcome = deleteSelectedDatabase(start.path(), list, folders);
        EXPECT_FALSE(outcome.deleted);
        EXPECT_EQ(outcome.notRemoved, start.file("BETA____.DB"));
        EXPECT_EQ(list.count(), 3);
        EXPECT_NE(folders.findPrefix("Beta"), core::StringList::kNone);
        EXPECT_TRUE(start.exists("BETA____.DB"));
    }
    // Now only the index file is held. The outcome is deleted all the same, because the database
    // file is gone, and notRemoved carries the path of the index.
    ks::test::Undeletable pinned(start.file("BETA____.NDX"));
    // The failed attempt left all three entries in place, so Beta is still at index 1.
    list.select(1);
    DeleteOutcome outcome = deleteSelectedDatabase(start.path(), list, folders);
    EXPECT_TRUE(outcome.deleted);
    EXPECT_EQ(outcome.notRemoved, start.file("BETA____.NDX"));
    EXPECT_FALSE(start.exists("BETA____.DB"));
    EXPECT_EQ(entries(list), (std::vector<std::string>{nameRecord("Alpha"), nameRecord("Gamma")}));
}

} // namespace
} // namespace ks::folders
