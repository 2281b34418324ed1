// KS.CFG, KS.PTH and KS.FNT from fuzz input (three files in one input) in a
// start directory whose WORK holds a packet: the whole start-up runs on them,
// the packet opens, and the shutdown writes the settings back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "confine_writes.h"
#include "fuzz_input.h"
#include "packet_builder/qwk_builder.h"
#include "platform/clock.h"
#include "platform/memory_edit_box.h"
#include "shell/app.h"
#include "support/fake_instance_lock.h"
#include "support/fake_main_window.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"

namespace {

using namespace ks;
namespace fs = std::filesystem;

struct NoHelp : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

using PacketFiles = std::vector<builder::ZipMember>;

// The packet every input starts with, built once and kept in memory: an
// input's paths may reach any folder of the scratch directory, so a packet
// kept there could be changed by the input before.
const PacketFiles& samplePacket() {
    static const PacketFiles files = [] {
        builder::QwkBuilder b = builder::nodePacket();
        for (const char* subject : {"Welcome", "Hello", "Trailer"}) {
            builder::SampleMessage m;
            m.from = "SYSOP";
            m.to = "JOHN DOE";
            m.subject = subject;
            m.bodyLines = {std::string("Text of ") + subject};
            b.addMessage(m);
        }
        return b.packetMembers();
    }();
    return files;
}

const fuzz::Scratch& scratch() {
    static const fuzz::Scratch dir("settings");
    return dir;
}

} // namespace

// The program makes every directory its KS.PTH names: the process may write
// only in its scratch directory and where libFuzzer keeps its findings, and
// each input runs in its home, as the program runs in its start directory,
// so relative paths land there too.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::makePathsAbsolute(argc, argv);
    if (fuzz::runsWorkers(*argc, *argv)) return 0;
    auto dirs = fuzz::fuzzerOutputDirs(*argc, *argv);
    dirs.push_back(scratch().path());
    fuzz::confineWritesTo(dirs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PacketFiles& packet = samplePacket();
    fs::path home = scratch().fresh("home");
    std::error_code ec;
    fs::create_directory(home / "WORK", ec);
    if (ec || ::chdir(home.c_str()) != 0) std::abort();
    for (const auto& [name, bytes] : packet)
        fuzz::writeFile(home / "WORK" / name, bytes);
    auto parts = fuzz::splitInput(data, size, 3);
    fuzz::writeFile(home / "KS.CFG", parts[0]);
    if (!parts[1].empty()) fuzz::writeFile(home / "KS.PTH", parts[1]);
    if (!parts[2].empty()) fuzz::writeFile(home / "KS.FNT", parts[2]);

    test::FakeUi ui;
    test::FakeMainWindow window;
    platform::MemoryEditBox editBox;
    test::FakePrograms programs;
    platform::FixedClock clock;
    test::FakeInstanceLock lock;
    NoHelp help;
    shell::App app(model::Services{ui, window, editBox, programs, clock, lock, help, {}},
                   home.string());
    app.construct();
    if (app.startup(true)) app.shutdown();
    return 0;
}
