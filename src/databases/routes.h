#pragma once
// The route list: which database receives the mail of each BBS and
// conference pair, learned the first time a pair is met and kept in KS.RTE
// of the start directory (one CR LF line per entry, keys and destinations
// alternating, key first). Routing copies a message into its destination;
// the destination "INBOX" means it is copied nowhere.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"

namespace ks::databases {

inline constexpr std::string_view kRouteFileName = "KS.RTE";
inline constexpr std::string_view kInboxDestination = "INBOX";
inline constexpr std::string_view kPersonalDatabase = "PERSONAL";

// "<BBS ID> : <conference display name>", e.g. "NODE : General Chat - 3".
std::string routeKey(std::string_view bbsId, std::string_view conferenceName);

class RouteList {
  public:
    // KS.RTE read anew (lines up to 255 characters); a missing file is an
    // empty list. A last key without its destination is dropped.
    void load(const std::string& startDir);
    // The whole list written to KS.RTE at once.
    [[nodiscard]] core::SaveResult save(const std::string& startDir) const;

    // The destination of a key. Keys are compared whole (letter case
    // ignored), so "NODE : General - 1" never finds the route of
    // "NODE : General - 12".
    std::optional<std::string> destination(std::string_view key) const;
    // A pair learned: appended at the end.
    void learn(std::string_view key, std::string_view destination);
    // The destination of a known key replaced; false when the key is unknown.
    [[nodiscard]] bool setDestination(std::string_view key, std::string_view destination);

    std::vector<std::string> keys() const;
    const std::vector<std::string>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

  private:
    int find(std::string_view key) const;
    std::vector<std::string> entries_;
};

} // namespace ks::databases
