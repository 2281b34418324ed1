#pragma once
// Deleting one message from an outbox file: the file is copied without it
// into a save-path temporary beside it, and the copy then renamed over the
// outbox file.

#include <string>

#include "core/save_file.h"

namespace ks::folders {

enum class DeleteResult {
    Deleted,       // the message is gone; damaged records went with it
    NoSuchMessage, // no message k; the file holds its sound records as before
    NoFile,        // no outbox file (or one shorter than its name record)
    Failed,        // the copy could not be written; the outbox is as it was
};

// Writes the outbox file without its k-th message (1-based, counting the
// messages the quick index lists; damaged records are dropped) into `out`,
// record by record. The outbox file itself is not touched.
[[nodiscard]] DeleteResult writeOutboxWithout(const std::string& outboxPath, int k,
                                              core::SaveFile& out);

// The whole operation: writeOutboxWithout through a SaveFile of the outbox
// file, then one rename over it, so at every moment the outbox file is
// either the old or the new one.
[[nodiscard]] DeleteResult deleteOutboxMessage(const std::string& outboxPath, int k);

} // namespace ks::folders
