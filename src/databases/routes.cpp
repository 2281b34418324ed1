/*
 * Keeps the routes as one flat list of lines, each key at an even index with its destination right
 * after it, in the order of the file. load drops an unpaired last line and learn appends both
 * halves together, so the pairs that find relies on stay intact. Changes reach the disk only
 * through save.
 */
#include "databases/routes.h"

#include "core/files.h"
#include "core/text.h"

namespace ks::databases {

std::string routeKey(std::string_view bbsId, std::string_view conferenceName) {
    return std::string(bbsId) + " : " + std::string(conferenceName);
}

void RouteList::load(const std::string& startDir) {
    entries_.clear();
    core::LineReader reader(core::joinPath(startDir, kRouteFileName));
    while (auto line = reader.next(255))
        entries_.push_back(std::move(*line));
    if (entries_.size() % 2 != 0) entries_.pop_back();
}

core::SaveResult RouteList::save(const std::string& startDir) const {
    return core::writeLines(core::joinPath(startDir, kRouteFileName), entries_);
}

int RouteList::find(std::string_view key) const {
    // Testing i + 1 keeps the destination in range and is also right for an empty list, where
    // size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < entries_.size(); i += 2)
        if (core::equalsIgnoreCase(core::rightTrim(entries_[i]), core::rightTrim(key)))
            return static_cast<int>(i);
    return -1;
}

std::optional<std::string> RouteList::destination(std::string_view key) const {
    int at = find(key);
    if (at < 0) return std::nullopt;
    return entries_[static_cast<std::size_t>(at) + 1];
}

void RouteList::learn(std::string_view key, std::string_view destination) {
    entries_.emplace_back(key);
    entries_.emplace_back(destination);
}

bool RouteList::setDestination(std::string_view key, std::string_view destination) {
    int at = find(key);
    if (at < 0) return false;
    entries_[static_cast<std::size_t>(at) + 1] = std::string(destination);
    return true;
}

std::vector<std::string> RouteList::keys() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < entries_.size(); i += 2)
        out.push_back(entries_[i]);
    return out;
}

} // namespace ks::databases
