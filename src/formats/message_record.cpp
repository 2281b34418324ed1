#include "formats/message_record.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "core/text.h"

namespace ks::formats {

namespace {

// The raw bytes of a field; a header shorter than 128 bytes throws out_of_range.
std::string fieldText(core::ConstByteSpan header, core::Field f) {
    return core::readRaw(header, f);
}

} // namespace

int parseBlockCount(core::ConstByteSpan header) {
    if (header.size() < header::kBlockCount.end())
        throw std::out_of_range("header shorter than its block count field");
    const char* field = reinterpret_cast<const char*>(header.data()) + header::kBlockCount.offset;
    // The longest beginning of the field that reads as a whole integer ends
    // where the leading integer's digits end, so the rule is the leading
    // integer. The common form, digits from the first character, is read
    // here; leading spaces and signs go the general way.
    if (field[0] >= '0' && field[0] <= '9') {
        int value = 0;
        for (std::size_t i = 0; i < header::kBlockCount.width && field[i] >= '0' && field[i] <= '9';
             ++i)
            value = value * 10 + (field[i] - '0');
        return value;
    }
    // Six characters hold no more than 999999, so the value fits an int.
    return static_cast<int>(core::leadingInt(std::string_view(field, header::kBlockCount.width)));
}

int messageBlocksAt(core::ConstByteSpan header, std::uint64_t offset, std::uint64_t fileSize) {
    if (header.size() < kHeaderSize || offset > fileSize || fileSize - offset < kHeaderSize)
        return 0;
    const int blocks = parseBlockCount(header);
    if (blocks < 1 || static_cast<std::uint64_t>(blocks) * kHeaderSize > fileSize - offset)
        return 0;
    return blocks;
}

int parseConferenceNumber(core::ConstByteSpan header) {
    return core::readU16(header, header::kConference.offset);
}

int findConference(int number, const core::StringList& numbers) {
    for (int i = 0; i < numbers.count(); ++i)
        if (core::parseWholeInt(numbers.get(i)) == number) return i;
    return core::StringList::kNone;
}

std::optional<std::string> lookUpConferenceName(int number, ConferenceLists lists) {
    const int index = findConference(number, lists.numbers);
    if (index == core::StringList::kNone || index >= lists.names.count()) return std::nullopt;
    return core::cut(lists.names.get(index), kConferenceNameWidth);
}

std::optional<std::string> bbsTagOf(core::ConstByteSpan header) {
    std::string tag = fieldText(header, header::kBbsTag);
    tag.resize(std::min(tag.size(), tag.find('\0')));
    if (tag.empty() || tag.front() == ' ') return std::nullopt;
    return core::rightTrim(tag);
}

bool isReadStatus(char status) {
    return status == '-' || status == '*' || status == '`';
}

char readStatusFor(char status) {
    switch (status) {
    case ' ':
        return '-';
    case '+':
        return '*';
    case '~':
        return '`';
    default:
        return status;
    }
}

} // namespace ks::formats
