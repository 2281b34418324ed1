#include "bluewave/bluewave_export.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bluewave/bluewave_records.h"
#include "core/bytes.h"
#include "core/files.h"
#include "core/save_file.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "formats/extended_header.h"
#include "formats/message_record.h"
#include "formats/utf8_body.h"

namespace ks::bluewave {

namespace {

namespace fs = std::filesystem;

constexpr char kLineEnd = '\xE3';
constexpr int kOrdinalDigits = 3;

using Bytes = std::vector<std::uint8_t>;

core::ConstByteSpan bytesOf(const folders::FolderReader::Block& block) {
    return block;
}

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

Bytes uplHeader(const UploadSource& source) {
    namespace h = records::uplHeader;
    Bytes b(h::kLength, 0);
    b[h::kReaderMajor] = 2;
    b[h::kReaderMinor] = 0;
    core::writeZText(b, h::kReaderName, source.readerTitle);
    core::writeU16(b, h::kHeaderLength, h::kLength);
    core::writeU16(b, h::kRecordLength, records::upl::kLength);
    core::writeZText(b, h::kLoginName, source.userName);
    // Cut to 15 characters, as the field keeps a NUL.
    core::writeZText(b, h::kReaderTear, source.readerTitle);
    return b;
}

// What one outbox message gives both upload records.
struct Upload {
    std::string to, subject, fileName, echotag;
    std::uint32_t date = 0;
    std::uint32_t replyTo = 0;
    bool isPrivate = false;
};

Upload uploadOf(const UploadSource& source, const folders::FolderReader& reader, int ordinal) {
    auto h = bytesOf(reader.header());
    Upload u;
    // The whole To and Subject: a header holds 25 characters, the upload 35
    // and 71, and Send kept the longer texts in the extended header lines.
    const auto body = reader.body();
    const auto whole = formats::readExtendedHeader(std::string_view(body.data(), body.size()));
    u.to = whole.to.value_or(core::rightTrim(core::readRaw(h, formats::header::kTo)));
    u.subject =
        whole.subject.value_or(core::rightTrim(core::readRaw(h, formats::header::kSubject)));
    int conference = formats::parseConferenceNumber(h);
    u.fileName = uploadTextFileName(conference, ordinal);
    u.echotag = uploadEchotag(source, conference);
    u.date = uploadDate(core::readRaw(h, formats::header::kDate),
                        core::readRaw(h, formats::header::kTime));
    auto ref = core::parseWholeInt(core::rightTrim(core::readRaw(h, formats::header::kReference)));
    u.replyTo = ref && *ref > 0 ? static_cast<std::uint32_t>(*ref) : 0;
    char status = static_cast<char>(h[formats::header::kStatus.offset]);
    u.isPrivate = status == '+' || status == '*';
    return u;
}

// The fields the UPL and UPI records both have, each at its own offsets.
struct UploadFields {
    std::size_t length;
    core::Field from, to, subject;
    std::size_t unixDate;
    core::Field fileName, echotag;
};

constexpr UploadFields kUplFields{
    records::upl::kLength,   records::upl::kFrom,     records::upl::kTo,     records::upl::kSubject,
    records::upl::kUnixDate, records::upl::kFileName, records::upl::kEchotag};
constexpr UploadFields kUpiFields{
    records::upi::kLength,   records::upi::kFrom,     records::upi::kTo,     records::upi::kSubject,
    records::upi::kUnixDate, records::upi::kFileName, records::upi::kEchotag};

Bytes uploadRecord(const UploadFields& f, const UploadSource& source, const Upload& u) {
    Bytes b(f.length, 0);
    core::writeZText(b, f.from, source.userName);
    core::writeZText(b, f.to, u.to);
    core::writeZText(b, f.subject, u.subject);
    core::writeU32(b, f.unixDate, u.date);
    core::writeZText(b, f.fileName, u.fileName);
    core::writeZText(b, f.echotag, u.echotag);
    return b;
}

Bytes uplRecord(const UploadSource& source, const Upload& u) {
    namespace r = records::upl;
    Bytes b = uploadRecord(kUplFields, source, u);
    std::uint16_t attributes = 0;
    if (u.isPrivate) attributes |= r::kPrivate;
    if (u.replyTo != 0) attributes |= r::kReply;
    core::writeU16(b, r::kMessageAttributes, attributes);
    core::writeU32(b, r::kReplyTo, u.replyTo);
    return b;
}

Bytes upiRecord(const UploadSource& source, const Upload& u) {
    namespace r = records::upi;
    Bytes b = uploadRecord(kUpiFields, source, u);
    b[r::kFlags] = u.isPrivate ? r::kPrivate : 0;
    return b;
}

// A body Send wrote in UTF-8 (for a QWK door that takes it) in the PC set,
// as the display shows it, with 0xE3 line ends: the upload texts are CP437.
std::string cp437Body(std::string_view body) {
    if (formats::bodyLineEnd(body) != '\n' || !formats::isUtf8Body(body)) return std::string(body);
    std::string text = formats::utf8BodyToCp437(body);
    std::replace(text.begin(), text.end(), '\n', kLineEnd);
    return text;
}

std::optional<long> twoDigitField(std::string_view text, std::size_t at) {
    if (text.size() < at + 2) return std::nullopt;
    std::string_view part = text.substr(at, 2);
    if (part[0] < '0' || part[0] > '9' || part[1] < '0' || part[1] > '9') return std::nullopt;
    return (part[0] - '0') * 10 + (part[1] - '0');
}

} // namespace

std::string uploadTextFileName(int conference, int ordinal) {
    std::string k = std::to_string(ordinal);
    if (k.size() < kOrdinalDigits) k.insert(0, kOrdinalDigits - k.size(), '0');
    return std::to_string(conference) + "." + k;
}

std::string uploadText(std::span<const char> body) {
    std::size_t end = body.size();
    while (end > 0 && body[end - 1] == ' ')
        --end;
    std::string out;
    out.reserve(end + end / 16);
    for (std::size_t i = 0; i < end; ++i) {
        if (body[i] == kLineEnd)
            out += "\r\n";
        else
            out += body[i];
    }
    return out;
}

std::uint32_t uploadDate(std::string_view date, std::string_view time) {
    auto month = twoDigitField(date, 0), day = twoDigitField(date, 3),
         year = twoDigitField(date, 6);
    if (!month || !day || !year || date[2] != '-' || date[5] != '-') return 0;
    const int fullYear = static_cast<int>(*year < 70 ? 2000 + *year : 1900 + *year);
    const std::chrono::year_month_day ymd{std::chrono::year(fullYear),
                                          std::chrono::month(static_cast<unsigned>(*month)),
                                          std::chrono::day(static_cast<unsigned>(*day))};
    if (!ymd.ok()) return 0;
    // The header holds the local clock time of writing; the door wants the
    // UTC seconds of that moment, so the time zone (and its summer time) of
    // this machine is applied.
    std::tm tm{};
    tm.tm_year = fullYear - 1900;
    tm.tm_mon = static_cast<int>(*month) - 1;
    tm.tm_mday = static_cast<int>(*day);
    auto hour = twoDigitField(time, 0), minute = twoDigitField(time, 3);
    if (hour && minute && time[2] == ':' && *hour < 24 && *minute < 60) {
        tm.tm_hour = static_cast<int>(*hour);
        tm.tm_min = static_cast<int>(*minute);
    }
    tm.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&tm);
    if (seconds < 0 || seconds > static_cast<std::time_t>(UINT32_MAX)) return 0;
    return static_cast<std::uint32_t>(seconds);
}

std::string uploadEchotag(const UploadSource& source, int conference) {
    auto it = source.echotags.find(conference);
    if (it != source.echotags.end() && !core::rightTrim(it->second).empty() && it->second != " ")
        return core::rightTrim(it->second);
    if (source.conferenceName)
        if (auto name = source.conferenceName(conference)) return core::rightTrim(*name);
    return std::to_string(conference);
}

std::optional<UploadPacket> buildUpload(const UploadSource& source) {
    folders::FolderReader reader(source.outboxPath);
    folders::FolderReader::Block nameRecord;
    if (!reader.isOpen() || !reader.readNameRecord(nameRecord)) return std::nullopt;

    UploadPacket packet;
    std::string upl = text(uplHeader(source));
    std::string upi(records::upi::kHeaderLength, '\0');
    std::vector<UploadFile> texts;
    int ordinal = 0;
    for (auto step = reader.next(); step != folders::FolderReader::Step::End;
         step = reader.next()) {
        ++ordinal; // a damaged record uses its number up
        if (step == folders::FolderReader::Step::Damaged) {
            ++packet.leftOut;
            continue;
        }
        Upload u = uploadOf(source, reader, ordinal);
        upl += text(uplRecord(source, u));
        upi += text(upiRecord(source, u));
        // The .UPL records hold the whole fields: the lines that carry them
        // in a QWK body would be posted as text.
        const std::string_view body(reader.body().data(), reader.body().size());
        texts.push_back({u.fileName, uploadText(cp437Body(formats::bodyToSend(body, false)))});
        ++packet.messages;
    }
    packet.files.push_back({source.bbsId + ".UPL", std::move(upl)});
    packet.files.push_back({source.bbsId + ".UPI", std::move(upi)});
    for (auto& t : texts)
        packet.files.push_back(std::move(t));
    return packet;
}

bool writeUpload(const UploadPacket& packet, const std::string& workDir) {
    for (const auto& f : packet.files)
        if (!folders::isSafeFileName(f.name)) return false;
    // Every file is written whole before the first takes its name; a
    // temporary not renamed goes with its SaveFile.
    std::vector<std::unique_ptr<core::SaveFile>> saves;
    for (const auto& f : packet.files) {
        saves.push_back(std::make_unique<core::SaveFile>(core::resolveName(workDir, f.name)));
        if (!saves.back()->write(f.bytes) || !saves.back()->finish()) return false;
    }
    std::vector<std::string> moved;
    for (auto& save : saves) {
        if (!save->commit()) {
            // Half an upload is none: take back what was moved already.
            // (The failure is told; a file that will not go is replaced by
            // the next export.)
            for (const auto& path : moved)
                (void)core::removeFile(path);
            return false;
        }
        moved.push_back(save->target());
    }
    return true;
}

ExportResult exportToBlueWave(const UploadSource& source, const std::string& workDir) {
    auto packet = buildUpload(source);
    if (!packet) return ExportResult::NoOutbox;
    return writeUpload(*packet, workDir) ? ExportResult::Written : ExportResult::WriteFailed;
}

} // namespace ks::bluewave
