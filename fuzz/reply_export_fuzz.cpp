// Save REP from fuzz input: an outbox file, its export record and what the
// archiver does (succeeds or fails, leaves the packet or not, what it says),
// with the answer to "Export them again?". Whatever comes, the outbox file
// is never changed; a packet told as written is there and only then is the
// record changed; a failure is shown with the archiver's reason and leaves
// the record as it was.
// Input: <BBSID>.MSG, then at the marker <BBSID>.XPR, then at the marker the
// archiver: byte 0 odd = exits with success, byte 1 odd = leaves the packet,
// byte 2 % 3 = Yes / No / Cancel, the rest its error output.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/files.h"
#include "core/string_list.h"
#include "folders/export_record.h"
#include "fuzz_input.h"
#include "model/config.h"
#include "packets/reply_export.h"
#include "shell/packet_formats.h"
#include "support/fake_dialog_host.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"

namespace {

namespace fs = std::filesystem;
using namespace ks;
using platform::Answer;
using platform::Buttons;

struct NoHelp : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

struct NoOps : packets::ReplyExportOps {
    void selectBbs(const std::string&) override {}
    void eraseWork() override {}
};

// The archiver as the input has it: run to its end, perhaps leaving the
// packet, with its error output.
class Archiver : public test::FakePrograms {
  public:
    std::string errors;
    std::string lastErrorOutput() const override { return errors; }
};

// Answers "Export them again?" as the input says; every other box as the
// fake does, and it keeps what was shown.
class Answers : public test::FakeUi {
  public:
    Answer again = Answer::Cancel;
    Answer message(const std::string& text, const std::string& caption, platform::Icon icon,
                   Buttons buttons) override {
        if (buttons == Buttons::YesNoCancel) {
            shown.push_back({text, icon});
            return again;
        }
        shown.push_back({text, icon});
        return FakeUi::message(text, caption, icon, buttons);
    }
    struct Shown {
        std::string text;
        platform::Icon icon;
    };
    std::vector<Shown> shown;
};

// Stops the run, with what the user was shown.
void check(bool holds, const char* what, const Answers& ui) {
    if (holds) return;
    std::fprintf(stderr, "reply export: %s; shown:\n", what);
    for (const auto& s : ui.shown)
        std::fprintf(stderr, "  %s\n", s.text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch("reply_export");
    const auto parts = fuzz::splitInput(data, size, 3);
    const fs::path home = scratch.fresh("home");
    for (const char* dir : {"OUTBOX", "REP", "WORK"})
        fs::create_directories(home / dir);
    const fs::path outbox = home / "OUTBOX" / "NODE.MSG";
    const fs::path record = home / "OUTBOX" / "NODE.XPR";
    fuzz::writeFile(outbox, parts[0]);
    if (!parts[1].empty()) fuzz::writeFile(record, parts[1]);
    const std::string& how = parts[2];
    const auto byteAt = [&](std::size_t i) {
        return i < how.size() ? static_cast<unsigned char>(how[i]) : 0u;
    };

    model::ConfigRecord config;
    config.setDefaults();
    config.setPath(model::kRepPath, (home / "REP").string());
    config.setPath(model::kWorkPath, (home / "WORK").string());
    config.setPacketInfo(model::kUserName, "JOHN DOE");
    Answers ui;
    ui.again = byteAt(2) % 3 == 0 ? Answer::Yes : byteAt(2) % 3 == 1 ? Answer::No : Answer::Cancel;
    Archiver archiver;
    archiver.errors = how.size() > 3 ? how.substr(3) : "";
    const bool succeeds = byteAt(0) & 1, leaves = byteAt(1) & 1;
    const fs::path packet = home / "REP" / "NODE.REP";
    archiver.waitForEnd(
        [&](const test::FakePrograms::Start&) {
            if (leaves) fuzz::writeFile(packet, "PK");
        },
        succeeds);
    NoHelp help;
    const platform::AliasTable aliases = platform::defaultAliases("/opt/ks");
    core::StringList numbers{false}, names{false};
    const platform::FixedClock clock{{2027, 1, 4, 14, 35, 10, 1}};
    packets::ReplyExportContext ctx{ui,
                                    help,
                                    archiver,
                                    aliases,
                                    config,
                                    {numbers, names},
                                    home.string(),
                                    shell::packetFormats(),
                                    &clock};
    NoOps ops;
    packets::ReplyExportDialog logic(ctx, ops);
    test::FakeDialogHost host(packets::replyExportDialog(shell::packetFormats()).dialog, logic);
    host.init();

    const std::string recordBefore = core::readFile(record.string()).value_or("");
    host.press(packets::ReplyExportDialog::kExport);

    check(core::readFile(outbox.string()).value_or("") == parts[0], "the outbox file changed", ui);
    const bool told = std::any_of(ui.shown.begin(), ui.shown.end(), [](const auto& s) {
        return s.icon == platform::Icon::Information && s.text.starts_with("NODE.REP written to ");
    });
    const std::string recordAfter = core::readFile(record.string()).value_or("");
    if (told) check(fs::exists(packet), "a packet told as written is not there", ui);
    if (!told)
        check(recordAfter == recordBefore, "the record changed without a packet written", ui);
    if (succeeds && !leaves && archiver.lastStart())
        check(!told, "a packet the archiver did not leave was told as written", ui);
    if (!succeeds && archiver.lastStart()) {
        check(!told, "a failed archiver was told as a written packet", ui);
        const bool stop = std::any_of(ui.shown.begin(), ui.shown.end(),
                                      [](const auto& s) { return s.icon == platform::Icon::Stop; });
        check(stop, "a failed archiver was not shown", ui);
    }
    return 0;
}
