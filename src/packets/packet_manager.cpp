#include "packets/packet_manager.h"

#include <set>

#include "core/files.h"
#include "core/text.h"
#include "model/application.h"
#include "model/message_box.h"

namespace ks::packets {

using platform::ControlKind;
using platform::DialogHost;

namespace {

constexpr const char* kDeleteQuestion = "Delete the selected packet?";
constexpr const char* kBrowseCaption = "Open Packet";
constexpr const char* kAllPattern = "*.*";

platform::DialogTemplate buildTemplate(const PacketFormats& formats) {
    using D = PacketManagerDialog;
    platform::DialogTemplate t;
    t.name = "PACKET";
    t.caption = "Inbox/Qwk Manager";
    t.width = 530;
    t.height = 336;
    auto add = [&t](int id, ControlKind kind, const char* text, platform::Rect r,
                    unsigned flags = 0) {
        t.controls.push_back({id, kind, text, r, flags, 0});
    };
    add(D::kViewFrame, ControlKind::Frame, "View", {10, 8, 150, 104});
    int y = 30;
    for (const auto* format : formats.all()) {
        const ManagerView view = format->managerView();
        t.controls.push_back({view.id,
                              ControlKind::RadioButton,
                              view.label,
                              {22, y, 126, 22},
                              y == 30 ? platform::kGroupStart : 0u,
                              0});
        y += 24;
    }
    add(D::kBackupsView, ControlKind::RadioButton, "Backups", {22, y, 126, 22},
        y == 30 ? platform::kGroupStart : 0u);
    add(D::kSelectFrame, ControlKind::Frame, "Select", {10, 120, 150, 104});
    add(D::kNewest, ControlKind::RadioButton, "Newest", {22, 142, 126, 22}, platform::kGroupStart);
    add(D::kRecent, ControlKind::RadioButton, "Recent", {22, 166, 126, 22});
    add(D::kOldest, ControlKind::RadioButton, "Oldest", {22, 190, 126, 22});
    add(D::kList, ControlKind::ListBox, "", {172, 14, 348, 196},
        platform::kSorted | platform::kNotify);
    add(D::kPattern, ControlKind::Edit, "", {172, 218, 120, 24});
    add(D::kSummary, ControlKind::Static, "", {172, 250, 348, 20});
    add(D::kBrowse, ControlKind::Button, "Browse", {10, 286, 76, 38});
    add(D::kBackup, ControlKind::Button, "Backup", {92, 286, 76, 38});
    add(D::kDelete, ControlKind::Button, "Delete", {174, 286, 76, 38});
    add(D::kHelp, ControlKind::Button, "Help", {256, 286, 76, 38});
    add(1, ControlKind::DefaultButton, "OK", {362, 286, 76, 38}, platform::kDefault);
    add(2, ControlKind::Button, "Cancel", {444, 286, 76, 38});
    return t;
}

// The patterns of the field, each cut as the directory search takes it.
std::vector<std::string> searchPatterns(const std::string& field) {
    // Splits the field at semicolons: "*.mo?;*.tu?" gives two patterns. Empty parts are dropped,
    // so an empty field gives no pattern and finds nothing.
    std::vector<std::string> patterns;
    std::size_t start = 0;
    // The start may equal the size after a trailing semicolon. The last part is then empty, and
    // the search for another semicolon ends the loop.
    while (start <= field.size()) {
        std::size_t semi = field.find(';', start);
        std::string part = field.substr(start, semi == std::string::npos ? semi : semi - start);
        part = core::cut(part, PacketManagerDialog::kPatternWidth);
        if (!part.empty()) patterns.push_back(part);
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return patterns;
}

} // namespace

bool packetsWaitingIn(const std::string& dir, const std::string& patterns) {
    for (const auto& pattern : searchPatterns(patterns))
        if (!core::findFiles(dir, pattern).empty()) return true;
    return false;
}

model::DialogResource packetManagerDialog(const PacketFormats& formats) {
    return {buildTemplate(formats),
            {
                "This dialog lets you manage and open new packets in one step.",
                "To open a new packet, select from the list and then click OK.",
                "To locate a packet in another directory or drive, use Browse.",
                "You can also move a packet to the backups directory, or delete it.",
                "To avoid loading a new packet, click on Cancel.",
            },
            "packet-manager.html"};
}

std::string packetListEntry(const std::string& name, std::time_t modified, std::uintmax_t size) {
    std::tm tm{};
    localtime_r(&modified, &tm);
    // tm counts months from 0 and years from 1900, hence the additions. entryDay and pickEntry
    // read the day back from this text, so the " : " before the date and the two-digit day must
    // keep their places.
    return name + " : " + std::to_string(tm.tm_mon + 1) + "-" + core::twoDigits(tm.tm_mday) + "-" +
           std::to_string(tm.tm_year + 1900) + " - " + std::to_string(tm.tm_hour) + ":" +
           core::twoDigits(tm.tm_min) + " > " + std::to_string(size);
}

int entryDay(const std::string& entry) {
    auto colon = entry.find(':');
    if (colon == std::string::npos) return -1;
    // The search starts behind the colon so that a dash in the file name is not taken for the
    // date's. In "A-B.QWK : 3-05-1995" the dash after the 3 is found and "05" gives 5.
    auto dash = entry.find('-', colon + 1);
    if (dash == std::string::npos) return -1;
    long day = core::leadingInt(entry.substr(dash + 1, 2));
    return day > 0 ? static_cast<int>(day) : 0;
}

// One pass keeps the largest, second largest and smallest day with their positions. Days 5, 12,
// 12, 9 give Newest 1, Recent 3 and Oldest 0: the first 12 pushes 5 down to second, the other 12
// changes nothing, and 9 then replaces 5 as second.
int pickEntry(const std::vector<std::string>& entries, Pick pick) {
    if (entries.empty()) return core::StringList::kNone;
    // The start values lie outside the days of a month, so the first dated entry becomes both
    // largest and smallest. Second stays at -1 until two different days have been seen.
    int largest = -1, second = -1, smallest = 32;
    int largestAt = 0, secondAt = 0, smallestAt = 0;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        int day = entryDay(entries[static_cast<std::size_t>(i)]);
        if (day < 0) continue;
        if (day > largest) {
            // The old largest moves down before it is overwritten; otherwise the runner-up would
            // be lost when the days come in rising order.
            second = largest;
            secondAt = largestAt;
            largest = day;
            largestAt = i;
        } else if (day < largest && day > second) {
            second = day;
            secondAt = i;
        }
        if (day < smallest) {
            smallest = day;
            smallestAt = i;
        }
    }
    switch (pick) {
    case Pick::Newest:
        return largestAt;
    case Pick::Recent:
        return second >= 0 ? secondAt : 0;
    case Pick::Oldest:
        return smallestAt;
    }
    return 0;
}

PacketManagerDialog::PacketManagerDialog(PacketDirs dirs, platform::Ui& ui,
                                         platform::HelpViewer& helpViewer,
                                         const PacketFormats& formats)
    : PacketManagerResource{packetManagerDialog(formats)},
      ResourceDialog(PacketManagerResource::resource, ui, helpViewer), dirs_(std::move(dirs)),
      ui_(ui), formats_(formats) {
    on(kList, DoubleClicked, &PacketManagerDialog::choose);
    on(kPattern, EditChange, &PacketManagerDialog::listView);
    std::vector<int> views{kBackupsView};
    for (const PacketFormat* format : formats.all())
        views.push_back(format->managerView().id);
    for (int view : views)
        on(view, Clicked, [this, view](DialogHost& host) { setView(host, view); });
    for (int pick : {kNewest, kRecent, kOldest})
        on(pick, Clicked, &PacketManagerDialog::applyPick);
    on(kBrowse, Clicked, &PacketManagerDialog::browse);
    on(kBackup, Clicked, &PacketManagerDialog::backup);
    on(kDelete, Clicked, &PacketManagerDialog::remove);
    on(platform::kOkId, Clicked, &PacketManagerDialog::choose);
}

void PacketManagerDialog::onInit(DialogHost& host) {
    host.setChecked(kNewest, true);
    host.setText(kPattern, kAllPattern);
    view_ = formats_.base().managerView().id;
    host.setChecked(view_, true);
    host.setVisible(kBackup, true);
    choice_.newPacket = true;
    listView(host);
    if (host.list(kList).empty()) {
        view_ = kBackupsView;
        host.setChecked(kBackupsView, true);
        host.setVisible(kBackup, false);
        listView(host);
        choice_.newPacket = false;
    }
    if (formats_.withView(firstView_)) setView(host, firstView_);
    choice_.chosenPacket.clear();
}

void PacketManagerDialog::setView(DialogHost& host, int view) {
    view_ = view;
    const PacketFormat* format = formats_.withView(view);
    host.setChecked(view, true);
    host.setVisible(kBackup, format != nullptr);
    choice_.newPacket = format != nullptr;
    host.setText(kPattern, format ? format->managerView().pattern : kAllPattern);
    // Setting the field is a change of the pattern: list again.
    listView(host);
}

std::string PacketManagerDialog::viewDirectory() const {
    return view_ == kBackupsView ? dirs_.backups : dirs_.qwk;
}

int PacketManagerDialog::addEntry(DialogHost& host, const std::string& entry, Source source) {
    int at = host.list(kList).add(entry);
    // The source goes in at the position the list gave the entry. If B is at 0 and A is added at
    // 0, B moves to 1 in both. Adding to the list elsewhere would pair entries with the wrong
    // files.
    sources_.insert(sources_.begin() + at, std::move(source));
    return at;
}

void PacketManagerDialog::listView(DialogHost& host) {
    auto& list = host.list(kList);
    list.clear();
    sources_.clear();
    std::string dir = viewDirectory();
    // One search per pattern; a file that two patterns find is listed once.
    std::set<std::string> seen;
    long count = 0;
    std::uintmax_t bytes = 0;
    for (const auto& pattern : searchPatterns(host.text(kPattern))) {
        for (const auto& file : core::findFiles(dir, pattern)) {
            if (file.name.size() <= 2 || !seen.insert(file.name).second) continue;
            addEntry(host, packetListEntry(file.name, file.modified, file.size),
                     {file.name, false});
            ++count;
            bytes += file.size;
        }
    }
    applyPick(host);
    const PacketFormat* format = formats_.withView(view_);
    const std::string kind = format ? format->managerView().summary : "BACKUP packets found: ";
    host.setText(kSummary,
                 kind + std::to_string(count) + "     using: " + std::to_string(bytes) + " bytes.");
}

void PacketManagerDialog::applyPick(DialogHost& host) {
    auto& list = host.list(kList);
    Pick pick = host.checked(kRecent)   ? Pick::Recent
                : host.checked(kOldest) ? Pick::Oldest
                                        : Pick::Newest;
    // The items are passed in list order, so the result is a list position; an empty list gives
    // kNone.
    list.select(pickEntry(list.items(), pick));
}

const PacketManagerDialog::Source* PacketManagerDialog::selectedSource(DialogHost& host) const {
    int at = host.list(kList).selected();
    // Null when nothing is selected. The pointer leads into sources_ and is valid only until
    // addEntry or listView changes that vector.
    if (at < 0 || at >= static_cast<int>(sources_.size())) return nullptr;
    return &sources_[static_cast<std::size_t>(at)];
}

void PacketManagerDialog::browse(DialogHost& host) {
    auto path = ui_.openFile(kBrowseCaption, core::joinPath(dirs_.qwk, kAllPattern));
    if (!path || path->empty()) return;
    // The entry text is the bare path, while the source is marked as browsed so that choose() does
    // not put the view's directory in front of it.
    host.list(kList).select(addEntry(host, *path, {*path, true}));
}

void PacketManagerDialog::backup(DialogHost& host) {
    const Source* source = selectedSource(host);
    // A browsed source holds a full path, not a name within the QWK directory, and is therefore
    // left where it is.
    if (!source || source->browsed) return;
    if (!moveAside(dirs_, dirs_.qwk, source->name))
        model::tell(ui_, "\r\nCould not move\r\n" + core::joinPath(dirs_.qwk, source->name),
                    platform::Icon::Stop);
    // Listed again after a failed move too, so the list shows what the directory really holds.
    listView(host);
}

void PacketManagerDialog::remove(DialogHost& host) {
    auto answer =
        model::tell(ui_, kDeleteQuestion, platform::Icon::Question, platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes) return;
    // Only files of the view's directory are deleted, never a Browse entry.
    const Source* source = selectedSource(host);
    if (source && !source->browsed) {
        const std::string path = core::joinPath(viewDirectory(), source->name);
        if (!core::removeFile(path))
            model::tell(ui_, "\r\nCannot delete\r\n" + path, platform::Icon::Stop);
    }
    // The list shows what is on the disk.
    listView(host);
}

void PacketManagerDialog::choose(DialogHost& host) {
    if (const Source* source = selectedSource(host)) {
        if (source->browsed) {
            // A browsed path is taken whole, without a packet file name, and does not count as
            // new. For a listed file newPacket keeps the value its view gave it.
            choice_.chosenPacket = source->name;
            choice_.packetFileName.clear();
            choice_.newPacket = false;
        } else {
            choice_.chosenPacket = core::joinPath(viewDirectory(), source->name);
            choice_.packetFileName = source->name;
        }
    }
    // Ends with OK even without a selection; chosenPacket is then empty.
    host.end(platform::kOkId);
}

PacketChoice runPacketManager(platform::Ui& ui, platform::HelpViewer& helpViewer,
                              const PacketDirs& dirs, const PacketFormats& formats, int view) {
    PacketManagerDialog dialog(dirs, ui, helpViewer, formats);
    dialog.openInView(view);
    packetManagerDialog(formats).run(ui, dialog);
    return dialog.choice();
}

} // namespace ks::packets
