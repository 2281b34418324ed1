#pragma once
// The configuration record: every setting of the program and a snapshot of
// the last run, one 5632-byte record kept in memory for the whole run, read
// from KS.CFG at start-up and written back at shutdown. KS.PTH keeps a slice
// of it (the paths and what follows) and KS.FNT the message font.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/save_file.h"
#include "platform/clock.h"
#include "platform/font_record.h"

namespace ks::model {

namespace cfg {

// Field descriptors by kind, so a field is read and written only as what it
// is: a little-endian signed 16-bit number, a byte, a flag byte (0 off,
// anything else on) or a NUL-terminated text of at most width - 1
// characters.
struct I16 {
    std::size_t offset;
};
struct Byte {
    std::size_t offset;
};
struct Flag {
    std::size_t offset;
};
struct Text {
    std::size_t offset;
    std::size_t width;
    constexpr std::size_t end() const { return offset + width; }
};

constexpr std::size_t kRecordSize = 5632;
constexpr std::size_t kRecordBlocks = kRecordSize / 128; // 44

// Text fields (NUL-terminated).
constexpr Text kCurrentTagline{0, 256};
constexpr Text kReserved1{256, 26};
constexpr Text kReserved2{282, 26};
constexpr Text kFolderFileName{308, 16};
constexpr Text kSignatureFileName{324, 16};
constexpr Text kBbsId{340, 16};
constexpr Text kTextFileMask{356, 11};
// 16-bit signed fields.
constexpr I16 kReserved3{367};
constexpr I16 kPickListPosition{369};
constexpr I16 kWindowLeft{371};
constexpr I16 kWindowTop{373};
constexpr I16 kWindowWidth{375};
constexpr I16 kWindowHeight{377};
constexpr I16 kListWidth{379};
// Byte and flag fields.
constexpr Byte kFolderKind{381};
constexpr Byte kPickListMode{382};
constexpr Byte kBackgroundColour{383};
constexpr Byte kMessageColour{384};
constexpr Byte kQuoteColour{385};
constexpr Byte kTagColour{386};
constexpr Byte kLeftMargin{387};
constexpr Byte kRightMargin{388};
constexpr Byte kTaglineSeparator{389};
constexpr Byte kTaglineMode{390};
constexpr Byte kDeleteDays{391};
constexpr Byte kQuoteSeparator{392};
constexpr Byte kTearlineCharacter{393};
constexpr Byte kButtonBar{394};
constexpr Byte kAtStartup{395};
constexpr Byte kAtExit{396};
constexpr Byte kTitleMode{397};
constexpr Byte kReserved4{398};
constexpr Byte kColourTextView{399};
constexpr Flag kConferenceTaglines{400};
constexpr Flag kCheckWhileTyping{401};
constexpr Flag kCheckWhenSending{402};
constexpr Flag kAutoGrabOff{403};
constexpr Flag kAskGrabOff{404};
constexpr Flag kQuoteBox{405};
constexpr Flag kRoutingEnabled{406};
constexpr Flag kRoutePersonalMail{407};
constexpr Flag kSignaturesEnabled{408};
constexpr Flag kWordWrap{409};
constexpr Flag kTwitListEnabled{410};
// A spare byte before the path table, 0 in every older file: on, UTF-8
// replies to a door that sends UTF-8 are turned off (Setup System).
constexpr Flag kUtf8RepliesOff{411};
// A spare byte after the packet information record, 0 in every older file:
// on, 256-colour and 24-bit ANSI colours show exactly, not as the nearest
// palette colour (View | Exact ANSI Colors).
constexpr Flag kExactAnsiColours{1795};
// The path table: ten slots of 68 bytes.
constexpr std::size_t kPathTable = 412;
constexpr std::size_t kPathSlotWidth = 68;
constexpr int kPathSlots = 10;
constexpr std::size_t kMaxPathLength = kPathSlotWidth - 1; // 67
// Current-message fields: the raw header of the message shown last.
constexpr Text kMsgStatus{1092, 2};
constexpr Text kMsgNumber{1094, 8};
constexpr Text kMsgDate{1102, 9};
constexpr Text kMsgTime{1111, 6};
constexpr Text kMsgTo{1117, 81};
constexpr Text kMsgFrom{1198, 26};
constexpr Text kMsgSubject{1224, 81};
constexpr Text kMsgPassword{1305, 13};
constexpr Text kMsgReference{1318, 9};
constexpr Text kMsgBlockCount{1327, 7};
constexpr Text kMsgActiveFlag{1334, 2};
constexpr Text kMsgConference{1336, 3};
constexpr Text kMsgLogicalNumber{1339, 3};
constexpr Text kMsgNetTag{1342, 2};
// Packet information record: eleven texts of 41 bytes.
constexpr std::size_t kPacketInfo = 1344;
constexpr std::size_t kPacketInfoSlotWidth = 41;
constexpr int kPacketInfoSlots = 11;
constexpr Text kFindRecord{1796, 43};
constexpr std::size_t kFiller = 1840;
static_assert(kTextFileMask.end() == kReserved3.offset && kFindRecord.end() <= kFiller &&
              kFiller < kRecordSize);

// KS.PTH is a copy of record bytes 412..1691.
constexpr std::size_t kPathsSliceOffset = 412;
constexpr std::size_t kPathsSliceSize = 1280;
constexpr std::size_t kFontFileSize = 1792;
constexpr std::size_t kFontRecordSize = 50;
} // namespace cfg

// Path table slots.
enum PathSlot : int {
    kQwkPath = 0,
    kRepPath = 1,
    kWorkPath = 2,
    kBackupsPath = 3,
    kDatabasePath = 4,
    kArchiverPathUnused = 5,
    kUnarchiverPathUnused = 6,
    kTerminalCommand = 7,
    kTextEditorCommand = 8,
    kAnsiEditorCommand = 9,
};

// Packet information slots.
enum PacketInfoSlot : int {
    kBbsName = 0,
    kLocation = 1,
    kDataNumber = 2,
    kSysopName = 3,
    kPacketId = 4,
    kCreation = 5,
    kUserName = 6,
    kArchiverCommand = 7,
    kUnarchiverCommand = 8,
    kMessageCount = 9,
    kConferenceCount = 10,
};

enum class FolderKind : std::uint8_t { Database = 0, Inbox = 1, Outbox = 2 };
enum class ButtonBar : std::uint8_t { Top = 0, Right = 1, None = 2 };

class ConfigRecord {
  public:
    ConfigRecord() { bytes_.fill(0); }

    core::ByteSpan bytes() { return bytes_; }
    core::ConstByteSpan bytes() const { return bytes_; }

    std::string text(cfg::Text f) const { return core::readZText(bytes_, {f.offset, f.width}); }
    void setText(cfg::Text f, std::string_view value) {
        core::writeZText(bytes_, {f.offset, f.width}, value);
    }
    std::uint8_t byte(cfg::Byte f) const { return bytes_[f.offset]; }
    void setByte(cfg::Byte f, std::uint8_t value) { bytes_[f.offset] = value; }
    bool flag(cfg::Flag f) const { return bytes_[f.offset] != 0; }
    void setFlag(cfg::Flag f, bool on) { bytes_[f.offset] = on ? 1 : 0; }
    std::int16_t i16(cfg::I16 f) const { return core::readI16(bytes_, f.offset); }
    void setI16(cfg::I16 f, std::int16_t value) { core::writeI16(bytes_, f.offset, value); }

    std::string path(int slot) const;
    void setPath(int slot, std::string_view value);
    std::string packetInfo(int slot) const;
    void setPacketInfo(int slot, std::string_view value);

    FolderKind folderKind() const { return static_cast<FolderKind>(byte(cfg::kFolderKind)); }
    void setFolderKind(FolderKind kind) {
        setByte(cfg::kFolderKind, static_cast<std::uint8_t>(kind));
    }
    ButtonBar buttonBar() const { return static_cast<ButtonBar>(byte(cfg::kButtonBar)); }

    // Every field gets its default; the window rectangle and the colours are
    // left alone (they were set before, as at start-up).
    void setDefaults();
    void setDefaultPaths(std::string_view startDirectory);
    void setDefaultColours();
    void setWindowRect(int left, int top, int width, int height);

  private:
    std::array<std::uint8_t, cfg::kRecordSize> bytes_;
};

// The default window rectangle for a screen size.
struct WindowRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};
WindowRect defaultWindowRect(int screenWidth, int screenHeight);

// File names in the start directory.
inline constexpr std::string_view kConfigFileName = "KS.CFG";
inline constexpr std::string_view kPathsFileName = "KS.PTH";
inline constexpr std::string_view kFontFileName = "KS.FNT";

enum class LoadResult { Missing, Loaded, Recreated, Failed };

// Reads KS.CFG. A file of the wrong size (not 44 whole records) is deleted and
// the defaults stay: Recreated, for which the caller shows "New KS.CFG created.".
[[nodiscard]] LoadResult loadConfiguration(ConfigRecord& record, const std::string& startDirectory);
// Reads KS.PTH over bytes 412..1691 when it exists. A short file fills only
// what it holds.
[[nodiscard]] LoadResult loadPaths(ConfigRecord& record, const std::string& startDirectory);
// Both written whole through the save path; the result names the file.
core::SaveResult saveConfiguration(const ConfigRecord& record, const std::string& startDirectory);
core::SaveResult savePaths(const ConfigRecord& record, const std::string& startDirectory);

// KS.FNT.
std::array<std::uint8_t, cfg::kFontRecordSize> encodeFontRecord(const platform::FontRecord& font);
platform::FontRecord decodeFontRecord(core::ConstByteSpan bytes);
[[nodiscard]] bool loadFont(platform::FontRecord& font, const std::string& startDirectory);
core::SaveResult saveFont(const platform::FontRecord& font, const std::string& startDirectory);

// The WORK path must hold the start directory's text somewhere in it.
[[nodiscard]] bool workPathUnderStart(const ConfigRecord& record, std::string_view startDirectory);
// Whether the start directory leaves room for every default path in its
// 67-character slot (start directory + "/DATABASE" is the longest).
[[nodiscard]] bool startDirectoryFits(std::string_view startDirectory);

// Makes the QWK, REP, WORK, BACKUPS and DATABASE directories and the start
// directory's OUTBOX when missing (parents are not made). Returns the paths
// that could not be made.
std::vector<std::string> createDirectories(const ConfigRecord& record,
                                           const std::string& startDirectory);

// "5-17-95" and "1:05:09".
std::string dateText(const platform::DateTime& t);
std::string timeText(const platform::DateTime& t);
// %DATE and %TIME replaced; any other %xxxx dropped with its four characters.
std::string expandDateTime(std::string_view line, const platform::DateTime& t);

} // namespace ks::model
