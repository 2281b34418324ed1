/*
 * Finds a packet's text screens by file name pattern and runs the dialog in which the user picks a
 * bulletin. The dialog keeps two lists in step: the sorted entries on show and, at the same
 * indexes, a hidden list of the file names behind them. onInit fills both, choose turns the
 * selected index into a path in the work directory, and chooseBulletin returns that path once the
 * dialog has ended with OK.
 */
#include "packets/text_files.h"

#include <algorithm>

#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "formats/message_record.h"
#include "model/application.h"
#include "model/message_box.h"

namespace ks::packets {

using platform::ControlKind;

namespace {

constexpr const char* kBulletinPattern = "blt-*.*";

platform::DialogTemplate buildTemplate() {
    using D = BulletinsDialog;
    platform::DialogTemplate t{"BULLETINS", "View Bulletin", 380, 276};
    t.controls.push_back(platform::listBox(D::kEntries, {14, 14, 352, 196}));
    // Kept beside the visible list entry by entry (so not sorted itself): the
    // file each display entry was made from.
    t.controls.push_back(
        {D::kFileNames, ControlKind::ListBox, "", {14, 14, 352, 196}, platform::kHidden});
    t.controls.push_back(platform::okButton({70, 224, 72, 38}));
    t.controls.push_back(platform::cancelButton({154, 224, 72, 38}));
    t.controls.push_back({D::kHelp, ControlKind::Button, "Help", {238, 224, 72, 38}});
    return t;
}

} // namespace

const char* packetTextPattern(PacketText which) {
    switch (which) {
    case PacketText::Welcome:
        return "welcome.*";
    case PacketText::News:
        return "news.*";
    case PacketText::NewFiles:
        return "newfiles.*";
    case PacketText::Goodbye:
        return "goodbye.*";
    }
    // Reached only by a value outside the four enumerators, so that every path returns a pattern.
    return "welcome.*";
}

std::optional<std::string> findPacketText(const std::string& workDir, PacketText which) {
    auto found = core::findFiles(workDir, packetTextPattern(which));
    if (found.empty()) return std::nullopt;
    return core::joinPath(workDir, found.front().name);
}

std::string bulletinEntry(const std::string& fileName, const core::StringList& confNumbers,
                          const core::StringList& confNames) {
    auto dash = fileName.find('-');
    auto dot = fileName.find('.');
    std::string number;
    // The '-' counts only before the first '.': "blt-12.1" has them at 3 and 6, so substr(4, 2)
    // gives "12". Without a '.' the number runs to the end of the name; without such a '-' it
    // stays empty.
    if (dash != std::string::npos && (dot == std::string::npos || dot > dash))
        number = fileName.substr(dash + 1, dot == std::string::npos ? dot : dot - dash - 1);
    std::string bulletin = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    // A name whose part after the '-' is no number names no conference.
    auto parsed = core::parseWholeInt(number);
    // The range is tested before the cast to int, so "blt-70000.1" is never looked up and keeps
    // "70000" as its conference text.
    int at = parsed && *parsed >= 0 && *parsed <= 0xFFFF
                 ? formats::findConference(static_cast<int>(*parsed), confNumbers)
                 : core::StringList::kNone;
    // The index comes from the numbers list but is used on the names list, which may be shorter,
    // hence the check against its count.
    std::string conference = at != core::StringList::kNone && at < confNames.count()
                                 ? std::string(confNames.get(at))
                                 : number;
    return conference + " - Bulletin " + bulletin;
}

const model::DialogResource& bulletinsDialog() {
    static const model::DialogResource r{
        buildTemplate(),
        {
            "If you setup your mail door to capture bulletins in your packet,",
            "Kestrelon will list them here.",
            "",
            "",
            "To view a bulletin, select it and click on OK.",
        },
        "bulletins.html"};
    return r;
}

// Both conference lists are kept by reference and read again in onInit, so they must outlive the
// dialog.
BulletinsDialog::BulletinsDialog(std::string workDir, const core::StringList& confNumbers,
                                 const core::StringList& confNames, platform::Ui& ui,
                                 platform::HelpViewer& helpViewer, std::vector<NamedBulletin> named)
    : ResourceDialog(bulletinsDialog(), ui, helpViewer), workDir_(std::move(workDir)),
      confNumbers_(confNumbers), confNames_(confNames), ui_(ui), named_(std::move(named)) {
    on(kEntries, DoubleClicked, &BulletinsDialog::choose);
    // Replaces the plain OK row put in by DialogLogic's constructor, which would end the dialog
    // without storing a path.
    on(platform::kOkId, Clicked, &BulletinsDialog::choose);
}

void BulletinsDialog::onInit(DialogHost& host) {
    auto& entries = host.list(kEntries);
    auto& names = host.list(kFileNames);
    entries.clear();
    names.clear();
    auto add = [&](const std::string& entry, const std::string& file) {
        // add returns the index at which the sorted list placed the entry, and the file goes in at
        // that index. If "B" lands at 1 between "A" and "C", the file of "C" moves to 2 along with
        // its entry.
        names.insert(entries.add(entry), file);
    };
    // Described bulletins by their descriptions, whatever their names; a
    // name from the packet is a bare file name of WORK or nothing.
    std::vector<std::string> described;
    for (const auto& b : named_) {
        if (!folders::isSafeFileName(b.file)) continue;
        auto path = core::findExisting(workDir_, b.file);
        if (!path || !core::fileExists(*path)) continue;
        // Takes the name from the path that was found, not from b.file, as it is compared with the
        // search results below. Without a '/' npos + 1 wraps to 0 and the whole path is kept.
        const std::string file = path->substr(path->find_last_of('/') + 1);
        add(b.description, file);
        described.push_back(file);
    }
    // Files already listed by description are left out here, so they don't show up twice.
    for (const auto& file : core::findFiles(workDir_, kBulletinPattern))
        if (std::find(described.begin(), described.end(), file.name) == described.end())
            add(bulletinEntry(file.name, confNumbers_, confNames_), file.name);
    if (entries.empty()) {
        model::tell(ui_, kNoBulletinsText, platform::Icon::Information);
        return;
    }
    entries.select(0);
}

void BulletinsDialog::choose(DialogHost& host) {
    int at = host.list(kEntries).selected();
    const auto& names = host.list(kFileNames);
    // With no valid selection chosen_ stays empty, yet the dialog still ends with OK.
    if (at >= 0 && at < names.count()) chosen_ = core::joinPath(workDir_, names.get(at));
    host.end(platform::kOkId);
}

std::optional<std::string> chooseBulletin(platform::Ui& ui, platform::HelpViewer& helpViewer,
                                          const std::string& workDir,
                                          formats::ConferenceLists lists,
                                          std::vector<NamedBulletin> named) {
    BulletinsDialog dialog(workDir, lists.numbers, lists.names, ui, helpViewer, std::move(named));
    int result = bulletinsDialog().run(ui, dialog);
    // Both tests are needed: Cancel ends with 2, while OK on an empty list ends with 1 and no
    // path.
    if (result != 1 || dialog.chosen().empty()) return std::nullopt;
    return dialog.chosen();
}

} // namespace ks::packets
