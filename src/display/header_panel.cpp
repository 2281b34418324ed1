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

// Each value ends before whatever the panel draws to its right: the first
// column's values before the labels at x 280, the second column's before the
// third column at 515 (or further right for a long conference name while its
// widest text, "UNREAD", still ends inside the panel), the status, with
// nothing right of it, inside the panel. The third column's short words stay whole.
constexpr int kFirstColumn = 75;
constexpr int kLabelColumn = 280;
constexpr int kSecondColumn = 345;
constexpr int kThirdColumn = 515;
constexpr int kThirdColumnChars = 6;
constexpr std::string_view kEllipsis = "...";

int panelEnd(int clientWidth) {
    return clientWidth - 64;
}

int thirdColumn(const std::string& conference, int charWidth, int clientWidth) {
    const int wanted = kSecondColumn + (static_cast<int>(conference.size()) + 1) * charWidth;
    const int room = panelEnd(clientWidth) - kThirdColumnChars * charWidth;
    return std::max(kThirdColumn, std::min(wanted, room));
}

// As much of a value drawn at x as ends half a character before end; a value
// cut there ends in "..." so that it reads as cut. Trailing blanks of a
// header field are no text to keep.
std::string fitted(const std::string& value, int x, int end, int charWidth) {
    if (charWidth <= 0) return value;
    const auto fits = static_cast<std::size_t>(std::max((end - x - charWidth / 2) / charWidth, 0));
    if (core::rightTrim(value).size() <= fits || fits <= kEllipsis.size())
        return core::cut(value, fits);
    return core::rightTrim(core::cut(value, fits - kEllipsis.size())) + std::string(kEllipsis);
}

void shadowed(platform::Canvas& canvas, int x, int y, const std::string& text,
              platform::Rgb colour) {
    canvas.text(x + 1, y + 1, text, kBlack);
    canvas.text(x, y, text, colour);
}

// The first column: date, time and the three names of the message.
void drawFirstColumn(platform::Canvas& canvas, const HeaderPanelData& data) {
    const auto& f = data.fields;
    const int cw = canvas.charWidth();
    auto fit = [&](const std::string& value, int x) { return fitted(value, x, kLabelColumn, cw); };
    constexpr int kTimeColumn = 150;
    canvas.text(kFirstColumn, 43, fitted(f.date.text(), kFirstColumn, kTimeColumn, cw), kYellow);
    canvas.text(kTimeColumn, 43, fit(f.time.text(), kTimeColumn), kYellow);
    canvas.text(kFirstColumn, 17, fit(panelText(f.to.text(), data.whole.to), kFirstColumn),
                kYellow);
    shadowed(canvas, kFirstColumn, 4, fit(panelText(f.from.text(), data.whole.from), kFirstColumn),
             kMagenta);
    canvas.text(kFirstColumn, 30,
                fit(panelText(f.subject.text(), data.whole.subject), kFirstColumn), kYellow);
}

void drawValues(platform::Canvas& canvas, const model::ConfigRecord& config,
                const HeaderPanelData& data, int clientWidth,
                const packets::PacketFormats& packetFormats) {
    const int cw = canvas.charWidth();
    const int third = thirdColumn(data.conferenceName, cw, clientWidth);
    const int end = panelEnd(clientWidth);
    drawFirstColumn(canvas, data);
    auto second = [&](const std::string& value) { return fitted(value, kSecondColumn, third, cw); };
    shadowed(canvas, kSecondColumn, 43,
             second("[" + std::to_string(data.pickPosition) + "/" + std::to_string(data.pickCount) +
                    "]"),
             kYellow);
    canvas.text(third, 4, std::string(packets::pickModeName(data.mode)), kLightBlue);
    canvas.text(kSecondColumn, 4, second(data.conferenceName.empty() ? "?" : data.conferenceName),
                kYellow);
    canvas.text(kSecondColumn, 17, second(panelBbsText(config, data.fields)), kYellow);
    // Nothing stands right of the status: it has the panel's width.
    const bool notice = !data.notice.empty();
    const std::string shown = panelStatusText(data);
    // The thread place follows the status, where the row has room; the Num
    // field keeps its count.
    const int place = kSecondColumn + (static_cast<int>(shown.size()) + 2) * cw;
    auto placeText = notice ? std::string() : replyPlaceText(data.reply);
    // A narrow window drops the word before the figures, not the number.
    constexpr std::string_view kReplyWord = "Reply ";
    if (place + static_cast<int>(placeText.size()) * cw > end && placeText.starts_with(kReplyWord))
        placeText.erase(0, kReplyWord.size());
    const int statusEnd = placeText.empty() ? end : std::min(place, end);
    canvas.text(kSecondColumn, 30, fitted(shown, kSecondColumn, statusEnd, cw),
                notice ? kGreen : kYellow);
    if (!placeText.empty() && place < end)
        canvas.text(place, 30, fitted(placeText, place, end, cw), kLightBlue);
    const std::string mark = markText(data.fields);
    if (!mark.empty()) canvas.text(third, 43, mark, mark == "DEL" ? kRed : kGreen);
    canvas.text(third, 17, originText(data.fields, packetFormats), kLightBlue);
}

} // namespace

std::string panelBbsText(const model::ConfigRecord& config, const formats::HeaderFields& fields) {
    constexpr std::size_t kTagAt =
        formats::header::kBbsTag.offset - formats::header::kPassword.offset;
    std::string tag;
    for (std::size_t i = 0; i < formats::header::kBbsTag.width; ++i) {
        char c = fields.password.at(kTagAt + i);
        if (c == '\0') break;
        tag += c;
    }
    if (!tag.empty() && tag.front() != ' ') return tag;
    std::string id = config.text(cfg::kBbsId);
    return id.empty() ? "?" : id;
}

std::string panelText(const std::string& field, const std::string& whole) {
    const std::string shown = core::rightTrim(field);
    const bool extends = !whole.empty() && whole.size() > shown.size() && whole.starts_with(shown);
    return extends ? whole : field;
}

std::string panelStatusText(const HeaderPanelData& data) {
    return data.notice.empty() ? statusText(data.fields.statusChar()) : data.notice;
}

std::string markText(const formats::HeaderFields& fields) {
    const char mark = fields.password.at(0);
    return mark == 'D' ? "DEL" : mark == 'K' ? "KEEP" : "";
}

std::string originText(const formats::HeaderFields& fields,
                       const packets::PacketFormats& packetFormats) {
    constexpr std::size_t kOriginAt =
        formats::header::kOriginByte - formats::header::kPassword.offset;
    return packetFormats.originLabel(fields.password.at(kOriginAt));
}

std::string panelConferenceName(const std::string& displayName, int conference,
                                formats::ConferenceLists lists) {
    const int at = formats::findConference(conference, lists.numbers);
    if (at == core::StringList::kNone || at >= lists.names.count()) return displayName;
    const std::string whole(lists.names.get(at));
    return whole.size() > displayName.size() && whole.starts_with(displayName) ? whole
                                                                               : displayName;
}

std::string replyPlaceText(const folders::ReplyPlace& place) {
    if (place.count <= 0) return {};
    return "Reply " + std::to_string(place.position) + " of " + std::to_string(place.count) +
           " to #" + std::to_string(place.parentNumber);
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
                     const HeaderPanelData& data, int clientWidth,
                     const packets::PacketFormats& packetFormats) {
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
    if (data.messageCount > 0) drawValues(canvas, config, data, clientWidth, packetFormats);
}

} // namespace ks::display
