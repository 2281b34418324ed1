#pragma once
// The Blue Wave packet: <BBSID>.INF, .MIX, .FTI and .DAT, converted in WORK
// into the QWK layout when it arrives; its replies go out as the upload
// files packed into <BBSID>.NEW.

#include <string>
#include <string_view>
#include <vector>

#include "packets/packet_format.h"
#include "platform/programs.h"

namespace ks::bluewave {

// The packet manager's BlueWave view and the Outbox/Rep manager's button.
inline constexpr int kManagerView = 115;
inline constexpr int kExportButton = 679;
// The BlueWave view's pattern: a Blue Wave packet is named for the day it
// was made, mo to su.
inline constexpr const char* kPacketPattern = "*.mo?;*.tu?;*.we?;*.th?;*.fr?;*.sa?;*.su?";
inline constexpr std::string_view kNothingToExportText = "Nothing to export!";
inline constexpr std::string_view kUploadFailedText =
    "\r\nThe Blue Wave upload files could not be written to the WORK directory.";

// The BBS ID of a Blue Wave packet in dir (the base name of its first *.MIX)
// when the first *.DAT, *.FTI and *.MIX are all longer than 0 bytes.
[[nodiscard]] std::optional<std::string> blueWaveFilesArrived(const std::string& dir);
// The BBS ID of a Blue Wave packet unpacked whole into dir, known by its
// members whatever the packet was called: as blueWaveFilesArrived finds it,
// else the base name of its first *.INF (a packet without mail, whose .MIX,
// .FTI and .DAT are empty or missing).
[[nodiscard]] std::optional<std::string> blueWavePacketIn(const std::string& dir);

// The archiver on REP/<BBSID>.NEW and WORK/*.*.
std::vector<std::string> blueWaveExportArgv(const std::string& archiverCommand,
                                            const std::string& repDir, const std::string& bbsId,
                                            const std::string& workDir,
                                            const platform::AliasTable& aliases);

class BlueWaveFormat : public packets::PacketFormat {
  public:
    std::string_view name() const override { return "Blue Wave"; }
    packets::ManagerView managerView() const override;
    packets::OriginMark originMark() const override;
    // The index, area and message files.
    std::string memberPatterns() const override { return "*.INF;*.MIX;*.FTI"; }
    [[nodiscard]] std::optional<std::string> arrivedIn(const std::string& dir) const override {
        return blueWaveFilesArrived(dir);
    }
    [[nodiscard]] std::optional<std::string> unpackedIn(const std::string& dir) const override {
        return blueWavePacketIn(dir);
    }
    [[nodiscard]] std::optional<std::string>
    convert(const packets::ConversionJob& job) const override;
    std::optional<std::string> packetLeftInWork(const std::string& workDir,
                                                const std::string& bbsId) const override;
    // The message text file <BBSID>.DAT.
    std::optional<std::string> droppedOnClose(const std::string& bbsId) const override {
        return bbsId + ".DAT";
    }
    std::optional<packets::ReplyButton> replyButton() const override;
    [[nodiscard]] std::optional<packets::ReplyPacket>
    prepareReplies(const packets::ReplyJob& job) const override;
};

const packets::PacketFormat& blueWaveFormat();

} // namespace ks::bluewave
