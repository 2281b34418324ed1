#pragma once
// Draw header panel: the strip above the message with its labels and the
// current message's fields, always in the fixed PC font.

#include <string>

#include "folders/thread_tree.h"
#include "formats/bbs_info.h"
#include "formats/current_message.h"
#include "formats/headers_dat.h"
#include "model/config.h"
#include "packets/packet_format.h"
#include "packets/pick_list.h"
#include "platform/canvas.h"

namespace ks::display {

// The panel takes the rows 0..58 of the main window.
inline constexpr int kHeaderHeight = 59;

// What the panel shows beside the BBS ID of the configuration record.
struct HeaderPanelData {
    int messageCount = 0; // of the quick index; 0 shows the labels only
    int pickCount = 0;
    std::string conferenceName;
    int pickPosition = 0; // shown as [position/count]
    // The message's whole texts from HEADERS.DAT, shown where the record's
    // field begins them (so a reply being written shows its own).
    formats::LongHeader whole{};
    // Shown in green in place of the status when not empty.
    std::string notice{};
    // The current message's header fields and the pick-list mode.
    formats::HeaderFields fields{};
    packets::PickMode mode = packets::PickMode::Total;
    // Where the message stands in its thread; count 0 for none.
    folders::ReplyPlace reply{};
};

// "Reply 2 of 5 to #4711"; empty for a message that answers none.
std::string replyPlaceText(const folders::ReplyPlace& place);

// The formats name the message's origin: "QWK", or the word of the format
// it was converted from.
void drawHeaderPanel(platform::Canvas& canvas, const model::ConfigRecord& config,
                     const HeaderPanelData& data, int clientWidth,
                     const packets::PacketFormats& packetFormats);

// The name the panel shows for the message's conference: the display name
// (cut to 26 characters) or, when the conference lists hold a longer name
// that begins with it, that whole name.
std::string panelConferenceName(const std::string& displayName, int conference,
                                formats::ConferenceLists lists);

// The texts the panel draws, for readers of its fields as well as for its
// painting: the BBS tag or ID, the record's field or the whole text it
// begins, the status (or the notice in its place), the delete or keep mark
// ("DEL", "KEEP" or empty) and the packet kind the message came in.
std::string panelBbsText(const model::ConfigRecord& config, const formats::HeaderFields& fields);
std::string panelText(const std::string& field, const std::string& whole);
std::string panelStatusText(const HeaderPanelData& data);
std::string markText(const formats::HeaderFields& fields);
std::string originText(const formats::HeaderFields& fields,
                       const packets::PacketFormats& packetFormats);

// The status text of a status character; "Unknown !" for any other.
std::string statusText(char status);

} // namespace ks::display
