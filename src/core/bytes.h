#pragma once
// Fixed-width fields of byte records: every file format is read and written
// through these helpers with named offsets, never through packed structs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ks::core {

// One field of a record: its offset and its width in bytes.
struct Field {
    std::size_t offset;
    std::size_t width;
    constexpr std::size_t end() const { return offset + width; }
};

using ByteSpan = std::span<std::uint8_t>;
using ConstByteSpan = std::span<const std::uint8_t>;

// NUL-terminated text in a fixed buffer: read stops at the first NUL or at the
// field's end; write keeps at most width - 1 characters and a NUL, leaving the
// bytes after the NUL untouched.
std::string readZText(ConstByteSpan record, Field f);
void writeZText(ByteSpan record, Field f, std::string_view text);

// Space-padded text (QWK header fields): read returns the raw bytes of the
// field; write cuts to the width and pads with spaces.
std::string readRaw(ConstByteSpan record, Field f);
void writePadded(ByteSpan record, Field f, std::string_view text, char pad = ' ');
// Copies the text's bytes without padding (cut to the width).
void writeRaw(ByteSpan record, Field f, std::string_view text);

// Little-endian integers.
std::uint8_t readU8(ConstByteSpan record, std::size_t offset);
void writeU8(ByteSpan record, std::size_t offset, std::uint8_t value);
std::int16_t readI16(ConstByteSpan record, std::size_t offset);
std::uint16_t readU16(ConstByteSpan record, std::size_t offset);
void writeU16(ByteSpan record, std::size_t offset, std::uint16_t value);
void writeI16(ByteSpan record, std::size_t offset, std::int16_t value);
std::uint32_t readU32(ConstByteSpan record, std::size_t offset);
void writeU32(ByteSpan record, std::size_t offset, std::uint32_t value);

// FNV-1a, 64 bits: a quick fingerprint of bytes (no defence against
// someone making a clash on purpose). Chained through `hash` over pieces.
inline constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash = kFnvStart);

} // namespace ks::core
