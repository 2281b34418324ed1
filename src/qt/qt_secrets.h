#pragma once
// The desktop's keyring through QtKeychain (the Secret Service of GNOME,
// KDE and others). A desktop without one makes every call answer nothing,
// at once after the first: the mail run then asks for passwords each session.

#include "platform/secrets.h"

namespace ks::qt {

class QtSecrets : public platform::Secrets {
  public:
    std::optional<std::string> read(const std::string& key) override;
    bool store(const std::string& key, const std::string& secret) override;
    void forget(const std::string& key) override;

  private:
    bool unavailable_ = false;
};

} // namespace ks::qt
