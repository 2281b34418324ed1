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
#include "packet_builder/qwk_builder.h"
#include "formats/bbs_info.h"
#include "platform/memory_edit_box.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace ks::test {

namespace cfg = model::cfg;

struct RecordingHelpViewer : platform::HelpViewer {
    std::vector<std::string> opened;
    bool showIndex(const std::string& file) override {
        opened.push_back(file);
        return true;
    }
};

class FakeHost : public compose::Host {
  public:
    FakeHost() : aliases_(platform::defaultAliases("/opt/ks")) {
        config_.setDefaults();
        config_.setDefaultPaths(dir_.path());
        config_.setPacketInfo(model::kUserName, "JOHN DOE");
        clock_.set({1995, 3, 7, 15, 5, 9, 2});
    }

    // compose::Host
    platform::EditBox& editBox() override { return box; }
    model::ConfigRecord& config() override { return config_; }
    platform::Ui& ui() override { return ui_; }
    platform::HelpViewer& helpViewer() override { return help; }
    platform::Programs& programs() override { return programs_; }
    const platform::AliasTable& aliases() override { return aliases_; }
    platform::Clock& clock() override { return clock_; }
    const std::string& startDirectory() override { return dir_.path(); }
    bool busy() override { return busy_; }
    void setBusy(bool b) override { busy_ = b; }
    bool compositionStarted() override { return started; }
    void setCompositionStarted(bool s) override { started = s; }
    compose::TypingState& typing() override { return typing_; }
    compose::TaglineState& taglines() override { return taglines_; }
    int conference() override { return conference_; }
    void setConference(int c) override { conference_ = c; }
    std::string conferenceName() override { return conferenceName_; }
    bool lineMarked(int line) override {
        return line >= 0 && line < static_cast<int>(marks.size()) &&
               marks[static_cast<std::size_t>(line)];
    }
    void clearLineMarks() override { marks.assign(marks.size(), false); }
    core::StringList& users() override { return users_; }
    core::StringList& subjects() override { return subjects_; }
    core::StringList& conferenceNames() override { return confNames_; }
    core::StringList& conferenceNumbers() override { return confNumbers_; }
    bool switchBbs(const std::string& bbsId) override {
        std::string id = bbsId;
        if (!formats::readBbsInformation(dir_.path(), id, config_, {confNumbers_, confNames_}))
            return false;
        config_.setText(cfg::kBbsId, id);
        switchedTo.push_back(id);
        return true;
    }
    void playSound(int slot) override { sounds.push_back(slot); }
    void repaintHeader() override { ++headerRepaints; }
    void repaintText() override { ++textRepaints; }
    void resetTextView() override {
        ++textViewResets;
        clearLineMarks();
    }
    compose::TimerFlags timerFlags() override { return timerFlags_; }
    void setTimerFlags(compose::TimerFlags f) override { timerFlags_ = f; }
    void checkTypedWord(const std::string& word, int start, int end) override {
        checkedWords.push_back({word, start, end});
    }
    bool spellCheck() override {
        ++spellChecks;
        return spellErrors;
    }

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
        while (auto l = in.next(1000))
            out.push_back(*l);
        return out;
    }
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
        for (const auto& [number, conf] : conferences)
            b.addConference(static_cast<std::uint16_t>(number), conf);
        write(id + ".DAT", b.controlDat());
    }
    // Makes a BBS current as opening its packet would.
    void openBbs(const std::string& id) {
        ASSERT_TRUE(switchBbs(id));
        switchedTo.clear();
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : ui_.messages())
            out.push_back(m.text);
        return out;
    }
    void setConferenceName(std::string n) { conferenceName_ = std::move(n); }

    struct CheckedWord {
        std::string word;
        int start, end;
        bool operator==(const CheckedWord&) const = default;
    };

    platform::MemoryEditBox box;
    FakeUi ui_;
    FakePrograms programs_;
    RecordingHelpViewer help;
    platform::FixedClock clock_;
    bool started = false;
    std::vector<bool> marks = std::vector<bool>(501, false);
    std::vector<int> sounds;
    std::vector<std::string> switchedTo;
    std::vector<CheckedWord> checkedWords;
    int headerRepaints = 0, textRepaints = 0, textViewResets = 0, spellChecks = 0;
    bool spellErrors = false;
    compose::TimerFlags timerFlags_;

  private:
    TempDir dir_;
    model::ConfigRecord config_;
    platform::AliasTable aliases_;
    bool busy_ = false;
    compose::TypingState typing_;
    compose::TaglineState taglines_;
    int conference_ = 0;
    std::string conferenceName_;
    core::StringList users_{true}, subjects_{true}, confNames_{false}, confNumbers_{false};
};

// The box's text as the lines it shows.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\r\n" : "") + lines[i];
    return out;
}

} // namespace ks::test
