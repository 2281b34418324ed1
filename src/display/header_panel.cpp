#include "display/header_panel.h"

#include <algorithm>

#include "core/text.h"
#include "formats/message_record.h"
#include "packets/pick_list.h"

namespace ks::display {

namespace {

namespace cfg = model::cfg;

constexpr platform::Rgb kPanel{0, 0, 128};
constexpr platform::Rgb kWhite{255, 255, 255};
constexpr platform::Rgb kYellow{255, 255, 0};
constexpr platform::Rgb kMagenta{255, 0, 255};
constexpr platform::Rgb kBlack{0, 0, 0};
constexpr platform::Rgb kLightBlue{128, 128, 255};
constexpr platform::Rgb kRed{255, 0, 0};
constexpr platform::Rgb kGreen{0, 255, 0};

// From, To and Subject fill the room before the second column at x 345.
constexpr std::size_t kPanelField = 33;
// The second column's values start at x 345; the third column (pick list,
// origin, mark) at 515, or further right for a long conference name while
// its widest text, "UNREAD", still ends inside the panel.
constexpr int kSecondColumn = 345;
constexpr int kThirdColumn = 515;
constexpr int kThirdColumnChars = 6;

int thirdColumn(const std::string& conference, int charWidth, int clientWidth) {
    const int wanted = kSecondColumn + (static_cast<int>(conference.size()) + 1) * charWidth;
    const int room = clientWidth - 64 - kThirdColumnChars * charWidth;
    return std::max(kThirdColumn, std::min(wanted, room));
}

// As much of the conference name as ends half a character before the third column.
std::string conferenceText(const std::string& name, int third, int charWidth) {
    if (charWidth <= 0) return name;
    const int fits = (third - kSecondColumn - charWidth / 2) / charWidth;
    return core::cut(name, static_cast<std::size_t>(std::max(fits, 0)));
}

// Bytes 96.. of the message header as the current-message fields hold them.
char passwordByte(const model::ConfigRecord& config, std::size_t i) {
    return static_cast<char>(config.bytes()[cfg::kMsgPassword.offset + i]);
}

std::string bbsText(const model::ConfigRecord& config) {
    constexpr std::size_t kTagAt =
        formats::header::kBbsTag.offset - formats::header::kPassword.offset;
    std::string tag;
    for (std::size_t i = 0; i < formats::header::kBbsTag.width; ++i) {
        char c = passwordByte(config, kTagAt + i);
        if (c == '\0') break;
        tag += c;
    }
    if (!tag.empty() && tag.front() != ' ') return tag;
    std::string id = config.text(cfg::kBbsId);
    return id.empty() ? "?" : id;
}

void shadowed(platform::Canvas& canvas, int x, int y, const std::string& text,
              platform::Rgb colour) {
    canvas.text(x + 1, y + 1, text, kBlack);
    canvas.text(x, y, text, colour);
}

// The record's field, or the whole text it begins; as much as fits.
std::string panelText(const std::string& field, const std::string& whole) {
    const std::string shown = core::rightTrim(field);
    const bool extends = !whole.empty() && whole.size() > shown.size() && whole.starts_with(shown);
    return core::cut(extends ? whole : field, kPanelField);
}

void drawValues(platform::Canvas& canvas, const model::ConfigRecord& config,
                const HeaderPanelData& data, int clientWidth) {
    const int cw = canvas.charWidth();
    const int third = thirdColumn(data.conferenceName, cw, clientWidth);
    canvas.text(75, 43, config.text(cfg::kMsgDate), kYellow);
    canvas.text(150, 43, config.text(cfg::kMsgTime), kYellow);
    canvas.text(75, 17, panelText(config.text(cfg::kMsgTo), data.whole.to), kYellow);
    shadowed(canvas, 75, 4, panelText(config.text(cfg::kMsgFrom), data.whole.from), kMagenta);
    canvas.text(75, 30, panelText(config.text(cfg::kMsgSubject), data.whole.subject), kYellow);
    shadowed(canvas, 345, 43,
             "[" + std::to_string(data.pickPosition) + "/" + std::to_string(data.pickCount) + "]",
             kYellow);
    auto mode = packets::pickModeFromByte(config.byte(cfg::kPickListMode));
    canvas.text(third, 4, std::string(packets::pickModeName(mode)), kLightBlue);
    std::string conference = conferenceText(data.conferenceName, third, cw);
    canvas.text(345, 4, conference.empty() ? "?" : conference, kYellow);
    canvas.text(345, 17, bbsText(config), kYellow);
    std::string status = config.text(cfg::kMsgStatus);
    if (!data.notice.empty())
        canvas.text(345, 30, data.notice, kGreen);
    else
        canvas.text(345, 30, statusText(status.empty() ? '\0' : status.front()), kYellow);
    const char mark = passwordByte(config, 0);
    if (mark == 'D') canvas.text(third, 43, "DEL", kRed);
    if (mark == 'K') canvas.text(third, 43, "KEEP", kGreen);
    canvas.text(third, 17, passwordByte(config, 1) == 'B' ? "BW" : "QWK", kLightBlue);
}

} // namespace

std::string panelConferenceName(const std::string& displayName, int conference,
                                formats::ConferenceLists lists) {
    const int at = formats::findConference(conference, lists.numbers);
    if (at == core::StringList::kNone || at >= lists.names.count()) return displayName;
    const std::string whole(lists.names.get(at));
    return whole.size() > displayName.size() && whole.starts_with(displayName) ? whole
                                                                               : displayName;
}

std::string statusText(char status) {
    switch (status) {
    case ' ':
        return "Public, Unread";
    case '-':
        return "Public, Read";
    case '+':
        return "Private, Unread";
    case '*':
        return "Private, Read";
    case '~':
        return "SysOp, Unread";
    case '`':
        return "SysOp, Read";
    default:
        return "Unknown !";
    }
}

void drawHeaderPanel(platform::Canvas& canvas, const model::ConfigRecord& config,
                     const HeaderPanelData& data, int clientWidth) {
    // The panel's rectangle (0, 0)-(W - 64, 58) with its 3-pixel outline
    // covers rows 0..58 up to x = W - 64.
    const int width = clientWidth - 64 + 1;
    if (width > 0) canvas.fillRect(0, 0, width, 59, kPanel);
    canvas.useFixedFont();
    static const struct {
        int x, y;
        const char* text;
    } kLabels[] = {{10, 4, "From"},  {10, 17, "To"},   {10, 30, "Subj"},    {10, 43, "Date"},
                   {280, 4, "Conf"}, {280, 17, "BBS"}, {280, 30, "Status"}, {280, 43, "Num"}};
    for (const auto& label : kLabels)
        canvas.text(label.x, label.y, label.text, kWhite);
    if (data.messageCount > 0) drawValues(canvas, config, data, clientWidth);
}

} // namespace ks::display
