// A packet's MESSAGES.DAT from fuzz input routed into databases with the n-th
// write failing (a full disk at any step), then routed again as opening the
// packet again does: every database ends as a run without the fault leaves
// it, each message once, and the run that met the fault said so.
// Input: MESSAGES.DAT, then at the marker the number n (empty: no fault).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "core/files.h"
#include "core/save_file.h"
#include "core/string_list.h"
#include "databases/routing.h"
#include "fuzz_input.h"

namespace {

namespace fs = std::filesystem;
using namespace ks;

// How a run ended: at its end, and whether it told of a fault.
struct Outcome {
    bool completed = false;
    bool told = false;
};

Outcome route(const fs::path& home) {
    core::StringList numbers(false), names(false);
    databases::RoutingInput input{(home / "WORK").string(), home.string(), "NODE", "JOE",
                                  {numbers, names},         false,         512};
    databases::RouteList routes;
    routes.load(home.string());
    Outcome outcome;
    // Conferences by their last digit: some to two databases, the rest stay.
    databases::RoutingRun run(
        input, routes,
        [](const std::string& key) -> std::optional<std::string> {
            char last = key.empty() ? '0' : key.back();
            if (last % 3 == 0) return std::string("Base One");
            if (last % 3 == 1) return std::string("Base Two");
            return std::string(databases::kInboxDestination);
        },
        [&](const std::string&) { outcome.told = true; });
    while (run.step()) {
    }
    outcome.completed = run.completed();
    return outcome;
}

std::map<std::string, std::string> databasesOf(const fs::path& home) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(home)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 3 && name.substr(name.size() - 3) == ".DB")
            out[name] = core::readFile(entry.path().string()).value_or("?");
    }
    return out;
}

int faultAt(const std::string& text) {
    int n = 0;
    for (char c : text.substr(0, 2))
        n = n * 10 + (static_cast<unsigned char>(c) % 10);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch("routing");
    auto parts = fuzz::splitInput(data, size, 2);
    auto clean = scratch.fresh("clean");
    auto faulted = scratch.fresh("faulted");
    for (const auto& home : {clean, faulted}) {
        fs::create_directories(home / "WORK");
        fuzz::writeFile(home / "WORK" / "MESSAGES.DAT", parts[0]);
    }
    const Outcome reference = route(clean);
    if (!reference.completed) return 0; // a packet no run completes (an unreadable file)

    core::failNthSaveWrite(parts[1].empty() ? 0 : faultAt(parts[1]));
    const Outcome hurt = route(faulted);
    core::failNthSaveWrite(0);
    if (!hurt.completed && !hurt.told) std::abort(); // stopped in silence
    const Outcome again = route(faulted);
    if (!again.completed) std::abort();
    if (databasesOf(faulted) != databasesOf(clean)) std::abort(); // torn, lost or twice
    return 0;
}
