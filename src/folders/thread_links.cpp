#include "folders/thread_links.h"

#include "core/text.h"
#include "formats/kludges.h"
#include "formats/message_record.h"
#include "formats/text_lines.h"

namespace ks::folders {
namespace {

// The value of `line` when it is the kludge `name` ("MSGID") in its @ or
// 0x01 form.
bool kludgeValue(std::string_view line, std::string_view name, std::string& out) {
    if (line.empty() || (line.front() != '@' && line.front() != '\x01')) return false;
    line.remove_prefix(1);
    if (!line.starts_with(name) || line.substr(name.size(), 1) != ":") return false;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    out = core::rightTrim(line);
    if (out == " ") out.clear();
    return true;
}

} // namespace

KludgeIds kludgeIds(std::string_view leadingBody) {
    KludgeIds ids;
    for (std::size_t at = 0; at < leadingBody.size();) {
        const auto line = formats::lineAt(leadingBody, at);
        if (!formats::leadsWithQwkeOrKludgeLine(line.text)) break;
        if (!kludgeValue(line.text, "MSGID", ids.messageId))
            (void)kludgeValue(line.text, "REPLY", ids.replyId);
        if (!line.ended) break;
        at = line.next;
    }
    return ids;
}

ThreadLinks threadLinksOf(core::ConstByteSpan header, std::string_view leadingBody,
                          const formats::ThreadKeys* keys, std::string_view subject) {
    namespace h = formats::header;
    ThreadLinks links;
    links.conference = formats::parseConferenceNumber(header);
    links.number = core::leadingInt(core::readRaw(header, h::kNumber));
    links.reference = core::leadingInt(core::readRaw(header, h::kReference));
    links.unread = !formats::isReadStatus(static_cast<char>(header[h::kStatus.offset]));
    links.subject = subject;
    if (keys) {
        links.messageId = keys->messageId;
        links.replyId = keys->inReplyTo;
    }
    if (links.messageId.empty() || links.replyId.empty()) {
        auto ids = kludgeIds(leadingBody);
        if (links.messageId.empty()) links.messageId = std::move(ids.messageId);
        if (links.replyId.empty()) links.replyId = std::move(ids.replyId);
    }
    return links;
}

} // namespace ks::folders
