#include "display/layout.h"

#include <algorithm>
#include <cstring>

#include "core/files.h"
#include "formats/kludges.h"
#include "formats/text_lines.h"
#include "formats/utf8_body.h"

namespace ks::display {

namespace {

constexpr std::size_t kTextFileLineWidth = 255;

bool hasAnsi(std::string_view text) {
    return text.find("\x1b[") != std::string_view::npos ||
           text.find("`[") != std::string_view::npos;
}

// The pending text of one body line, with its long-line breaks.
void appendBroken(std::string& out, std::string_view p) {
    while (p.size() > kLongLine) {
        std::size_t space = std::string_view::npos;
        for (std::size_t at = kBreakSearchFrom; at <= kLongLine; ++at) {
            if (p[at] == ' ') {
                space = at;
                break;
            }
        }
        if (space != std::string_view::npos) {
            out.append(p.substr(0, space)).append("\r\n");
            p.remove_prefix(space + 1);
        } else if (p.size() > kHardBreak) {
            out.append(p.substr(0, kHardBreak)).append("\r\n");
            p.remove_prefix(kHardBreak);
        } else {
            break;
        }
    }
    out.append(p).append("\r\n");
}

} // namespace

std::string bodyLines(std::string_view body, int leftMargin) {
    std::string out;
    out.reserve(body.size() + body.size() / 32 + 16);
    const std::string tab(static_cast<std::size_t>(std::max(0, leftMargin) + 1), ' ');
    for (std::size_t start = 0; start < body.size();) {
        const formats::TextLine line = formats::lineAt(body, start);
        start = line.next;
        std::string_view text = line.text;
        // Some doors end the last line without a line end: its text is kept;
        // the space padding of the last block alone is not a line.
        if (!line.ended) {
            const std::size_t end = text.find_last_not_of(' ');
            if (end == std::string_view::npos) break;
            text = text.substr(0, end + 1);
        }
        // A tab becomes spaces, and the long-line measure starts after it.
        for (std::size_t tabAt; (tabAt = text.find('\t')) != std::string_view::npos;) {
            out.append(text.substr(0, tabAt)).append(tab);
            text.remove_prefix(tabAt + 1);
        }
        appendBroken(out, text);
    }
    return out;
}

DisplayKind displayKindOf(std::string_view body) {
    DisplayKind kind;
    if (body.find("@X") != std::string_view::npos)
        kind.atX = true;
    else if (hasAnsi(body))
        kind.ansi = true;
    else if (body.find("!|") != std::string_view::npos)
        kind.picture = true;
    return kind;
}

std::string shownBody(std::string_view body, bool hideKludges) {
    std::string text = formats::readableText(body);
    return hideKludges ? formats::withoutKludges(text) : text;
}

void layOutBody(formats::CurrentMessage& message, const model::ConfigRecord& config,
                platform::EditBox& box, DisplayState& state, bool& busy) {
    busy = true;
    char* body = message.body.data();
    // The stated length, kept within what was read: bytes past it are not
    // this message's.
    const long blocks = message.blockCount;
    const std::size_t stated =
        blocks > 1 ? std::min(static_cast<std::size_t>(blocks - 1) * formats::kHeaderSize,
                              message.bodyLength)
                   : 0;
    std::size_t length = strnlen(body, message.bodyLength);
    if (stated > length) {
        std::replace(body, body + stated, '\0', ' ');
        length = strnlen(body, message.bodyLength);
    }
    const std::string text = shownBody(std::string_view(body, length), state.hideKludges);
    box.setText(bodyLines(text, config.byte(model::cfg::kLeftMargin)));
    state.kind = displayKindOf(text);
    busy = false;
}

bool showTextFile(const std::string& workDirectory, const std::string& fileName,
                  platform::EditBox& box, DisplayState& state, bool& busy) {
    busy = true;
    box.setText("");
    state.kind = {};
    core::LineReader reader(core::resolveName(workDirectory, fileName));
    if (!reader.isOpen()) {
        busy = false;
        return false;
    }
    std::string text;
    while (auto line = reader.next(kTextFileLineWidth)) {
        if (line->find("@X") != std::string::npos)
            state.kind.atX = true;
        else if (hasAnsi(*line))
            state.kind.ansi = true;
        text.append(*line).append("\r\n");
    }
    box.setText(text);
    busy = false;
    return true;
}

} // namespace ks::display
