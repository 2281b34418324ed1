#pragma once
// Where the mail run finds a BBS password: what this session already used,
// then the desktop's keyring, then the user, asked in a masked field. A
// password that logged in goes to the keyring, or without one stays in
// memory until the program ends. It never reaches a file or a message.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/secrets.h"
#include "transfer/mail_account.h"

namespace ks::transfer {

class PasswordBook {
  public:
    // The asking step, for the window (a dialog) or the terminal.
    using Ask = std::function<std::optional<std::string>(const std::string& prompt)>;

    PasswordBook(platform::Secrets* secrets, Ask ask) : secrets_(secrets), ask_(std::move(ask)) {}

    // nullopt when the user cancelled the question.
    [[nodiscard]] std::optional<std::string> password(const Account& account);
    // After a login the BBS accepted.
    void remember(const Account& account, const std::string& password);
    // A password the user typed in the setup: the keyring's, or the session's.
    void set(const Account& account, const std::string& password);
    // After a login the BBS refused: the next run asks again.
    void forget(const Account& account);

    static std::string prompt(const Account& account);

  private:
    platform::Secrets* secrets_;
    Ask ask_;
    std::map<std::string, std::string> session_;
};

} // namespace ks::transfer
