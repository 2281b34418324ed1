#include "platform/print_spooler.h"

#include <utility>

namespace ks::platform {

std::vector<std::vector<std::string>> layOutPages(std::string_view text, int linesPerPage) {
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> page;
    std::string line;
    bool lineOpen = false; // characters of the current line have been seen
    auto endLine = [&] {
        // A full page ends only when a further line comes, so 60 lines and a
        // form feed make one page, not a page and a blank one.
        if (static_cast<int>(page.size()) == linesPerPage) pages.push_back(std::exchange(page, {}));
        page.push_back(std::exchange(line, {}));
        lineOpen = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endLine();
        } else if (c == '\f') {
            if (lineOpen) endLine();
            pages.push_back(std::exchange(page, {}));
            // The line end after a form feed belongs to it, not to a new line.
            if (i + 1 < text.size() && text[i + 1] == '\r') ++i;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
            lineOpen = true;
        }
    }
    if (lineOpen) endLine();
    if (!page.empty()) pages.push_back(std::move(page));
    return pages;
}

} // namespace ks::platform
