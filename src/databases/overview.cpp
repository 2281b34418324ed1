/*
 * Shows a window of databases as coloured bars, one segment for each message, beside their total
 * and unread counts. A new selection makes draw() read the files of the visible databases again,
 * cache the results in rows_ and the totals, and ask for a repaint; onPaint() then works from that
 * cache without touching a file. Opening a database here only records its name and ends the
 * dialog, and the caller does the switch.
 */
#include "databases/overview.h"

#include "core/files.h"
#include "core/text.h"
#include "databases/folder_list.h"
#include "folders/database_list.h"
#include "folders/folder_files.h"
#include "formats/message_record.h"

namespace ks::databases {

namespace {

using namespace overview;
using platform::ControlKind;

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t{"OVERVIEW", "Database Overview", 640, 330};
    // The drawing areas start under their frame's title, which they would
    // otherwise paint over.
    const int areaHeight = kRowTop + kRows * kRowHeight + 4;
    // The bars and the counts share this height and the same top, so row r lies at the same level
    // in both drawing areas.
    const int frameHeight = kTitleHeight + areaHeight + 4;
    t.controls = {
        platform::listBox(kList, {10, 10, 180, 220}),
        {-1, ControlKind::Static, "# Folders:", {10, 238, 80, 18}},
        {kCount, ControlKind::Static, "", {94, 238, 60, 18}},
        {-1, ControlKind::Frame, "OverView", {200, 4, 296, frameHeight}},
        {kBars, ControlKind::Canvas, "", {204, 4 + kTitleHeight, 290, areaHeight}},
        {-1, ControlKind::Frame, "Total     Unread", {502, 4, 128, frameHeight}},
        {kRowCounts, ControlKind::Canvas, "", {506, 4 + kTitleHeight, 120, areaHeight}},
        {-1, ControlKind::Frame, "View Totals", {200, 262, 296, 60}},
        {kTotals, ControlKind::Canvas, "", {204, 262 + kTitleHeight, 290, 38}},
        {kOpen, ControlKind::Button, "&Open", {10, 262, 56, 30}},
        platform::okButton({70, 262, 56, 30}),
        platform::cancelButton({130, 262, 60, 30}),
        platform::helpButton({10, 296, 56, 28}),
    };
    return t;
}

} // namespace

OverviewRow readOverviewRow(const std::string& path, const OverviewColours& colours) {
    OverviewRow row;
    folders::FolderReader reader(path);
    // A file holding no more than the name record gives an empty row. The test also keeps
    // reader.size() above zero for the division further down.
    if (!reader.isOpen() || reader.size() <= folders::kNameRecordSize) return row;
    folders::FolderReader::Block name;
    if (!reader.readNameRecord(name)) return row;
    // Each segment begins where the previous one ended. A stretch that the reader steps over
    // without reporting a message is therefore taken into the next message's segment, leaving no
    // gap in the bar.
    int left = kBarLeft;
    while (true) {
        auto step = reader.next();
        if (step == folders::FolderReader::Step::End) break;
        if (step != folders::FolderReader::Step::Message) continue;
        const auto& header = reader.header();
        bool read =
            formats::isReadStatus(static_cast<char>(header[formats::header::kStatus.offset]));
        platform::Rgb colour = read ? colours.read : colours.unread;
        char mark = static_cast<char>(header[formats::header::kMarkByte]);
        // A mark overrides the read or unread colour but not the count: an unread message marked
        // 'K' is drawn in the kept colour and still adds to unread.
        if (mark == 'K') colour = colours.kept;
        if (mark == 'D') colour = colours.deleted;
        ++row.total;
        if (!read) ++row.unread;
        // The edge comes from the position in the whole file, so a reader at 250 of 1000 bytes
        // ends the segment a quarter of the way along. Working from the position, not from summed
        // widths, keeps rounding errors from piling up; a tiny message may get a width of 0.
        int right = kBarLeft + static_cast<int>(reader.position() * kBarWidth / reader.size());
        row.segments.push_back({left, right, colour});
        left = right;
    }
    return row;
}

int firstShown(int count, int selected) {
    if (count <= kRows) return 0;
    // The window stops at the last full page. With 14 rows and 20 databases, selecting entry 3
    // starts at 3, but selecting entry 18 starts at 6, so that entries 6 to 19 fill the rows. A
    // negative selection counts as 0.
    return std::min(std::max(selected, 0), count - kRows);
}

const model::DialogResource& overviewDialog() {
    static const model::DialogResource r{
        buildTemplate(),
        {
            "This dialog shows with graphics the overall status of messages.",
            "RED = DELETE. LT BLUE = READ. GREEN = KEEP DK-BLUE = UNREAD.",
            "Click on first database to include.",
            "Double click on a database name to open it for reading.",
            "Up to 14 databases are shown at once.",
        },
        "overview.html"};
    return r;
}

OverviewDialog::OverviewDialog(model::Session& session, OverviewColours colours)
    : ResourceDialog(overviewDialog(), session), session_(session), colours_(colours) {
    on(kList, SelChange, &OverviewDialog::chosen);
    on(kList, DoubleClicked, &OverviewDialog::open);
    on(kOpen, Clicked, &OverviewDialog::open);
    on(kHelp, Clicked, &OverviewDialog::help);
}

void OverviewDialog::onInit(platform::DialogHost& host) {
    auto& list = host.list(kList);
    fillDatabaseList(session_, list);
    // Selected before draw(), which takes its first row from the selection.
    if (!list.empty()) list.select(0);
    host.setText(kCount, std::to_string(list.count()));
    // An empty name is how the caller learns that nothing was opened, so a name from an earlier
    // showing must not survive.
    opened_.clear();
    draw(host);
}

// The chosen database on the list's top line, as on the bars.
void OverviewDialog::chosen(platform::DialogHost& host) {
    auto& list = host.list(kList);
    // Uses the same calculation as draw(), which keeps the list's top line level with the first
    // bar.
    list.showAtTop(firstShown(list.count(), list.selected()));
    draw(host);
}

void OverviewDialog::help(platform::DialogHost& host) {
    showHelp();
    draw(host);
}

void OverviewDialog::draw(platform::DialogHost& host) {
    auto& list = host.list(kList);
    rows_.clear();
    total_ = unread_ = 0;
    int first = firstShown(list.count(), list.selected());
    for (int i = first; i < std::min(first + kRows, list.count()); ++i) {
        std::string file = folders::databaseFileName(core::rightTrim(list.get(i)));
        // A name that fails the file name check, or has no file, still gets an empty row below.
        // Dropping it would move the later bars up beside the wrong databases.
        auto path = folders::isSafeFileName(file)
                        ? core::findExisting(session_.startDirectory, file)
                        : std::nullopt;
        rows_.push_back(path ? readOverviewRow(*path, colours_) : OverviewRow{});
        // The totals cover the visible rows, not the whole list, so they change as the selection
        // moves the window.
        total_ += rows_.back().total;
        unread_ += rows_.back().unread;
    }
    for (int id : {kBars, kRowCounts, kTotals})
        host.repaint(id);
}

platform::Rgb inkOn(platform::Rgb background) {
    // Perceived brightness, weighted as the eye weighs the three primaries.
    int brightness = (299 * background.r + 587 * background.g + 114 * background.b) / 1000;
    return brightness < 128 ? platform::Rgb{255, 255, 255} : platform::Rgb{0, 0, 0};
}

void OverviewDialog::onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) {
    // The dialog itself (id 0) has nothing of ours to paint.
    if (id != kBars && id != kRowCounts && id != kTotals) return;
    platform::Rect area = host.rect(id);
    // The origin is the canvas's own corner, so only the size of the rectangle is used. The fill
    // must come first, or it would cover the bars and numbers.
    canvas.fillRect(0, 0, area.w, area.h, colours_.background);
    canvas.useFixedFont();
    const platform::Rgb ink = inkOn(colours_.background);
    auto numbers = [&](int y, long total, long unread) {
        canvas.textOpaque(kBarLeft, y, std::to_string(total), ink, colours_.background);
        canvas.textOpaque(kUnreadX, y, std::to_string(unread), ink, colours_.background);
    };
    // Each drawing area is painted by its own call, so the id decides which part of a row is
    // drawn.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        int top = kRowTop + static_cast<int>(r) * kRowHeight;
        if (id == kBars)
            for (const auto& s : rows_[r].segments)
                canvas.fillRect(s.left, top, s.right - s.left, kRowHeight, s.colour);
        if (id == kRowCounts) numbers(top, rows_[r].total, rows_[r].unread);
    }
    if (id == kTotals) numbers(kRowTop, total_, unread_);
}

void OverviewDialog::open(platform::DialogHost& host) {
    auto& list = host.list(kList);
    // Without a selection the dialog stays open.
    if (list.selected() == core::StringList::kNone) return;
    opened_ = core::rightTrim(list.get(list.selected()));
    // This is an ordinary OK ending, so the caller tells an opened database by the name in
    // opened_, not by the end code.
    host.end(platform::kOkId);
}

} // namespace ks::databases
