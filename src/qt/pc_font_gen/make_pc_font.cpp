// Build step: the 8x12 PC font as a C++ table, made from Debian's console
// fonts (package console-data). The primary font is a real 8x12 design with
// a Unicode table; the code page 437 pictures it lacks are made from the
// fallback font (the 8x16 VGA font): mixed single and double box lines are
// drawn from the primary font's own line positions, so they join its other
// box characters, and every other missing glyph is the 16-row glyph with
// four rows taken out (blank edge rows first, then repeated rows).
//
// make_pc_font PRIMARY.psf FALLBACK.psf OUTPUT.cpp

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cp437.h"

namespace {

constexpr int kRows = 12;
using Glyph = std::vector<std::uint8_t>; // one byte per row, leftmost pixel in the top bit

struct PsfFont {
    int height = 0;
    std::map<char32_t, Glyph> byChar;
};

std::uint32_t le32(const std::string& d, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(d.at(at + static_cast<std::size_t>(i)));
    return v;
}

unsigned byteAt(const std::string& d, std::size_t at) {
    return static_cast<unsigned char>(d.at(at));
}

// PSF 1: 256 or 512 glyphs of 8 pixels' width, a table of UCS-2 entries.
void readPsf1(const std::string& d, PsfFont& font) {
    unsigned mode = byteAt(d, 2);
    font.height = static_cast<int>(byteAt(d, 3));
    std::size_t count = (mode & 1) ? 512 : 256;
    std::size_t glyphs = 4, table = glyphs + count * static_cast<std::size_t>(font.height);
    if (!(mode & 2)) throw std::runtime_error("font has no Unicode table");
    std::size_t p = table;
    for (std::size_t g = 0; g < count; ++g) {
        Glyph rows(d.begin() + static_cast<std::ptrdiff_t>(
                                   glyphs + g * static_cast<std::size_t>(font.height)),
                   d.begin() + static_cast<std::ptrdiff_t>(
                                   glyphs + (g + 1) * static_cast<std::size_t>(font.height)));
        for (;;) {
            unsigned u = byteAt(d, p) | (byteAt(d, p + 1) << 8);
            p += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) continue; // sequences follow; only single characters count
            font.byChar.emplace(static_cast<char32_t>(u), rows);
        }
    }
}

// PSF 2: a header of eight little-endian words, a table of UTF-8 entries.
void readPsf2(const std::string& d, PsfFont& font) {
    std::uint32_t headerSize = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
    std::uint32_t bytesPerGlyph = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
    if (width != 8 || bytesPerGlyph != height)
        throw std::runtime_error("font is not 8 pixels wide");
    if (!(flags & 1)) throw std::runtime_error("font has no Unicode table");
    font.height = static_cast<int>(height);
    std::size_t p = headerSize + static_cast<std::size_t>(count) * bytesPerGlyph;
    for (std::uint32_t g = 0; g < count; ++g) {
        std::size_t at = headerSize + static_cast<std::size_t>(g) * bytesPerGlyph;
        Glyph rows(d.begin() + static_cast<std::ptrdiff_t>(at),
                   d.begin() + static_cast<std::ptrdiff_t>(at + bytesPerGlyph));
        bool inSequence = false;
        for (;;) {
            unsigned b = byteAt(d, p);
            if (b == 0xFF) {
                ++p;
                break;
            }
            if (b == 0xFE) {
                inSequence = true;
                ++p;
                continue;
            }
            int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t u = len == 1 ? b : (b & (0xFFu >> (len + 1)));
            for (int i = 1; i < len; ++i)
                u = (u << 6) | (byteAt(d, p + static_cast<std::size_t>(i)) & 0x3F);
            p += static_cast<std::size_t>(len);
            if (!inSequence) font.byChar.emplace(u, rows);
        }
    }
}

PsfFont readPsf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PsfFont font;
    if (d.size() >= 4 && byteAt(d, 0) == 0x36 && byteAt(d, 1) == 0x04)
        readPsf1(d, font);
    else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u)
        readPsf2(d, font);
    else
        throw std::runtime_error(path + " is no PSF font");
    return font;
}

// Where the primary font draws its box lines.
struct Span {
    int first = 0, last = 0;
};
struct LineGeometry {
    Span single; // columns of the single vertical line
    Span doubleLeft, doubleRight;
    Span singleRow; // rows of the single horizontal line
    Span doubleTop, doubleBottom;
};

std::vector<Span> runs(const std::vector<bool>& set) {
    std::vector<Span> out;
    for (int i = 0; i < static_cast<int>(set.size()); ++i) {
        if (!set[static_cast<std::size_t>(i)]) continue;
        if (!out.empty() && out.back().last == i - 1)
            out.back().last = i;
        else
            out.push_back({i, i});
    }
    return out;
}

std::vector<Span> columnRuns(const Glyph& g, int row) {
    std::vector<bool> set(8);
    for (int c = 0; c < 8; ++c)
        set[static_cast<std::size_t>(c)] = g.at(static_cast<std::size_t>(row)) & (0x80 >> c);
    return runs(set);
}

std::vector<Span> rowRuns(const Glyph& g, int column) {
    std::vector<bool> set(g.size());
    for (std::size_t r = 0; r < g.size(); ++r)
        set[r] = g[r] & (0x80 >> column);
    return runs(set);
}

const Glyph& glyphOf(const PsfFont& font, char32_t c) {
    auto it = font.byChar.find(c);
    if (it == font.byChar.end()) throw std::runtime_error("primary font lacks a box line");
    return it->second;
}

LineGeometry measure(const PsfFont& font) {
    auto single = columnRuns(glyphOf(font, U'\u2502'), 0);
    auto dbl = columnRuns(glyphOf(font, U'\u2551'), 0);
    auto hSingle = rowRuns(glyphOf(font, U'\u2500'), 0);
    auto hDouble = rowRuns(glyphOf(font, U'\u2550'), 0);
    if (single.size() != 1 || dbl.size() != 2 || hSingle.size() != 1 || hDouble.size() != 2)
        throw std::runtime_error("unexpected box lines in the primary font");
    return {single[0], dbl[0], dbl[1], hSingle[0], hDouble[0], hDouble[1]};
}

// The mixed single/double box characters by their arms: up, down, left, right
// (0 none, 1 single, 2 double).
struct Arms {
    char32_t c;
    int up, down, left, right;
};
constexpr Arms kMixedBoxes[] = {
    {U'\u2561', 1, 1, 2, 0}, {U'\u2562', 2, 2, 1, 0}, {U'\u2556', 0, 2, 1, 0},
    {U'\u2555', 0, 1, 2, 0}, {U'\u255C', 2, 0, 1, 0}, {U'\u255B', 1, 0, 2, 0},
    {U'\u255E', 1, 1, 0, 2}, {U'\u255F', 2, 2, 0, 1}, {U'\u2567', 1, 0, 2, 2},
    {U'\u2568', 2, 0, 1, 1}, {U'\u2564', 0, 1, 2, 2}, {U'\u2565', 0, 2, 1, 1},
    {U'\u2559', 2, 0, 0, 1}, {U'\u2558', 1, 0, 0, 2}, {U'\u2552', 0, 1, 0, 2},
    {U'\u2553', 0, 2, 0, 1}, {U'\u256B', 2, 2, 1, 1}, {U'\u256A', 1, 1, 2, 2},
};

// A corner reaches to the far side of the other line; a T stem stops at the
// near side of the line it meets; a crossing goes through.
Glyph drawBox(const Arms& a, const LineGeometry& g) {
    std::vector<Span> cols = (a.up | a.down) == 1 ? std::vector<Span>{g.single}
                                                  : std::vector<Span>{g.doubleLeft, g.doubleRight};
    std::vector<Span> rows = (a.left | a.right) == 1
                                 ? std::vector<Span>{g.singleRow}
                                 : std::vector<Span>{g.doubleTop, g.doubleBottom};
    bool throughH = a.left && a.right, throughV = a.up && a.down;
    std::array<std::array<bool, 8>, kRows> px{};
    for (const Span& r : rows) {
        int c0 = 0, c1 = 7;
        if (!throughH) {
            if (a.left)
                c1 = throughV ? cols.front().last : cols.back().last;
            else
                c0 = throughV ? cols.back().first : cols.front().first;
        }
        for (int y = r.first; y <= r.last; ++y)
            for (int x = c0; x <= c1; ++x)
                px[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    }
    for (const Span& c : cols) {
        int r0 = 0, r1 = kRows - 1;
        if (!throughV) {
            if (a.up)
                r1 = throughH ? rows.front().last : rows.back().last;
            else
                r0 = throughH ? rows.back().first : rows.front().first;
        }
        for (int y = r0; y <= r1; ++y)
            for (int x = c.first; x <= c.last; ++x)
                px[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    }
    Glyph out(kRows);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < 8; ++x)
            if (px[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                out[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
    return out;
}

// Rows to take out of a zone: blank rows at its outer edge, then rows that
// repeat their inner neighbour, then rows at the outer edge.
void pickRows(const Glyph& g, std::vector<int> zone, int count, std::vector<bool>& drop) {
    int picked = 0;
    for (int r : zone) {
        if (picked == count || g[static_cast<std::size_t>(r)] != 0) break;
        drop[static_cast<std::size_t>(r)] = true;
        ++picked;
    }
    for (std::size_t i = 1; i < zone.size() && picked < count; ++i) {
        auto r = static_cast<std::size_t>(zone[i]), outer = static_cast<std::size_t>(zone[i - 1]);
        if (!drop[r] && !drop[outer] && g[r] == g[outer]) {
            drop[r] = true;
            ++picked;
        }
    }
    for (int r : zone) {
        if (picked == count) break;
        if (!drop[static_cast<std::size_t>(r)]) {
            drop[static_cast<std::size_t>(r)] = true;
            ++picked;
        }
    }
}

// 16 rows to 12 keeping the baseline: two rows go from the twelve above it,
// two from the four below.
Glyph shrinkTo12(const Glyph& g) {
    if (g.size() != 16) throw std::runtime_error("fallback font is not 16 rows high");
    std::vector<bool> drop(16);
    pickRows(g, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2, drop);
    pickRows(g, {15, 14, 13, 12}, 2, drop);
    Glyph out;
    for (std::size_t r = 0; r < 16; ++r)
        if (!drop[r]) out.push_back(g[r]);
    return out;
}

std::optional<Arms> mixedBox(char32_t c) {
    for (const Arms& a : kMixedBoxes)
        if (a.c == c) return a;
    return std::nullopt;
}

std::string hex(std::uint8_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_pc_font PRIMARY.psf FALLBACK.psf OUTPUT.cpp\n";
        return 2;
    }
    try {
        PsfFont primary = readPsf(argv[1]), fallback = readPsf(argv[2]);
        if (primary.height != kRows) throw std::runtime_error("primary font is not 12 rows high");
        LineGeometry lines = measure(primary);
        std::ostringstream out;
        out << "// Made by make_pc_font from Debian's console fonts (console-data); do not edit.\n"
            << "#include \"qt/pc_font.h\"\n\nnamespace ks::qt {\n\n"
            << "const std::array<PcGlyph, 256> kPcGlyphs = {{\n";
        int fromPrimary = 0, drawn = 0, shrunk = 0;
        for (int b = 0; b < 256; ++b) {
            char32_t c = ks::core::cp437Glyph(static_cast<std::uint8_t>(b));
            Glyph g(kRows);
            if (b == 0 || c == U' ' || c == U'\u00A0') {
                // blank cells
            } else if (auto it = primary.byChar.find(c); it != primary.byChar.end()) {
                g = it->second;
                ++fromPrimary;
            } else if (auto arms = mixedBox(c)) {
                g = drawBox(*arms, lines);
                ++drawn;
            } else if (auto fb = fallback.byChar.find(c); fb != fallback.byChar.end()) {
                g = shrinkTo12(fb->second);
                ++shrunk;
            } else {
                throw std::runtime_error("no glyph for byte " + std::to_string(b));
            }
            out << "    {{";
            for (int r = 0; r < kRows; ++r)
                out << (r ? ", " : "") << hex(g[static_cast<std::size_t>(r)]);
            out << "}}, // " << b << "\n";
        }
        out << "}};\n\nconst char* const kPcFontSource =\n    \"" << fromPrimary
            << " glyphs of the 8x12 console font, " << drawn << " box lines drawn to match it, "
            << shrunk << " glyphs of the 8x16 VGA font in 12 rows\";\n\n} // namespace ks::qt\n";
        std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file) throw std::runtime_error(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "make_pc_font: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
