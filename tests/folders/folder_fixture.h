#pragma once
// Folder files made in code for the folder file tests: a name record and
// message records from the sample-packet builder.

#include <string>
#include <vector>

#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"

namespace ks::folders::test {

// A message with one body line naming it, so each record is recognisable.
inline builder::SampleMessage message(const std::string& subject, int bodyLines = 1) {
    builder::SampleMessage m;
    m.subject = subject;
    for (int i = 0; i < bodyLines; ++i)
        m.bodyLines.push_back(subject + " line " + std::to_string(i));
    return m;
}

// A record whose block count field says `countText` while it holds
// `realBlocks` blocks.
inline std::string damagedRecord(const std::string& countText, int realBlocks) {
    builder::SampleMessage m = message("damaged");
    m.rawBody = std::string(static_cast<std::size_t>(realBlocks - 1) * 128, 'x');
    m.blockCountText = countText;
    return builder::messageRecord(m);
}

inline std::string record(const std::string& subject, int bodyLines = 1) {
    return builder::messageRecord(message(subject, bodyLines));
}

inline std::string folderFile(const std::string& name, const std::vector<std::string>& records) {
    std::string out = nameRecord(name);
    for (const auto& r : records)
        out += r;
    return out;
}

} // namespace ks::folders::test
