/*
 * Collects as plain strings what the main window shows, so that it can be read without the
 * painting. headerFields pairs fixed names with values built by the panel text functions, and
 * readableMessage copies the box's lines with the view's top line and marks. Both return copies of
 * the moment, so they must be called again after the message, the scroll position or the marks
 * change.
 */
#include "display/readable_view.h"

#include "core/text.h"
#include "packets/pick_list.h"

namespace ks::display {

namespace cfg = model::cfg;

namespace {

// "Word and word": the parts the panel draws side by side, blanks left out.
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& part : parts) {
        const std::string text = core::rightTrim(part);
        // Skipping blank parts before the separator is added keeps stray spaces out: "A", "" and
        // "B" give "A B".
        if (text.empty() || text == " ") continue;
        if (!out.empty()) out += ' ';
        out += text;
    }
    return out;
}

} // namespace

std::vector<HeaderField> headerFields(const model::ConfigRecord& config,
                                      const HeaderPanelData& data,
                                      const packets::PacketFormats& packetFormats) {
    static const char* const kNames[] = {"From",       "To",  "Subject", "Date",
                                         "Conference", "BBS", "Status",  "Number"};
    std::vector<HeaderField> fields;
    for (const char* name : kNames)
        fields.push_back({name, {}});
    // The names must be filled in before this return, and the indexes 0 to 7 below rely on their
    // order in kNames.
    if (data.messageCount <= 0) return fields;
    const auto& f = data.fields;
    fields[0].value = joined({panelText(f.from.text(), data.whole.from)});
    fields[1].value = joined({panelText(f.to.text(), data.whole.to)});
    fields[2].value = joined({panelText(f.subject.text(), data.whole.subject)});
    fields[3].value = joined({f.date.text(), f.time.text()});
    fields[4].value = joined({data.conferenceName.empty() ? "?" : data.conferenceName,
                              std::string(packets::pickModeName(data.mode))});
    fields[5].value = joined({panelBbsText(config, f), originText(f, packetFormats)});
    fields[6].value = joined({panelStatusText(data)});
    fields[7].value = joined(
        {"[" + std::to_string(data.pickPosition) + "/" + std::to_string(data.pickCount) + "]",
         markText(f)});
    return fields;
}

ReadableMessage readableMessage(const platform::EditBox& box, const DisplayState& state) {
    ReadableMessage message;
    const int count = box.lineCount();
    for (int line = 0; line < count; ++line) {
        message.lines.push_back(box.lineText(line));
        if (state.marked(line)) message.markedLines.push_back(line);
    }
    message.topLine = state.topLine;
    return message;
}

} // namespace ks::display
