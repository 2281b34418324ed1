#pragma once
// Sample-packet builder: QWK packets made in code, byte for byte, for tests,
// benchmarks and the demo. Texts are CP437 bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "packet_builder/zip_writer.h"

namespace ks::builder {

constexpr char kLineEnd = '\xE3'; // body line end
constexpr char kActive = '\xE1';  // active flag of a live message
constexpr std::size_t kRecordBlock = 128;

// Header block fields: offset and width.
namespace header {
constexpr std::size_t kStatus = 0;
constexpr std::size_t kNumber = 1, kNumberWidth = 7;
constexpr std::size_t kDate = 8, kDateWidth = 8;
constexpr std::size_t kTime = 16, kTimeWidth = 5;
constexpr std::size_t kTo = 21, kFrom = 46, kSubject = 71, kNameWidth = 25;
constexpr std::size_t kPassword = 96, kPasswordWidth = 12;
constexpr std::size_t kReference = 108, kReferenceWidth = 8;
constexpr std::size_t kBlocks = 116, kBlocksWidth = 6;
constexpr std::size_t kActiveFlag = 122;
constexpr std::size_t kConference = 123;
constexpr std::size_t kLogical = 125;
constexpr std::size_t kNetTag = 127;
} // namespace header

// The lines of CONTROL.DAT that are not made from the conferences.
struct ControlInfo {
    std::string bbsName = "Test BBS";
    std::string city = "Anytown, USA";
    std::string phone = "555-555-0100";
    std::string sysop = "SYSOP";
    std::string serial = "00000";
    std::string bbsId = "TEST";
    std::string created = "03-14-1995,21:47:12"; // MM-DD-YYYY,HH:MM:SS
    std::string userName = "JOHN DOE";
    std::string menuName;        // line 8, often empty
    std::string doorField = "0"; // line 9
    // Line 10; the number of added messages when not given.
    std::optional<std::string> messageCount;
    // Line 11; the number of added conferences minus 1 when not given.
    std::optional<std::string> conferenceCount;
    // Trailing file names; written (all three, empty ones as empty lines) when
    // any of them is set.
    std::string welcomeFile;
    std::string newsFile;
    std::string goodbyeFile;
};

struct SampleMessage {
    char status = ' ';
    int number = 1;
    std::string date = "03-14-95"; // MM-DD-YY
    std::string time = "21:30";    // HH:MM
    std::string to = "ALL";
    std::string from = "SYSOP";
    std::string subject = "Test";
    std::string password = std::string(12, ' '); // raw bytes 96..107
    int reference = 0;                           // 0 writes spaces: no reference
    std::uint16_t conference = 0;
    std::uint16_t logicalNumber = 0;
    char active = kActive;
    char netTag = ' ';
    std::vector<std::string> bodyLines; // each written with a 0xE3 line end
    // Body bytes written as they stand (then padded), in place of bodyLines:
    // for bodies with NUL bytes or without a final line end.
    std::optional<std::string> rawBody;
    // Text written at 116..121 in place of the computed block count (damaged
    // records); the record's real length does not change.
    std::optional<std::string> blockCountText;
};

// The body bytes: lines with 0xE3 ends (or the raw body), padded with spaces
// to whole blocks.
std::string bodyBlocks(const SampleMessage& m);
// 1 for the header plus the body blocks.
int blockCount(const SampleMessage& m);
// The 128-byte header block, with the given block count unless the message
// overrides its text.
std::string headerBlock(const SampleMessage& m, int blocks);
// Header block followed by the body blocks.
std::string messageRecord(const SampleMessage& m);

class QwkBuilder {
  public:
    QwkBuilder();

    void setControl(ControlInfo info) { control_ = std::move(info); }
    const ControlInfo& control() const { return control_; }
    ControlInfo& control() { return control_; }

    void addConference(std::uint16_t number, std::string name);
    // A conference pair written as the given lines (an empty number line,
    // odd text).
    void addRawConference(std::string numberLine, std::string nameLine);
    const std::vector<std::pair<std::string, std::string>>& conferences() const {
        return conferences_;
    }

    // Returns the byte offset of the message's header in MESSAGES.DAT.
    std::size_t addMessage(SampleMessage m);
    const std::vector<SampleMessage>& messages() const { return messages_; }
    std::size_t headerOffset(std::size_t index) const { return offsets_.at(index); }

    // A text file of the packet (welcome, news, bulletins ...), a bare name.
    void addTextFile(std::string name, std::string bytes);
    const std::vector<ZipMember>& textFiles() const { return textFiles_; }

    // Block 0 of MESSAGES.DAT, cut or padded with spaces to 128 bytes.
    void setFirstBlock(std::string text) { firstBlock_ = std::move(text); }

    std::string controlDat() const;
    std::string messagesDat() const;

    // CONTROL.DAT, MESSAGES.DAT and the text files in dir (made when missing).
    // False when a file cannot be written or a text file name is not a bare
    // name.
    [[nodiscard]] bool writeTo(const std::string& dir) const;
    // The same files zipped into one archive (normally <BBSID>.QWK), stamped
    // with the packet's creation time.
    [[nodiscard]] bool writePacket(const std::string& path) const;
    std::vector<ZipMember> packetMembers() const;

  private:
    ControlInfo control_;
    std::vector<std::pair<std::string, std::string>> conferences_;
    std::vector<SampleMessage> messages_;
    std::vector<std::size_t> offsets_;
    std::size_t nextOffset_ = kRecordBlock;
    std::vector<ZipMember> textFiles_;
    std::string firstBlock_;
};

// The packet most tests and fuzz targets start from: BBS ID NODE for the
// given user, with conference 0 "Main Board".
QwkBuilder nodePacket(const std::string& userName = "JOHN DOE");

// The time stamp of a "MM-DD-YYYY,HH:MM:SS" creation text; the default stamp
// when the text does not have that form.
ZipTime parseCreated(const std::string& created);

// True when name can be joined to a directory without leaving it.
bool isBareName(const std::string& name);

} // namespace ks::builder
