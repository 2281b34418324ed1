/*
 * Keeps one password per passwordKey(account) in at most two places: the secrets store or, when
 * that is absent or does not take it, the session_ map. password() does not save what the user
 * typed; the caller calls remember() after a login that worked and forget() after a refused one.
 */
#include "transfer/password_book.h"

namespace ks::transfer {

std::string PasswordBook::prompt(const Account& a) {
    if (a.protocol == Protocol::Sftp && !a.keyFile.empty())
        return "Passphrase of the key " + a.keyFile + " (empty if it has none)";
    return "Password of " + a.user + " at " + a.host;
}

std::optional<std::string> PasswordBook::password(const Account& account) {
    const std::string key = passwordKey(account);
    if (auto it = session_.find(key); it != session_.end()) return it->second;
    if (secrets_)
        if (auto stored = secrets_->read(key)) return stored;
    return ask_ ? ask_(prompt(account)) : std::nullopt;
}

void PasswordBook::remember(const Account& account, const std::string& password) {
    const std::string key = passwordKey(account);
    if (session_.count(key)) return;
    if (secrets_ && secrets_->read(key) == password) return;
    if (!secrets_ || !secrets_->store(key, password)) session_[key] = password;
}

void PasswordBook::set(const Account& account, const std::string& password) {
    const std::string key = passwordKey(account);
    // password() looks in the map first, so an old entry left here would hide the new password in
    // the store.
    session_.erase(key);
    if (!secrets_ || !secrets_->store(key, password)) session_[key] = password;
}

void PasswordBook::forget(const Account& account) {
    const std::string key = passwordKey(account);
    session_.erase(key);
    if (secrets_) secrets_->forget(key);
}

} // namespace ks::transfer
