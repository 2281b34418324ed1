#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "exports/mail_writers.h"

namespace ks::exports {

namespace {

bool makeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    // '/' and ':' may not stand in a Maildir name.
    std::string host = name;
    for (char& c : host)
        if (c == '/' || c == ':') c = '_';
    return host;
}

// Names are the delivery time, a count and the process, as Maildir's rules
// have them. Each message is written whole into tmp/ and then moved into new/ (unread)
// or cur/ (read), so a reader never sees half a message.
class MaildirWriter final : public MailWriter {
  public:
    explicit MaildirWriter(std::string dir) : dir_(std::move(dir)) {
        for (const std::string& sub : {dir_, dir_ + "/tmp", dir_ + "/new", dir_ + "/cur"})
            if (!makeDirectory(sub) && error_ == 0) error_ = errno;
    }

    bool add(const MailMessage& message) override {
        if (error_ != 0) return false;
        const std::string name = maildirName(started_, ++sequence, message.read);
        const std::string temp = dir_ + "/tmp/" + name.substr(0, name.find(':'));
        core::SaveFile file(temp, 0600, core::Links::Replace);
        file.flushLater();
        if (!file.write(mailText(message))) {
            error_ = file.result().error;
            return false;
        }
        if (auto saved = file.commit(); !saved) {
            error_ = saved.error;
            return false;
        }
        const std::string final = dir_ + (message.read ? "/cur/" : "/new/") + name;
        // A link, not a rename: a name taken already is never replaced.
        if (::link(temp.c_str(), final.c_str()) != 0) {
            error_ = errno;
            ::unlink(temp.c_str());
            return false;
        }
        (void)::unlink(temp.c_str());
        delivered_.push_back(final);
        return true;
    }
    core::SaveResult finish() override {
        if (error_ != 0) return result();
        return core::flushFileSystemOf(dir_);
    }
    void discard() override {
        for (const std::string& path : delivered_)
            ::unlink(path.c_str());
        delivered_.clear();
    }
    core::SaveResult result() const override { return {dir_, error_}; }

  private:
    std::string dir_;
    int error_ = 0;
    std::time_t started_ = std::time(nullptr);
    // One count for the process, so two exports of a run never share a name.
    static inline long sequence = 0;
    std::vector<std::string> delivered_;
};

} // namespace

std::string maildirName(std::time_t when, long sequence, bool read) {
    static const std::string host = hostName();
    return std::to_string(static_cast<long long>(when)) + ".K" + std::to_string(sequence) + "_" +
           std::to_string(static_cast<long>(::getpid())) + "." + host + (read ? ":2,S" : "");
}

std::unique_ptr<MailWriter> makeMaildirWriter(const std::string& dir) {
    return std::make_unique<MaildirWriter>(dir);
}

} // namespace ks::exports
