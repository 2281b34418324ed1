/*
 * Turns a message body or a text file into the CR LF lines of the message text box and records in
 * the display state which kind of codes the text holds. A body is first converted and stripped of
 * kludge lines, then classified, then laid out line by line through a sink that expands tabs and
 * breaks long lines. When colour codes were applied, the sink also keeps each laid-out line with
 * its attributes, so the coded lines match the box line for line. A text file skips the tab and
 * long-line steps. Both entry points hold the caller's busy flag set while they change the box.
 */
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

// Where laid-out lines go: the box's text and, for a coded body, the
// attributes of each line's characters.
struct LineSink {
    std::string& text;
    std::vector<CodedLine>* coded = nullptr;
    // Gathers the pieces of the current line until endLine stores it; stays empty for a plain
    // body.
    CodedLine pending;

    void append(std::string_view glyphs, std::string_view attributes) {
        text.append(glyphs);
        if (!coded) return;
        pending.glyphs.append(glyphs);
        pending.attributes.append(attributes);
    }
    void endLine() {
        text.append("\r\n");
        if (!coded) return;
        coded->push_back(std::move(pending));
        pending = {};
    }
};

// The attributes from `from` on (count of them), none for a plain line.
std::string_view slice(std::string_view attributes, std::size_t from,
                       std::size_t count = std::string_view::npos) {
    // A plain line passes no attributes at all, and substr throws for a start past the end, so the
    // start is checked first.
    return from < attributes.size() ? attributes.substr(from, count) : std::string_view();
}

// The pending text of one body line, with its long-line breaks.
void appendBroken(LineSink& out, std::string_view p, std::string_view a) {
    // With 100 characters and the first space of the range at 72, 72 go out, the space is dropped
    // and 27 remain. With 300 and no space there, 250 go out and 50 remain; 200 without one stay
    // whole.
    while (p.size() > kLongLine) {
        std::size_t space = std::string_view::npos;
        for (std::size_t at = kBreakSearchFrom; at <= kLongLine; ++at) {
            if (p[at] == ' ') {
                space = at;
                break;
            }
        }
        std::size_t cut = kHardBreak, skip = kHardBreak;
        if (space != std::string_view::npos)
            cut = space, skip = space + 1;
        else if (p.size() <= kHardBreak)
            break;
        out.append(p.substr(0, cut), slice(a, 0, cut));
        out.endLine();
        p.remove_prefix(skip);
        a = slice(a, skip);
    }
    // Runs for an empty rest too, so a blank body line still gives a blank box line.
    out.append(p, a);
    out.endLine();
}

// One line of a body: a tab becomes spaces, and the long-line measure
// starts after it.
void layOutLine(LineSink& out, std::string_view text, std::string_view attributes,
                const std::string& tab) {
    // Text before a tab is written without a break, however long it is; only what follows the last
    // tab is measured.
    for (std::size_t tabAt; (tabAt = text.find('\t')) != std::string_view::npos;) {
        out.append(text.substr(0, tabAt), slice(attributes, 0, tabAt));
        const std::string_view a = slice(attributes, tabAt, 1);
        // The spaces take the tab's own attribute, which keeps glyphs and attributes the same
        // length.
        out.append(tab, a.empty() ? std::string() : std::string(tab.size(), a.front()));
        text.remove_prefix(tabAt + 1);
        attributes = slice(attributes, tabAt + 1);
    }
    appendBroken(out, text, attributes);
}

std::string tabSpaces(int leftMargin) {
    return std::string(static_cast<std::size_t>(std::max(0, leftMargin) + 1), ' ');
}

} // namespace

std::string bodyLines(std::string_view body, int leftMargin) {
    std::string out;
    out.reserve(body.size() + body.size() / 32 + 16);
    LineSink sink{out, nullptr, {}};
    const std::string tab = tabSpaces(leftMargin);
    formats::forEachShownLine(body, [&](std::string_view text) {
        layOutLine(sink, text, {}, tab);
        return true;
    });
    return out;
}

std::string codedBodyLines(const std::vector<CodedLine>& lines, int leftMargin,
                           std::vector<CodedLine>& laidOut) {
    std::string out;
    laidOut.clear();
    LineSink sink{out, &laidOut, {}};
    const std::string tab = tabSpaces(leftMargin);
    for (const CodedLine& line : lines)
        layOutLine(sink, line.glyphs, line.attributes, tab);
    return out;
}

DisplayKind displayKindOf(std::string_view body) {
    // The order decides: a body with both "@X" and ANSI sequences counts as @X only, and colour
    // codes are looked for last.
    DisplayKind kind;
    if (body.find("@X") != std::string_view::npos)
        kind.atX = true;
    else if (hasAnsi(body))
        kind.ansi = true;
    else if (body.find("!|") != std::string_view::npos)
        kind.picture = true;
    else
        kind.codes = colourCodesOf(body);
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
    // The count includes the header block: 3 blocks state 2 x 128 = 256 bytes. A count of 1 or
    // less gives 0, which also keeps the unsigned product from wrapping.
    const std::size_t stated =
        blocks > 1 ? std::min(static_cast<std::size_t>(blocks - 1) * formats::kHeaderSize,
                              message.bodyLength)
                   : 0;
    std::size_t length = strnlen(body, message.bodyLength);
    // True only when a NUL lies inside the stated length. Once those are spaces, the text runs to
    // the first NUL after that part, so it must be measured again.
    if (stated > length) {
        std::replace(body, body + stated, '\0', ' ');
        length = strnlen(body, message.bodyLength);
    }
    const std::string text = shownBody(std::string_view(body, length), state.hideKludges);
    const int margin = config.byte(model::cfg::kLeftMargin);
    // Judged on the shown text, so codes in a hidden kludge line don't count.
    state.kind = displayKindOf(text);
    state.codedLines.clear();
    // Colour codes are applied here: the box holds only what is shown.
    if (state.kind.codes != ColourCodes::None)
        box.setText(
            codedBodyLines(applyColourCodes(text, state.kind.codes), margin, state.codedLines));
    else
        box.setText(bodyLines(text, margin));
    busy = false;
}

bool showTextFile(const std::string& workDirectory, const std::string& fileName,
                  platform::EditBox& box, DisplayState& state, bool& busy) {
    busy = true;
    box.setText("");
    state.kind = {};
    state.codedLines.clear();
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
