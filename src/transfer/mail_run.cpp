/*
 * Carries out one mail call with no user interface of its own. runMail builds an Endpoint from the
 * account, has uploadReplies send a waiting REP, and goes on to downloadPacket only when that step
 * did not fail. The order inside the upload matters: the outbox is stamped and the REP moved away
 * only after the transfer came back good. Steps and byte counts go out through the RunObserver,
 * and results come back as a RunReport. testAccount builds its endpoint the same way but only
 * lists names.
 */
#include "transfer/mail_run.h"

#include <cstdio>

#include "core/files.h"
#include "core/text.h"
#include "folders/export_record.h"

namespace ks::transfer {

namespace {

// The whole Outcome travels along with its message, because callers decide by its failure kind and
// fingerprint whether to ask the user and call again.
RunReport failedRun(const Outcome& o) {
    RunReport r;
    r.status = RunStatus::Failed;
    r.message = o.message;
    r.outcome = o;
    return r;
}

// The returned function holds the observer by reference, so it must not outlive it. The observer's
// false is handed through, which is how a cancel reaches the transfer.
Progress progressOf(RunObserver& observer) {
    return [&observer](std::uint64_t done, std::uint64_t total) {
        return observer.bytes(done, total);
    };
}

// The outbox messages packed into the REP that went up, as its newest
// export stamped them, recorded as sent.
[[nodiscard]] core::SaveResult recordSent(const std::string& outboxPath, const std::string& repName,
                                          const folders::ExportStamp& sent) {
    auto messages = folders::readOutboxMessages(outboxPath);
    const folders::ExportStamp* newest = nullptr;
    // The year has to come first: 12-31-23 becomes 231231 and sorts before 240101, made from
    // 01-01-24, while the dates as written would sort the other way round.
    auto key = [](const folders::ExportStamp& s) {
        // MM-DD-YY HH:MM as YYMMDDHHMM, so it sorts by time.
        return s.date.substr(6, 2) + s.date.substr(0, 2) + s.date.substr(3, 2) + s.time;
    };
    // The length test stands before key() because substr throws on a date shorter than its
    // offsets. newest points into messages, so the vector must not grow or shrink while it is in
    // use.
    for (const auto& m : messages)
        if (m.exported && core::compareIgnoreCase(m.exported->packet, repName) == 0 &&
            m.exported->date.size() == 8 && (!newest || key(*m.exported) > key(*newest)))
            newest = &*m.exported;
    // No exported message names this packet, so there is nothing to stamp and the outbox is not
    // written.
    if (!newest) return {outboxPath, 0};
    // Messages of an earlier export can carry the same packet name. Comparing the whole stamp, not
    // just the name, leaves those untouched.
    const folders::ExportStamp packed = *newest;
    for (auto& m : messages)
        if (m.exported && *m.exported == packed) m.sent = sent;
    return folders::saveSentRecord(outboxPath, messages);
}

// The REP of the BBS, when one waits: up, recorded, moved aside.
RunReport uploadReplies(const RunRequest& request, const MailRunPlaces& places,
                        const Endpoint& endpoint, const platform::Clock& clock,
                        RunObserver& observer) {
    // The status stays NothingNew even after a good upload; uploaded is what tells runMail that a
    // REP went out.
    RunReport r;
    r.status = RunStatus::NothingNew;
    const Account& a = request.account;
    auto rep = core::findExisting(places.repDirectory, a.bbsId + ".REP");
    if (!rep) return r;
    // The name as found on disk, which may differ from the remote name the account asks for.
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // kept.
    const std::string repName = rep->substr(rep->find_last_of('/') + 1);
    observer.step("Sending " + repName + " (" + sizeText(core::fileSize(*rep).value_or(0)) +
                  ") to " + a.host);
    Outcome up = uploadFile(endpoint, *rep, a.effectiveRepName(), progressOf(observer));
    if (!up.ok()) {
        // Only the wording changes here; the failure kind stays NotFound for the caller.
        if (up.failure == Failure::NotFound)
            up.message = "The BBS did not take " + repName + " as " + a.effectiveRepName();
        return failedRun(up);
    }
    r.uploaded = true;
    const std::string outbox =
        core::joinPath(core::joinPath(places.startDirectory, "OUTBOX"), a.bbsId + ".MSG");
    // The clock is read after the transfer, so the stamp gives the time the upload was over, not
    // when it began.
    if (auto sent = recordSent(outbox, repName, folders::stampAt(clock.now(), repName)); !sent)
        return failedRun(
            {Failure::LocalFile, repName + " was sent, but " + sent.message(), {}, {}});
    // Sent is sent: the REP leaves the REP directory so no later run posts it again.
    const std::string aside = core::joinPath(places.backupsDirectory, repName);
    // rename cannot move a file to another file system; that and other errors end the run as
    // Failed, so that the user hears about the REP still lying there.
    if (std::rename(rep->c_str(), aside.c_str()) != 0)
        return failedRun({Failure::LocalFile,
                          repName + " was sent, but could not be moved to " +
                              places.backupsDirectory + ": delete it before the next run",
                          {},
                          {}});
    observer.step(repName + " sent");
    return r;
}

RunReport downloadPacket(const RunRequest& request, const MailRunPlaces& places,
                         const Endpoint& endpoint, RunObserver& observer) {
    const Account& a = request.account;
    const std::string remote = a.effectivePacketName();
    // The remote name also becomes a local file name, so it is checked before a path is built from
    // it and before the BBS is called for it.
    if (auto why = localNameRefusal(remote))
        return failedRun({Failure::Other, *why + ": the packet is not fetched", {}, {}});
    // Only the local name gives way to a waiting packet; the BBS is still asked for the remote
    // name.
    const std::string target =
        core::joinPath(places.qwkDirectory, freePacketName(places.qwkDirectory, remote));
    observer.step("Fetching " + remote + " from " + a.host);
    // Nothing of the packet shows in the QWK directory until it is whole;
    // a link there is replaced, never followed.
    core::SaveFile into(target, 0600, core::Links::Replace);
    Outcome down = downloadFile(endpoint, remote, into, progressOf(observer));
    if (!down.ok()) {
        into.discard();
        // A missing packet is the normal case of a BBS with no new mail, so it is reported as
        // NothingNew and not as a failure.
        if (down.failure == Failure::NotFound) {
            RunReport r;
            r.status = RunStatus::NothingNew;
            r.message = "No new packet on the BBS";
            r.outcome = down;
            return r;
        }
        return failedRun(down);
    }
    // The transfer being whole is not enough: the packet counts as fetched only once the commit
    // succeeds too.
    if (core::SaveResult saved = into.commit(); !saved)
        return failedRun({Failure::LocalFile, saved.message(), {}, {}});
    RunReport r;
    r.status = RunStatus::Done;
    r.packetPath = target;
    r.message = remote + " fetched (" + sizeText(core::fileSize(target).value_or(0)) + ")";
    observer.step(r.message);
    return r;
}

} // namespace

// Megabytes keep one decimal, kilobytes are cut to whole ones: 1572864 gives "1.5 MB", 1536 gives
// "1 KB" and 1023 gives "1023 bytes".
std::string sizeText(std::uint64_t bytes) {
    char text[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    else if (bytes >= 1024)
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(bytes / 1024));
    else
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    return text;
}

std::string freePacketName(const std::string& qwkDirectory, const std::string& name) {
    if (!core::findExisting(qwkDirectory, name)) return name;
    // Two characters of the extension are kept and a digit added: NODE.QWK leads to NODE.QW1, then
    // NODE.QW2. A name without a dot is all base and gets QW.
    const std::size_t dot = name.find_last_of('.');
    const std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "QW" : name.substr(dot + 1, 2);
    for (char digit = '1'; digit <= '9'; ++digit) {
        const std::string candidate = base + "." + ext + digit;
        if (!core::findExisting(qwkDirectory, candidate)) return candidate;
    }
    return name;
}

RunReport runMail(const RunRequest& request, const MailRunPlaces& places,
                  const platform::Clock& clock, RunObserver& observer) {
    const Account& a = request.account;
    Endpoint endpoint = endpointOf(a, request.password, places.knownHostsPath);
    endpoint.acceptedHostKey = request.acceptedHostKey;
    observer.step("Calling " + a.host + " (" + std::string(protocolLabel(a.protocol)) + ")");
    RunReport up = uploadReplies(request, places, endpoint, clock, observer);
    // After a failed upload nothing is fetched; the report goes back as it is, so the caller can
    // ask about the peer and repeat the whole run.
    if (up.status == RunStatus::Failed) return up;
    RunReport down = downloadPacket(request, places, endpoint, observer);
    down.uploaded = up.uploaded;
    // Replies sent with nothing to fetch is still a call that did something.
    if (down.status == RunStatus::NothingNew && up.uploaded) {
        down.status = RunStatus::Done;
        down.message = "Replies sent; no new packet on the BBS";
    }
    return down;
}

Outcome testAccount(const RunRequest& request, const MailRunPlaces& places, std::string& summary) {
    Endpoint endpoint = endpointOf(request.account, request.password, places.knownHostsPath);
    endpoint.acceptedHostKey = request.acceptedHostKey;
    std::vector<std::string> names;
    Outcome o = listNames(endpoint, names, {});
    if (!o.ok()) return o;
    summary = "Logged in to " + request.account.host + ".";
    // Over HTTPS the summary ends with the login; the names are not reported.
    if (request.account.protocol == Protocol::Https) return o;
    summary += names.empty() ? " No files found." : " Found:";
    std::size_t shown = 0;
    for (const auto& n : names) {
        // Twelve names are shown at most: a thirteenth puts " ..." in its place and ends the loop,
        // while exactly twelve get no dots.
        if (++shown > 12) {
            summary += " ...";
            break;
        }
        summary += " " + n;
    }
    return o;
}

} // namespace ks::transfer
