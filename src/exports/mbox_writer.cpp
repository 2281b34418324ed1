/*
 * Collects messages as mbox text in memory and hands it to a core::SaveFile in chunks of about 1
 * MiB. add() appends a separator line, the message and an empty line; finish() writes the rest and
 * commits. Text that add() took may therefore still be only in memory, so a write that fails can
 * show at a later add() or first at finish(). A destination refused by the constructor leaves
 * file_ empty, and the public methods test for that first.
 */
#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

#include "exports/mail_writers.h"

namespace ks::exports {

namespace {

// A destination that is there must be a regular file: a device or a pipe
// (/dev/null) is never renamed over.
bool isFileOrAbsent(const std::string& path) {
    struct stat s {};
    // A stat that fails for a reason other than a missing file refuses the path too.
    return ::stat(path.c_str(), &s) != 0 ? errno == ENOENT : S_ISREG(s.st_mode);
}

class MboxWriter final : public MailWriter {
  public:
    explicit MboxWriter(const std::string& path) : path_(path) {
        if (isFileOrAbsent(path))
            file_.emplace(path, 0600);
        else
            error_ = EINVAL;
    }

    bool add(const MailMessage& message) override {
        if (!file_ || file_->failed()) return false;
        chunk_ += mboxFromLine(message);
        // Only a body line can begin with "From " (the header has "From: ").
        if (message.body.find("From ") == std::string::npos)
            appendMailText(chunk_, message);
        else
            chunk_ += mboxrdQuoted(mailText(message));
        chunk_ += '\n';
        if (chunk_.size() >= kChunk) return flush();
        return true;
    }
    core::SaveResult finish() override {
        if (!file_) return result();
        (void)flush();
        return {path_, file_->commit().error};
    }
    void discard() override {
        if (file_) file_->discard();
    }
    core::SaveResult result() const override {
        return {path_, file_ ? file_->result().error : error_};
    }

  private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    bool flush() {
        const bool ok = file_->write(chunk_);
        chunk_.clear();
        return ok;
    }
    std::string path_;
    std::optional<core::SaveFile> file_;
    int error_ = 0;
    std::string chunk_;
};

} // namespace

std::string mboxFromLine(const MailMessage& message) {
    return "From " + message.fromAddress + " " + asctimeUtc(timeOf(message.date)) + "\n";
}

std::string mboxrdQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, end - start);
        const std::size_t quotes = line.find_first_not_of('>');
        // ">From me" becomes ">>From me"; "From: me" stays. The npos test comes first because
        // substr() throws for a line of nothing but '>' at the end of the text.
        if (quotes != std::string_view::npos && line.substr(quotes).starts_with("From "))
            out += '>';
        out.append(line);
        start = end;
    }
    return out;
}

std::unique_ptr<MailWriter> makeMboxWriter(const std::string& path) {
    return std::make_unique<MboxWriter>(path);
}

} // namespace ks::exports
