/*
 * Builds the text of HEADERS.DAT for an outbox file, covering the messages whose subject, to or
 * from is too long for the fixed header field. It reads the folder once, name record first, then
 * message by message.
 */
#include "packets/reply_headers.h"

#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "formats/extended_header.h"
#include "formats/headers_dat.h"
#include "formats/message_record.h"

namespace ks::packets {

namespace {

constexpr std::size_t kHeaderWidth = formats::header::kSubject.width;
// One width serves for all three length checks below, which holds only while the fields are
// equally wide.
static_assert(formats::header::kTo.width == kHeaderWidth &&
              formats::header::kFrom.width == kHeaderWidth);

std::string headerText(const folders::FolderReader& reader, core::Field f) {
    // A field of blanks may come back from the trim as a single space; it counts as empty.
    const std::string text = core::rightTrim(core::readRaw(reader.header(), f));
    return text == " " ? std::string() : text;
}

} // namespace

// Returns nullopt when the file cannot be opened or has no name record, and an empty string when
// every text fits.
std::optional<std::string> replyHeaders(const std::string& outboxPath, std::string_view userName) {
    folders::FolderReader reader(outboxPath);
    folders::FolderReader::Block nameRecord;
    if (!reader.isOpen() || !reader.readNameRecord(nameRecord)) return std::nullopt;
    const std::string user = core::rightTrim(userName);
    std::string text;
    for (auto step = reader.next(); step != folders::FolderReader::Step::End;
         step = reader.next()) {
        if (step == folders::FolderReader::Step::Damaged) continue;
        const auto body = reader.body();
        const auto whole = formats::readExtendedHeader(std::string_view(body.data(), body.size()));
        const std::string subject =
            whole.subject.value_or(headerText(reader, formats::header::kSubject));
        const std::string to = whole.to.value_or(headerText(reader, formats::header::kTo));
        std::string from = headerText(reader, formats::header::kFrom);
        // A long user name is cut in the header, so a From that begins it is replaced by the full
        // name. The empty check matters because every string starts with an empty one.
        if (user.size() > kHeaderWidth && !from.empty() && user.starts_with(from)) from = user;
        if (subject.size() <= kHeaderWidth && to.size() <= kHeaderWidth &&
            from.size() <= kHeaderWidth)
            continue;
        // One long text is enough for a section, which then carries all three, tied to the message
        // by its offset.
        text += formats::headersSection(reader.offset(), {subject, to, from});
    }
    return text;
}

std::string replyHeadersPath(const std::string& startDir, const std::string& bbsId) {
    return core::joinPath(core::joinPath(folders::outboxDirectory(startDir), bbsId),
                          std::string(kHeadersFileName));
}

} // namespace ks::packets
