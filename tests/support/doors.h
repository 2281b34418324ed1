#pragma once
// The door kit beside the source tree: packets that door software wrote
// (fixtures/doors, each folder with the expected.json of what the door put
// in) and the doors' own readers and writers, built into the kit's cache by
// its setup script (scripts/install-deps.sh runs it). A test that needs them
// starts with KS_SKIP_WITHOUT_DOORS(); with KS_REQUIRE_FIXTURES=1 their
// absence fails it instead.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace ks::test {

using Json = nlohmann::json;

// The path of a file under fixtures/doors ("enigma-cormpt-qwk/CORMPT.QWK").
std::string doorFixturePath(const std::string& relative);
// The folders of fixtures/doors, sorted.
std::vector<std::string> doorFixtureFolders();
// A folder's expected.json.
Json doorExpected(const std::string& folder);
// The door input a folder's packet was written from: the writer's JSON file
// beside expected.json.
Json doorInput(const std::string& folder);

// The path of a door tool: "enigma-read", "enigma-write", "v3read",
// "v3write". Taken from $ENIGMA_READ / $ENIGMA_WRITE / $V3READ / $V3WRITE,
// else from $KS_DOORS_CACHE/bin, else from the kit's default cache.
std::string doorTool(const std::string& name);

// Why the door tests cannot run (no fixtures/doors, a tool not built);
// nothing when they can.
std::optional<std::string> doorsMissing();

struct ToolRun {
    int exitCode = -1; // -1: not started or not ended normally
    std::string out, err;
};
// Runs a program (no shell; each argument whole) and waits for it.
ToolRun runTool(const std::vector<std::string>& argv);

// A packet written into dir by a door writer ("enigma-write", "v3write")
// from `input`; the writer's expected.json, or null when the writer failed
// (which fails the test that asked).
Json writeDoorPacket(const std::string& writer, const Json& input, const std::string& dir);

// The JSON objects of a JSON-lines text; a line that is no JSON fails the
// test that asked.
std::vector<Json> jsonLines(const std::string& text);

} // namespace ks::test

#define KS_SKIP_WITHOUT_DOORS()                                                                    \
    do {                                                                                           \
        if (const auto ks_missing = ::ks::test::doorsMissing()) {                                  \
            if (::ks::test::fixturesRequired())                                                    \
                FAIL() << *ks_missing << " and KS_REQUIRE_FIXTURES is set";                        \
            GTEST_SKIP() << *ks_missing;                                                           \
        }                                                                                          \
    } while (false)
