#pragma once
// ks-unpack's record of what it unpacked (core/unpack_record.h), made and
// dropped.

#include <string>
#include <vector>

#include "core/unpack_record.h"

namespace ks::archive {

using core::FileStamp;
using core::formatRecord;
using core::kPacketLinkName;
using core::kRecordName;
using core::parseRecord;
using core::readUnpackRecord;
using core::stampOf;
using core::UnpackRecord;

// After a whole unpack: records the packet and its members in workDir and,
// for a zip, links the packet in beside them. Where the link cannot be made
// (another file system) the record is kept without it and the next packing
// compresses every member.
void recordUnpack(const std::string& packet, const std::string& workDir,
                  const std::vector<std::string>& members);

// Drops the record and the link: WORK no longer holds that packet's files.
// False when either stays.
[[nodiscard]] bool forgetUnpack(const std::string& workDir);

} // namespace ks::archive
