/*
 * Collects header offsets from two sides for a test to compare: from the file, by stepping over
 * its blocks, and from the folder module, while Next commands are sent to the app. Both come back
 * as sets, so a message shown twice counts once and order plays no part.
 */
#include "support/next_walk.h"

#include "core/files.h"
#include "core/text.h"
#include "formats/message_record.h"
#include "model/commands.h"
#include "packets/folder_module.h"

namespace ks::test {

std::set<std::uint64_t> messageOffsetsIn(const std::string& messagesDat) {
    std::set<std::uint64_t> out;
    // A file that cannot be read counts as empty, and the result is then an empty set.
    const std::string bytes = core::readFile(messagesDat).value_or("");
    constexpr std::size_t kBlock = formats::kHeaderSize;
    for (std::size_t at = kBlock; at + kBlock <= bytes.size();) {
        core::ConstByteSpan header(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at,
                                   kBlock);
        const int blocks = formats::parseBlockCount(header);
        // A count below 1 would never move the walk forward, and a record running past the end is
        // not whole. Either ends the walk and keeps the offsets found so far.
        if (blocks < 1 || at + static_cast<std::size_t>(blocks) * kBlock > bytes.size()) break;
        out.insert(at);
        at += static_cast<std::size_t>(blocks) * kBlock;
    }
    return out;
}

std::string loadedMessageLine(shell::App& app) {
    const auto& message = app.module<packets::FolderModule>().message();
    const auto& whole = message.whole;
    auto field = [&](const std::string& text, const std::string& header) {
        return text.empty() ? core::rightTrim(header) : text;
    };
    const auto& f = message.fields;
    return field(whole.from, f.from.text()) + " > " + field(whole.to, f.to.text()) + " : " +
           field(whole.subject, f.subject.text());
}

std::string withoutMarker(std::string line) {
    if (line.size() >= 2 && (line[0] == '*' || line[0] == '+' || line[0] == '-') && line[1] == ' ')
        line.erase(0, 2);
    return line;
}

std::set<std::uint64_t> offsetsReachedByNext(shell::App& app, int presses) {
    auto& folder = app.module<packets::FolderModule>();
    std::set<std::uint64_t> out;
    // With nothing in the pick list, the loaded message's offset is not counted as reached.
    if (folder.counts().pick > 0) out.insert(folder.message().offset);
    for (int i = 0; i < presses; ++i) {
        app.onMenuCommand(model::cmd::kNext);
        if (folder.counts().pick > 0) out.insert(folder.message().offset);
    }
    return out;
}

} // namespace ks::test
