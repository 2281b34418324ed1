// A packet archive from fuzz input unpacked into WORK: nothing lands outside
// WORK, and a refused or damaged archive leaves WORK as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/archive_io.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    namespace fs = std::filesystem;
    static const fuzz::Scratch scratch("archive");
    auto packet = scratch.path() / "PACKET.QWK";
    fuzz::writeFile(packet, {reinterpret_cast<const char*>(data), size});
    auto work = scratch.fresh("work");
    fuzz::writeFile(work / "MESSAGES.DAT", "kept");
    std::string error;
    auto result = archive::unpackArchive(packet.string(), work.string(), error);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
        if (entry.path().parent_path() != work && entry.path() != packet && entry.path() != work)
            std::abort(); // something outside WORK
        ++files;
    }
    if (!result.ok() && files != 3) std::abort(); // WORK changed by a refused packet
    return 0;
}
