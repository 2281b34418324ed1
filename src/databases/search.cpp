#include "databases/search.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "packets/pick_list.h"

namespace ks::databases {

namespace {

bool occurs(std::string_view text, std::string_view part) {
    return !text.empty() && part.find(text) != std::string_view::npos;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

IndexLineParts splitIndexLine(std::string_view line) {
    const auto gt = line.find('>');
    const auto colon = line.find(':');
    IndexLineParts parts;
    parts.from = line.substr(0, gt);
    if (gt != std::string_view::npos)
        parts.to = colon == std::string_view::npos ? line.substr(gt)
                   : colon > gt                    ? line.substr(gt, colon - gt)
                                                   : "";
    if (colon != std::string_view::npos) parts.subject = line.substr(colon);
    return parts;
}

bool fieldMatch(std::string_view line, const SearchCriteria& c) {
    const auto parts = splitIndexLine(line);
    struct Test {
        bool checked;
        bool hit;
    };
    const Test tests[] = {{c.useFrom, c.useFrom && occurs(c.from, parts.from)},
                          {c.useTo, c.useTo && occurs(c.to, parts.to)},
                          {c.useSubject, c.useSubject && occurs(c.subject, parts.subject)}};
    if (c.andMode)
        return std::none_of(std::begin(tests), std::end(tests),
                            [](Test t) { return t.checked && !t.hit; });
    return std::any_of(std::begin(tests), std::end(tests), [](Test t) { return t.hit; });
}

void fieldSearch(const core::StringList& indexLines, const SearchCriteria& criteria,
                 core::StringList& results) {
    for (std::string_view line : indexLines)
        if (fieldMatch(line, criteria)) results.append(line);
}

BodyMatcher::BodyMatcher(std::string_view text) {
    if (text.empty()) return;
    std::string upper(text), lower(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), upperAscii);
    std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
    for (auto& form : {std::string(text), upper, lower})
        if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

bool BodyMatcher::matches(std::string_view body) const {
    if (const void* nul = std::memchr(body.data(), 0, body.size()))
        body =
            body.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - body.data()));
    return std::any_of(forms_.begin(), forms_.end(), [body](const std::string& form) {
        return body.find(form) != std::string_view::npos;
    });
}

FolderWalk::FolderWalk(const std::string& path, model::FolderKind kind) : reader_(path) {
    (void)kind; // every folder is walked to its last whole block, as the quick index reads it
    folders::FolderReader::Block name{};
    over_ = !reader_.isOpen() || !reader_.readNameRecord(name);
}

bool FolderWalk::next(const Visit& visit) {
    while (!over_) {
        const auto step = reader_.next();
        if (step == folders::FolderReader::Step::End) break;
        if (step == folders::FolderReader::Step::Message) visit(reader_);
        if (step == folders::FolderReader::Step::Message) return true;
    }
    over_ = true;
    return false;
}

BodySearch::BodySearch(const std::string& folderFile, model::FolderKind kind, std::string_view text,
                       const core::StringList& indexLines, const core::StringList& messageOffsets,
                       core::StringList& results)
    : walk_(folderFile, kind), matcher_(text), indexLines_(indexLines),
      messageOffsets_(messageOffsets), results_(results) {
    now_.size = walk_.size();
    shown_ = now_;
}

void BodySearch::test(const folders::FolderReader& record) {
    ++now_.searched;
    const auto body = record.body();
    if (!matcher_.matches(std::string_view(body.data(), body.size()))) return;
    const int line = packets::findOffset(messageOffsets_, std::to_string(record.offset()));
    if (line == core::StringList::kNone) return;
    results_.append(indexLines_.get(line));
    ++now_.found;
}

bool BodySearch::stepRecords(int records) {
    for (int i = 0; i < records; ++i) {
        const bool more = walk_.next([this](const folders::FolderReader& r) { test(r); });
        now_.position = walk_.position();
        if (!more) {
            shown_ = now_;
            return false;
        }
        if (now_.searched % 10 == 0) shown_ = now_;
    }
    return true;
}

bool BodySearch::step() {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(16);
    while (stepRecords(100))
        if (Clock::now() >= end) return true;
    return false;
}

} // namespace ks::databases
