#pragma once
// The message on display: its header fields, header offset, conference,
// display name and the NUL-terminated body, and the file steps of Load message
// that fill them. The configuration record keeps a copy of the header fields
// between runs; it is taken at start-up and written back at shutdown, never
// read in between.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/headers_dat.h"
#include "formats/message_record.h"
#include "model/config.h"

namespace ks::formats {

using HeaderBlock = std::array<std::uint8_t, kHeaderSize>;

// One text of the current message as the record stores it: at most N - 1
// characters and a NUL. A shorter text leaves what a longer one wrote after
// its NUL, as the record's fields always did, so KS.CFG keeps its bytes.
template <std::size_t N> struct FieldText {
    std::array<std::uint8_t, N> bytes{};

    std::string text() const { return core::readZText(bytes, {0, N}); }
    void set(std::string_view value) { core::writeZText(bytes, {0, N}, value); }
    // The byte at i, also past the NUL (the mark and BBS tag field is read so).
    char at(std::size_t i) const { return static_cast<char>(bytes[i]); }
};

// A field's bytes taken from the record, and written back, whole.
template <std::size_t N>
void takeStoredText(const model::ConfigRecord& record, model::cfg::Text at, FieldText<N>& field) {
    const auto stored = record.bytes().subspan(at.offset, N);
    std::copy(stored.begin(), stored.end(), field.bytes.begin());
}
template <std::size_t N>
void storeText(const FieldText<N>& field, model::cfg::Text at, model::ConfigRecord& record) {
    std::copy(field.bytes.begin(), field.bytes.end(), record.bytes().begin() + at.offset);
}

// The 12-byte mark and BBS tag field.
using MarkField = FieldText<13>;

// The current-message fields: every field of the header of the message shown
// (or of the message being written), raw and untrimmed. To and subject take
// up to 80 characters while a message is written.
struct HeaderFields {
    FieldText<2> status;
    FieldText<8> number;
    FieldText<9> date;
    FieldText<6> time;
    FieldText<81> to;
    FieldText<26> from;
    FieldText<81> subject;
    MarkField password; // the mark byte, origin byte and BBS tag
    FieldText<9> reference;
    FieldText<7> blockCount;
    FieldText<2> activeFlag;
    FieldText<3> conference;
    FieldText<3> logicalNumber;
    FieldText<2> netTag;

    // The status character, or NUL when the field is empty.
    char statusChar() const { return status.at(0); }
};
// The record's 252 bytes of current-message fields, in their order.
static_assert(sizeof(HeaderFields) == model::cfg::kMsgNetTag.end() - model::cfg::kMsgStatus.offset);

// Copies every header field, raw and untrimmed, into the fields.
void decodeHeader(core::ConstByteSpan header, HeaderFields& fields);
// The record's copy, bytes 1092..1343: taken when KS.CFG and KS.PTH have been
// read, written back before they are saved.
void takeStoredFields(const model::ConfigRecord& record, HeaderFields& fields);
void storeFields(const HeaderFields& fields, model::ConfigRecord& record);

struct CurrentMessage {
    HeaderFields fields;
    int conference = 0;
    int blockCount = 0;         // as the header gives it, even when out of range
    std::uint64_t offset = 0;   // header offset in the folder file
    std::string conferenceName; // at most 26 characters
    // The whole subject, addressee and sender HEADERS.DAT gives; empty texts
    // where it gives none (the header's own fields stand).
    LongHeader whole{};
    // The body as read (at most the buffer) and a NUL after it.
    std::array<char, kBodyBufferSize + 1> body{};
    std::size_t bodyLength = 0;

    std::string_view bodyText() const { return {body.data(), bodyLength}; }
};

enum class LoadError { None, NoFile, SeekDecodeError, SeekPastEof, ReadFailed };

// Reads the message whose header lies at the offset of the folder file: the header block in one
// read, then the body in one read straight into the buffer. Sets offset, blockCount, conference,
// body and bodyLength; the caller decodes the header fields and looks up the name. A block count of
// 0 gives no body; a body beyond the end of the file is cut to the file, one beyond the buffer at
// its last whole line that fits, with a last line saying how many bytes were left out.
// SeekDecodeError (no offset, core::kNoOffset): the caller shows
// "\r\nSeek decode error.";
// SeekPastEof (no whole header block at the offset): "\r\nSeek past EOF.".
// On any error the message and header are left as they were.
LoadError readMessageAt(const std::string& folderFile, std::uint64_t offset, HeaderBlock& header,
                        CurrentMessage& message);

// 20480 spaces and a NUL.
void blankMessageBuffer(CurrentMessage& message);

} // namespace ks::formats
