#include "qwk/qwke.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"

namespace ks::qwk {

namespace {

// The words of a line: the first `count - 1` split at blanks, the last the rest.
std::vector<std::string> words(std::string_view line, std::size_t count) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (out.size() < count) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at >= line.size()) break;
        if (out.size() + 1 == count) {
            out.push_back(core::rightTrim(line.substr(at)));
            break;
        }
        std::size_t end = at;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
            ++end;
        out.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

std::optional<int> number(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const long n = std::stol(text);
    if (n > 65535) return std::nullopt;
    return static_cast<int>(n);
}

template <typename F> void forEachLine(std::string_view text, F f) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) f(text.substr(start, end - start));
        start = end + 1;
    }
}

bool isIdentifier(const std::vector<std::string>& w, std::string_view name) {
    return !w.empty() && core::equalsIgnoreCase(w[0], name);
}

} // namespace

char QwkeArea::scope() const {
    for (char c : flags)
        if (c == 'a' || c == 'p' || c == 'g') return c;
    return 0;
}

const QwkeArea* ToReader::area(int conference) const {
    for (const auto& a : areas)
        if (a.conference == conference) return &a;
    return nullptr;
}

std::optional<std::string> ToReader::bulletin(std::string_view file) const {
    for (const auto& b : bulletins)
        if (core::equalsIgnoreCase(b.file, file)) return b.description;
    return std::nullopt;
}

ToReader parseToReader(std::string_view text) {
    ToReader out;
    forEachLine(text, [&](std::string_view line) {
        auto w = words(line, 3);
        if (isIdentifier(w, "ALIAS") && w.size() >= 2) {
            out.alias = words(line, 2)[1];
        } else if (isIdentifier(w, "AREA") && w.size() >= 2) {
            if (auto n = number(w[1])) out.areas.push_back({*n, w.size() > 2 ? w[2] : ""});
        } else if (isIdentifier(w, "BULL") && w.size() >= 2) {
            out.bulletins.push_back({w[1], w.size() > 2 ? w[2] : w[1]});
        }
    });
    return out;
}

std::optional<ToReader> readToReader(const std::string& dir) {
    auto path = core::findExisting(dir, kToReaderFileName);
    if (!path) return std::nullopt;
    auto text = core::readFile(*path);
    if (!text) return ToReader{};
    return parseToReader(*text);
}

std::string toDoorText(const std::vector<ConferenceChange>& changes) {
    std::string out;
    for (const auto& c : changes) {
        const std::string n = std::to_string(c.conference);
        switch (c.kind) {
        case ConferenceChange::Kind::Drop:
            out += "AREA " + n + " D\r\n";
            break;
        case ConferenceChange::Kind::Take:
            out += "AREA " + n + " " + std::string(1, c.scope) + "\r\n";
            break;
        case ConferenceChange::Kind::Reset:
            out += "RESET " + n + (c.count ? " " + std::to_string(*c.count) : "") + "\r\n";
            break;
        }
    }
    return out;
}

std::vector<ConferenceChange> parseToDoor(std::string_view text) {
    std::vector<ConferenceChange> out;
    forEachLine(text, [&](std::string_view line) {
        auto w = words(line, 3);
        if (w.size() < 2) return;
        auto n = number(w[1]);
        if (!n) return;
        if (isIdentifier(w, "AREA") && w.size() == 3) {
            if (w[2] == "D")
                out.push_back({ConferenceChange::Kind::Drop, *n});
            else if (w[2] == "a" || w[2] == "p" || w[2] == "g")
                out.push_back({ConferenceChange::Kind::Take, *n, w[2][0]});
        } else if (isIdentifier(w, "RESET")) {
            ConferenceChange c{ConferenceChange::Kind::Reset, *n};
            if (w.size() == 3) c.count = number(w[2]);
            out.push_back(c);
        }
    });
    return out;
}

std::string toDoorPath(const std::string& startDir, const std::string& bbsId) {
    return core::joinPath(core::joinPath(folders::outboxDirectory(startDir), bbsId),
                          std::string(kToDoorFileName));
}

std::vector<ConferenceChange> waitingChanges(const std::string& startDir,
                                             const std::string& bbsId) {
    auto text = core::readFile(toDoorPath(startDir, bbsId));
    return text ? parseToDoor(*text) : std::vector<ConferenceChange>{};
}

core::SaveResult keepChanges(const std::string& startDir, const std::string& bbsId,
                             const std::vector<ConferenceChange>& changes) {
    const std::string path = toDoorPath(startDir, bbsId);
    if (changes.empty()) {
        if (core::removeFile(path)) return {path, 0};
        return {path, EIO};
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return core::saveFile(path, toDoorText(changes));
}

std::string changesText(const std::vector<ConferenceChange>& changes) {
    if (changes.empty()) return {};
    const std::size_t n = changes.size();
    return std::to_string(n) + (n == 1 ? " conference change" : " conference changes");
}

} // namespace ks::qwk
