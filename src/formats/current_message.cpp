#include "formats/current_message.h"

#include <algorithm>
#include <fstream>

#include "core/files.h"
#include "core/offsets.h"
#include "core/text.h"
#include "formats/long_body.h"

namespace ks::formats {

namespace {

// Body bytes the header states; a count of 0 (or below) has none.
std::uint64_t statedBodyBytes(int blockCount) {
    return blockCount > 1 ? static_cast<std::uint64_t>(blockCount - 1) * kHeaderSize : 0;
}

// A body too long for the buffer ends at its last whole line that fits,
// with a line saying how much is left out.
void cutToBuffer(CurrentMessage& message, std::uint64_t total) {
    const std::string cut = cutLongBody(message.bodyText(), kBodyBufferSize, total);
    std::copy(cut.begin(), cut.end(), message.body.begin());
    message.bodyLength = cut.size();
    message.body[cut.size()] = '\0';
}

} // namespace

LoadError readMessageAt(const std::string& folderFile, std::uint64_t offset, HeaderBlock& header,
                        CurrentMessage& message) {
    if (!core::fileExists(folderFile)) return LoadError::NoFile;
    if (offset == core::kNoOffset) return LoadError::SeekDecodeError;
    auto size = core::fileSize(folderFile);
    if (!size) return LoadError::ReadFailed;
    // A message must have its header in the file; a one-block message has
    // no body.
    if (*size < kHeaderSize || offset > *size - kHeaderSize) return LoadError::SeekPastEof;

    std::ifstream in(folderFile, std::ios::binary);
    if (!in) return LoadError::ReadFailed;
    in.seekg(static_cast<std::streamoff>(offset));
    HeaderBlock block;
    if (!in.read(reinterpret_cast<char*>(block.data()), kHeaderSize)) return LoadError::ReadFailed;

    int count = parseBlockCount(block);
    const std::uint64_t available = *size - offset - kHeaderSize;
    const std::uint64_t stated = std::min(statedBodyBytes(count), available);
    auto wanted = static_cast<std::streamsize>(std::min<std::uint64_t>(stated, kBodyBufferSize));
    in.read(message.body.data(), wanted);
    // A file that shrank since its size was taken gives what it still holds.
    auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    message.body[got] = '\0';
    message.bodyLength = got;
    if (stated > kBodyBufferSize && got == kBodyBufferSize) cutToBuffer(message, stated);

    header = block;
    message.offset = offset;
    message.blockCount = count;
    message.conference = parseConferenceNumber(block);
    return LoadError::None;
}

namespace {

// Each field beside its place in the record, for both directions of the copy.
template <class Fields, class Visit> void eachField(Fields& f, Visit&& visit) {
    namespace cfg = model::cfg;
    visit(f.status, cfg::kMsgStatus, header::kStatus);
    visit(f.number, cfg::kMsgNumber, header::kNumber);
    visit(f.date, cfg::kMsgDate, header::kDate);
    visit(f.time, cfg::kMsgTime, header::kTime);
    visit(f.to, cfg::kMsgTo, header::kTo);
    visit(f.from, cfg::kMsgFrom, header::kFrom);
    visit(f.subject, cfg::kMsgSubject, header::kSubject);
    visit(f.password, cfg::kMsgPassword, header::kPassword);
    visit(f.reference, cfg::kMsgReference, header::kReference);
    visit(f.blockCount, cfg::kMsgBlockCount, header::kBlockCount);
    visit(f.activeFlag, cfg::kMsgActiveFlag, header::kActiveFlag);
    visit(f.conference, cfg::kMsgConference, header::kConference);
    visit(f.logicalNumber, cfg::kMsgLogicalNumber, header::kLogicalNumber);
    visit(f.netTag, cfg::kMsgNetTag, header::kNetTag);
}

} // namespace

void decodeHeader(core::ConstByteSpan header, HeaderFields& fields) {
    eachField(fields, [header](auto& field, model::cfg::Text, core::Field from) {
        field.set(core::readRaw(header, from));
    });
}

void takeStoredFields(const model::ConfigRecord& record, HeaderFields& fields) {
    eachField(fields, [&record](auto& field, model::cfg::Text at, core::Field) {
        takeStoredText(record, at, field);
    });
}

void storeFields(const HeaderFields& fields, model::ConfigRecord& record) {
    eachField(fields, [&record](const auto& field, model::cfg::Text at, core::Field) {
        storeText(field, at, record);
    });
}

void blankMessageBuffer(CurrentMessage& message) {
    std::fill(message.body.begin(), message.body.begin() + kBodyBufferSize, ' ');
    message.body[kBodyBufferSize] = '\0';
    message.bodyLength = kBodyBufferSize;
}

} // namespace ks::formats
