#pragma once
// The desktop's keyring, where the mail run keeps BBS passwords: never in a
// file of the program. A desktop without one answers nothing and stores
// nothing; the caller then asks each session.

#include <optional>
#include <string>

namespace ks::platform {

class Secrets {
  public:
    virtual ~Secrets() = default;
    // The secret stored under key; nullopt when there is none or no keyring.
    [[nodiscard]] virtual std::optional<std::string> read(const std::string& key) = 0;
    // False when it could not be stored (no keyring).
    [[nodiscard]] virtual bool store(const std::string& key, const std::string& secret) = 0;
    virtual void forget(const std::string& key) = 0;
};

} // namespace ks::platform
