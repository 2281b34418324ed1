#pragma once
// Deleting one message from an outbox file: the file is copied without it
// into TEMP.XDB beside it, and the copy then renamed over the outbox file.

#include <string>

namespace ks::folders {

enum class DeleteResult {
    Deleted,       // the message is gone; damaged records went with it
    NoSuchMessage, // no message k; the file holds its sound records as before
    NoFile,        // no outbox file (or one shorter than its name record)
    Failed,        // the copy could not be written; the outbox is as it was
};

// Writes tempPath as the outbox file without its k-th message (1-based,
// counting the messages the quick index lists; damaged records are dropped).
// The outbox file itself is not touched.
DeleteResult writeOutboxWithout(const std::string& outboxPath, int k, const std::string& tempPath);

// The whole operation: writeOutboxWithout into TEMP.XDB of the outbox's
// directory, then one rename over the outbox file, so at every moment the
// outbox file is either the old or the new one.
DeleteResult deleteOutboxMessage(const std::string& outboxPath, int k);

} // namespace ks::folders
