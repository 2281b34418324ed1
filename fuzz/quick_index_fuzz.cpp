// A folder file from fuzz input: the quick index scan as an INBOX and as a
// database, then every pick list, the subject selection and the conference
// ranges over what it found.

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
    core::StringList indexLines{false}, messageOffsets{false}, runs{false}, runOffsets{false};
    core::StringList users{true}, subjects{true};
    packets::QuickIndexLists view() {
        return {indexLines, messageOffsets, runs, runOffsets, users, subjects};
    }
};

void pickEverything(Lists& lists, packets::IndexCounts& counts) {
    core::StringList searchResults(false), pickList(false), pickOffsets(false);
    for (int i = 0; i < lists.indexLines.count() && i < 4; ++i)
        searchResults.append(lists.indexLines.get(i));
    packets::PickSources sources{lists.indexLines, lists.messageOffsets, searchResults};
    packets::PickTargets targets{pickList, pickOffsets};
    packets::countMail(lists.indexLines, "JOHN DOE", counts);
    for (int mode = 0; mode <= 7; ++mode) {
        auto pick = static_cast<packets::PickMode>(mode);
        int n =
            packets::buildPickList(pick, sources, targets, "JOHN DOE", 0, lists.indexLines.count());
        if (n < 0 || pickList.count() != pickOffsets.count()) std::abort();
        (void)packets::refreshPickList(pick, 1, sources, targets, "JOHN DOE", counts);
    }
    packets::subjectSelection(lists.indexLines, lists.messageOffsets);
    packets::searchSelection(searchResults, lists.indexLines);
    for (int run = 0; run < lists.runs.count() + 1; ++run)
        packets::conferenceRange(lists.runOffsets, lists.messageOffsets, run);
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
    if (lists.indexLines.count() != lists.messageOffsets.count()) std::abort();
    if (lists.runs.count() != lists.runOffsets.count()) std::abort();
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
