// A folder file from fuzz input: the quick index scan as an INBOX and as a
// database, then every pick list (with the subject and search selections)
// and the conference list of every run over what it found.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/string_list.h"
#include "fuzz_input.h"
#include "packets/pick_list.h"
#include "packets/quick_index.h"

namespace {

using namespace ks;

struct Lists {
    core::StringList indexLines{false}, runs{false};
    core::OffsetList messageOffsets, runOffsets;
    core::StringList users{true}, subjects{true};
    packets::QuickIndexLists view() {
        return {indexLines, messageOffsets, runs, runOffsets, users, subjects};
    }
};

// Each pick list once through refreshPickList (which builds it, and the
// Total list where it is empty; the Subject and Search lists run their
// selections), then the Conference list of every run's range.
void pickEverything(Lists& lists, packets::IndexCounts& counts) {
    core::StringList searchResults(false), pickList(false);
    core::OffsetList pickOffsets;
    for (int i = 0; i < lists.indexLines.count() && i < 4; ++i)
        searchResults.append(lists.indexLines.get(i));
    packets::PickSources sources{lists.indexLines, lists.messageOffsets, searchResults};
    packets::PickTargets targets{pickList, pickOffsets};
    const int lines = lists.indexLines.count();
    for (int mode = 0; mode <= 7; ++mode) {
        auto pick = static_cast<packets::PickMode>(mode);
        (void)packets::refreshPickList(pick, 1, sources, targets, "JOHN DOE", counts);
        // Only the Subject list may hold a line more than once (under each
        // subject it contains).
        const bool once = pick != packets::PickMode::Subject;
        if (counts.pick < 0 || (once && counts.pick > lines) ||
            static_cast<std::size_t>(pickList.count()) != pickOffsets.size())
            std::abort();
    }
    for (int run = 0; run < lists.runs.count() + 1; ++run) {
        auto range = packets::conferenceRange(lists.runOffsets, lists.messageOffsets, run);
        int n = packets::buildPickList(packets::PickMode::Conference, sources, targets, "JOHN DOE",
                                       range.first, range.last);
        if (n < 0 || n > lines || static_cast<std::size_t>(pickList.count()) != pickOffsets.size())
            std::abort();
    }
}

void scan(const std::string& file, model::FolderKind kind) {
    Lists lists;
    packets::IndexCounts counts;
    core::StringList numbers(false), names(false);
    numbers.append("0");
    names.append("Main Board");
    model::ConfigRecord config;
    config.setDefaults();
    packets::QuickIndexScan scan(lists.view(), counts, {numbers, names}, config);
    if (!scan.start(file, kind)) return;
    while (scan.step(50)) {
    }
    scan.finish();
    if (static_cast<std::size_t>(lists.indexLines.count()) != lists.messageOffsets.size())
        std::abort();
    if (static_cast<std::size_t>(lists.runs.count()) != lists.runOffsets.size()) std::abort();
    pickEverything(lists, counts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch("quick-index");
    auto file = (scratch.path() / "MESSAGES.DAT").string();
    fuzz::writeFile(file, {reinterpret_cast<const char*>(data), size});
    scan(file, model::FolderKind::Inbox);
    scan(file, model::FolderKind::Database);
    return 0;
}
