#pragma once
// What Send writes beyond plain QWK for the BBS whose packet is still in
// WORK, as that packet shows its door reads it: QWKE lines for the long To
// and Subject when the packet came with TOREADER.EXT, and a UTF-8 body when
// its HEADERS.DAT sections say "Utf8: true". And the body as the BBS's
// character set takes it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/to_reader.h"
#include "platform/edit_box.h"

namespace ks::compose {

struct DoorReads {
    bool qwke = false;
    bool utf8 = false;
};
// Nothing when WORK holds no packet of this BBS (its CONTROL.DAT names
// another or there is none).
[[nodiscard]] DoorReads doorReads(const std::string& workDir, std::string_view bbsId);

// What the QWKE packet in WORK says of the conference a message goes to, and
// the user's alias there; nothing for other packets (door.qwke false) and
// for conferences it does not list.
struct QwkeRules {
    formats::QwkeArea area;
    std::string alias;
    // A handles-only area takes the alias alone; where any name goes the
    // alias is offered beside the real name.
    bool aliasOnly() const { return !alias.empty() && area.has('H'); }
    bool aliasOffered() const { return !alias.empty() && !area.has('H') && area.has('A'); }
};
[[nodiscard]] std::optional<QwkeRules> qwkeRules(const std::string& workDir, const DoorReads& door,
                                                 int conference);

// The question before a text goes to the outbox with characters the BBS's
// set cannot hold: "2 characters cannot be sent in this BBS's character
// set: shown as ?".
std::string unsendableText(int count);

// The body lines Send hands to the outbox. In CP437 each character the set
// lacks is mapped as the display maps one ("EUR", "o"), and what still has
// no form is a '?', counted. With utf8 allowed, a text holding a character
// CP437 lacks is written in UTF-8 whole.
struct SentBody {
    std::vector<std::string> lines;
    bool utf8 = false;
    int unsendable = 0; // characters written as '?'
};
[[nodiscard]] SentBody sentBody(const platform::EditBox& box, bool utf8Allowed);

} // namespace ks::compose
