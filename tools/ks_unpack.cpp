// ks-unpack PACKET WORKDIR: the un-archiver of the packet workflow.

#include <iostream>
#include <string>

#include "archive/archive_io.h"
#include "archive/tool_progress.h"
#include "archive/unpack_record.h"

// Exits with 0 when unpacked, 1 when the archive could not be unpacked and 2 on wrong usage.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr
            << "usage: ks-unpack PACKET WORKDIR\n"
               "Extracts every member of the archive PACKET (zip, lha, rar, 7z, tar, arj, ...)\n"
               "into the directory WORKDIR by its bare name. From a zip it keeps a hidden\n"
               "record, so that ks-pack copies unchanged members through.\n"
               "With KS_PROGRESS=1 it reports how far it is on its standard output.\n";
        return 2;
    }
    std::string error;
    const std::string packet = argv[1];
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // shown; "in/DEMO.QWK" shows as "DEMO.QWK".
    auto result = ks::archive::unpackArchive(
        packet, argv[2], error,
        ks::archive::toolProgress("Unpacking " + packet.substr(packet.find_last_of('/') + 1)));
    if (!result.ok()) {
        std::cerr << "ks-unpack: " << error << "\n";
        return 1;
    }
    // Done only after a successful unpack, from the list of what was written; its outcome does not
    // alter the exit status.
    ks::archive::recordUnpack(argv[1], argv[2], result.written);
    return 0;
}
