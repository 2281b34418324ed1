#pragma once
// The run-time state of the message display and the geometry of the message
// area, shared by the layout, the painters, the header panel and the views.

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "display/colour_codes.h"
#include "display/palette.h"
#include "model/config.h"
#include "platform/font_record.h"

namespace ks::display {

// What the body holds; at most one is normally set.
struct DisplayKind {
    bool atX = false;
    bool ansi = false;
    bool picture = false;
    ColourCodes codes = ColourCodes::None;
    bool operator==(const DisplayKind&) const = default;
};

inline constexpr int kLineMarks = 501; // text-box lines 0..500
inline constexpr std::uint8_t kDefaultSlideSeconds = 15;

struct DisplayState {
    DisplayKind kind;
    // The box's lines with their attributes, for a body with colour codes.
    std::vector<CodedLine> codedLines;
    bool skipNextPaint = false;
    // First text-box line shown in the Color Text view.
    int topLine = 0;
    std::bitset<kLineMarks> lineMarks;
    // Scroll bar 831 as last set: range 0..scrollMax and the box position.
    int scrollMax = 1;
    int scrollPos = 0;
    // Palette indexes for background, message, quote and tag lines.
    WorkingColours colours = kDefaultColours;
    // The plain painter's font (KS.FNT); height 0 is the fixed PC font.
    platform::FontRecord font;
    std::int16_t savedFontHeight = 0;
    bool slideShowOn = false;
    // Hide Kludge Lines: on until the user turns it off.
    bool hideKludges = true;
    std::uint8_t slideShowSeconds = kDefaultSlideSeconds;
    // The conference of the last "New Conference" sound; none after a quick
    // index build.
    std::optional<int> lastAnnouncedConference;

    bool marked(int line) const {
        return line >= 0 && line < kLineMarks && lineMarks.test(static_cast<std::size_t>(line));
    }
};

// Client coordinates of the main window's message area for a client size.
struct Geometry {
    int width = 0, height = 0; // client size
    bool barShown = true;      // the button bar setting is not "None"

    static Geometry of(const model::ConfigRecord& config, int clientWidth, int clientHeight) {
        return {clientWidth, clientHeight, config.buttonBar() != model::ButtonBar::None};
    }
    static constexpr int kTextTop = 59; // the header panel holds rows 0..58
    // The text area is x 0..right(), y 59..bottom().
    int right() const { return barShown ? width - 80 : width - 16; }
    int bottom() const { return height - 23; }
    int usableWidth() const { return barShown ? width - 79 : width - 15; }
    // Characters per row; every painter counts 8 pixels per character.
    int columns() const { return std::max(0, (usableWidth() - 5) / 8); }
    // Rows of 12 pixels (the @X and ANSI painters, line marks).
    int fixedRows() const { return std::max(0, (height - 82) / 12); }
    int rowsOf(int rowHeight) const {
        return rowHeight > 0 ? std::max(0, (height - 82) / rowHeight) : 0;
    }
    // Right end of a marked row's band.
    int markRight() const { return barShown ? width - 82 : width - 18; }
};

// The plain painter's row height: the font's absolute height, 12 for the fixed font.
inline int rowHeight(const platform::FontRecord& font) {
    return font.height == 0 ? 12 : std::abs(static_cast<int>(font.height));
}

} // namespace ks::display
