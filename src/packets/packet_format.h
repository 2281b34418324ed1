#pragma once
// One kind of mail packet: what it is called, how the packet manager lists
// it, how it is known in WORK by its members, how it becomes the QWK folder
// layout the rest of the program reads, and how replies are exported for it.
// Each format lives in a folder of its own and is registered once in a
// PacketFormats; the workflow, the packet manager and the reply export ask
// the registered formats and name none of them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/bbs_info.h"
#include "model/config.h"
#include "platform/programs.h"
#include "platform/ui.h"

namespace ks::packets {

// A radio button of the packet manager's View group.
struct ManagerView {
    int id = 0;
    std::string label;
    // The pattern field; ';' between patterns.
    std::string pattern;
    // The summary line's start, "QWK packets found: ".
    std::string summary;
    // What in the QWK directory counts as a new packet of the format.
    std::string waitingPattern;
};

// An export button of the Outbox/Rep manager.
struct ReplyButton {
    int id = 0;
    std::string label;
    // Told when the outbox list is empty.
    std::string nothingToExport;
};

// What a conversion works on. The packet information slots of config are
// set as the new CONTROL.DAT gives them.
struct ConversionJob {
    std::string workDir;
    std::string startDir;
    std::string bbsId; // as arrivedIn gave it
    model::ConfigRecord& config;
    platform::Ui& ui;
};

// What a reply export works on: the chosen messages of one outbox file.
struct ReplyJob {
    std::string bbsId;
    std::string messageFile; // the outbox file, or a copy of the chosen messages
    std::string outboxPath;  // the outbox file itself
    std::string archiver;    // the command current when the button was pressed
    std::string repDir;
    std::string workDir;
    std::string startDir;
    const platform::AliasTable& aliases;
    const model::ConfigRecord& config;
    formats::ConferenceLists lists;
    std::function<void()> eraseWork;
    std::function<void(std::string_view text, platform::Icon icon)> tell;
};

// How the header panel names a message of the format: the origin byte its
// conversion writes into each header (formats::header::kOriginByte; 0 for
// none, the messages of the QWK layout itself) and the word shown.
struct OriginMark {
    char byte = 0;
    std::string label;
};

// A bulletin the packet names, by its file in WORK.
struct NamedBulletin {
    std::string file;
    std::string description;
    bool operator==(const NamedBulletin&) const = default;
};

// The archive an export makes in REP, and the archiver's arguments for it.
struct ReplyPacket {
    std::string name; // "NODE.REP"
    std::vector<std::string> argv;
};

class PacketFormat {
  public:
    virtual ~PacketFormat() = default;

    virtual std::string_view name() const = 0;
    virtual ManagerView managerView() const = 0;
    virtual OriginMark originMark() const { return {0, std::string(name())}; }
    // The files an unpacked packet of the format holds in WORK, as patterns
    // (';' between them): a directory holding one is what erasing WORK is
    // meant for.
    virtual std::string memberPatterns() const = 0;

    // Its members written whole into dir (each longer than 0 bytes), as the
    // one-second tick looks for them: the BBS ID they give, empty when the
    // packet's CONTROL.DAT gives it; nullopt when they are not there.
    [[nodiscard]] virtual std::optional<std::string> arrivedIn(const std::string& dir) const = 0;
    // The same for a packet known to be unpacked whole, which may be one
    // without mail.
    [[nodiscard]] virtual std::optional<std::string> unpackedIn(const std::string& dir) const {
        return arrivedIn(dir);
    }
    // The bulletins the packet in dir names with a description.
    virtual std::vector<NamedBulletin> namedBulletins(const std::string& /*dir*/) const {
        return {};
    }
    // Whether what arrives is the QWK folder layout already.
    virtual bool isQwkLayout() const { return false; }
    // Writes MESSAGES.DAT and CONTROL.DAT into WORK: the BBS ID afterwards,
    // or nullopt when it failed (and said so).
    [[nodiscard]] virtual std::optional<std::string> convert(const ConversionJob& job) const {
        return job.bbsId;
    }
    // What the start-up question calls a converted packet of this format
    // left in WORK with that BBS ID; nullopt when WORK holds none.
    virtual std::optional<std::string> packetLeftInWork(const std::string& workDir,
                                                        const std::string& bbsId) const;
    // A member of the packet Close packet drops, since WORK holds its mail
    // converted (packed in its place).
    virtual std::optional<std::string> droppedOnClose(const std::string& bbsId) const;

    // Its button in the Outbox/Rep manager; none when replies are not exported for it.
    virtual std::optional<ReplyButton> replyButton() const { return std::nullopt; }
    // Writes what the archiver packs for the job: the packet to make, or
    // nullopt when something could not be written (and was told).
    [[nodiscard]] virtual std::optional<ReplyPacket> prepareReplies(const ReplyJob& job) const;
    // The packet prepareReplies asked for was made: what went with it is no
    // longer waiting.
    virtual void repliesPacked(const ReplyJob& /*job*/) const {}
    // What else waits to go to the BBS with its replies, as the Outbox/Rep
    // manager lists it ("2 conference changes"); empty for nothing.
    virtual std::string waitingBesideReplies(const std::string& /*startDir*/,
                                             const std::string& /*bbsId*/) const {
        return {};
    }
};

// The formats the program reads, in the order WORK is looked at.
class PacketFormats {
  public:
    // The first one added is the QWK layout every other becomes.
    void add(const PacketFormat& format) { formats_.push_back(&format); }

    const std::vector<const PacketFormat*>& all() const { return formats_; }
    const PacketFormat& base() const { return *formats_.front(); }
    const PacketFormat* withView(int id) const;
    const PacketFormat* withReplyButton(int id) const;
    // The format whose members dir holds, written whole or, when `whole`,
    // unpacked whole; with the BBS ID they give.
    struct Found {
        const PacketFormat* format = nullptr;
        std::string bbsId;
    };
    Found foundIn(const std::string& dir, bool whole) const;
    // The header panel's word for a message of that origin byte: the
    // format's that marks its messages so, else the base format's.
    std::string originLabel(char originByte) const;
    // Every format's member patterns, ';' between them.
    std::string memberPatterns() const;
    // The formats' names for a text: "QWK and Blue Wave".
    std::string namesText() const;

  private:
    std::vector<const PacketFormat*> formats_;
};

} // namespace ks::packets
