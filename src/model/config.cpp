/*
 * Fills, loads and saves the fixed-size settings record, which stays a plain byte array addressed
 * by offset, so the memory layout is also the KS.CFG layout. Order matters: setDefaults clears the
 * path table, so setDefaultPaths has to follow it, and loadPaths lays its slice over what
 * loadConfiguration read, so KS.PTH wins when it is read second. The loaders report trouble
 * through their result and leave the record as it was unless they return Loaded. The rest converts
 * the font record, creates the working directories and expands the date and time macros.
 */
#include "model/config.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files.h"

namespace ks::model {

namespace fs = std::filesystem;

namespace {

// Does no range check, so callers test the slot with validSlot first. Slot 2 gives 412 + 68 * 2 =
// 548, width 68.
cfg::Text pathField(int slot) {
    return {cfg::kPathTable + cfg::kPathSlotWidth * static_cast<std::size_t>(slot),
            cfg::kPathSlotWidth};
}

cfg::Text packetInfoField(int slot) {
    return {cfg::kPacketInfo + cfg::kPacketInfoSlotWidth * static_cast<std::size_t>(slot),
            cfg::kPacketInfoSlotWidth};
}

bool validSlot(int slot, int count) {
    return slot >= 0 && slot < count;
}

} // namespace

// A slot outside 0..9 reads as empty text, and setPath ignores it, so a bad index never reaches
// the neighbouring fields.
std::string ConfigRecord::path(int slot) const {
    return validSlot(slot, cfg::kPathSlots) ? text(pathField(slot)) : std::string();
}

void ConfigRecord::setPath(int slot, std::string_view value) {
    if (validSlot(slot, cfg::kPathSlots)) setText(pathField(slot), value);
}

std::string ConfigRecord::packetInfo(int slot) const {
    return validSlot(slot, cfg::kPacketInfoSlots) ? text(packetInfoField(slot)) : std::string();
}

void ConfigRecord::setPacketInfo(int slot, std::string_view value) {
    if (validSlot(slot, cfg::kPacketInfoSlots)) setText(packetInfoField(slot), value);
}

void ConfigRecord::setDefaults() {
    // Keep what start-up set before: the window rectangle and the colours.
    std::array<std::uint8_t, 8> window;
    // One copy takes all four window fields because they are adjacent 16-bit numbers, bytes
    // 371..378. The colours below are four adjacent bytes, 383..386. Moving any of these fields in
    // the layout breaks the save and restore here.
    std::memcpy(window.data(), bytes_.data() + cfg::kWindowLeft.offset, window.size());
    std::array<std::uint8_t, 4> colours;
    std::memcpy(colours.data(), bytes_.data() + cfg::kBackgroundColour.offset, colours.size());

    // Everything not set below ends up 0, empty or off. This includes the path table and the
    // message fields.
    bytes_.fill(0);
    setText(cfg::kFolderFileName, "MESSAGES.DAT");
    setText(cfg::kSignatureFileName, "DUSKELM.SIG");
    setText(cfg::kTextFileMask, "*.txt");
    setI16(cfg::kPickListPosition, 1);
    setI16(cfg::kListWidth, 140);
    setFolderKind(FolderKind::Inbox);
    setByte(cfg::kLeftMargin, 4);
    setByte(cfg::kRightMargin, 72);
    setByte(cfg::kTaglineSeparator, 254);
    setByte(cfg::kTaglineMode, 2);
    setByte(cfg::kDeleteDays, 30);
    setByte(cfg::kQuoteSeparator, '>');
    setByte(cfg::kTearlineCharacter, '-');
    // Has to be set explicitly, since the cleared byte 0 would mean ButtonBar::Top.
    setByte(cfg::kButtonBar, static_cast<std::uint8_t>(ButtonBar::None));
    setByte(cfg::kAtStartup, 0);
    setByte(cfg::kAtExit, 2);
    setByte(cfg::kTitleMode, 2);
    setByte(cfg::kColourTextView, 1);
    setFlag(cfg::kWordWrap, true);
    // Stealing stays off until asked for: a dialog popping up on each next
    // message interrupts the reading of a newcomer (the Steal button works).
    setFlag(cfg::kAutoGrabOff, true);
    setPacketInfo(kArchiverCommand, "PKZIP");
    setPacketInfo(kUnarchiverCommand, "PKUNZIP");

    std::memcpy(bytes_.data() + cfg::kWindowLeft.offset, window.data(), window.size());
    std::memcpy(bytes_.data() + cfg::kBackgroundColour.offset, colours.data(), colours.size());
}

// The first five slots are directories below the start directory; the later ones hold command
// text. Slots hold at most 67 characters, which startDirectoryFits checks for the longest default.
void ConfigRecord::setDefaultPaths(std::string_view startDirectory) {
    std::string start(startDirectory);
    setPath(kQwkPath, core::joinPath(start, "QWK"));
    setPath(kRepPath, core::joinPath(start, "REP"));
    setPath(kWorkPath, core::joinPath(start, "WORK"));
    setPath(kBackupsPath, core::joinPath(start, "BACKUPS"));
    setPath(kDatabasePath, core::joinPath(start, "DATABASE"));
    setPath(kArchiverPathUnused, "PKZIP");
    setPath(kUnarchiverPathUnused, "PKUNZIP");
    setPath(kTerminalCommand, "TELIX");
    setPath(kTextEditorCommand, "NOTEPAD useredit.txt");
    setPath(kAnsiEditorCommand, "PCBEDIT.EXE");
}

void ConfigRecord::setDefaultColours() {
    setByte(cfg::kBackgroundColour, 0);
    setByte(cfg::kMessageColour, 15);
    setByte(cfg::kQuoteColour, 3);
    setByte(cfg::kTagColour, 4);
}

// Values are narrowed to 16 bits, so they must lie within -32768..32767 to read back unchanged.
void ConfigRecord::setWindowRect(int left, int top, int width, int height) {
    setI16(cfg::kWindowLeft, static_cast<std::int16_t>(left));
    setI16(cfg::kWindowTop, static_cast<std::int16_t>(top));
    setI16(cfg::kWindowWidth, static_cast<std::int16_t>(width));
    setI16(cfg::kWindowHeight, static_cast<std::int16_t>(height));
}

// A 640-wide screen gets a full-width window. Others get a fixed 720 by 520 window centred
// vertically only: 800 by 600 gives top (600 - 520) / 2 = 40.
WindowRect defaultWindowRect(int screenWidth, int screenHeight) {
    if (screenWidth == 640) return {0, 46, 640, 388};
    return {40, (screenHeight - 520) / 2, 720, 520};
}

LoadResult loadConfiguration(ConfigRecord& record, const std::string& startDirectory) {
    auto path = core::findExisting(startDirectory, kConfigFileName);
    if (!path) return LoadResult::Missing;
    auto size = core::fileSize(*path);
    if (!size) return LoadResult::Failed;
    // Integer division ignores a partial last block: 5632 to 5759 bytes count as 44 and are
    // accepted, 5631 counts as 43 and the file is deleted.
    if (*size / 128 != cfg::kRecordBlocks) {
        if (!core::removeFile(*path)) return LoadResult::Failed;
        return LoadResult::Recreated;
    }
    auto data = core::readBlocks(*path, 0, cfg::kRecordBlocks);
    if (!data || data->size() < cfg::kRecordSize) return LoadResult::Failed;
    auto bytes = record.bytes();
    // Only the bytes before kFiller (0..1839) are taken from the file. The tail is zeroed, as
    // saveConfiguration also does when writing.
    std::memcpy(bytes.data(), data->data(), cfg::kFiller);
    std::fill(bytes.begin() + cfg::kFiller, bytes.end(), std::uint8_t{0});
    return LoadResult::Loaded;
}

LoadResult loadPaths(ConfigRecord& record, const std::string& startDirectory) {
    auto path = core::findExisting(startDirectory, kPathsFileName);
    if (!path) return LoadResult::Missing;
    auto data = core::readFile(*path);
    if (!data) return LoadResult::Failed;
    // The cap keeps a longer file from running past the slice. An empty file copies nothing and
    // still counts as Loaded.
    std::size_t n = std::min(data->size(), cfg::kPathsSliceSize);
    std::memcpy(record.bytes().data() + cfg::kPathsSliceOffset, data->data(), n);
    return LoadResult::Loaded;
}

core::SaveResult saveConfiguration(const ConfigRecord& record, const std::string& startDirectory) {
    auto bytes = record.bytes();
    std::string data(reinterpret_cast<const char*>(bytes.data()), cfg::kRecordSize);
    // Clears the filler in the copy, so the const record stays untouched.
    std::fill(data.begin() + cfg::kFiller, data.end(), '\0');
    return core::saveFile(core::resolveName(startDirectory, kConfigFileName), data);
}

// The slice covers the path table, the current-message fields and the start of the packet
// information. It ends at byte 1691, inside slot 8 (1672..1712), so only the first 20 bytes of
// that slot are stored.
core::SaveResult savePaths(const ConfigRecord& record, const std::string& startDirectory) {
    auto bytes = record.bytes();
    std::string data(reinterpret_cast<const char*>(bytes.data()) + cfg::kPathsSliceOffset,
                     cfg::kPathsSliceSize);
    return core::saveFile(core::resolveName(startDirectory, kPathsFileName), data);
}

// Five 16-bit numbers, eight single bytes and a 32-byte face name make 10 + 8 + 32 = 50 bytes.
// decodeFontRecord reads the same offsets, so the two must change together.
std::array<std::uint8_t, cfg::kFontRecordSize> encodeFontRecord(const platform::FontRecord& font) {
    std::array<std::uint8_t, cfg::kFontRecordSize> r{};
    core::writeI16(r, 0, font.height);
    core::writeI16(r, 2, font.width);
    core::writeI16(r, 4, font.escapement);
    core::writeI16(r, 6, font.orientation);
    core::writeI16(r, 8, font.weight);
    r[10] = font.italic;
    r[11] = font.underline;
    r[12] = font.strikeOut;
    r[13] = font.charSet;
    r[14] = font.outPrecision;
    r[15] = font.clipPrecision;
    r[16] = font.quality;
    r[17] = font.pitchAndFamily;
    core::writeZText(r, core::Field{18, 32}, font.faceName);
    return r;
}

platform::FontRecord decodeFontRecord(core::ConstByteSpan r) {
    platform::FontRecord font;
    // Too few bytes give a default-constructed font instead of a read past the end.
    if (r.size() < cfg::kFontRecordSize) return font;
    font.height = core::readI16(r, 0);
    font.width = core::readI16(r, 2);
    font.escapement = core::readI16(r, 4);
    font.orientation = core::readI16(r, 6);
    font.weight = core::readI16(r, 8);
    font.italic = r[10];
    font.underline = r[11];
    font.strikeOut = r[12];
    font.charSet = r[13];
    font.outPrecision = r[14];
    font.clipPrecision = r[15];
    font.quality = r[16];
    font.pitchAndFamily = r[17];
    font.faceName = core::readZText(r, core::Field{18, 32});
    return font;
}

// On false the caller's font is unchanged. Only the first 50 bytes matter; the padding that
// saveFont adds up to 1792 is not looked at.
bool loadFont(platform::FontRecord& font, const std::string& startDirectory) {
    auto path = core::findExisting(startDirectory, kFontFileName);
    if (!path) return false;
    auto data = core::readFile(*path);
    // A file too short for the record is left alone rather than half read.
    if (!data || data->size() < cfg::kFontRecordSize) return false;
    font = decodeFontRecord(core::ConstByteSpan(reinterpret_cast<const std::uint8_t*>(data->data()),
                                                cfg::kFontRecordSize));
    return true;
}

core::SaveResult saveFont(const platform::FontRecord& font, const std::string& startDirectory) {
    auto r = encodeFontRecord(font);
    std::string data(cfg::kFontFileSize, '\0');
    std::memcpy(data.data(), r.data(), r.size());
    return core::saveFile(core::resolveName(startDirectory, kFontFileName), data);
}

// A plain, case-sensitive substring search; an empty start directory matches every path.
bool workPathUnderStart(const ConfigRecord& record, std::string_view startDirectory) {
    return record.path(kWorkPath).find(startDirectory) != std::string::npos;
}

bool startDirectoryFits(std::string_view startDirectory) {
    // With one separator added, a start directory of 58 characters gives 58 + 1 + 8 = 67 and just
    // fits.
    return core::joinPath(startDirectory, "DATABASE").size() <= cfg::kMaxPathLength;
}

std::vector<std::string> createDirectories(const ConfigRecord& record,
                                           const std::string& startDirectory) {
    std::vector<std::string> dirs;
    for (int slot : {kQwkPath, kRepPath, kWorkPath, kBackupsPath, kDatabasePath})
        dirs.push_back(record.path(slot));
    dirs.push_back(core::joinPath(startDirectory, "OUTBOX"));
    std::vector<std::string> failed;
    for (const auto& dir : dirs) {
        // An empty slot is skipped and not reported. Existence is tested just before each
        // creation, so a path listed twice is made once and not counted as failed.
        if (dir.empty() || core::pathExists(dir)) continue;
        std::error_code ec;
        // With the error code overload a failure is returned, not thrown, so the remaining
        // directories are still tried.
        if (!fs::create_directory(dir, ec)) failed.push_back(dir);
    }
    return failed;
}

std::string dateText(const platform::DateTime& t) {
    // Month and day are not padded, but the year always has two digits: 2005 gives 5 / 10 = 0 and
    // then 5, so "05".
    return std::to_string(t.month) + "-" + std::to_string(t.day) + "-" +
           std::to_string(((t.year % 100) + 100) % 100 / 10) + std::to_string(t.year % 10);
}

std::string timeText(const platform::DateTime& t) {
    // Twelve-hour clock without an AM or PM mark: 0 and 12 both show as 12, 13 shows as 1.
    int hour = t.hour % 12;
    if (hour == 0) hour = 12;
    auto two = [](int v) {
        return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
    };
    return std::to_string(hour) + ":" + two(t.minute) + ":" + two(t.second);
}

std::string expandDateTime(std::string_view line, const platform::DateTime& t) {
    constexpr std::size_t kMax = 255;
    std::string out;
    std::size_t i = 0;
    while (i < line.size() && out.size() < kMax) {
        if (line[i] != '%') {
            out += line[i++];
            continue;
        }
        // Near the end of the line this may be shorter than four characters and then matches
        // neither name. The start i + 1 is at most line.size(), which substr accepts.
        std::string_view macro = line.substr(i + 1, 4);
        if (macro == "DATE")
            out += dateText(t);
        else if (macro == "TIME")
            out += timeText(t);
        // Skips the '%' and four characters whether or not they matched, so "100% sure" becomes
        // "100e". Going past the end simply stops the loop.
        i += 5;
    }
    // The loop tests the length only before appending, so a macro can overshoot: 254 characters
    // plus "12:05:09" make 262, cut here to 255.
    if (out.size() > kMax) out.resize(kMax);
    return out;
}

} // namespace ks::model
