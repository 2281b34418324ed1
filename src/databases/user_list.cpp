#include "databases/user_list.h"

#include <algorithm>

#include "core/files.h"
#include "core/text.h"

namespace ks::databases {

using platform::Icon;

namespace {

// The list is sorted with letter case ignored, so the entries that begin
// with a name follow one another from the first entry not below it: one
// binary search tells whether the name is present, where a search from the
// front would make a long USERS.ASC load in quadratic time.
bool present(const core::StringList& users, std::string_view name) {
    auto at = std::lower_bound(users.begin(), users.end(), name,
                               [](std::string_view entry, std::string_view n) {
                                   return core::compareIgnoreCase(entry, n) < 0;
                               });
    return at != users.end() && core::startsWithIgnoreCase(*at, name);
}

} // namespace

bool addUser(core::StringList& users, std::string_view name, int capacity) {
    if (present(users, name)) return true;
    if (users.count() >= capacity) return false;
    users.add(name);
    return true;
}

LoadUsersResult loadUserList(core::StringList& users, const std::string& startDirectory,
                             int capacity) {
    const std::string path = core::joinPath(startDirectory, kUsersFile);
    core::LineReader reader(path);
    if (!reader.isOpen()) return LoadUsersResult::NoFile;
    while (auto line = reader.next()) {
        if (line->empty()) continue;
        if (!addUser(users, *line, capacity)) {
            // A full list that will not go is rewritten by the next save.
            (void)core::removeFile(path);
            return LoadUsersResult::Reset;
        }
    }
    return LoadUsersResult::Loaded;
}

std::optional<core::SaveResult> saveUserList(const core::StringList& users,
                                             const std::string& startDirectory) {
    if (users.empty()) return std::nullopt;
    return core::writeLines(core::joinPath(startDirectory, kUsersFile), users.items());
}

void UserListModule::readDataFiles() {
    if (loadUserList(session_.lists.users, session_.startDirectory) == LoadUsersResult::Reset)
        session_.message(std::string(kResettingUsersText), Icon::Information);
}

void UserListModule::afterSave() {
    auto saved = saveUserList(session_.lists.users, session_.startDirectory);
    if (saved && !*saved) session_.message("\r\n" + saved->message(), Icon::Stop);
}

} // namespace ks::databases
