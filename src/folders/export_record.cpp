/*
 * Pairs the messages of an outbox file with the lines of its export record, and writes the record
 * or a selection of the messages back out. readOutboxMessages() walks the outbox with a
 * FolderReader, fingerprints each message and then claims a record line for it, which fills its
 * exported stamp. That list, with its stamps, is what saveExportRecord() writes;
 * writeChosenMessages() takes a selection and finds the messages again by offset, so the offsets
 * must come from the outbox file as it stands.
 */
#include "folders/export_record.h"

#include <cerrno>
#include <charconv>
#include <sstream>

#include "core/bytes.h"
#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"

namespace ks::folders {

ExportStamp exportStampAt(const platform::DateTime& now, std::string packet) {
    return {core::twoDigits(now.month) + "-" + core::twoDigits(now.day) + "-" +
                core::twoDigits(now.year % 100),
            core::twoDigits(now.hour) + ":" + core::twoDigits(now.minute), std::move(packet)};
}

namespace {

std::string_view asText(const FolderReader::Block& block) {
    return {reinterpret_cast<const char*>(block.data()), block.size()};
}

struct RecordLine {
    std::uint64_t offset = 0, length = 0, fingerprint = 0;
    ExportStamp stamp;
    bool used = false;
};

// The whole word must be a number: "128x" stops before the end and fails, as does a value too
// large for T.
template <class T> bool parseNumber(const std::string& word, T& out, int base) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out, base);
    return ec == std::errc() && p == end;
}

// Lines that do not read (a hand-edited or torn file) are left out: their
// messages count as not exported, which asks nothing and loses nothing.
std::vector<RecordLine> readRecord(const std::string& path) {
    std::vector<RecordLine> lines;
    std::istringstream in(core::readFile(path).value_or(""));
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        std::string offset, length, fingerprint;
        RecordLine line;
        // getline leaves the CR of a CR LF ending in the text; reading by words drops it, as it
        // counts as white space.
        if (!(words >> offset >> length >> fingerprint >> line.stamp.date >> line.stamp.time >>
              line.stamp.packet))
            continue;
        if (parseNumber(offset, line.offset, 10) && parseNumber(length, line.length, 10) &&
            parseNumber(fingerprint, line.fingerprint, 16))
            lines.push_back(std::move(line));
    }
    return lines;
}

// The line for a message: an unused one of its length and fingerprint, the
// one at its offset first, so two equal messages keep their own lines.
RecordLine* matchLine(std::vector<RecordLine>& lines, const OutboxMessage& m) {
    RecordLine* found = nullptr;
    for (auto& line : lines) {
        if (line.used || line.length != m.length || line.fingerprint != m.fingerprint) continue;
        // An offset match wins at once; otherwise the first unused line in record order is taken.
        // If the first of two equal messages is deleted and the other moves to its offset, that
        // one takes the first line and the second stays unused.
        if (line.offset == m.offset) return &line;
        if (!found) found = &line;
    }
    return found;
}

std::string hex16(std::uint64_t value) {
    std::string out(16, '0');
    // Fills from the last digit to the first, so small values keep their leading zeros: 0x1f gives
    // fourteen zeros and "1f".
    for (int i = 15; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 0xf];
    return out;
}

} // namespace

std::string exportRecordPath(std::string_view outboxPath) {
    std::string path(outboxPath);
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // The dot must come after the last slash: "a.b/NODE" has no extension to cut, while
    // "a.b/NODE.MSG" loses ".MSG".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path + std::string(kExportRecordExtension);
}

std::vector<OutboxMessage> readOutboxMessages(const std::string& outboxPath) {
    std::vector<OutboxMessage> messages;
    FolderReader in(outboxPath);
    FolderReader::Block block;
    // Must come before next(), which would otherwise take the name record for a message header.
    if (!in.readNameRecord(block)) return messages;
    for (auto step = in.next(); step != FolderReader::Step::End; step = in.next()) {
        if (step != FolderReader::Step::Message) continue;
        OutboxMessage m;
        m.offset = in.offset();
        m.length = block.size() + in.body().size();
        m.fingerprint =
            core::fnv1a64({in.body().data(), in.body().size()}, core::fnv1a64(asText(in.header())));
        messages.push_back(m);
    }
    auto lines = readRecord(exportRecordPath(outboxPath));
    for (auto& m : messages)
        if (RecordLine* line = matchLine(lines, m)) {
            line->used = true;
            m.exported = line->stamp;
        }
    return messages;
}

core::SaveResult saveExportRecord(const std::string& outboxPath,
                                  const std::vector<OutboxMessage>& messages) {
    std::string text;
    for (const auto& m : messages)
        if (m.exported)
            text += std::to_string(m.offset) + " " + std::to_string(m.length) + " " +
                    hex16(m.fingerprint) + " " + m.exported->date + " " + m.exported->time + " " +
                    m.exported->packet + "\r\n";
    return core::saveFile(exportRecordPath(outboxPath), text);
}

core::SaveResult writeChosenMessages(const std::string& outboxPath,
                                     const std::vector<OutboxMessage>& chosen,
                                     const std::string& target) {
    core::SaveFile out(target);
    FolderReader in(outboxPath);
    FolderReader::Block block;
    if (!in.readNameRecord(block)) {
        out.fail(EIO);
        return out.result();
    }
    (void)out.write(asText(block));
    // One pass over the file serves the whole selection, so chosen must be in file order: a
    // message listed after a later one is not met again, and the export ends in EIO. An empty
    // selection gives just the name record.
    auto wanted = chosen.begin();
    for (auto step = in.next(); step != FolderReader::Step::End && wanted != chosen.end();
         step = in.next()) {
        if (step != FolderReader::Step::Message || in.offset() != wanted->offset) continue;
        (void)out.write(asText(in.header()));
        (void)out.write({in.body().data(), in.body().size()});
        ++wanted;
    }
    // The outbox changed under the export: a chosen message is not where it was.
    if (wanted != chosen.end() || in.failed()) out.fail(EIO);
    return out.commit();
}

} // namespace ks::folders
