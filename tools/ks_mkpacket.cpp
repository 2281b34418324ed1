// ks-mkpacket: writes the demo packet or a generated benchmark packet.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "compose/spelling.h"
#include "core/files.h"
#include "core/string_list.h"
#include "core/text.h"
#include "model/config.h"
#include "packet_builder/bluewave_builder.h"
#include "packet_builder/demo_dictionary.h"
#include "packet_builder/demo_packet.h"

namespace {

// A million messages of at most 21 blocks stay inside the 4 GiB of a
// classic ZIP member; 762,000 make the gigabyte packet of the benchmarks.
constexpr long kMaxGenerated = 1000000;

constexpr const char* kUsage =
    "usage: ks-mkpacket --demo OUTDIR             write OUTDIR/DEMO.QWK\n"
    "       ks-mkpacket --demo-unpacked DIR       write the demo packet's files into DIR\n"
    "       ks-mkpacket --door-unpacked DIR       write a door-made packet's files into DIR\n"
    "       ks-mkpacket --demo-dictionary DIR     write the demo dictionary DIR/KS.SPL\n"
    "       ks-mkpacket --demo-settings DIR       write the demo home's DIR/KS.CFG if missing\n"
    "       ks-mkpacket --demo-bluewave OUTDIR    write the Blue Wave demo packet "
    "OUTDIR/KNEST.MO1\n"
    "       ks-mkpacket --generate N SEED OUT.QWK write a packet of N generated messages\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

int failed(const std::string& path) {
    std::cerr << "ks-mkpacket: cannot write " << path << "\n";
    return 1;
}

bool makeDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return ks::core::dirExists(dir);
}

int writeDemo(const std::string& dir) {
    if (!makeDir(dir)) return failed(dir);
    auto packet = ks::builder::demoPacket();
    std::string path = ks::core::joinPath(dir, packet.control().bbsId + ".QWK");
    return packet.writePacket(path) ? 0 : failed(path);
}

int writeDemoUnpacked(const std::string& dir) {
    return ks::builder::demoPacket().writeTo(dir) ? 0 : failed(dir);
}

// The demo word list taken into KS.SPL as the spell dialog's Import does.
int writeDemoDictionary(const std::string& dir) {
    if (!makeDir(dir)) return failed(dir);
    ks::core::StringList list(true);
    ks::compose::Dictionary dictionary(list, dir);
    dictionary.assign(ks::compose::wordListWords(ks::builder::demoWordList()));
    auto saved = dictionary.save();
    return saved ? 0 : failed(saved.path);
}

// The demo home's settings, when it has none yet: the defaults, except that
// the packet waiting in WORK is opened and left there without a question, so
// the first thing the demo shows is its mail, with no box over it.
int writeDemoSettings(const std::string& dir) {
    namespace cfg = ks::model::cfg;
    if (!makeDir(dir)) return failed(dir);
    std::error_code ec;
    // The program's start directory is the real path of its home.
    const std::string home = std::filesystem::canonical(dir, ec).string();
    if (ec) return failed(dir);
    if (ks::core::findExisting(home, ks::model::kConfigFileName)) return 0;
    ks::model::ConfigRecord config;
    config.setDefaultColours();
    const auto window = ks::model::defaultWindowRect(1024, 768);
    config.setWindowRect(window.left, window.top, window.width, window.height);
    config.setDefaults();
    config.setDefaultPaths(home);
    constexpr std::uint8_t kLeave = 1;
    config.setByte(cfg::kAtStartup, kLeave);
    config.setByte(cfg::kAtExit, kLeave);
    auto saved = ks::model::saveConfiguration(config, home);
    return saved ? 0 : failed(saved.path);
}

std::optional<long> parseCount(const std::string& text, long low, long high) {
    auto value = ks::core::parseWholeInt(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

int writeGenerated(const std::string& countText, const std::string& seedText,
                   const std::string& path) {
    auto count = parseCount(countText, 1, kMaxGenerated);
    auto seed = parseCount(seedText, 0, 4294967295L);
    if (!count) {
        std::cerr << "ks-mkpacket: N must be a number from 1 to " << kMaxGenerated << "\n";
        return 2;
    }
    if (!seed) {
        std::cerr << "ks-mkpacket: SEED must be a number from 0 to 4294967295\n";
        return 2;
    }
    return ks::builder::writeGeneratedPacket(static_cast<int>(*count), static_cast<unsigned>(*seed),
                                             path)
               ? 0
               : failed(path);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--demo") return writeDemo(args[1]);
    if (args.size() == 2 && args[0] == "--demo-unpacked") return writeDemoUnpacked(args[1]);
    if (args.size() == 2 && args[0] == "--door-unpacked")
        return ks::builder::doorPacket().writeTo(args[1]) ? 0 : failed(args[1]);
    if (args.size() == 2 && args[0] == "--demo-dictionary") return writeDemoDictionary(args[1]);
    if (args.size() == 2 && args[0] == "--demo-settings") return writeDemoSettings(args[1]);
    if (args.size() == 2 && args[0] == "--demo-bluewave") {
        std::error_code ec;
        std::filesystem::create_directories(args[1], ec);
        std::string path = args[1] + "/KNEST.MO1";
        return ks::builder::demoBlueWavePacket().writePacket(path) ? 0 : failed(path);
    }
    if (args.size() == 4 && args[0] == "--generate")
        return writeGenerated(args[1], args[2], args[3]);
    return usage();
}
