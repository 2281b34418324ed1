#pragma once
// The current BBS: its ID in the configuration record, the names derived
// from it, and its BBS information (the packet information slots and both
// conference lists) read from a packet's CONTROL.DAT or from the start
// directory's copy. CurrentBbs is the role other modules ask for; BbsState
// keeps it in the record and the hidden lists.

#include <string>

#include "core/save_file.h"
#include "core/string_list.h"
#include "formats/bbs_info.h"
#include "model/config.h"

namespace ks::formats {

class CurrentBbs {
  public:
    virtual ~CurrentBbs() = default;
    virtual std::string bbsId() const = 0;
    // CONTROL.DAT of WORK into the slots and lists; false when there is none.
    [[nodiscard]] virtual bool readControlFile() = 0;
    // The BBS ID taken from the packet ID slot, and the names derived from it.
    virtual void adoptPacketBbsId() = 0;
    // <BBSID>.DAT written from WORK's CONTROL.DAT.
    virtual core::SaveResult saveBbsInformation() = 0;
    // The stored BBS's information read (the first *.DAT adopted when no ID
    // is stored); false and nothing changed when it has no file.
    [[nodiscard]] virtual bool readBbsInformation() = 0;
};

class BbsState : public CurrentBbs {
  public:
    BbsState(model::ConfigRecord& config, ConferenceLists lists, std::string startDirectory)
        : config_(config), lists_(lists), startDirectory_(std::move(startDirectory)) {}

    std::string bbsId() const override { return config_.text(model::cfg::kBbsId); }
    [[nodiscard]] bool readControlFile() override;
    void adoptPacketBbsId() override;
    core::SaveResult saveBbsInformation() override;
    [[nodiscard]] bool readBbsInformation() override;

    // A new BBS ID and the names derived from it; an ID that is no plain
    // name (isPlainBbsId) leaves no BBS current.
    void setBbsId(const std::string& bbsId);
    // Makes another BBS current when it has a BBS information file; false,
    // and nothing changed, when it has none.
    [[nodiscard]] virtual bool switchBbs(const std::string& bbsId);
    // Its information read and its ID taken, whether or not it has a file
    // (a message's BBS tag, a reply packet's BBS).
    void selectBbs(const std::string& bbsId);
    const std::string& outboxFileName() const { return names_.outboxFile; }
    const std::string& infoFileName() const { return names_.infoFile; }

  private:
    model::ConfigRecord& config_;
    ConferenceLists lists_;
    std::string startDirectory_;
    DerivedNames names_;
};

} // namespace ks::formats
