#pragma once
// What a screen reader reads of the main window: the header panel's fields
// by name, as the panel shows them, and the lines of the message with the
// top line of the Color Text view and the marked lines. Texts are CP437.

#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/header_panel.h"
#include "model/config.h"
#include "platform/edit_box.h"

namespace ks::display {

struct HeaderField {
    std::string name; // the panel's label, written out: "Subject" for "Subj"
    std::string value;
    bool operator==(const HeaderField&) const = default;
};

// The eight fields in the panel's order: From, To, Subject, Date,
// Conference, BBS, Status, Number. With no message every value is empty, as
// the panel then shows its labels only.
std::vector<HeaderField> headerFields(const model::ConfigRecord& config,
                                      const HeaderPanelData& data,
                                      const packets::PacketFormats& packetFormats);

struct ReadableMessage {
    std::vector<std::string> lines; // the text box's lines
    int topLine = 0;                // the first line the Color Text view shows
    std::vector<int> markedLines;   // ascending
};

ReadableMessage readableMessage(const platform::EditBox& box, const DisplayState& state);

struct ReadableView {
    std::vector<HeaderField> header;
    ReadableMessage message;
};

} // namespace ks::display
