#include "platform/memory_edit_box.h"

#include "support/edit_box_conformance.h"

namespace ks::test {
namespace {

struct MemoryEditBoxMaker {
    platform::MemoryEditBox edit;
    platform::EditBox& box() { return edit; }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, EditBoxConformance, MemoryEditBoxMaker);

} // namespace ks::test
