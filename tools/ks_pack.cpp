// ks-pack ARCHIVE ARG...: the archiver of the packet workflow.

#include <iostream>
#include <string>
#include <vector>

#include "archive/archive_io.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: ks-pack ARCHIVE ARG...\n"
                     "Creates or replaces the zip archive ARCHIVE with the named files, stored by\n"
                     "bare name; an ARG such as DIR/*.* or DIR\\*.MSG names every matching file.\n";
        return 2;
    }
    std::string error;
    if (!ks::archive::packFiles(argv[1], std::vector<std::string>(argv + 2, argv + argc), error)) {
        std::cerr << "ks-pack: " << error << "\n";
        return 1;
    }
    return 0;
}
