/*
 * Shows the mail run in a dialog that stays usable while a call is under way. start settles the
 * account and password, begin hands runMail to a RunWorker and starts a timer, and onTimer copies
 * the worker's snapshots into the controls. When the worker is finished, finish takes the report
 * and either begins again, after a yes about the peer, or shows the result. worker_ doubles as the
 * running flag: it is null when no call is under way. The questions about passwords, peers and
 * plain FTP are functions outside the class.
 */
#include "transfer/mail_run_dialog.h"

#include <cstdlib>

#include "core/files.h"
#include "core/text.h"
#include "model/config.h"
#include "platform/canvas.h"

namespace ks::transfer {

namespace {

using namespace mailrun;
using platform::ControlKind;
using platform::Icon;

platform::DialogTemplate buildMailRunTemplate() {
    platform::DialogTemplate t{"MAILRUN", "Mail Run", 560, 330};
    t.controls = {
        {-1, ControlKind::Static, "BBS", {12, 16, 40, 24}, 0, 0},
        {kBbs, ControlKind::ComboBox, "", {56, 12, 300, 24}, 0, 0},
        platform::listBox(kSteps, {12, 48, 536, 170}, 0),
        {kBytes, ControlKind::Static, "", {12, 226, 536, 22}, 0, 0},
        {kBar, ControlKind::Canvas, "", {12, 252, 536, 18}, 0, 0},
        {kStart, ControlKind::DefaultButton, "Start", {266, 284, 90, 34}, platform::kDefault, 0},
        platform::cancelButton({362, 284, 90, 34}, "Close"),
        platform::helpButton({458, 284, 90, 34}),
    };
    return t;
}

// PasswordQuestion reaches the controls by the numbers 101 and 102, so both places must change
// together. The prompt line is empty here because onInit fills it in.
platform::DialogTemplate buildPasswordTemplate() {
    platform::DialogTemplate t{"PASSWORD", "Mail Run Password", 460, 130};
    t.controls = {
        {101, ControlKind::Static, "", {12, 12, 436, 24}, 0, 0},
        {102, ControlKind::Edit, "", {12, 42, 436, 24}, platform::kPassword, 0},
        platform::okButton({258, 84, 90, 34}),
        platform::cancelButton({358, 84, 90, 34}),
    };
    return t;
}

// The masked question; the text is read back from the field and nowhere kept.
class PasswordQuestion : public platform::DialogLogic {
  public:
    explicit PasswordQuestion(std::string prompt) : prompt_(std::move(prompt)) {
        on(platform::kOkId, Clicked, [this](DialogHost& host) {
            // The field is read while the dialog is still up, before end closes it.
            answer = host.text(102);
            host.end(platform::kOkId);
        });
    }
    void onInit(platform::DialogHost& host) override {
        host.setText(101, prompt_);
        host.setFocus(102);
    }
    // Stays nullopt until OK is pressed; OK on an empty field gives an empty string, which counts
    // as an answer.
    std::optional<std::string> answer;

  private:
    std::string prompt_;
};

} // namespace

const model::DialogResource& mailRunDialog() {
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid for the dialogs that use it.
    static const model::DialogResource r{
        buildMailRunTemplate(),
        {
            "The mail run calls your BBS for you: it sends the replies",
            "waiting in the REP directory, then fetches the new packet",
            "into the QWK directory and opens it.",
            "Set up each BBS in Setup|Mail Run. Cancel stops the call;",
            "a packet not fetched whole is never left in QWK.",
        },
        "mail-run.html"};
    return r;
}

const model::DialogResource& passwordDialog() {
    static const model::DialogResource r{buildPasswordTemplate(), {}, "mail-run-password.html"};
    return r;
}

std::optional<std::string> askPassword(platform::Ui& ui, const std::string& prompt) {
    PasswordQuestion question(prompt);
    // Leaving by anything but OK means no password, which is different from an empty one.
    if (passwordDialog().run(ui, question) != platform::kOkId) return std::nullopt;
    return question.answer;
}

MailRunPlaces placesOf(const model::Session& session) {
    const auto& config = session.config;
    // A home of /home/user gives /home/user/.ssh/known_hosts; with HOME unset or empty the path
    // stays empty.
    const char* home = std::getenv("HOME");
    return {session.startDirectory, config.path(model::kQwkPath), config.path(model::kRepPath),
            config.path(model::kBackupsPath),
            home && *home ? std::string(home) + "/.ssh/known_hosts" : std::string()};
}

// True means the same call should be made again with what was just accepted. The account is
// changed in memory only, so saving it is up to the caller.
bool askAboutPeer(model::Session& session, Account& account, const Outcome& o,
                  std::string& acceptedHostKey) {
    // Without a pin there would be nothing to store and recognise the certificate by, so no
    // question is asked.
    if (o.failure == Failure::Untrusted && !o.pin.empty()) {
        const std::string question =
            "The BBS's certificate is not trusted by this computer.\r\n\r\nIts SHA-256 "
            "fingerprint is\r\n" +
            o.fingerprint + "\r\n\r\nTrust this certificate for " + account.bbsId +
            "? Say Yes only if the BBS's sysop gave you this fingerprint.";
        if (session.message(question, Icon::Exclamation, platform::Buttons::YesNoDefaultNo) !=
            platform::Answer::Yes)
            return false;
        // The fingerprint is the text the user was shown; the pin is stored with it from the same
        // Outcome, so the two belong to one certificate.
        account.trustedFingerprint = o.fingerprint;
        account.trustedPin = o.pin;
        return true;
    }
    if (o.failure == Failure::HostKeyUnknown && !o.fingerprint.empty()) {
        const std::string question =
            account.host + " has not been called before.\r\n\r\nIts host key fingerprint is\r\n" +
            o.fingerprint + "\r\n\r\nAccept this key and remember it in known_hosts?";
        if (session.message(question, Icon::Question, platform::Buttons::YesNoDefaultNo) !=
            platform::Answer::Yes)
            return false;
        // The key goes back through its own parameter and not into the account, so a yes here
        // gives saveAccount nothing to write.
        acceptedHostKey = o.fingerprint;
        return true;
    }
    return false;
}

MailRunDialog::MailRunDialog(model::Session& session, PasswordBook& passwords, std::string bbsId,
                             bool startAtOnce)
    : ResourceDialog(mailRunDialog(), session), session_(session), passwords_(passwords),
      bbsId_(std::move(bbsId)), startAtOnce_(startAtOnce) {
    // The check for a worker keeps a second press from replacing a call that is still running.
    on(kStart, Clicked, [this](DialogHost& host) {
        if (!worker_) start(host);
    });
    on(platform::kCancelId, Clicked, &MailRunDialog::cancelOrClose);
}

MailRunDialog::~MailRunDialog() = default;

void MailRunDialog::onInit(platform::DialogHost& host) {
    accounts_ = readAccounts(session_.startDirectory);
    // The rows stand in the order of accounts_, because start uses the selected row as an index
    // into that vector.
    auto& list = host.list(kBbs);
    for (const auto& a : accounts_)
        list.append(a.bbsId + "  (" + a.user + " at " + a.host + ")");
    // The first account is the fallback when bbsId_ is empty or unknown; a match found without
    // regard to case takes its place.
    int chosen = accounts_.empty() ? core::StringList::kNone : 0;
    for (std::size_t i = 0; i < accounts_.size(); ++i)
        if (core::compareIgnoreCase(accounts_[i].bbsId, bbsId_) == 0) chosen = static_cast<int>(i);
    list.select(chosen);
    if (accounts_.empty()) {
        show(host, "No BBS is set up for the mail run yet: see Setup|Mail Run.");
        host.setEnabled(kStart, false);
        return;
    }
    if (startAtOnce_) start(host);
}

void MailRunDialog::cancelOrClose(platform::DialogHost& host) {
    if (!worker_) return host.end(platform::kCancelId);
    // This only asks the worker to stop. The dialog stays open until a later timer tick sees it
    // finished, so a second press is needed to close.
    worker_->cancel();
    show(host, "Cancelling...");
}

// The close box while a call runs: the call is cancelled and waited for.
void MailRunDialog::onClose(platform::DialogHost&, int) {
    worker_.reset();
}

void MailRunDialog::start(platform::DialogHost& host) {
    const int chosen = host.list(kBbs).selected();
    if (chosen < 0 || chosen >= static_cast<int>(accounts_.size())) return;
    // A copy to work on: trust and the plain FTP answer are set here first and reach accounts_
    // through saveAccount.
    account_ = accounts_[static_cast<std::size_t>(chosen)];
    // A host key accepted earlier holds only for the repeats of that call. Repeats go through
    // begin, which does not clear it, so a yes given in finish survives.
    acceptedHostKey_.clear();
    fetched_.clear();
    // Asked before the password, so a user who declines plain FTP is not made to type one for
    // nothing.
    if (!warnedAboutPlainFtp()) return;
    auto password = passwords_.password(account_);
    if (!password) {
        show(host, "No password given: the call was not made.");
        return;
    }
    password_ = *password;
    begin(host);
}

// Entered from start and again from finish, so account_, password_ and acceptedHostKey_ must be
// set and the previous worker gone.
void MailRunDialog::begin(platform::DialogHost& host) {
    RunRequest request{account_, password_, acceptedHostKey_};
    const MailRunPlaces places = placesOf(session_);
    const platform::Clock& clock = session_.services.clock;
    // A new worker counts its steps from zero, while the list box keeps the lines of the earlier
    // attempt.
    stepsShown_ = 0;
    // The job owns copies of the request and places, so later changes to the dialog's fields do
    // not reach it. The clock is held by reference and must outlive the worker.
    worker_ = std::make_unique<RunWorker>([request, places, &clock](RunObserver& observer) {
        return runMail(request, places, clock, observer);
    });
    setRunning(host, true);
    host.startTimer(kTimer, kTimerMs);
}

void MailRunDialog::onTimer(platform::DialogHost& host, int timerId) {
    // A tick that arrives after finish has dropped the worker finds null here and is ignored.
    if (timerId != kTimer || !worker_) return;
    last_ = worker_->snapshot();
    // Only new steps are added: with 3 shown and 5 in the snapshot, the fourth and fifth are
    // appended.
    for (; stepsShown_ < last_.steps.size(); ++stepsShown_)
        show(host, last_.steps[stepsShown_]);
    host.setText(kBytes, bytesLine(last_));
    host.repaint(kBar);
    // Comes last, so the final steps are in the list before the result; finish also drops the
    // worker or puts a new one in its place.
    if (last_.finished) finish(host);
}

void MailRunDialog::finish(platform::DialogHost& host) {
    host.stopTimer(kTimer);
    // The report is copied out first, because the reset on the next line destroys the worker that
    // holds it.
    const RunReport report = worker_->report();
    worker_.reset();
    setRunning(host, false);
    const Failure failure = report.outcome.failure;
    // A refused login drops the password, so the book does not go on offering it at the next
    // start.
    if (failure == Failure::Login) passwords_.forget(account_);
    // Kept only once the BBS took it: a call that got as far as a transfer.
    const bool loggedIn = report.status != RunStatus::Failed || failure == Failure::Dropped ||
                          failure == Failure::LocalFile;
    if (loggedIn) passwords_.remember(account_, password_);
    // Noted before the question, so that an accepted certificate, which changes the pin, can be
    // told from an accepted host key, which needs no save.
    const std::string trusted = account_.trustedPin;
    if (report.status == RunStatus::Failed &&
        askAboutPeer(session_, account_, report.outcome, acceptedHostKey_)) {
        if (account_.trustedPin != trusted) saveAccount();
        show(host, "Calling again...");
        begin(host);
        return;
    }
    auto& lines = host.list(kSteps);
    // A fetched packet's message was already sent as the last step, so it is added only when the
    // list does not end with it.
    if (lines.count() == 0 || lines.get(lines.count() - 1) != report.message)
        show(host, report.message);
    // A cancelled call gets its line in the list but no message box, since the user asked for it.
    if (report.status == RunStatus::Failed && failure != Failure::Cancelled)
        session_.message(report.message, Icon::Stop);
    // Only a fetched packet closes the dialog with OK. After a failure, or when there was nothing
    // new, it stays open with the steps to read.
    if (!report.packetPath.empty()) {
        fetched_ = report.packetPath;
        host.end(platform::kOkId);
    }
}

// True means the call may go ahead, which covers the other protocols and accounts already warned.
// After a No plainWarned stays false, so the question comes back next time.
bool agreedToPlainFtp(model::Session& session, Account& account) {
    if (account.protocol != Protocol::Ftp || account.plainWarned) return true;
    const auto answer = session.message(
        "Plain FTP sends your password to " + account.host +
            " unencrypted. Choose FTPS or SFTP in Setup|Mail Run if the BBS offers them.\r\n\r\n"
            "Call over plain FTP anyway?",
        Icon::Exclamation, platform::Buttons::YesNoDefaultNo);
    if (answer != platform::Answer::Yes) return false;
    account.plainWarned = true;
    return true;
}

bool MailRunDialog::warnedAboutPlainFtp() {
    // The flag's earlier value tells whether the question was answered just now, so the file is
    // written once and not at every call.
    const bool said = account_.plainWarned;
    if (!agreedToPlainFtp(session_, account_)) return false;
    if (!said && account_.plainWarned) saveAccount();
    return true;
}

// The whole list is written, not just this account. If that fails the user is told, but the change
// stays in memory and the call goes on.
void MailRunDialog::saveAccount() {
    putAccount(accounts_, account_);
    if (auto saved = saveAccounts(session_.startDirectory, accounts_); !saved)
        session_.message(saved.message(), Icon::Stop);
}

void MailRunDialog::show(platform::DialogHost& host, const std::string& line) {
    auto& steps = host.list(kSteps);
    steps.append(line);
    steps.select(steps.count() - 1);
}

// The button's text follows what cancelOrClose does in each state. The account list is locked
// during a call, so the row shown stays the one being called.
void MailRunDialog::setRunning(platform::DialogHost& host, bool running) {
    host.setEnabled(kStart, !running);
    host.setEnabled(kBbs, !running);
    host.setText(platform::kCancelId, running ? "Cancel" : "Close");
    if (!running) host.setText(kBytes, "");
}

void MailRunDialog::onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) {
    if (id != kBar) return;
    const platform::Rect r = host.rect(kBar);
    canvas.fillRect(0, 0, r.w, r.h, {255, 255, 255});
    canvas.frameRect(0, 0, r.w, r.h, {128, 128, 128});
    // An unknown total would mean dividing by zero; after the end only the empty frame is drawn.
    if (last_.total > 0 && !last_.finished) {
        // A count above the total would draw past the frame, so it is capped. For a bar 536 wide
        // at half way, 534 * 0.5 fills 267 pixels, the two border columns being left out.
        const auto done = std::min(last_.done, last_.total);
        const int w = static_cast<int>((r.w - 2) * static_cast<double>(done) / last_.total);
        canvas.fillRect(1, 1, w, r.h - 2, {0, 0, 170});
    }
}

} // namespace ks::transfer
