#pragma once
// What one stored message says about its place in a conversation: its
// number, reference and conference from the header, its ids from HEADERS.DAT
// (Message-ID, In-Reply-To) or, where that gives none, from the kludges of
// its leading block ("@MSGID:", "@REPLY:" and FidoNet's 0x01 forms).

#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/offsets.h"
#include "folders/thread_tree.h"
#include "formats/headers_dat.h"

namespace ks::folders {

// `leadingBody` is the start of the body as stored (kludges lead, so the
// first formats::kLeadingBytes are enough); `keys` what HEADERS.DAT gives
// for the message, or null; `subject` its whole subject.
ThreadLinks threadLinksOf(core::ConstByteSpan header, std::string_view leadingBody,
                          const formats::ThreadKeys* keys, std::string_view subject);

// The ids the leading kludge lines give: the value of "@MSGID:" / "\x01MSGID:"
// and of "@REPLY:" / "\x01REPLY:", right-trimmed; empty when absent.
struct KludgeIds {
    std::string messageId, replyId;
};
KludgeIds kludgeIds(std::string_view leadingBody);

// The links of the messages whose headers lie at `offsets` of the folder
// file, in that order; `keys` and `wholes` are HEADERS.DAT's ids and whole
// subjects by offset, or null. An offset without a whole header there gives
// a message that links to nothing, so the list stays aligned.
std::vector<ThreadLinks> readThreadLinks(const std::string& folderFile,
                                         const core::OffsetList& offsets,
                                         const formats::ThreadKeysByOffset* keys,
                                         const formats::LongHeaders* wholes = nullptr);

} // namespace ks::folders
