/*
 * Supplies what a compose command needs to run without a real screen, sound, speller or help
 * viewer. FakeHost joins the parts into a compose::Host, so a test passes the fixture itself to a
 * command and then reads the box text, header fields and recorded calls from it. The session and
 * the BBS state are built from other parts, which makes the order of declaration matter. The file
 * helpers work in the same temporary directory that the session and the BBS state are given.
 */
#pragma once
// A main window for the composition tests: a memory edit box, the record
// with its defaults, a fake Ui and programs, a start directory of its own, and
// a log of what the commands asked of the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/host.h"
#include "core/files.h"
#include "core/string_list.h"
#include "formats/bbs_info.h"
#include "formats/current_bbs.h"
#include "model/session.h"
#include "packet_builder/qwk_builder.h"
#include "packets/packet_workflow.h"
#include "platform/memory_edit_box.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_roles.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {

namespace cfg = model::cfg;

// Reports success for each file, so a command that opens help carries on as if the index were
// shown.
struct RecordingHelpViewer : platform::HelpViewer {
    std::vector<std::string> opened;
    bool showIndex(const std::string& file) override {
        opened.push_back(file);
        return true;
    }
};

// Sounds as the session plays them.
struct RecordedSounds : model::SoundEvents {
    std::vector<int> slots;
    void play(int slot) override { slots.push_back(slot); }
};

// The message view composition works with: line marks and what was redrawn.
struct ComposeView : StubView {
    std::vector<bool> marks = std::vector<bool>(501, false);
    int headerRepaints = 0, textRepaints = 0, textViewResets = 0;
    // A line outside the vector counts as unmarked: -1 and 501 both give false instead of an
    // access out of bounds.
    bool lineMarked(int line) const override {
        return line >= 0 && line < static_cast<int>(marks.size()) &&
               marks[static_cast<std::size_t>(line)];
    }
    // Keeps the length, so tests can still set marks by index after a command has cleared them.
    void clearLineMarks() override { marks.assign(marks.size(), false); }
    void repaintHeader() override { ++headerRepaints; }
    void refreshView() override { ++textRepaints; }
    // Drops the marks as well, so a command that resets the view leaves none behind even if it
    // never calls clearLineMarks itself.
    void resetTextView() override {
        ++textViewResets;
        clearLineMarks();
    }
};

// The current BBS, with every switch recorded.
struct RecordingBbs : formats::BbsState {
    using BbsState::BbsState;
    std::vector<std::string> switchedTo;
    // Lets the real state switch first and logs only a success. The id logged is the one the state
    // holds afterwards, not the argument; this-> makes plain that the method is meant and not the
    // parameter bbsId.
    bool switchBbs(const std::string& bbsId) override {
        if (!BbsState::switchBbs(bbsId)) return false;
        switchedTo.push_back(this->bbsId());
        return true;
    }
};

// Judges no words. Typed words are logged with their positions, and a full check returns whatever
// spellResult holds, again and again until the test changes it.
struct RecordingSpeller : compose::Speller {
    struct CheckedWord {
        std::string word;
        int start, end;
        bool operator==(const CheckedWord&) const = default;
    };
    std::vector<CheckedWord> checkedWords;
    int spellChecks = 0;
    compose::SpellResult spellResult = compose::SpellResult::AllCorrect;
    void checkTypedWord(const std::string& word, int start, int end) override {
        checkedWords.push_back({word, start, end});
    }
    compose::SpellResult spellCheck() override {
        ++spellChecks;
        return spellResult;
    }
};

// The parts of a main window that composition works on, made before the
// host that refers to them.
struct ComposeParts {
    platform::MemoryEditBox box;
    FakeUi ui_;
    FakeMainWindow window;
    FakePrograms programs_;
    RecordingHelpViewer help;
    platform::FixedClock clock_;
    FakeInstanceLock lock;
    TempDir dir_;
    // Members are built in the order they are declared. The services and dir_ must stay above the
    // session, which takes them in its constructor, and recordingBbs must stay below it because it
    // takes the session's config and conference lists.
    model::Session sessionPart{
        {ui_, window, box, programs_, clock_, lock, help, platform::defaultAliases("/opt/ks")},
        dir_.path()};
    RecordedSounds recordedSounds;
    StubFolder folderPart;
    ComposeView composeView;
    RecordingBbs recordingBbs{sessionPart.config,
                              {sessionPart.lists.confNumbers, sessionPart.lists.confNames},
                              dir_.path()};
    packets::PacketWorkflow packetWorkflow;
    compose::ComposeState composeState;
    RecordingSpeller recordingSpeller;
};

// ComposeParts must remain the first base: bases are built in the order listed here, and Host is
// handed the finished parts. Private inheritance hides the parts, except those opened up by the
// using lines below.
class FakeHost : private ComposeParts, public compose::Host {
  public:
    FakeHost()
        : compose::Host{sessionPart,    folderPart,   composeView,     recordingBbs,
                        packetWorkflow, composeState, recordingSpeller} {
        // Composition's conference lists keep the file order.
        session.lists.confNames = core::StringList(false);
        session.lists.confNumbers = core::StringList(false);
        // Sounds played through the session end up in slots, which tests read as sounds.
        session.sounds = &recordedSounds;
        auto& config_ = session.config;
        // The defaults go in first, so that the paths and the user name stand on top of them. That
        // name is the From which the reply and new message tests expect.
        config_.setDefaults();
        config_.setDefaultPaths(dir_.path());
        config_.setPacketInfo(model::kUserName, "JOHN DOE");
        // A fixed time keeps anything made from the clock the same on every run.
        clock_.set({1995, 3, 7, 15, 5, 9, 2});
    }

    // What the tests look at and set.
    using ComposeParts::box;
    using ComposeParts::clock_;
    using ComposeParts::help;
    using ComposeParts::programs_;
    using ComposeParts::ui_;
    model::ConfigRecord& config() { return session.config; }
    formats::HeaderFields& fields() { return folder.message().fields; }
    platform::Clock& clock() { return clock_; }
    const platform::AliasTable& aliases() { return session.services.aliases; }
    bool busy() const { return session.busy; }
    compose::TypingState& typing() { return composeState.typing; }
    compose::TaglineState& taglines() { return composeState.taglines; }
    int conference() { return folder.message().conference; }
    void setConference(int c) { folder.message().conference = c; }
    core::StringList& users() { return session.lists.users; }
    core::StringList& subjects() { return session.lists.subjects; }
    core::StringList& conferenceNames() { return session.lists.confNames; }
    core::StringList& conferenceNumbers() { return session.lists.confNumbers; }
    bool switchBbs(const std::string& id) { return recordingBbs.switchBbs(id); }
    // These are references into the parts, not copies: a test sees at once what a command changed,
    // and a value it sets, such as spellResult, is what the next command meets.
    bool& started = composeState.compositionStarted;
    std::string& repliesTo = composeState.repliesTo;
    std::vector<int>& sounds = recordedSounds.slots;
    std::vector<bool>& marks = composeView.marks;
    int& headerRepaints = composeView.headerRepaints;
    int& textRepaints = composeView.textRepaints;
    int& textViewResets = composeView.textViewResets;
    std::string& headerNotice = composeView.notice;
    std::vector<std::string>& switchedTo = recordingBbs.switchedTo;
    using CheckedWord = RecordingSpeller::CheckedWord;
    std::vector<CheckedWord>& checkedWords = recordingSpeller.checkedWords;
    int& spellChecks = recordingSpeller.spellChecks;
    compose::SpellResult& spellResult = recordingSpeller.spellResult;

    // Test helpers.
    const std::string& dir() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    void write(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
    std::string read(const std::string& name) const { return dir_.read(name); }
    bool exists(const std::string& name) const { return dir_.exists(name); }
    // A file of CR LF lines.
    void writeLines(const std::string& name, const std::vector<std::string>& lines) const {
        std::string bytes;
        for (const auto& l : lines)
            bytes += l + "\r\n";
        write(name, bytes);
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        core::LineReader in(file(name));
        // The loop asks whether a line came back, not whether it has text, so empty lines are
        // kept.
        while (auto l = in.next(1000))
            out.push_back(*l);
        return out;
    }
    // Uses the box's own line count, so text that ends with a line end gives a last entry of ""
    // and tests can check for it.
    std::vector<std::string> boxLines() const {
        std::vector<std::string> out;
        for (int i = 0; i < box.lineCount(); ++i)
            out.push_back(box.lineText(i));
        return out;
    }
    // A BBS information file <id>.DAT with conferences (number, name).
    void writeBbs(const std::string& id, const std::string& name,
                  const std::vector<std::pair<int, std::string>>& conferences) const {
        builder::QwkBuilder b;
        b.control().bbsName = name;
        b.control().bbsId = id;
        // Conference numbers are cut to 16 bits: 65535 is kept, but 65536 would be written as 0.
        for (const auto& [number, conf] : conferences)
            b.addConference(static_cast<std::uint16_t>(number), conf);
        write(id + ".DAT", b.controlDat());
    }
    // Makes a BBS current as opening its packet would.
    void openBbs(const std::string& id) {
        // A failed ASSERT leaves only this helper. The test is marked as failed but goes on after
        // the call.
        ASSERT_TRUE(switchBbs(id));
        // Forgets the switch made here, so that switchedTo shows only those made afterwards.
        switchedTo.clear();
    }
    std::vector<std::string> messageTexts() const { return ui_.messageTexts(); }
    void setConferenceName(std::string n) { folder.message().conferenceName = std::move(n); }
};

// The box's text as the lines it shows.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    // The line end goes before each line except the first, so none follows the last: "a" and "b"
    // give "a\r\nb", and an empty list gives an empty string.
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\r\n" : "") + lines[i];
    return out;
}

} // namespace ks::test
