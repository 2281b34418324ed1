#pragma once
// A keyring in memory, for the tests of where passwords go.

#include <map>
#include <optional>
#include <string>

#include "platform/secrets.h"

namespace ks::test {

struct MemorySecrets : platform::Secrets {
    std::map<std::string, std::string> stored;
    std::optional<std::string> read(const std::string& key) override {
        auto it = stored.find(key);
        return it == stored.end() ? std::nullopt : std::optional(it->second);
    }
    bool store(const std::string& key, const std::string& secret) override {
        stored[key] = secret;
        return true;
    }
    void forget(const std::string& key) override { stored.erase(key); }
};

} // namespace ks::test
