// Bodies of any bytes lay out and paint within the text area's rules:
// sequences cut off at a line end, codes without digits, huge numbers.

#include <gtest/gtest.h>

#include <random>

#include "display/layout.h"
#include "display/painters.h"
#include "display_fixture.h"

namespace ks::test {
namespace {

class OddInput : public PainterFixture {
  protected:
    // Text of the text painters stays in the text area's rows and columns;
    // the picture painter must only come through unharmed.
    void paintAll() {
        const display::Geometry g = source().geometry;
        const int columns = g.columns(), lastRowY = 61 + 12 * (g.fixedRows() - 1);
        for (auto paint : {display::paintPlain, display::paintAtX, display::paintAnsi}) {
            canvas.clear();
            paint(canvas, source());
            for (const auto& c : canvas.calls()) {
                if (c.kind != DrawCall::Kind::Text && c.kind != DrawCall::Kind::TextOpaque)
                    continue;
                EXPECT_GE(c.x, 3);
                EXPECT_LE(c.x + 8 * static_cast<int>(c.text.size()), 3 + 8 * columns);
                EXPECT_GE(c.y, 59);
                EXPECT_LE(c.y, lastRowY);
            }
        }
        canvas.clear();
        display::paintPicture(canvas, source());
    }
};

TEST_F(OddInput, CutOffSequencesAtLineEnds) {
    setLines({"\x1b", "\x1b[", "\x1b[1;", "`[99;99;99", "text\x1b[?", "@", "@X", "@X1", "!", "!|",
              "!|Z0", "!|p", "!|p00", "!|@", "!|@0102", "!|c", "!|S0", "!|=0"});
    paintAll();
}

TEST_F(OddInput, RandomBytes) {
    std::mt19937 random(1995);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 300);
    const char alphabet[] = "\x1b[;0123456789ABCHJKmsu?`@X!|cSRLPpCOoZ* \xE3\t";
    for (int round = 0; round < 50; ++round) {
        std::string body;
        for (int i = 0; i < 2000; ++i)
            body += random() % 2
                        ? static_cast<char>(byte(random))
                        : alphabet[static_cast<std::size_t>(random()) % (sizeof alphabet - 1)];
        auto m = messageWithBody(body);
        m.blockCount = length(random);
        bool busy = false;
        display::layOutBody(m, config, box, state, busy);
        state.topLine = round % 7;
        paintAll();
    }
}

TEST_F(OddInput, HugeCursorNumbersStayBounded) {
    std::vector<std::string> lines(5);
    lines[0] = "\x1b[99B\x1b[99C\x1b[99;99H#";
    setLines(lines);
    display::paintAnsi(canvas, source());
    EXPECT_TRUE(callsOf(canvas, DrawCall::Kind::TextOpaque).empty()); // far below the shown rows
}

} // namespace
} // namespace ks::test
