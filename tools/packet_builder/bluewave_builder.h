#pragma once
// Sample Blue Wave packets made in code in the published layout (revision 3):
// <ID>.INF, <ID>.MIX, <ID>.FTI and <ID>.DAT, byte for byte, for tests and the
// demo. Texts are CP437 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ks::builder {

// Record lengths of the published structures.
constexpr std::size_t kInfHeaderLength = 1230;
constexpr std::size_t kInfAreaLength = 80;
constexpr std::size_t kMixLength = 14;
constexpr std::size_t kFtiLength = 186;

struct BwInfo {
    std::string bbsName = "Test BBS";
    std::string sysop = "SYSOP";
    std::string userName = "JOHN DOE";
    std::string serial = "KS1234"; // the 9-byte text at offset 66
    std::string packetId;          // empty: none
    // What the header declares at 976..983 (0 means the published length);
    // records are written at these lengths, padded with zeros.
    std::uint16_t headerLength = kInfHeaderLength;
    std::uint16_t areaLength = kInfAreaLength;
    std::uint16_t mixLength = kMixLength;
    std::uint16_t ftiLength = kFtiLength;
};

struct BwArea {
    std::string number; // area number text, "0" or "FIDO"
    std::string echotag;
    std::string title;
    // Damaged packets: what the .MIX record says in place of the truth.
    std::optional<std::uint16_t> mixCount;
    std::optional<std::uint32_t> mixPointer;
    // Written to the .MIX even without messages.
    bool listEmpty = false;
};

struct BwMessage {
    std::string area; // the number text of its BwArea
    std::string from = "SYSOP";
    std::string to = "ALL";
    std::string subject = "Test";
    std::string date = "14 Mar 95  21:30:00";
    std::vector<std::string> lines; // joined by lineEnd
    std::string lineEnd = "\r\n";
    bool finalLineEnd = true;
    // The text as stored after the leading space, in place of the lines.
    std::optional<std::string> rawText;
    bool leadingSpace = true;
    std::uint16_t flags = 0; // 0x0001 private
    // The door's message number (msgnum); by default the .FTI position from 1.
    std::optional<std::uint16_t> number;
    // Damaged packets: the stated length and offset in place of the truth.
    std::optional<std::uint32_t> length;
    std::optional<std::uint32_t> offset;
};

class BlueWaveBuilder {
  public:
    explicit BlueWaveBuilder(std::string bbsId = "TEST") : bbsId_(std::move(bbsId)) {}

    const std::string& bbsId() const { return bbsId_; }
    BwInfo& info() { return info_; }
    void addArea(BwArea area) { areas_.push_back(std::move(area)); }
    // Messages are filed by area in the .FTI, in the order of the areas.
    void addMessage(BwMessage message) { messages_.push_back(std::move(message)); }
    const std::vector<BwArea>& areas() const { return areas_; }

    // The text of a message as the .DAT holds it (the leading space included).
    static std::string storedText(const BwMessage& m);

    std::string inf() const;
    std::string mix() const;
    std::string fti() const;
    std::string dat() const;
    // The messages in .FTI order.
    std::vector<BwMessage> ftiOrder() const;

    // <ID>.INF, .MIX, .FTI and .DAT in dir (made when missing).
    [[nodiscard]] bool writeTo(const std::string& dir) const;
    // The four files zipped into one packet (normally <ID>.MO1).
    [[nodiscard]] bool writePacket(const std::string& path) const;

  private:
    std::string bbsId_;
    BwInfo info_;
    std::vector<BwArea> areas_;
    std::vector<BwMessage> messages_;
};

// BBS "Kestrel's Nest BBS" (ID KNEST) for JOHN DOE: three areas, one of them
// with the non-numeric number "NET", CR LF and bare CR texts, a private
// message, a text without a final line end, Fido-style and other dates.
BlueWaveBuilder demoBlueWavePacket();

} // namespace ks::builder
