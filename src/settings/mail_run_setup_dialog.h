#pragma once
// The "Setup Mail Run" dialog (resource MAILSETUP, Setup|Mail Run...): one
// BBS account per BBS ID, kept in KS.ACC. The password typed here goes to
// the desktop's keyring (or, without one, is kept for this session only);
// the field shows nothing stored. Test logs in and lists what it finds,
// on a thread of its own.

#include <memory>
#include <string>
#include <vector>

#include "model/dialog_resource.h"
#include "model/session.h"
#include "transfer/mail_account.h"
#include "transfer/password_book.h"
#include "transfer/run_worker.h"

namespace ks::settings {

namespace mailsetup {
constexpr int kAccounts = 102, kNew = 520, kDelete = 528;
constexpr int kBbsId = 110, kProtocol = 111, kHost = 112, kPort = 113, kUser = 114, kPassword = 115,
              kKeyFile = 116, kPacket = 117, kRep = 118, kPassive = 119, kCertificate = 120,
              kForget = 121, kResult = 122, kTest = 530, kHelp = 205;
constexpr int kTimer = 1;
constexpr int kMailRunSound = 21;
} // namespace mailsetup

const model::DialogResource& mailRunSetupDialog();

class MailRunSetupDialog : public model::ResourceDialog {
  public:
    MailRunSetupDialog(model::Session& session, transfer::PasswordBook& passwords,
                       std::string currentBbsId);
    ~MailRunSetupDialog() override;

    void onInit(platform::DialogHost& host) override;
    void onTimer(platform::DialogHost& host, int timerId) override;
    void onClose(platform::DialogHost& host, int result) override;

  private:
    void fillList(platform::DialogHost& host);
    void show(platform::DialogHost& host, const transfer::Account& a);
    // The fields into an account; the reason when one is refused.
    [[nodiscard]] std::optional<std::string> read(platform::DialogHost& host,
                                                  transfer::Account& a) const;
    // The account shown taken into the list; false (and told) when refused.
    [[nodiscard]] bool keep(platform::DialogHost& host);
    void choose(platform::DialogHost& host, int index);
    void pick(platform::DialogHost& host);
    [[nodiscard]] bool finish(platform::DialogHost& host);
    void create(platform::DialogHost& host);
    void remove(platform::DialogHost& host);
    void forgetCertificate(platform::DialogHost& host);
    void test(platform::DialogHost& host);
    void startTest(platform::DialogHost& host, const std::string& acceptedKey);
    void testDone(platform::DialogHost& host);
    [[nodiscard]] bool save();

    model::Session& session_;
    transfer::PasswordBook& passwords_;
    std::string currentBbsId_;
    std::vector<transfer::Account> accounts_;
    int shown_ = -1; // index in accounts_, -1: a new one
    transfer::Account testing_;
    std::string testPassword_;
    std::unique_ptr<transfer::RunWorker> worker_;
};

} // namespace ks::settings
