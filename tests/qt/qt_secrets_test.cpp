// The keyring seen from a desktop without one: nothing read, nothing
// stored (the mail run then keeps the password for the session), at once.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "qt/qt_secrets.h"

namespace ks::test {
namespace {

TEST(QtSecrets, WithoutAKeyringNothingIsReadOrStoredAndNothingWaits) {
    // No session bus to find a Secret Service on.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    qt::QtSecrets secrets;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(secrets.read("NODE:joe@bbs.example.org"));
    EXPECT_FALSE(secrets.store("NODE:joe@bbs.example.org", "secret"));
    EXPECT_FALSE(secrets.read("NODE:joe@bbs.example.org"));
    secrets.forget("NODE:joe@bbs.example.org");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
} // namespace ks::test
