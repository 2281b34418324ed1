#pragma once
// The user list: the senders and addressees met in opened packets (the quick
// index gathers them from the first messages of an INBOX scan), kept sorted
// without duplicates in hidden list 536 and carried from run to run in
// USERS.ASC of the start directory. It feeds the twit dialog and the name
// lists of the search dialog.

#include <string>
#include <string_view>

#include "core/save_file.h"
#include "core/string_list.h"
#include "model/module.h"
#include "model/session.h"

namespace ks::databases {

inline constexpr std::string_view kUsersFile = "USERS.ASC";
inline constexpr std::string_view kResettingUsersText = "Resetting USERS.ASC file.";
// The most names the list takes: what a list box of the window system held.
inline constexpr int kUserListCapacity = 32767;

// Adds a name unless an entry already begins with it (letter case ignored).
// False when the list is full and the name was not there. The list must be
// a sorted one, as the user list is.
[[nodiscard]] bool addUser(core::StringList& users, std::string_view name,
                           int capacity = kUserListCapacity);

// Load user list: every non-empty line of USERS.ASC added. When the list
// fills up the reading stops, the names read so far stay and the file is
// deleted; the result then is Reset and the caller tells the user.
enum class LoadUsersResult { Loaded, NoFile, Reset };
[[nodiscard]] LoadUsersResult loadUserList(core::StringList& users,
                                           const std::string& startDirectory,
                                           int capacity = kUserListCapacity);
// Save user list: USERS.ASC rewritten with every name in list order; an empty
// list leaves the file alone (nullopt).
[[nodiscard]] std::optional<core::SaveResult> saveUserList(const core::StringList& users,
                                                           const std::string& startDirectory);

// Reads USERS.ASC with the data files of start-up and of every opened packet,
// and writes it when the program ends.
class UserListModule final : public model::Module {
  public:
    explicit UserListModule(model::Session& session) : session_(session) {}
    void readDataFiles() override;
    void afterSave() override;

  private:
    model::Session& session_;
};

} // namespace ks::databases
