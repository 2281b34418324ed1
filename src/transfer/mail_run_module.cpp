#include "transfer/mail_run_module.h"

#include "transfer/mail_run_dialog.h"

namespace ks::transfer {

MailRunModule::MailRunModule(model::Session& session, const formats::CurrentBbs& bbs,
                             OpenPacket open)
    : session_(session), bbs_(bbs), open_(std::move(open)),
      passwords_(session.services.secrets, [&session](const std::string& prompt) {
          return askPassword(session.ui(), prompt);
      }) {
    session_.commands.bind(model::cmd::kMailRun, [this] { mailRun(); });
}

void MailRunModule::mailRun() {
    const std::string current = bbs_.bbsId();
    const auto accounts = readAccounts(session_.startDirectory);
    // The current BBS, or the only one set up, is called at once; otherwise
    // the user picks one.
    const bool atOnce = findAccount(accounts, current) != nullptr || accounts.size() == 1;
    MailRunDialog dialog(session_, passwords_, current, atOnce);
    if (mailRunDialog().run(session_.ui(), dialog) != platform::kOkId) return;
    if (!dialog.fetchedPacket().empty() && open_) open_(dialog.fetchedPacket());
}

} // namespace ks::transfer
