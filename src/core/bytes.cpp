/*
 * Reads and writes text fields and little-endian numbers inside byte records. The record functions
 * check their range first and throw std::out_of_range before touching a byte, so a failed write
 * leaves the record as it was. Text too long for its field is cut without an error.
 */
#include "core/bytes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ks::core {

namespace {
void checkField(std::size_t size, Field f) {
    // A field may end exactly at the record's end: offset 120 with width 8 fits a record of 128
    // bytes, offset 121 throws.
    if (f.end() > size) throw std::out_of_range("field beyond the end of its record");
}
void checkOffset(std::size_t size, std::size_t offset, std::size_t width) {
    if (offset + width > size) throw std::out_of_range("number beyond the end of its record");
}
} // namespace

std::string readZText(ConstByteSpan record, Field f) {
    checkField(record.size(), f);
    auto first = record.begin() + static_cast<std::ptrdiff_t>(f.offset);
    auto last = first + static_cast<std::ptrdiff_t>(f.width);
    // Without a NUL, find returns last and the whole field is the text.
    auto nul = std::find(first, last, std::uint8_t{0});
    return std::string(first, nul);
}

void writeZText(ByteSpan record, Field f, std::string_view text) {
    checkField(record.size(), f);
    // A field of width 0 has no room for the NUL, and width - 1 would wrap round to a huge count.
    if (f.width == 0) return;
    std::size_t n = std::min(text.size(), f.width - 1);
    std::memcpy(record.data() + f.offset, text.data(), n);
    record[f.offset + n] = 0;
}

std::string readRaw(ConstByteSpan record, Field f) {
    checkField(record.size(), f);
    return std::string(record.begin() + static_cast<std::ptrdiff_t>(f.offset),
                       record.begin() + static_cast<std::ptrdiff_t>(f.end()));
}

void writePadded(ByteSpan record, Field f, std::string_view text, char pad) {
    checkField(record.size(), f);
    std::size_t n = std::min(text.size(), f.width);
    std::memcpy(record.data() + f.offset, text.data(), n);
    std::memset(record.data() + f.offset + n, static_cast<unsigned char>(pad), f.width - n);
}

void writeRaw(ByteSpan record, Field f, std::string_view text) {
    checkField(record.size(), f);
    // Bytes of the field beyond a shorter text keep their old values.
    std::memcpy(record.data() + f.offset, text.data(), std::min(text.size(), f.width));
}

std::uint8_t readU8(ConstByteSpan record, std::size_t offset) {
    checkOffset(record.size(), offset, 1);
    return record[offset];
}

void writeU8(ByteSpan record, std::size_t offset, std::uint8_t value) {
    checkOffset(record.size(), offset, 1);
    record[offset] = value;
}

std::uint16_t readU16(ConstByteSpan record, std::size_t offset) {
    checkOffset(record.size(), offset, 2);
    // The low byte comes first: 0x34, 0x12 reads as 0x1234.
    return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

std::int16_t readI16(ConstByteSpan record, std::size_t offset) {
    // Keeps the bit pattern, so 0xFFFF reads as -1.
    return static_cast<std::int16_t>(readU16(record, offset));
}

void writeU16(ByteSpan record, std::size_t offset, std::uint16_t value) {
    checkOffset(record.size(), offset, 2);
    record[offset] = static_cast<std::uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void writeI16(ByteSpan record, std::size_t offset, std::int16_t value) {
    writeU16(record, offset, static_cast<std::uint16_t>(value));
}

std::uint32_t readU32(ConstByteSpan record, std::size_t offset) {
    checkOffset(record.size(), offset, 4);
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(record[offset]) |
           (static_cast<std::uint32_t>(record[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(record[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(record[offset + 3]) << 24);
}

void writeU32(ByteSpan record, std::size_t offset, std::uint32_t value) {
    checkOffset(record.size(), offset, 4);
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash) {
    for (char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the upper bits of the hash. Passing one piece's result as the next piece's
        // hash gives the same value as hashing both joined.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace ks::core
