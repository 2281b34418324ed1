#pragma once
// Where exported messages go: one mbox file (mboxrd), a Maildir (a file a
// message, tmp/ then new/ or cur/) or HTML pages (one per conference and an
// index). Every file goes through the save path; a writer discarded leaves
// the destination as it was before.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/save_file.h"
#include "exports/mail_message.h"

namespace ks::exports {

enum class ExportFormat { Mbox, Maildir, Html };

class MailWriter {
  public:
    virtual ~MailWriter() = default;
    // False when the destination could not be written (see result()).
    [[nodiscard]] virtual bool add(const MailMessage& message) = 0;
    // Ends the export: the files committed.
    virtual core::SaveResult finish() = 0;
    // Drops what was written.
    virtual void discard() = 0;
    virtual core::SaveResult result() const = 0;
};

// A fresh writer for the destination: the mbox file, the Maildir or the
// directory of the HTML pages (made when missing).
std::unique_ptr<MailWriter> makeWriter(ExportFormat format, const std::string& destination);

// The mboxrd "From " line of a message: "From mary.jones@node.invalid Tue
// Nov  3 14:05:00 2026" (UTC).
std::string mboxFromLine(const MailMessage& message);
// The text with every line that is "From " after any number of '>' given
// one '>' more.
std::string mboxrdQuoted(std::string_view text);

// The Maildir name of a message: "<seconds>.K<n>_<pid>.<host>", and ":2,S"
// for one already read when it lands in cur/.
std::string maildirName(std::time_t when, long sequence, bool read);

// The page name of a conference: "conference-1000.html".
std::string conferencePageName(int conference);

} // namespace ks::exports
