// Every file the program rewrites, with a write failing part-way: the file
// the user had is there byte for byte, no temporary is left behind, and the
// failure is reported rather than taken for success.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bluewave/bluewave_areas.h"
#include "bluewave/bluewave_convert.h"
#include "bluewave/bluewave_export.h"
#include "core/files.h"
#include "core/save_file.h"
#include "core/string_list.h"
#include "folders/database_list.h"
#include "folders/folder_fixture.h"
#include "folders/index_file.h"
#include "folders/outbox.h"
#include "formats/bbs_info.h"
#include "model/config.h"
#include "packet_builder/bluewave_builder.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

using test::FakeUi;
using test::TempDir;

// Save-path temporaries anywhere below a directory.
std::vector<std::string> temporaries(const std::string& dir) {
    // The walk is recursive so that a temporary left in a subdirectory such as OUTBOX is found
    // too. rfind with position 0 can match only at the start of the name, so it works as a prefix
    // test.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().filename().string().rfind(".ks-save-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// One private set of directories, configuration and UI for a single run, so nothing a failed save
// leaves behind can reach the next case. The two archiver commands differ from the OLDZIP and
// OLDUNZIP lines in kNineLines.
struct Dirs {
    TempDir start, work;
    model::ConfigRecord config;
    FakeUi ui;
    Dirs() {
        config.setDefaults();
        config.setPacketInfo(model::kArchiverCommand, "ZIP -q");
        config.setPacketInfo(model::kUnarchiverCommand, "UNZIP -o");
    }
};

// One row of the table test. setUp must leave the named file in place with content the save will
// change, and save must be callable twice on the same Dirs: once with the fault, once without.
struct Case {
    const char* what;
    const char* file; // below the start directory, or "WORK/..." below WORK
    // Counted from 1, starting where the fault is armed: 1 fails the first write, 2 lets one write
    // through and fails the next.
    int failingWrite; // which write of the save fails
    std::function<void(Dirs&)> setUp;
    std::function<bool(Dirs&)> save; // true when the save said it worked
};

// The prefix "WORK/" is five characters long, so "WORK/NODE.UPL" reads NODE.UPL from the work
// directory; a name without it, such as "OUTBOX/NODE.MSG", is read below start.
std::string read(const Dirs& d, const std::string& file) {
    if (file.rfind("WORK/", 0) == 0) return d.work.read(file.substr(5));
    return d.start.read(file);
}

const std::string kA = folders::test::record("A"), kB = folders::test::record("B", 30);

const std::string kNineLines = "Node BBS\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nOLDZIP\r\nOLDUNZIP\r\n";

struct IndexLists {
    core::StringList runs{true}, lines{true};
    core::OffsetList runOffsets, offsets;
};

// The lambdas capture nothing and work only on the Dirs they are handed, so building the table
// touches no files.
std::vector<Case> cases() {
    return {
        {"configuration", "KS.CFG", 1,
         [](Dirs& d) { d.start.write("KS.CFG", "old configuration"); },
         [](Dirs& d) { return model::saveConfiguration(d.config, d.start.path()).ok(); }},
        {"paths", "KS.PTH", 1, [](Dirs& d) { d.start.write("KS.PTH", "old paths"); },
         [](Dirs& d) { return model::savePaths(d.config, d.start.path()).ok(); }},
        {"font", "KS.FNT", 1, [](Dirs& d) { d.start.write("KS.FNT", "old font"); },
         [](Dirs& d) { return model::saveFont(platform::FontRecord{}, d.start.path()).ok(); }},
        {"database list", "KS.DBN", 1,
         [](Dirs& d) {
             d.start.write("KS.DBN", "old list\r\n");
             d.start.write("MAIL____.DB", folders::test::folderFile("Mail", {kA}));
         },
         [](Dirs& d) {
             // Only Rebuilt counts as success here, so any other result satisfies the fault run
             // but fails the clean one.
             return folders::rebuildDatabaseList(d.start.path()) == folders::RebuildResult::Rebuilt;
         }},
        {"outbox, mid-way through the copy", "OUTBOX/NODE.MSG", 2,
         [](Dirs& d) {
             d.start.write("OUTBOX/NODE.MSG", folders::test::folderFile("NODE", {kA, kB, kA}));
         },
         [](Dirs& d) {
             // Tested the other way round from the enum cases that name a success: anything but
             // Failed counts as having worked, so the fault run passes only if exactly Failed is
             // returned.
             return folders::deleteOutboxMessage(d.start.file("OUTBOX/NODE.MSG"), 1) !=
                    folders::DeleteResult::Failed;
         }},
        {"database renamed in place, mid-way", "MAIL____.DB", 2,
         [](Dirs& d) {
             d.start.write("MAIL____.DB", folders::test::folderFile("Mail", {kA, kB}));
         },
         [](Dirs& d) {
             // The two names differ only in case and the file stays MAIL____.DB, so the same path
             // can be compared before and after while its content changes.
             return folders::renameDatabase(d.start.path(), "Mail", "mail") ==
                    folders::RenameResult::Renamed;
         }},
        {"BBS information", "NODE.DAT", 1,
         [](Dirs& d) {
             d.start.write("NODE.DAT", "old information\r\n");
             d.work.write("CONTROL.DAT", "Node BBS\r\n");
         },
         [](Dirs& d) {
             return formats::saveBbsInformation(d.start.path(), d.work.path(), "NODE", d.config)
                 .ok();
         }},
        {"BBS information rewrite, its backup failing", "NODE.DAT", 1,
         [](Dirs& d) { d.start.write("NODE.DAT", kNineLines); },
         [](Dirs& d) {
             // The first write belongs to the backup. When it fails, NODE.DAT must not have been
             // touched yet.
             return formats::rewriteBbsInformation(d.start.path(), "NODE.DAT", d.config) ==
                    formats::RewriteResult::Rewritten;
         }},
        {"BBS information rewrite, the new text failing", "NODE.DAT", 2,
         [](Dirs& d) { d.start.write("NODE.DAT", kNineLines); },
         [](Dirs& d) {
             return formats::rewriteBbsInformation(d.start.path(), "NODE.DAT", d.config) ==
                    formats::RewriteResult::Rewritten;
         }},
        {"area file", "NODE.BWA", 1, [](Dirs& d) { d.start.write("NODE.BWA", "0 OLD\r\n"); },
         [](Dirs& d) {
             return bluewave::writeAreaFile(d.start.path(), "NODE", {{0, "GENERAL"}}).ok();
         }},
        {"Blue Wave upload, its second file failing", "WORK/NODE.UPL", 2,
         [](Dirs& d) { d.work.write("NODE.UPL", "old upload"); },
         [](Dirs& d) {
             bluewave::UploadPacket packet;
             // The checked file is NODE.UPL, the first of the two. With the second write failing
             // it must still hold "old upload", so the packet's files are replaced together or not
             // at all.
             packet.files = {{"NODE.UPL", "new upload"}, {"NODE.UPI", "new index"}};
             return bluewave::writeUpload(packet, d.work.path());
         }},
    };
}

class SaveFailures : public ::testing::Test {
  protected:
    // The armed fault is state shared by the whole process. Some tests end without disarming it,
    // and a failed ASSERT leaves a test early, so it is cleared here to keep it out of the next
    // test.
    void TearDown() override { core::failNthSaveWrite(0); }
};

TEST_F(SaveFailures, TheOldFileStaysAndNoTemporaryIsLeft) {
    for (const Case& c : cases()) {
        Dirs d;
        c.setUp(d);
        const std::string before = read(d, c.file);
        // Armed only after setUp and the first read, so that the count begins with the save
        // itself.
        core::failNthSaveWrite(c.failingWrite);
        EXPECT_FALSE(c.save(d)) << c.what;
        core::failNthSaveWrite(0);
        EXPECT_EQ(read(d, c.file), before) << c.what;
        EXPECT_TRUE(temporaries(d.start.path()).empty()) << c.what;
        EXPECT_TRUE(temporaries(d.work.path()).empty()) << c.what;
        // The same save without the fault works, so the case reaches a save.
        EXPECT_TRUE(c.save(d)) << c.what;
        // Guards the equality check above: if old and new content were the same, a file that had
        // been overwritten would still compare equal to before.
        EXPECT_NE(read(d, c.file), before) << c.what;
    }
}

// A backup made by renaming NODE.DAT would leave no NODE.DAT once the second write fails. Both
// files must therefore hold the nine lines afterwards, and the different old NODE.BAK text proves
// that the backup was really replaced.
TEST_F(SaveFailures, ABackupIsNeverMadeByMovingTheFileAway) {
    Dirs d;
    d.start.write("NODE.DAT", kNineLines);
    d.start.write("NODE.BAK", "older\r\n");
    core::failNthSaveWrite(2); // the backup is written, the new text is not
    EXPECT_EQ(formats::rewriteBbsInformation(d.start.path(), "NODE.DAT", d.config),
              formats::RewriteResult::Failed);
    EXPECT_EQ(d.start.read("NODE.DAT"), kNineLines);
    EXPECT_EQ(d.start.read("NODE.BAK"), kNineLines);
}

// The index file is a cache of the folder file: one that could not be
// replaced no longer matches, so it goes and the next load rebuilds it.
TEST_F(SaveFailures, AnIndexFileThatCannotBeSavedIsDroppedAndTheFailureReturned) {
    Dirs d;
    d.start.write("MAIL____.NDX", "old index");
    IndexLists l;
    l.lines.append("* JOE > ALL : Hello");
    l.offsets.push_back(128);
    core::failNthSaveWrite(1);
    auto saved = folders::saveIndexFile(d.start.path(), "MAIL____.DB", {1, 0, 0},
                                        {l.runs, l.runOffsets, l.lines, l.offsets});
    // The result is an optional around a status: it must hold a value before it is dereferenced,
    // and the status inside then converts to false for the failed write.
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(*saved);
    // The message joins the full path of the index file, not of the folder file passed in, with
    // the system's text for a full disk.
    EXPECT_EQ(saved->message(),
              d.start.file("MAIL____.NDX") + ": cannot write (No space left on device)");
    EXPECT_FALSE(d.start.exists("MAIL____.NDX"));
    EXPECT_TRUE(temporaries(d.start.path()).empty());
}

TEST_F(SaveFailures, AFailedBlueWaveConversionIsToldAndLeavesNoMessagesFile) {
    // With one message in the packet, both of these writes fall within MESSAGES.DAT: 1 fails its
    // first block, 2 the header that follows.
    for (int failing : {1, 2}) {
        Dirs d;
        builder::BlueWaveBuilder p("NODE");
        p.addArea({"0", "GENERAL", "Main Board", {}, {}, false});
        builder::BwMessage m;
        m.area = "0";
        m.lines = {"Hi"};
        p.addMessage(m);
        ASSERT_TRUE(p.writeTo(d.work.path()));
        core::failNthSaveWrite(failing);
        bluewave::BlueWaveConversion task(d.work.path(), d.start.path(), "NODE", d.config, d.ui);
        // step() returns true while work remains. The guard stops after 1000 rounds, so a
        // conversion that never finishes fails the checks below instead of hanging the run.
        for (int guard = 0; task.step() && guard < 1000; ++guard) {
        }
        core::failNthSaveWrite(0);
        EXPECT_EQ(task.result().status, bluewave::ConversionResult::Status::WriteFailed) << failing;
        EXPECT_FALSE(d.work.exists("MESSAGES.DAT")) << failing;
        EXPECT_FALSE(d.work.exists("CONTROL.DAT")) << failing;
        EXPECT_TRUE(temporaries(d.work.path()).empty()) << failing;
        // Exactly one message means the user is told once; the ASSERT also keeps the index below
        // from reading an empty list.
        ASSERT_EQ(d.ui.messages().size(), 1u) << failing;
        EXPECT_EQ(d.ui.messages()[0].text, bluewave::kConvertWriteFailedText) << failing;
    }
}

// Without its HEADERS.DAT the packet would open with every name cut: it is
// told like any other failed conversion, and no CONTROL.DAT opens it.
TEST_F(SaveFailures, AConversionWhoseHeadersDatCannotBeWrittenOpensNothing) {
    Dirs d;
    builder::BlueWaveBuilder p("NODE");
    p.addArea({"0", "GENERAL", "Main Board", {}, {}, false});
    builder::BwMessage m;
    m.area = "0";
    m.lines = {"Hi"};
    p.addMessage(m);
    ASSERT_TRUE(p.writeTo(d.work.path()));
    // MESSAGES.DAT takes the first three writes: its first block, the header, the text.
    core::failNthSaveWrite(4);
    bluewave::BlueWaveConversion task(d.work.path(), d.start.path(), "NODE", d.config, d.ui);
    for (int guard = 0; task.step() && guard < 1000; ++guard) {
    }
    core::failNthSaveWrite(0);
    EXPECT_EQ(task.result().status, bluewave::ConversionResult::Status::WriteFailed);
    EXPECT_FALSE(d.work.exists("HEADERS.DAT"));
    EXPECT_FALSE(d.work.exists("CONTROL.DAT"));
    EXPECT_TRUE(temporaries(d.work.path()).empty());
    ASSERT_EQ(d.ui.messages().size(), 1u);
    EXPECT_EQ(d.ui.messages()[0].text, bluewave::kConvertWriteFailedText);
}

// Here the fault falls after the packet's own files, and the user sees the path and reason for
// NODE.BWA rather than the general conversion text. The old area file must survive.
TEST_F(SaveFailures, AnAreaFileThatCannotBeWrittenIsTold) {
    Dirs d;
    builder::BlueWaveBuilder p("NODE");
    p.addArea({"0", "GENERAL", "Main Board", {}, {}, false});
    // No message is added, so MESSAGES.DAT needs one write instead of three, which is why the area
    // file comes third.
    ASSERT_TRUE(p.writeTo(d.work.path()));
    d.start.write("NODE.BWA", "0 OLD\r\n");
    // MESSAGES.DAT and CONTROL.DAT take the first two writes.
    core::failNthSaveWrite(3);
    bluewave::BlueWaveConversion task(d.work.path(), d.start.path(), "NODE", d.config, d.ui);
    for (int guard = 0; task.step() && guard < 1000; ++guard) {
    }
    EXPECT_EQ(d.start.read("NODE.BWA"), "0 OLD\r\n");
    ASSERT_EQ(d.ui.messages().size(), 1u);
    EXPECT_EQ(d.ui.messages()[0].text,
              "\r\n" + d.start.file("NODE.BWA") + ": cannot write (No space left on device)");
}

} // namespace
} // namespace ks
