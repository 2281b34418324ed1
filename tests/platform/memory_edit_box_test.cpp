#include "platform/memory_edit_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_box_conformance.h"

namespace ks::test {
namespace {

struct MemoryEditBoxMaker {
    platform::MemoryEditBox edit;
    platform::EditBox& box() { return edit; }
};

// The line starts a text has: 0 and the place after every CR LF.
std::vector<int> lineStartsOf(const std::string& text) {
    std::vector<int> starts{0};
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') starts.push_back(static_cast<int>(i + 2));
    return starts;
}

std::vector<int> lineStartsIn(const platform::MemoryEditBox& box) {
    std::vector<int> starts;
    for (int line = 0; line < box.lineCount(); ++line)
        starts.push_back(box.lineIndex(line));
    return starts;
}

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, EditBoxConformance, MemoryEditBoxMaker);

// The box keeps its line starts up to date edit by edit: one text, edited
// on and on, must always have the lines its CR LFs make.
TEST(MemoryEditBox, EveryEditKeepsTheLineStartsOfItsText) {
    struct Edit {
        const char* name;
        int start, end;
        const char* insert;
    };
    const Edit edits[] = {
        {"line break inside a line", 1, 1, "\r\n"},
        {"text before the first line end", 0, 0, "x"},
        {"removes two line ends", 2, 12, ""},
        {"lone LF and CR become line ends", 3, 3, "a\nb\rc"},
        {"selection ends on a CR", 5, 13, "-"},
        {"removes exactly one CR LF", 4, 6, ""},
        {"CR at the very end", -1, -1, ""},
        {"appends a line end", 1000, 1000, "\r"},
        {"many lines into one place", 2, 2, "1\r\n2\r\n3\r\n"},
        {"everything replaced", 0, 1000, "only\r\n"},
        {"nothing left", 0, 1000, ""},
    };
    platform::MemoryEditBox box;
    box.setText("one\r\ntwo\r\nthree\r\n\r\nfour");
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        box.setSelection(edit.start, edit.end);
        box.replaceSelection(edit.insert);
        EXPECT_EQ(lineStartsIn(box), lineStartsOf(box.text()));
    }
}

} // namespace ks::test
