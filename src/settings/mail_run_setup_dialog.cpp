/*
 * Edits a working copy of the mail run's accounts: onInit reads it, the fields show one entry at a
 * time, and save writes the whole list when OK is accepted. shown_ links the fields to an entry,
 * with -1 for an account not in the list yet. Moving to another account, New, Test and OK first
 * pass through keep, which checks the fields and stores them in the copy. A test runs on a worker
 * with its own copies of account and password; a timer polls it, and testDone may start a second
 * run with an accepted key. While worker_ exists, Test does nothing and OK is refused.
 */
#include "settings/mail_run_setup_dialog.h"

#include <charconv>

#include "core/text.h"
#include "formats/bbs_info.h"
#include "transfer/mail_run.h"
#include "transfer/mail_run_dialog.h"

namespace ks::settings {

namespace {

using namespace mailsetup;
using platform::ControlKind;
using platform::Icon;
using transfer::Account;
using transfer::Protocol;

// The position here is also the position in the protocol combo box: onInit appends in this order,
// show selects by index and read turns the selection back into a Protocol.
constexpr Protocol kProtocols[] = {Protocol::Ftp, Protocol::Ftps, Protocol::Sftp, Protocol::Https};

constexpr int kLabelX = 200, kLabelW = 150, kFieldX = 356, kFieldW = 300, kRowH = 24;

// Rows are 30 apart from a top margin of 12: row 0 is at 12, row 9 (the passive box) at 282.
int rowY(int row) {
    return 12 + 30 * row;
}

// The label takes id -1, as no code addresses it, and sits 4 lower than its field so that the two
// texts line up.
void addRow(platform::DialogTemplate& t, int row, int id, const char* label,
            ControlKind kind = ControlKind::Edit, unsigned flags = 0) {
    t.controls.push_back(
        {-1, ControlKind::Static, label, {kLabelX, rowY(row) + 4, kLabelW, kRowH}, 0, 0});
    t.controls.push_back({id, kind, "", {kFieldX, rowY(row), kFieldW, kRowH}, flags, 0});
}

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t{"MAILSETUP", "Setup Mail Run", 670, 452};
    t.controls.push_back({-1, ControlKind::Static, "BBS accounts", {12, 16, 170, 20}, 0, 0});
    t.controls.push_back(platform::listBox(kAccounts, {12, 40, 176, 250}, platform::kNotify));
    t.controls.push_back({kNew, ControlKind::Button, "New", {12, 298, 84, 30}, 0, 0});
    t.controls.push_back({kDelete, ControlKind::Button, "Delete", {104, 298, 84, 30}, 0, 0});
    int row = 0;
    addRow(t, row++, kBbsId, "BBS ID");
    addRow(t, row++, kProtocol, "Protocol", ControlKind::ComboBox);
    addRow(t, row++, kHost, "Host");
    addRow(t, row++, kPort, "Port (empty: usual)");
    addRow(t, row++, kUser, "User name");
    addRow(t, row++, kPassword, "Password", ControlKind::Edit, platform::kPassword);
    addRow(t, row++, kKeyFile, "SSH key file (SFTP)");
    addRow(t, row++, kPacket, "Packet on the BBS");
    addRow(t, row++, kRep, "REP goes to");
    t.controls.push_back({kPassive,
                          ControlKind::CheckBox,
                          "Passive mode (FTP)",
                          {kFieldX, rowY(row), kFieldW, kRowH},
                          0,
                          0});
    ++row;
    t.controls.push_back(
        {kCertificate, ControlKind::Static, "", {kLabelX, rowY(row) + 4, 380, kRowH}, 0, 0});
    t.controls.push_back({kForget, ControlKind::Button, "Forget", {586, rowY(row), 70, 28}, 0, 0});
    ++row;
    t.controls.push_back({kResult, ControlKind::Static, "", {12, rowY(row) + 4, 646, 40}, 0, 0});
    // The buttons hang from the bottom edge, at 452 - 46 = 406. The result line on row 11 runs
    // from 346 to 386, so another row above needs a greater height.
    const int y = t.height - 46;
    t.controls.push_back({kTest, ControlKind::Button, "Test", {12, y, 84, 34}, 0, 0});
    t.controls.push_back(platform::okButton({386, y, 84, 34}));
    t.controls.push_back(platform::cancelButton({478, y, 84, 34}));
    t.controls.push_back(platform::helpButton({570, y, 84, 34}));
    return t;
}

// Gives 0 for an empty text, which stands for the protocol's usual port, and nullopt for anything
// but a whole number from 1 to 65535. "21x" is refused because parsing stops before the end, " 21"
// because from_chars skips no blanks, and a typed "0" because only the empty text may mean the
// usual port.
std::optional<int> portNumber(const std::string& text) {
    if (text.empty()) return 0;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > 65535)
        return std::nullopt;
    return value;
}

} // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid for
// every dialog made from it.
const model::DialogResource& mailRunSetupDialog() {
    static const model::DialogResource r{
        buildTemplate(),
        {
            "Here you set up how the mail run calls each BBS.",
            "The packet name on the BBS defaults to the BBS ID + .QWK, the",
            "REP goes to the BBS ID + .REP. The password is kept in the",
            "desktop's keyring, never in a file; without a keyring you are",
            "asked once a session. Test logs in and lists what it finds.",
        },
        "setup-mail-run.html"};
    return r;
}

MailRunSetupDialog::MailRunSetupDialog(model::Session& session, transfer::PasswordBook& passwords,
                                       std::string currentBbsId)
    : ResourceDialog(mailRunSetupDialog(), session), session_(session), passwords_(passwords),
      currentBbsId_(std::move(currentBbsId)) {
    on(kAccounts, SelChange, &MailRunSetupDialog::pick);
    onEnd(platform::kOkId, &MailRunSetupDialog::finish);
    on(kNew, Clicked, &MailRunSetupDialog::create);
    on(kDelete, Clicked, &MailRunSetupDialog::remove);
    on(kForget, Clicked, &MailRunSetupDialog::forgetCertificate);
    // A second click while a test runs is dropped here, since a new start would replace the worker
    // still at work.
    on(kTest, Clicked, [this](DialogHost& host) {
        if (!worker_) test(host);
    });
}

MailRunSetupDialog::~MailRunSetupDialog() = default;

// The protocol list must be filled before choose, because show selects an entry in it. The account
// of the current BBS is opened if there is one, else the first, else a blank new one.
void MailRunSetupDialog::onInit(platform::DialogHost& host) {
    auto& protocols = host.list(kProtocol);
    for (Protocol p : kProtocols)
        protocols.append(transfer::protocolLabel(p));
    accounts_ = transfer::readAccounts(session_.startDirectory);
    fillList(host);
    int chosen = accounts_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < accounts_.size(); ++i)
        if (core::compareIgnoreCase(accounts_[i].bbsId, currentBbsId_) == 0)
            chosen = static_cast<int>(i);
    choose(host, chosen);
}

// Keeps list rows and accounts_ in the same order, so a row number is an index into accounts_.
// Clearing drops the selection; callers follow up with choose to set it again.
void MailRunSetupDialog::fillList(platform::DialogHost& host) {
    auto& list = host.list(kAccounts);
    list.clear();
    for (const auto& a : accounts_)
        list.append(a.bbsId);
}

// Overwrites the fields without storing them, so a caller that wants the user's edits must call
// keep first. Index -1 clears the selection and shows a blank account.
void MailRunSetupDialog::choose(platform::DialogHost& host, int index) {
    shown_ = index;
    host.list(kAccounts).select(index);
    if (index >= 0) {
        show(host, accounts_[static_cast<std::size_t>(index)]);
        return;
    }
    Account fresh;
    // The current BBS's ID is offered only while no account exists; later new accounts start with
    // an empty ID.
    fresh.bbsId = accounts_.empty() && formats::isPlainBbsId(currentBbsId_) ? currentBbsId_ : "";
    show(host, fresh);
}

// Fills every field from the account and clears the result line. A port of 0 appears as an empty
// box, the same form portNumber turns back into 0.
void MailRunSetupDialog::show(platform::DialogHost& host, const Account& a) {
    host.setText(kBbsId, a.bbsId);
    int protocol = 0;
    for (std::size_t i = 0; i < std::size(kProtocols); ++i)
        if (kProtocols[i] == a.protocol) protocol = static_cast<int>(i);
    host.list(kProtocol).select(protocol);
    host.setText(kHost, a.host);
    host.setText(kPort, a.port > 0 ? std::to_string(a.port) : "");
    host.setText(kUser, a.user);
    // Left blank even when a password is stored; keep takes a blank box as no change.
    host.setText(kPassword, "");
    host.setText(kKeyFile, a.keyFile);
    // The defaults shown as what they are: the names the BBS ID gives.
    host.setText(kPacket, a.bbsId.empty() ? a.packetName : a.effectivePacketName());
    host.setText(kRep, a.bbsId.empty() ? a.repName : a.effectiveRepName());
    host.setChecked(kPassive, a.passive);
    host.setText(kCertificate, a.trustedFingerprint.empty()
                                   ? ""
                                   : "Trusted certificate: " + a.trustedFingerprint);
    host.setEnabled(kForget, !a.trustedFingerprint.empty());
    host.setText(kResult, "");
}

// Writes into the account as it goes, so after a refusal it is half filled. keep therefore passes
// a copy and drops it when a reason comes back.
std::optional<std::string> MailRunSetupDialog::read(platform::DialogHost& host, Account& a) const {
    a.bbsId = core::toUpper(core::rightTrim(host.text(kBbsId)));
    if (a.bbsId.empty() || a.bbsId == " " || !formats::isPlainBbsId(a.bbsId))
        return std::string("The BBS ID is the packet's name without .QWK, such as NODE.");
    const int protocol = host.list(kProtocol).selected();
    // With no valid selection this falls back to index 1, FTPS. The 4 is the length of kProtocols
    // and must change with it.
    a.protocol = kProtocols[protocol >= 0 && protocol < 4 ? protocol : 1];
    a.host = core::rightTrim(host.text(kHost));
    if (a.host.empty() || a.host == " " || a.host.find_first_of(" /@") != std::string::npos)
        return std::string("The host is the BBS's name or address, such as bbs.example.org.");
    auto port = portNumber(host.text(kPort));
    if (!port) return std::string("The port is a number from 1 to 65535, or empty.");
    a.port = *port;
    a.user = host.text(kUser);
    a.keyFile = host.text(kKeyFile);
    a.packetName = host.text(kPacket);
    a.repName = host.text(kRep);
    // A name equal to the default is stored as empty, so it goes on following the BBS ID. For
    // NODE, "NODE.QWK" becomes "" and effectivePacketName is what show displays again.
    if (a.packetName == a.bbsId + ".QWK") a.packetName.clear();
    if (a.repName == a.bbsId + ".REP") a.repName.clear();
    if (!a.packetName.empty())
        if (auto why = transfer::localNameRefusal(a.packetName))
            return *why + ": the packet on the BBS is named by its file name alone.";
    a.passive = host.checked(kPassive);
    return std::nullopt;
}

// Every check comes before the first change, so a refusal leaves accounts_, the password book and
// the fields as they were.
bool MailRunSetupDialog::keep(platform::DialogHost& host) {
    // A new account without a host is no account yet: nothing to keep or refuse.
    if (shown_ < 0 && core::rightTrim(host.text(kHost)).empty()) return true;
    // Starting from the stored account carries over what read does not set, such as the trusted
    // fingerprint and pin.
    Account a = shown_ >= 0 ? accounts_[static_cast<std::size_t>(shown_)] : Account{};
    const std::string oldHost = a.host;
    if (auto why = read(host, a)) {
        session_.message(*why, Icon::Stop);
        return false;
    }
    // Another server is not the one whose certificate was trusted.
    if (a.host != oldHost) a.trustedFingerprint.clear(), a.trustedPin.clear();
    // IDs must be unique without regard to case. The entry being edited is skipped, or it would
    // clash with itself.
    for (std::size_t i = 0; i < accounts_.size(); ++i)
        if (static_cast<int>(i) != shown_ &&
            core::compareIgnoreCase(accounts_[i].bbsId, a.bbsId) == 0) {
            session_.message(a.bbsId + " is set up already.", Icon::Stop);
            return false;
        }
    // Done after the checks, as the book is given the account with its final fields. The box is
    // then blanked so that the next keep does not set the same password again.
    const std::string password = host.text(kPassword);
    if (!password.empty()) passwords_.set(a, password);
    host.setText(kPassword, "");
    if (shown_ >= 0) {
        accounts_[static_cast<std::size_t>(shown_)] = a;
    } else {
        // From here on the fields stand for the entry just added. If OK then fails in save,
        // pressing it again updates this entry rather than adding a second one.
        accounts_.push_back(a);
        shown_ = static_cast<int>(accounts_.size()) - 1;
    }
    return true;
}

bool MailRunSetupDialog::save() {
    if (auto saved = transfer::saveAccounts(session_.startDirectory, accounts_); !saved) {
        session_.message(saved.message(), Icon::Stop);
        return false;
    }
    return true;
}

// Picking the account already shown leaves the typed text alone. When keep refuses, the selection
// goes back to the entry the fields still belong to.
void MailRunSetupDialog::pick(platform::DialogHost& host) {
    const int picked = host.list(kAccounts).selected();
    if (picked == shown_) return;
    if (!keep(host)) {
        host.list(kAccounts).select(shown_);
        return;
    }
    // keep may have renamed the old entry or added a new one, so the list is refilled. A new one
    // goes to the end, which leaves the picked index pointing at the same account.
    fillList(host);
    choose(host, picked);
}

// The order matters: keep brings the fields into accounts_, and save writes only accounts_.
bool MailRunSetupDialog::finish(platform::DialogHost& host) {
    return !worker_ && keep(host) && save();
}

// The new account enters accounts_ only when a later keep accepts it; until then shown_ is -1.
void MailRunSetupDialog::create(platform::DialogHost& host) {
    if (!keep(host)) return;
    fillList(host);
    choose(host, -1);
    host.setFocus(kBbsId);
}

// Does not call keep, as the edits go with the account. With a new account shown, only its typed
// text is dropped. The password is forgotten before the erase, which would leave no entry to name
// it by.
void MailRunSetupDialog::remove(platform::DialogHost& host) {
    if (shown_ >= 0) {
        passwords_.forget(accounts_[static_cast<std::size_t>(shown_)]);
        accounts_.erase(accounts_.begin() + shown_);
    }
    fillList(host);
    choose(host, accounts_.empty() ? -1 : 0);
}

// Fingerprint and pin are cleared together, in the list entry itself, so the next keep starts from
// the cleared values.
void MailRunSetupDialog::forgetCertificate(platform::DialogHost& host) {
    if (shown_ < 0) return;
    auto& a = accounts_[static_cast<std::size_t>(shown_)];
    a.trustedFingerprint.clear();
    a.trustedPin.clear();
    host.setText(kCertificate, "");
    host.setEnabled(kForget, false);
}

void MailRunSetupDialog::test(platform::DialogHost& host) {
    // keep also succeeds for a new account without a host, which stays out of the list; shown_ is
    // then still -1 and there is nothing to test.
    if (!keep(host) || shown_ < 0) return;
    auto& shown = accounts_[static_cast<std::size_t>(shown_)];
    if (!transfer::agreedToPlainFtp(session_, shown)) return;
    // A copy, so that editing or deleting the account during the test does not disturb the run or
    // its evaluation in testDone.
    testing_ = shown;
    auto password = passwords_.password(testing_);
    if (!password) return;
    testPassword_ = *password;
    startTest(host, {});
}

// acceptedKey is empty on the first run and holds the user's answer about the server on a repeat.
void MailRunSetupDialog::startTest(platform::DialogHost& host, const std::string& acceptedKey) {
    host.setText(kResult, "Logging in to " + testing_.host + "...");
    const transfer::MailRunPlaces places = transfer::placesOf(session_);
    transfer::RunRequest request{testing_, testPassword_, acceptedKey};
    // The worker captures request and places by value, and places is worked out beforehand, so its
    // code touches neither the dialog nor the session.
    worker_ = std::make_unique<transfer::RunWorker>([request, places](transfer::RunObserver&) {
        transfer::RunReport r;
        std::string summary;
        r.outcome = transfer::testAccount(request, places, summary);
        r.status = r.outcome.ok() ? transfer::RunStatus::Done : transfer::RunStatus::Failed;
        r.message = r.outcome.ok() ? summary : r.outcome.message;
        return r;
    });
    host.setEnabled(kTest, false);
    host.startTimer(kTimer, transfer::mailrun::kTimerMs);
}

// Polls the worker; ticks of other timers, or before the run has finished, are ignored.
void MailRunSetupDialog::onTimer(platform::DialogHost& host, int timerId) {
    if (timerId != kTimer || !worker_ || !worker_->snapshot().finished) return;
    testDone(host);
}

void MailRunSetupDialog::testDone(platform::DialogHost& host) {
    host.stopTimer(kTimer);
    // The report is copied out before the worker is destroyed. Resetting worker_ is also what lets
    // OK and Test work again.
    const transfer::RunReport report = worker_->report();
    worker_.reset();
    host.setEnabled(kTest, true);
    host.setText(kResult, report.message);
    // A password the login refused is dropped, so it is not reused; one that worked is remembered.
    if (report.outcome.failure == transfer::Failure::Login) passwords_.forget(testing_);
    if (report.outcome.ok()) passwords_.remember(testing_, testPassword_);
    std::string accepted;
    if (!transfer::askAboutPeer(session_, testing_, report.outcome, accepted)) return;
    // The answer is the account's now; the test runs again with it.
    for (auto& a : accounts_)
        if (a.bbsId == testing_.bbsId) a = testing_;
    // show blanks the result line, so it must run before startTest, which writes its progress
    // there.
    show(host, testing_);
    startTest(host, accepted);
}

void MailRunSetupDialog::onClose(platform::DialogHost&, int) {
    worker_.reset();
}

} // namespace ks::settings
