#pragma once
// The mail run of one BBS: the REP waiting in the REP directory goes up, the
// outbox messages it holds are recorded as sent once the BBS confirmed the
// whole upload (and the REP moves to BACKUPS, so it is never sent twice),
// then the new packet comes down into the QWK directory under a temporary
// name and takes its own only when whole. A failed or cancelled step leaves
// the QWK directory as it was.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "transfer/mail_account.h"
#include "transfer/transfer.h"

namespace ks::transfer {

struct MailRunPlaces {
    std::string startDirectory;
    std::string qwkDirectory;
    std::string repDirectory;
    std::string backupsDirectory;
    std::string knownHostsPath;
};

// What a run reports as it goes; called on the thread that runs it.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    virtual void step(const std::string& text) = 0;
    // Bytes of the current file; false cancels.
    virtual bool bytes(std::uint64_t done, std::uint64_t total) = 0;
};

enum class RunStatus { Done, NothingNew, Failed };

struct RunReport {
    RunStatus status = RunStatus::Failed;
    std::string message;    // in the user's words
    Outcome outcome;        // the failure, with a fingerprint to ask about
    bool uploaded = false;  // the REP went up whole
    std::string packetPath; // the new packet in the QWK directory
};

struct RunRequest {
    Account account;
    std::string password;
    std::string acceptedHostKey; // a new SSH host key the user agreed to
};

[[nodiscard]] RunReport runMail(const RunRequest& request, const MailRunPlaces& places,
                                const platform::Clock& clock, RunObserver& observer);

// The free name in the QWK directory for a packet: its own, or when a
// packet of that name waits unopened there, the next of NAME.QW1..QW9.
std::string freePacketName(const std::string& qwkDirectory, const std::string& name);

// What the Test button shows: the names found after logging in.
[[nodiscard]] Outcome testAccount(const RunRequest& request, const MailRunPlaces& places,
                                  std::string& summary);

// "1.2 MB", "340 KB", "12 bytes".
std::string sizeText(std::uint64_t bytes);

} // namespace ks::transfer
