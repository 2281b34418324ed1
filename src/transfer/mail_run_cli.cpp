/*
 * Makes the mail run from a command line, for one BBS or for all of them. runFromCommandLine
 * chooses the accounts and callOne calls each in turn, repeating a call when acceptPeer got a yes
 * about an unknown certificate or host key. The calls share one PasswordBook and one account list,
 * into which newly granted trust is written. Talk with the user goes through Terminal;
 * ProcessTerminal puts progress on standard output and prompts on standard error.
 */
#include "transfer/mail_run_cli.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/text.h"
#include "model/config.h"
#include "transfer/mail_run.h"
#include "transfer/password_book.h"

namespace ks::transfer {

namespace {

// The steps as lines, and the bytes every tenth of the file.
class LineObserver : public RunObserver {
  public:
    LineObserver(Terminal& t, std::string bbsId) : t_(t), bbsId_(std::move(bbsId)) {}
    void step(const std::string& text) override {
        t_.say(bbsId_ + ": " + text);
        // A step may open a new transfer, so the count of tenths starts over; otherwise a second
        // file would stay silent until it passed the first one's mark.
        tenth_ = 0;
    }
    bool bytes(std::uint64_t done, std::uint64_t total) override {
        // Without a known total there is no fraction to work out, and the division below would be
        // by zero.
        if (total == 0) return true;
        // 350 of 1000 bytes gives 3. A jump from 1 to 4 prints a single line, and the full 10
        // prints none, since a step follows a finished transfer.
        const int tenth = static_cast<int>(done * 10 / total);
        if (tenth > tenth_ && tenth < 10) {
            tenth_ = tenth;
            t_.say(bbsId_ + ": " + sizeText(done) + " of " + sizeText(total));
        }
        // This observer has no way to cancel, so the transfer is always told to go on.
        return true;
    }

  private:
    Terminal& t_;
    std::string bbsId_;
    int tenth_ = 0;
};

// Default paths are set before anything is loaded, and the results of the loads are ignored: the
// run goes on with the paths the record then holds.
MailRunPlaces placesFrom(const std::string& start) {
    model::ConfigRecord config;
    config.setDefaultPaths(start);
    (void)model::loadConfiguration(config, start);
    (void)model::loadPaths(config, start);
    (void)model::createDirectories(config, start);
    // With HOME unset or empty the known_hosts path is left empty, not made into
    // /.ssh/known_hosts.
    const char* home = std::getenv("HOME");
    return {start, config.path(model::kQwkPath), config.path(model::kRepPath),
            config.path(model::kBackupsPath),
            home && *home ? std::string(home) + "/.ssh/known_hosts" : std::string()};
}

// A peer not known yet is accepted only by a person at a terminal.
bool acceptPeer(Terminal& t, Account& a, const Outcome& o, std::string& acceptedHostKey) {
    if (o.failure == Failure::Untrusted && !o.pin.empty()) {
        if (!t.confirm("The certificate of " + a.host +
                       " is not trusted. Its SHA-256 fingerprint is " + o.fingerprint +
                       ". Trust it for " + a.bbsId + "?"))
            return false;
        // Trust in a certificate is put into the account, which the caller saves; an accepted host
        // key is only handed back for the next attempt.
        a.trustedFingerprint = o.fingerprint;
        a.trustedPin = o.pin;
        return true;
    }
    if (o.failure == Failure::HostKeyUnknown && !o.fingerprint.empty()) {
        if (!t.confirm(a.host + " has not been called before. Its host key fingerprint is " +
                       o.fingerprint + ". Accept it?"))
            return false;
        acceptedHostKey = o.fingerprint;
        return true;
    }
    // Other failures are nothing a yes could settle, so callOne reports them and stops.
    return false;
}

// The account is a copy: trust granted during the call reaches the shared list only through
// putAccount.
int callOne(Account a, const MailRunPlaces& places, std::vector<Account>& accounts,
            PasswordBook& passwords, Terminal& t, const platform::Clock& clock) {
    auto password = passwords.password(a);
    if (!password) {
        t.say(a.bbsId + ": no password given; nothing was done");
        return kRunFailed;
    }
    std::string accepted;
    // Another round needs a Failed report and a yes from the user. With an unknown certificate,
    // for example, the first run fails, the yes stores the pin, and the second run calls with it.
    for (;;) {
        LineObserver observer(t, a.bbsId);
        RunReport report = runMail({a, *password, accepted}, places, clock, observer);
        // A password is remembered only after a run that did not fail, so a mistyped one is not
        // kept from here.
        if (report.status != RunStatus::Failed) passwords.remember(a, *password);
        if (report.status == RunStatus::Failed && acceptPeer(t, a, report.outcome, accepted)) {
            putAccount(accounts, a);
            if (auto saved = saveAccounts(places.startDirectory, accounts); !saved)
                t.say(saved.message());
            continue;
        }
        t.say(a.bbsId + ": " + report.message);
        if (report.outcome.failure == Failure::Untrusted ||
            report.outcome.failure == Failure::HostKeyUnknown)
            t.say(a.bbsId + ": run the mail run once from a terminal or the window to answer");
        if (report.status == RunStatus::Done) return kRunDone;
        return report.status == RunStatus::NothingNew ? kRunNothingNew : kRunFailed;
    }
}

} // namespace

void ProcessTerminal::say(const std::string& line) {
    std::cout << line << std::endl;
}

std::optional<std::string> ProcessTerminal::askSecret(const std::string& prompt) {
    const bool tty = ::isatty(0);
    termios old{};
    // Piped input gets no prompt and no change of terminal settings; the line is simply read.
    if (tty) {
        std::cerr << prompt << ": " << std::flush;
        ::tcgetattr(0, &old);
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(0, TCSANOW, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    // Echo comes back before the result is looked at, so end of input does not leave the terminal
    // mute.
    if (tty) {
        ::tcsetattr(0, TCSANOW, &old);
        std::cerr << "\n";
    }
    // End of input means no password was given; an empty line is an answer and returns an empty
    // string.
    if (!got) return std::nullopt;
    // A line piped in with CRLF endings keeps its carriage return after getline, and it would
    // count as part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool ProcessTerminal::confirm(const std::string& question) {
    // Returns before reading, so a script's input line meant as a password is not used up as an
    // answer.
    if (!::isatty(0)) return false;
    std::cerr << question << " [y/N] " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return false;
    return line == "y" || line == "Y" || line == "yes";
}

int runFromCommandLine(const std::string& which, const std::string& startDirectory,
                       platform::Secrets* secrets, Terminal& terminal,
                       const platform::Clock& clock) {
    std::vector<Account> accounts = readAccounts(startDirectory);
    // Copies, because callOne may change accounts through putAccount while the loop over the
    // chosen ones is still running.
    std::vector<Account> chosen;
    if (which == "all") {
        chosen = accounts;
    } else if (const Account* a = findAccount(accounts, which)) {
        chosen.push_back(*a);
    }
    if (chosen.empty()) {
        terminal.say(which == "all" ? "No BBS is set up for the mail run"
                                    : which + " is not set up for the mail run");
        return kRunFailed;
    }
    const MailRunPlaces places = placesFrom(startDirectory);
    PasswordBook passwords(
        secrets, [&terminal](const std::string& prompt) { return terminal.askSecret(prompt); });
    bool failed = false, done = false;
    for (const Account& a : chosen) {
        if (a.protocol == Protocol::Ftp)
            terminal.say(a.bbsId + ": plain FTP sends the password unencrypted");
        const int status = callOne(a, places, accounts, passwords, terminal, clock);
        failed = failed || status == kRunFailed;
        done = done || status == kRunDone;
    }
    // A failed call does not stop the others but decides the status: done, failed and nothing new
    // together give kRunFailed.
    return failed ? kRunFailed : done ? kRunDone : kRunNothingNew;
}

} // namespace ks::transfer
