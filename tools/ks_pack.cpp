// ks-pack [--arj] ARCHIVE ARG...: the archiver of the packet workflow.

#include <iostream>
#include <string>
#include <vector>

#include "archive/archive_io.h"
#include "archive/arj.h"
#include "archive/tool_progress.h"

namespace {

// The packet's name for the progress window: Close Packet packs into a
// hidden ".ks-new-" file beside the packet and renames it over at the end.
std::string packetName(const std::string& archive) {
    std::string name = archive.substr(archive.find_last_of("/\\") + 1);
    constexpr std::string_view kNewPacketPrefix = ".ks-new-";
    if (name.starts_with(kNewPacketPrefix)) name.erase(0, kNewPacketPrefix.size());
    return name;
}

} // namespace

int main(int argc, char** argv) {
    // --arj: the BBS packs its mail with ARJ.
    const bool arj = argc > 1 && std::string(argv[1]) == "--arj";
    const int first = arj ? 2 : 1;
    if (argc - first < 2) {
        std::cerr
            << "usage: ks-pack [--arj] ARCHIVE ARG...\n"
               "Creates or replaces the zip (or, with --arj, ARJ) archive ARCHIVE with the\n"
               "named files, stored by bare name; an ARG such as DIR/*.* or DIR\\*.MSG names\n"
               "every matching file. With KS_PROGRESS=1 it reports how far it is on\n"
               "its standard output.\n";
        return 2;
    }
    std::string error;
    const std::vector<std::string> args(argv + first + 1, argv + argc);
    const std::string archive = argv[first];
    const bool packed =
        arj ? ks::archive::packArj(archive, args, error)
            : ks::archive::packFiles(archive, args, error,
                                     ks::archive::toolProgress("Packing " + packetName(archive)));
    if (!packed) {
        std::cerr << "ks-pack: " << error << "\n";
        return 1;
    }
    return 0;
}
