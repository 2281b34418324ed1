#include "formats/bbs_info.h"

#include <algorithm>

#include <cerrno>
#include <optional>

#include "core/files.h"
#include "core/text.h"

namespace ks::formats {

namespace {

// A name that stays inside the directory it is joined to.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos;
}

std::optional<std::string> findFileIn(std::string_view dir, std::string_view name) {
    auto path = core::findExisting(dir, name);
    if (!path || !core::fileExists(*path)) return std::nullopt;
    return path;
}

// Line 11: the highest conference index. A line that is no integer (or is
// missing) counts as -1, that is no conferences, the same as a negative count.
long readConferenceCount(core::LineReader& in) {
    std::string line = in.nextOrEmpty(kTextLineWidth);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return core::parseWholeInt(line).value_or(-1);
}

// Line 11 and the number/name pairs after it.
void readConferences(core::LineReader& in, model::ConfigRecord& record, ConferenceLists lists) {
    long highest = readConferenceCount(in);
    record.setPacketInfo(model::kConferenceCount, std::to_string(highest));
    lists.numbers.clear();
    lists.names.clear();
    // Past the end of the file every line reads empty and is skipped, so the
    // loop may stop there: a count of 2147483647 costs nothing.
    for (long left = highest; left >= 0 && !in.atEnd(); --left) {
        std::string number = in.nextOrEmpty(kTextLineWidth);
        if (number.empty()) continue;
        std::string name = in.nextOrEmpty(kTextLineWidth);
        std::string trimmed = core::rightTrim(number);
        lists.numbers.append(trimmed);
        lists.names.append(core::rightTrim(name) + " - " + trimmed);
    }
}

// The file's lines with CR LF ends, lines 8 and 9 replaced by the archiver and
// un-archiver commands.
std::optional<std::string> copyWithCommands(const std::string& path,
                                            const model::ConfigRecord& record) {
    core::LineReader in(path);
    if (!in.isOpen()) return std::nullopt;
    std::string out;
    int lineNumber = 0;
    while (auto line = in.next(kTextLineWidth)) {
        ++lineNumber;
        if (lineNumber == 8)
            out += record.packetInfo(model::kArchiverCommand);
        else if (lineNumber == 9)
            out += record.packetInfo(model::kUnarchiverCommand);
        else
            out += *line;
        out += "\r\n";
    }
    return out;
}

} // namespace

std::string bbsIdFromPacketId(std::string_view packetId) {
    // A line without a comma is taken whole; the mail doors always write one.
    auto comma = packetId.find(',');
    std::string_view id = comma == packetId.npos ? packetId : packetId.substr(comma + 1);
    return core::cut(id, kMaxBbsIdLength);
}

bool isPlainBbsId(std::string_view bbsId) {
    if (bbsId.size() > kPlainBbsIdLength || !isPlainFileName(bbsId)) return false;
    if (bbsId.find("..") != bbsId.npos || bbsId.front() == '.') return false;
    return std::none_of(bbsId.begin(), bbsId.end(), [](char c) {
        return c == '*' || c == '?' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

DerivedNames deriveNames(std::string_view bbsId) {
    std::string id(bbsId);
    return DerivedNames{id + ".MSG", id + ".DAT"};
}

bool readControlFile(const std::string& workDir, model::ConfigRecord& record,
                     ConferenceLists lists) {
    auto path = findFileIn(workDir, kControlFileName);
    if (!path) return false;
    core::LineReader in(*path);
    if (!in.isOpen()) return false;
    for (int slot = model::kBbsName; slot <= model::kUserName; ++slot)
        record.setPacketInfo(slot, in.nextOrEmpty(kInfoLineWidth));
    in.nextOrEmpty(kTextLineWidth); // the door's menu name
    in.nextOrEmpty(kTextLineWidth); // and a further field of the door
    record.setPacketInfo(model::kMessageCount, in.nextOrEmpty(kInfoLineWidth));
    readConferences(in, record, lists);
    return true;
}

bool readBbsInformation(const std::string& startDir, std::string& bbsId,
                        model::ConfigRecord& record, ConferenceLists lists) {
    std::string id = bbsId;
    if (id.empty()) {
        auto files = core::findFiles(startDir, "*.DAT");
        if (files.empty()) return false;
        const std::string& name = files.front().name;
        id = core::cut(std::string_view(name).substr(0, name.find('.')), kMaxBbsIdLength);
    }
    if (!isPlainBbsId(id)) return false;
    auto path = findFileIn(startDir, deriveNames(id).infoFile);
    if (!path) return false;
    core::LineReader in(*path);
    if (!in.isOpen()) return false;
    for (int slot = model::kBbsName; slot <= model::kMessageCount; ++slot)
        record.setPacketInfo(slot, in.nextOrEmpty(kInfoLineWidth));
    readConferences(in, record, lists);
    bbsId = id;
    return true;
}

core::SaveResult saveBbsInformation(const std::string& startDir, const std::string& workDir,
                                    std::string_view bbsId, const model::ConfigRecord& record) {
    if (!isPlainBbsId(bbsId)) return {std::string(bbsId), EINVAL};
    // An existing file is replaced whole, under the name it already has.
    std::string target = core::resolveName(startDir, deriveNames(bbsId).infoFile);
    auto control = findFileIn(workDir, kControlFileName);
    if (!control) return {target, ENOENT};
    auto text = copyWithCommands(*control, record);
    if (!text) return {target, EIO};
    return core::saveFile(target, *text);
}

RewriteResult rewriteBbsInformation(const std::string& startDir, std::string_view fileName,
                                    const model::ConfigRecord& record) {
    if (!isPlainFileName(fileName)) return RewriteResult::NotFound;
    auto source = findFileIn(startDir, fileName);
    if (!source) return RewriteResult::NotFound;

    auto previous = core::readFile(*source);
    auto text = copyWithCommands(*source, record);
    if (!previous || !text) return RewriteResult::Failed;
    // A copy of the previous version becomes the BAK first, and the new text
    // is renamed over the file after it, so at every moment the file holds
    // either its old or its new text.
    std::string bakName = std::string(fileName.substr(0, fileName.find('.'))) + ".BAK";
    if (!core::saveFile(core::resolveName(startDir, bakName), *previous))
        return RewriteResult::Failed;
    return core::saveFile(*source, *text) ? RewriteResult::Rewritten : RewriteResult::Failed;
}

} // namespace ks::formats
