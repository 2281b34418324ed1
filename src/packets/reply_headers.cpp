/*
 * Reads an outbox file message by message and builds the texts a reply packet needs: the message
 * file with the extended lines stripped and block counts to match, and the HEADERS.DAT sections.
 * One pass makes both, because a section is named by the offset its message has in the text being
 * built. Nothing is written to disk here; the two path functions only name where the files go.
 */
#include "packets/reply_headers.h"

#include <ctime>

#include "core/bytes.h"
#include "core/cp437.h"
#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "formats/extended_header.h"
#include "formats/message_record.h"
#include "formats/utf8_body.h"

namespace ks::packets {

namespace {

namespace header = formats::header;
constexpr std::size_t kHeaderWidth = header::kSubject.width;
// One width serves the length checks of all three fields in replyFiles, so they have to be equally
// wide.
static_assert(header::kTo.width == kHeaderWidth && header::kFrom.width == kHeaderWidth);
constexpr std::size_t kBlock = formats::kHeaderSize;
constexpr std::string_view kMsgIdKludge = "@MSGID: ";

std::string headerText(const folders::FolderReader& reader, core::Field f) {
    const std::string text = core::rightTrim(core::readRaw(reader.header(), f));
    // A lone space left after trimming counts as an empty field.
    return text == " " ? std::string() : text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int twoDigits(std::string_view text, std::size_t at) {
    // Text that is too short or not two digits gives -1, which the range checks in whenWritten
    // refuse.
    if (text.size() < at + 2 || !isDigit(text[at]) || !isDigit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The header's date and time (this machine's clock when Send wrote it) with
// the UTC offset this machine's time zone had then; empty for a date that is
// no date.
std::string whenWritten(const folders::FolderReader& reader) {
    const std::string date = core::readRaw(reader.header(), header::kDate);
    const std::string time = core::readRaw(reader.header(), header::kTime);
    const int month = twoDigits(date, 0), day = twoDigits(date, 3), year = twoDigits(date, 6);
    const int hour = twoDigits(time, 0), minute = twoDigits(time, 3);
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return {};
    std::tm tm{};
    // Two-digit years below 70 belong to 20xx: 27 gives 2027 and a tm_year of 127, while 95 gives
    // 1995 and 95.
    tm.tm_year = (year < 70 ? 2000 + year : 1900 + year) - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // With -1, mktime works out itself whether daylight saving time applied on that date; a fixed
    // 0 would shift summer times.
    tm.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&tm);
    std::tm local{};
    // Converting back supplies the UTC offset in force at that moment and normalised fields, so a
    // 31st of February comes out as a day in early March.
    if (seconds == static_cast<std::time_t>(-1) || !localtime_r(&seconds, &local)) return {};
    return formats::whenWrittenValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, local.tm_sec,
                                     static_cast<int>(local.tm_gmtoff / 60));
}

// A message's own ID, from an @MSGID line at the head of the text sent.
std::string messageIdOf(std::string_view sent) {
    const char end = formats::bodyLineEnd(sent);
    // Without a line end, find returns npos and the whole text counts as the first line.
    const std::string_view first = sent.substr(0, sent.find(end));
    if (!first.starts_with(kMsgIdKludge)) return {};
    return core::rightTrim(first.substr(kMsgIdKludge.size()));
}

// A whole text in UTF-8: the extended lines of a UTF-8 body are UTF-8
// already, a header's bytes are CP437.
std::string utf8Of(const std::string& text, bool isUtf8) {
    return isUtf8 ? text : core::cp437ToUtf8(text);
}

// The record as the BBS gets it: the body without the extended lines, the
// block count to match.
std::string sentRecord(const folders::FolderReader& reader, std::string_view sent) {
    auto h = reader.header();
    // Rounds up to whole blocks; the header adds one more. With 128-byte blocks, a body of 300
    // bytes takes 3, the count written is 4 and the record is padded with spaces to 512 bytes.
    const std::size_t bodyBlocks = (sent.size() + kBlock - 1) / kBlock;
    core::writePadded(h, header::kBlockCount, std::to_string(bodyBlocks + 1));
    std::string record(h.begin(), h.end());
    record += sent;
    record.resize(kBlock * (bodyBlocks + 1), ' ');
    return record;
}

} // namespace

std::optional<ReplyFiles> replyFiles(const std::string& outboxPath, std::string_view userName) {
    folders::FolderReader reader(outboxPath);
    folders::FolderReader::Block nameRecord;
    if (!reader.isOpen() || !reader.readNameRecord(nameRecord)) return std::nullopt;
    const std::string user = core::rightTrim(userName);
    std::string messages(nameRecord.begin(), nameRecord.end());
    ReplyFiles files;
    bool changed = false;
    for (auto step = reader.next(); step != folders::FolderReader::Step::End;
         step = reader.next()) {
        if (step == folders::FolderReader::Step::Damaged) continue;
        const std::string_view body(reader.body().data(), reader.body().size());
        const std::string_view sent = formats::bodyToSend(body, true);
        // Taken before the record is appended, so it is where this message begins. The name record
        // already stands in front, so the first offset is not 0.
        const std::uint64_t offset = messages.size();
        messages += sentRecord(reader, sent);
        changed = changed || sent.size() != body.size();

        const bool isUtf8 = formats::bodyLineEnd(body) == '\n' && formats::isUtf8Body(body);
        const auto whole = formats::readExtendedHeader(body);
        const std::string subject =
            whole.subject.value_or(headerText(reader, formats::header::kSubject));
        const std::string to = whole.to.value_or(headerText(reader, formats::header::kTo));
        std::string from = headerText(reader, formats::header::kFrom);
        // The check for an empty From matters because every name starts with the empty string.
        if (user.size() > kHeaderWidth && !from.empty() && user.starts_with(from)) from = user;
        if (!isUtf8 && subject.size() <= kHeaderWidth && to.size() <= kHeaderWidth &&
            from.size() <= kHeaderWidth)
            continue;
        formats::ReplySection section;
        section.utf8 = isUtf8;
        // A UTF-8 body without an extended subject line falls back to the header field, which is
        // still CP437, so both conditions must hold to skip the conversion.
        section.subject = utf8Of(subject, isUtf8 && whole.subject);
        section.to = utf8Of(to, isUtf8 && whole.to);
        section.from = core::cp437ToUtf8(from);
        section.whenWritten = whenWritten(reader);
        section.messageId = utf8Of(messageIdOf(sent), isUtf8);
        files.headers += formats::headersSection(offset, section);
    }
    if (changed) files.messages = std::move(messages);
    return files;
}

std::string replyHeadersPath(const std::string& startDir, const std::string& bbsId) {
    return core::joinPath(core::joinPath(folders::outboxDirectory(startDir), bbsId),
                          std::string(kHeadersFileName));
}

// The copy has the BBS's name and the outbox extension but lies in the BBS's own folder, so it
// does not overwrite the outbox file.
std::string replyMessagesPath(const std::string& startDir, const std::string& bbsId) {
    return core::joinPath(core::joinPath(folders::outboxDirectory(startDir), bbsId),
                          bbsId + std::string(folders::kOutboxExtension));
}

} // namespace ks::packets
