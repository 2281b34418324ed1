/*
 * Finds files under the compile-time folder KS_FIXTURES_DIR and tells whether that folder is there
 * and whether its absence must fail a test.
 */
#include "support/fixtures.h"

#include <cstdlib>
#include <filesystem>

namespace ks::test {

namespace {

std::filesystem::path fixturesDir() {
    return std::filesystem::path(KS_FIXTURES_DIR).lexically_normal();
}

} // namespace

std::string fixturePath(const std::string& relative) {
    return (fixturesDir() / relative).string();
}

std::optional<std::string> fixturesMissing() {
    std::error_code ec;
    if (std::filesystem::is_directory(fixturesDir(), ec)) return std::nullopt;
    return "no fixture packets: the folder " + fixturesDir().string() + " is absent";
}

bool fixturesRequired() {
    const char* value = std::getenv("KS_REQUIRE_FIXTURES");
    // Unset, empty and "0" mean no; any other value means yes.
    return value && *value && std::string(value) != "0";
}

} // namespace ks::test
