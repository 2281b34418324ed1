#pragma once
// The "Database Overview" dialog (resource OVERVIEW): up to 14 databases at
// once, each a bar of one coloured segment per message as wide as its share
// of the file, with its message and unread counts and the totals of the rows
// shown; a database opened from it becomes the current folder.

#include <string>
#include <vector>

#include "model/dialog_resource.h"
#include "model/session.h"
#include "platform/canvas.h"

namespace ks::databases {

namespace overview {
constexpr int kList = 783, kCount = 492, kBars = 101, kRowCounts = 105, kTotals = 104, kOpen = 526,
              kHelp = 205;
constexpr int kOverviewSound = 19;
constexpr int kRows = 14;
// Rows start 20 pixels into their frame: the title takes the first 18, above
// the drawing area.
constexpr int kTitleHeight = 18;
constexpr int kBarLeft = 2, kBarWidth = 286, kRowTop = 2, kRowHeight = 16, kUnreadX = 55;
} // namespace overview

// The colours of the message states (palette entries 11, 9, 2 and 12) and
// the text background (the main window's).
struct OverviewColours {
    platform::Rgb read, unread, kept, deleted, background;
};

// Text that stands out on a background: white on a dark one, black on a
// light one.
platform::Rgb inkOn(platform::Rgb background);

struct Segment {
    int left = 0, right = 0; // x from left up to right
    platform::Rgb colour;
    bool operator==(const Segment&) const = default;
};

struct OverviewRow {
    long total = 0, unread = 0;
    std::vector<Segment> segments;
};

// One database file read whole: a segment per sound message in file order,
// the last ending at 2 + trunc(position after it / file size * 286). A
// missing file, or one of 128 bytes or less, is an empty row.
OverviewRow readOverviewRow(const std::string& path, const OverviewColours& colours);

// The index of the database in the first row: the selected one, unless
// fewer than 14 follow it.
int firstShown(int count, int selected);

const model::DialogResource& overviewDialog();

class OverviewDialog : public model::ResourceDialog {
  public:
    OverviewDialog(model::Session& session, OverviewColours colours);

    void onInit(platform::DialogHost& host) override;
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override;

    // The database chosen with Open or a double click, empty when none.
    const std::string& opened() const { return opened_; }
    const std::vector<OverviewRow>& rows() const { return rows_; }
    long total() const { return total_; }
    long unread() const { return unread_; }

  private:
    void draw(platform::DialogHost& host);
    void open(platform::DialogHost& host);
    void help(platform::DialogHost& host);
    void chosen(platform::DialogHost& host);

    model::Session& session_;
    OverviewColours colours_;
    std::vector<OverviewRow> rows_;
    long total_ = 0, unread_ = 0;
    std::string opened_;
};

} // namespace ks::databases
