#pragma once
// The "Mail Run" dialog (resource MAILRUN) of File | Mail Run: which BBS to
// call, then each step of the call as it happens, the bytes and the speed
// of the file on its way, and Cancel. The call runs on a thread of its own;
// the dialog looks at it on a timer, so the window answers throughout. The
// questions a call can raise (a new host key, a certificate the system does
// not trust, plain FTP) are asked here, on the window's thread.

#include <memory>
#include <string>
#include <vector>

#include "model/dialog_resource.h"
#include "model/session.h"
#include "transfer/password_book.h"
#include "transfer/run_worker.h"

namespace ks::transfer {

namespace mailrun {
constexpr int kBbs = 101, kSteps = 102, kBytes = 103, kBar = 104, kStart = 105, kHelp = 205;
constexpr int kTimer = 1, kTimerMs = 100;
} // namespace mailrun

const model::DialogResource& mailRunDialog();
const model::DialogResource& passwordDialog();

// The masked question for a password; nullopt when cancelled.
std::optional<std::string> askPassword(platform::Ui& ui, const std::string& prompt);

// After a call that stopped at a peer it does not know (a certificate the
// system does not trust, a new SSH host key): the user is shown the
// fingerprint and asked. True to call again: the account then trusts the
// certificate, or acceptedHostKey names the key to add to known_hosts.
[[nodiscard]] bool askAboutPeer(model::Session& session, Account& account, const Outcome& outcome,
                                std::string& acceptedHostKey);

// Plain FTP, said once per account before its password first goes out:
// true to call. The account then remembers it was said (the caller saves).
[[nodiscard]] bool agreedToPlainFtp(model::Session& session, Account& account);

// The places of a run from the configuration record and $HOME.
MailRunPlaces placesOf(const model::Session& session);

class MailRunDialog : public model::ResourceDialog {
  public:
    // With startAtOnce the call to `bbsId` starts when the dialog opens.
    MailRunDialog(model::Session& session, PasswordBook& passwords, std::string bbsId,
                  bool startAtOnce);
    ~MailRunDialog() override;

    void onInit(platform::DialogHost& host) override;
    void onTimer(platform::DialogHost& host, int timerId) override;
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override;
    void onClose(platform::DialogHost& host, int result) override;

    // The packet fetched by the last call; empty when none.
    const std::string& fetchedPacket() const { return fetched_; }
    bool running() const { return worker_ != nullptr; }

  private:
    void start(platform::DialogHost& host);
    void begin(platform::DialogHost& host);
    // Cancel cancels a call that runs, else closes.
    void cancelOrClose(platform::DialogHost& host);
    void finish(platform::DialogHost& host);
    [[nodiscard]] bool warnedAboutPlainFtp();
    void saveAccount();
    void show(platform::DialogHost& host, const std::string& line);
    void setRunning(platform::DialogHost& host, bool running);

    model::Session& session_;
    PasswordBook& passwords_;
    std::string bbsId_;
    bool startAtOnce_;
    std::vector<Account> accounts_;
    Account account_;
    std::string password_;
    std::string acceptedHostKey_;
    std::unique_ptr<RunWorker> worker_;
    std::size_t stepsShown_ = 0;
    RunWorker::Snapshot last_;
    std::string fetched_;
};

} // namespace ks::transfer
