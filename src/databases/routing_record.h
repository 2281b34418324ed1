#pragma once
// What routing has done with a packet, kept in KS.RTD beside the databases,
// so that a run cut short (killed, a full disk) goes on where it stopped when
// the packet is opened again and no message is routed twice.
//
// A packet is known by its BBS ID and the size and fingerprint of its
// MESSAGES.DAT. Its messages are known by their offsets in that file. Before
// the batches of a round are appended to their databases the record names
// them (each database, its length before the batch, the batch's length and
// fingerprint); once an append is whole its messages count as done. A batch
// still named when the packet comes back is settled by what the database
// holds.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"

namespace ks::databases {

inline constexpr std::string_view kRoutedFileName = "KS.RTD";
// The newest packets kept; an older one is long out of QWK.
inline constexpr std::size_t kKeptPackets = 16;

struct PacketIdentity {
    std::string bbsId;
    std::uint64_t size = 0;
    std::uint64_t fingerprint = 0;
    bool operator==(const PacketIdentity&) const = default;
};

// The identity of the packet whose MESSAGES.DAT is at path; nullopt when
// it cannot be read.
std::optional<PacketIdentity> identifyPacket(std::string_view bbsId, const std::string& path);

// Byte ranges [begin, end) of MESSAGES.DAT, merged where they touch.
class MessageSpans {
  public:
    void add(std::uint64_t begin, std::uint64_t end);
    void add(const MessageSpans& other);
    bool contains(std::uint64_t offset) const;
    const std::map<std::uint64_t, std::uint64_t>& spans() const { return spans_; }
    bool operator==(const MessageSpans&) const = default;

  private:
    std::map<std::uint64_t, std::uint64_t> spans_; // begin -> end
};

// A batch about to be appended to a database of the start directory.
struct PendingBatch {
    std::string fileName;
    std::uint64_t sizeBefore = 0;
    std::uint64_t length = 0;
    std::uint64_t fingerprint = 0;
    MessageSpans messages;
    bool operator==(const PendingBatch&) const = default;
};

struct PacketRouting {
    PacketIdentity packet;
    MessageSpans done; // routed, or left in the INBOX for good
    std::vector<PendingBatch> pending;
    bool operator==(const PacketRouting&) const = default;
};

class RoutingRecord {
  public:
    // KS.RTD read anew; a missing or damaged file is an empty record.
    void load(const std::string& startDir);
    [[nodiscard]] core::SaveResult save(const std::string& startDir) const;

    // The packet's entry, made (as the newest) when it has none.
    PacketRouting& entryFor(const PacketIdentity& packet);

    std::string format() const;
    static std::optional<RoutingRecord> parse(std::string_view text);

    const std::vector<PacketRouting>& packets() const { return packets_; }

  private:
    std::vector<PacketRouting> packets_; // oldest first
};

// The pending batches of the entry settled against their databases:
// appended whole, a batch's messages count as done; cut short, the database
// is cut back to its length before. True when the entry changed.
bool settlePending(PacketRouting& entry, const std::string& startDir);

} // namespace ks::databases
