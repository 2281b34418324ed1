/*
 * Turns stored messages into the records that thread building works on. For each offset,
 * readThreadLinks reads the header and a limited stretch of body into one reused buffer, looks up
 * the ids and whole subject given for that offset, and passes them to threadLinksOf. That function
 * combines the header's numbers with the given ids and falls back on the kludges that kludgeIds
 * finds in the body.
 */
#include "folders/thread_links.h"

#include <algorithm>
#include <cstdio>

#include "core/files.h"

#include "core/text.h"
#include "formats/kludges.h"
#include "formats/message_record.h"
#include "formats/text_lines.h"

namespace ks::folders {
namespace {

// The value of `line` when it is the kludge `name` ("MSGID") in its @ or
// 0x01 form.
bool kludgeValue(std::string_view line, std::string_view name, std::string& out) {
    // `out` stays untouched when the result is false, so a line of another kind cannot wipe an id
    // found earlier.
    if (line.empty() || (line.front() != '@' && line.front() != '\x01')) return false;
    line.remove_prefix(1);
    if (!line.starts_with(name) || line.substr(name.size(), 1) != ":") return false;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    out = core::rightTrim(line);
    // A lone space counts as no value, since threadLinksOf tests for a missing id with empty().
    if (out == " ") out.clear();
    return true;
}

} // namespace

KludgeIds kludgeIds(std::string_view leadingBody) {
    KludgeIds ids;
    for (std::size_t at = 0; at < leadingBody.size();) {
        const auto line = formats::lineAt(leadingBody, at);
        // The scan ends at the first line of another kind, so an "@MSGID:" further down in the
        // text is not taken for this message's id.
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
    auto ids = kludgeIds(leadingBody);
    if (links.replyId.empty()) links.replyId = std::move(ids.replyId);
    // A given id keeps first place and a differing kludge is kept beside it: given "A" and kludge
    // "B" yield messageId "A" and kludgeId "B". Without a given id the kludge fills messageId and
    // kludgeId stays empty.
    if (links.messageId.empty())
        links.messageId = std::move(ids.messageId);
    else if (ids.messageId != links.messageId)
        links.kludgeId = std::move(ids.messageId);
    return links;
}

std::vector<ThreadLinks> readThreadLinks(const std::string& folderFile,
                                         const core::OffsetList& offsets,
                                         const formats::ThreadKeysByOffset* keys,
                                         const formats::LongHeaders* wholes) {
    // Sized up front, so an offset skipped below leaves a default entry in its place.
    std::vector<ThreadLinks> out(offsets.size());
    std::FILE* file = std::fopen(folderFile.c_str(), "rb");
    if (!file) return out;
    constexpr std::size_t kHeader = formats::kHeaderSize;
    std::vector<std::uint8_t> buffer(kHeader + formats::kLeadingBytes);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (::fseeko(file, static_cast<off_t>(offsets[i]), SEEK_SET) != 0) continue;
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        if (got < kHeader) continue;
        const core::ConstByteSpan header(buffer.data(), kHeader);
        // Only the message's own blocks: a short one is followed by the next header.
        const long blocks = core::leadingInt(core::readRaw(header, formats::header::kBlockCount));
        // The block count includes the header, so a count of 3 allows 2 * kHeader body bytes. The
        // max keeps a count of 0 from becoming a huge unsigned size.
        const auto own = static_cast<std::size_t>(std::max(0L, blocks - 1)) * kHeader;
        const std::string_view body(reinterpret_cast<const char*>(buffer.data()) + kHeader,
                                    std::min(got - kHeader, own));
        const formats::ThreadKeys* key = nullptr;
        if (keys)
            if (auto it = keys->find(offsets[i]); it != keys->end()) key = &it->second;
        std::string subject;
        if (wholes)
            if (auto it = wholes->find(offsets[i]); it != wholes->end())
                subject = it->second.subject;
        if (subject.empty())
            subject = core::rightTrim(core::readRaw(header, formats::header::kSubject));
        out[i] = threadLinksOf(header, body, key, subject);
    }
    std::fclose(file);
    return out;
}

} // namespace ks::folders
