// ks-unpack PACKET WORKDIR: the un-archiver of the packet workflow.

#include <iostream>
#include <string>

#include "archive/archive_io.h"
#include "archive/unpack_record.h"

// Returns 2 for a wrong argument count and 1 when extraction fails, with the reason on stderr, so
// scripts can tell the two apart.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr
            << "usage: ks-unpack PACKET WORKDIR\n"
               "Extracts every member of the archive PACKET (zip, lha, rar, 7z, tar, arj, ...)\n"
               "into the directory WORKDIR by its bare name. From a zip it keeps a hidden\n"
               "record, so that ks-pack copies unchanged members through.\n";
        return 2;
    }
    std::string error;
    auto result = ks::archive::unpackArchive(argv[1], argv[2], error);
    if (!result.ok()) {
        std::cerr << "ks-unpack: " << error << "\n";
        return 1;
    }
    // Reached only after a successful extraction, because it needs the list of members written. It
    // has no effect on the exit status.
    ks::archive::recordUnpack(argv[1], argv[2], result.written);
    return 0;
}
