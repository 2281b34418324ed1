/*
 * Generates message bodies by rule and lays them out, so that the display benchmarks have the same
 * worst-case input on every run. A Kind selects the form of the lines; these are joined until the
 * body buffer is full, and the resulting message goes through the layout into a text box. LaidOut
 * then keeps the box, display state and configuration together for the painters. Nothing is
 * random: a line depends only on its kind and number. The functions are inline, so several sources
 * can include them.
 */
#pragma once
// The largest messages a folder can hold (20,480 body bytes), one of each
// display kind, laid out into a text box: the benchmarks paint these.

#include <string>

#include "display/display_state.h"
#include "display/layout.h"
#include "formats/current_message.h"
#include "model/config.h"
#include "platform/memory_edit_box.h"

namespace ks::bench {

// A new kind needs a case in both kindName and bodyLine. Without one in bodyLine its lines are
// empty, and the body is nothing but line ends up to the tail.
enum class Kind { Plain, AtX, Ansi, Picture };

inline const char* kindName(Kind k) {
    switch (k) {
    case Kind::Plain:
        return "plain";
    case Kind::AtX:
        return "atx";
    case Kind::Ansi:
        return "ansi";
    case Kind::Picture:
        return "picture";
    }
    return "?";
}

// Two digits, the high one first: 299 is 8 * 36 + 11 and gives "8B". The value must not be
// negative, and from 1296 on it wraps round to "00".
inline std::string base36(int v) {
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {digits[(v / 36) % 36], digits[v % 36]};
}

// Line i of a body of the kind, without its line end.
inline std::string bodyLine(Kind kind, int i) {
    static const char* words[] = {"offline",  "reader",  "packet",  "message", "conference",
                                  "reply",    "tagline", "modem",   "sysop",   "upload",
                                  "download", "echo",    "netmail", "quote"};
    auto word = [&](int k) { return std::string(words[(i * 7 + k * 3) % 14]); };
    switch (kind) {
    case Kind::Plain: {
        std::string s = i % 3 == 0 ? "JD> " : (i % 5 == 0 ? " > " : "");
        for (int k = 0; s.size() < 72; ++k)
            s += word(k) + ' ';
        return s;
    }
    case Kind::AtX: {
        std::string s;
        for (int k = 0; s.size() < 90; ++k)
            s += "@X" + std::string(1, "0123456789ABCDEF"[(i + k) % 16]) +
                 std::string(1, "0123456789ABCDEF"[(3 * i + k) % 16]) + word(k) + ' ';
        return s;
    }
    case Kind::Ansi: {
        std::string s;
        for (int k = 0; k < 10; ++k) {
            s += "\x1b[" + std::to_string(k % 2) + ";" + std::to_string(30 + (i + k) % 8) + ";" +
                 std::to_string(40 + (i * 3 + k) % 8) + "m";
            s += std::string(4, static_cast<char>(0xDB)) + std::string(2, static_cast<char>(0xB1)) +
                 "\xDC\xDF";
        }
        return s;
    }
    case Kind::Picture: {
        std::string s = "!";
        for (int k = 0; s.size() < 70; ++k) {
            int v = (i * 13 + k * 29) % 300;
            switch (k % 5) {
            case 0:
                s += "|c0" + std::string(1, "0123456789ABCDEF"[(i + k) % 16]);
                break;
            case 1:
                s += "|L" + base36(v) + base36(v / 2) + base36(v + 40) + base36(v / 3);
                break;
            case 2:
                s += "|R" + base36(v) + base36(v / 4) + base36(v + 30) + base36(v / 4 + 20);
                break;
            case 3:
                s += "|p03" + base36(v) + base36(20) + base36(v + 20) + base36(60) + base36(v + 5) +
                     base36(90);
                break;
            default:
                s += "|o" + base36(v) + base36(v / 2) + base36(12) + base36(8);
                break;
            }
        }
        return s;
    }
    }
    return {};
}

// A 20,480-byte body with a tear line and tagline at the end.
inline formats::CurrentMessage largestMessage(Kind kind) {
    std::string body;
    const std::string tail = std::string("---") + '\xE3' +
                             " * Kestrelon 2.10 * The art of escaping gracefully." + '\xE3';
    // Room for the tail is kept free throughout, so it is never cut. Filling stops at the first
    // line that does not fit whole, and blanks make up the rest: for Ansi, 112 lines of 181 bytes
    // and the 56-byte tail leave 152 blanks.
    for (int i = 0; body.size() + tail.size() < formats::kBodyBufferSize; ++i) {
        std::string line = bodyLine(kind, i) + '\xE3';
        if (body.size() + line.size() + tail.size() > formats::kBodyBufferSize) break;
        body += line;
    }
    body += tail;
    body.resize(formats::kBodyBufferSize, ' ');
    formats::CurrentMessage m;
    std::copy(body.begin(), body.end(), m.body.begin());
    m.bodyLength = body.size();
    // The blocks of the body and one more for the header.
    m.blockCount = static_cast<int>(formats::kBodyBufferSize / formats::kHeaderSize) + 1;
    return m;
}

// The message laid out as Load message does.
struct LaidOut {
    platform::MemoryEditBox box;
    display::DisplayState state;
    model::ConfigRecord config;
    std::string to = "JOHN DOE                 "; // the addressee, for quote initials

    explicit LaidOut(Kind kind) {
        // Must come before the layout, which is handed this configuration.
        config.setByte(model::cfg::kColourTextView, 1);
        auto m = largestMessage(kind);
        bool busy = false;
        display::layOutBody(m, config, box, state, busy);
    }
};

// Client sizes: the default window (720 x 520) and a maximised one on 1920 x 1080.
struct ClientSize {
    int width, height;
};
inline constexpr ClientSize kDefaultClient{716, 478}, kFullHdClient{1916, 1036};

} // namespace ks::bench
