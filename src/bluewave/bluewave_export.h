#pragma once
// Export to Blue Wave: the outbox file of a BBS turned into the upload files
// a Blue Wave door reads, <BBSID>.UPL, <BBSID>.UPI and one text file per
// message, which the reply export then packs into <BBSID>.NEW.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ks::bluewave {

struct UploadSource {
    std::string outboxPath; // <BBSID>.MSG
    std::string bbsId;
    std::string userName;    // packet information slot 6
    std::string readerTitle; // the application title
    // The echotags of the BBS's areas by conference number (its area file).
    std::map<int, std::string> echotags;
    // The conference display name, for areas without a known echotag.
    std::function<std::optional<std::string>(int conference)> conferenceName;
};

struct UploadFile {
    std::string name;
    std::string bytes;
};

struct UploadPacket {
    std::vector<UploadFile> files; // .UPL, .UPI, then the text files in outbox order
    int messages = 0;              // messages exported
    int leftOut = 0;               // damaged records of the outbox file
};

// The text file of the k-th record (from 1) of the outbox: "5.003".
std::string uploadTextFileName(int conference, int ordinal);
// A QWK body as an upload text: CR LF line ends, the space padding of the
// last block trimmed.
std::string uploadText(std::span<const char> body);
// The header's MM-DD-YY and HH:MM, a time of this machine's local clock, as
// the true UTC seconds since 1970 of that moment (Blue Wave's unix_date);
// 0 when they are no date or the moment is before 1970. Two-digit years
// below 70 are 20xx.
std::uint32_t uploadDate(std::string_view date, std::string_view time);
// The echotag an upload is filed under: the area file's, else the
// conference display name, else the number.
std::string uploadEchotag(const UploadSource& source, int conference);

// Every upload file, built in memory from the outbox file; nullopt when the
// outbox file cannot be read.
[[nodiscard]] std::optional<UploadPacket> buildUpload(const UploadSource& source);

// Writes the files into a fresh temporary directory inside workDir and only
// when all are written moves them into workDir, so WORK never holds a part
// of an upload. False when something could not be written; WORK then holds
// none of them.
[[nodiscard]] bool writeUpload(const UploadPacket& packet, const std::string& workDir);

enum class ExportResult { Written, NoOutbox, WriteFailed };
[[nodiscard]] ExportResult exportToBlueWave(const UploadSource& source, const std::string& workDir);

} // namespace ks::bluewave
