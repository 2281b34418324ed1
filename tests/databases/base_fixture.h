#pragma once
// Databases and packets made in code for the database tests: records from
// the sample-packet builder with the fields these tests look at.

#include <string>
#include <vector>

#include "folders/folder_files.h"
#include "packet_builder/qwk_builder.h"

namespace ks::databases::test {

struct Msg {
    std::string subject;
    int conference = 0;
    char status = ' ';
    char mark = ' ';
    std::string date = "03-14-95";
    std::string to = "ALL";
    int bodyLines = 1;
};

inline std::string record(const Msg& m) {
    builder::SampleMessage s;
    s.subject = m.subject;
    s.conference = static_cast<std::uint16_t>(m.conference);
    s.status = m.status;
    s.password[0] = m.mark;
    s.date = m.date;
    s.to = m.to;
    for (int i = 0; i < m.bodyLines; ++i)
        s.bodyLines.push_back(m.subject + " line " + std::to_string(i));
    return builder::messageRecord(s);
}

inline std::string damagedRecord(const std::string& countText, int realBlocks) {
    builder::SampleMessage s;
    s.subject = "damaged";
    s.rawBody = std::string(static_cast<std::size_t>(realBlocks - 1) * 128, 'x');
    s.blockCountText = countText;
    return builder::messageRecord(s);
}

inline std::string folderFile(const std::string& name, const std::vector<std::string>& records) {
    std::string out = folders::nameRecord(name);
    for (const auto& r : records)
        out += r;
    return out;
}

// The subjects of the records of a folder file, in file order.
inline std::vector<std::string> subjects(const std::string& path) {
    std::vector<std::string> out;
    folders::FolderReader reader(path);
    folders::FolderReader::Block name;
    if (!reader.readNameRecord(name)) return out;
    while (true) {
        auto step = reader.next();
        if (step == folders::FolderReader::Step::End) break;
        if (step != folders::FolderReader::Step::Message) continue;
        std::string s(reinterpret_cast<const char*>(reader.header().data()) + 71, 25);
        out.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
    }
    return out;
}

} // namespace ks::databases::test

namespace ks::databases::test {

// A packet's MESSAGES.DAT: doors end it with padding, which the packet end
// rule leaves unread.
inline std::string packetFile(const std::vector<std::string>& records) {
    return folderFile("Produced by a test door", records) + std::string(256, ' ');
}

} // namespace ks::databases::test
