#pragma once
// Packets written by other BBS software live in a folder beside the source
// tree, not in it, so a lone clone has none. A test that reads them starts
// with KS_SKIP_WITHOUT_FIXTURES(). With KS_REQUIRE_FIXTURES=1 in the
// environment (CI sets it) a missing folder fails those tests instead, so
// they cannot drop out of a run unnoticed.

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ks::test {

// The path of a file under the fixtures folder.
std::string fixturePath(const std::string& relative);

// Why the fixture tests cannot run, naming the folder; nothing when it is there.
std::optional<std::string> fixturesMissing();

// True when the environment asks for a missing folder to be a failure.
bool fixturesRequired();

} // namespace ks::test

// A macro, since skipping or failing has to return from the test itself.
#define KS_SKIP_WITHOUT_FIXTURES()                                                                 \
    do {                                                                                           \
        if (const auto ks_missing = ::ks::test::fixturesMissing()) {                               \
            if (::ks::test::fixturesRequired())                                                    \
                FAIL() << *ks_missing << " and KS_REQUIRE_FIXTURES is set";                        \
            GTEST_SKIP() << *ks_missing;                                                           \
        }                                                                                          \
    } while (false)
