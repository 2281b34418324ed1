#pragma once
// File | Mail Run (Ctrl+Shift+M): the call to the current BBS, or one
// chosen in the dialog, and the fetched packet opened as the packet
// manager's choice is. The passwords of the session live here.

#include <functional>
#include <string>

#include "formats/current_bbs.h"
#include "model/module.h"
#include "model/session.h"
#include "transfer/password_book.h"

namespace ks::transfer {

class MailRunModule final : public model::Module {
  public:
    // Opens a packet in the QWK directory as the packet manager's choice.
    using OpenPacket = std::function<void(const std::string& path)>;

    MailRunModule(model::Session& session, const formats::CurrentBbs& bbs, OpenPacket open);

    void mailRun();
    PasswordBook& passwords() { return passwords_; }

  private:
    model::Session& session_;
    const formats::CurrentBbs& bbs_;
    OpenPacket open_;
    PasswordBook passwords_;
};

} // namespace ks::transfer
