// A text from fuzz input in the edit box: quoted from line marks, given the
// quote prefix and the quote box, word wrapped, and the line breaks and typed
// words found.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "compose/quoting.h"
#include "compose/word_wrap.h"
#include "fuzz_input.h"
#include "platform/memory_edit_box.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    auto parts = fuzz::splitInput(data, size, 2); // the "from" name, the text
    const std::string& from = parts[0];
    const std::string& text = parts[1];
    compose::initials(from);
    compose::quotePrefix(from, '>');
    platform::MemoryEditBox box;
    box.setText(text);
    std::vector<bool> marks(static_cast<std::size_t>(box.lineCount()));
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = i < from.size() ? (from[i] & 1) != 0 : i % 2 == 0;
    std::string quoted = compose::quoteFromMarks(box, marks);
    box.setText(quoted);
    compose::prefixQuote(box, from, '>', !from.empty() && (from[0] & 2));
    int left = from.empty() ? 0 : static_cast<unsigned char>(from[0]) % 20;
    int right = from.size() < 2 ? 72 : 20 + static_cast<unsigned char>(from[1]) % 200;
    box.setText(text);
    compose::wordWrap(box, left, right);
    for (int i = 0; i < box.lineCount() && i < 64; ++i) {
        std::string line = box.lineText(i);
        if (static_cast<int>(line.size()) > right) {
            // Only a line longer than the margin breaks, and inside itself.
            auto cut = compose::findLineBreak(line, right);
            if (cut.at < 0 || cut.at > static_cast<int>(line.size())) std::abort();
        }
        (void)compose::isGuardedLine(line, from);
        (void)compose::typedWord(line);
    }
    return 0;
}
