#pragma once
// New and Reply: the message text box started afresh or turned into a quoted
// reply in place, with the quote prefix made of the initials and the optional
// quote box. Also the Edit and Spellcheck commands, which only reach the box.

#include <string>
#include <string_view>
#include <vector>

#include "compose/host.h"
#include "model/config.h"
#include "platform/edit_box.h"
#include "platform/ui.h"

namespace ks::compose {

inline constexpr std::string_view kQuoteBoxRuler = "+----------+----------+----------+----------+";
// Reply reads the marks of lines 0 to 200.
inline constexpr int kQuotedMarks = 201;
// "ALL" padded to the 25 characters of a header name.
inline constexpr std::string_view kToAll = "ALL                      ";

inline constexpr const char* kEraseQuestion = "\r\n\r\nErase edit box?";
inline constexpr const char* kQuoteAllQuestion =
    "Quote entire message including tags?\r\n\r\nYou should mark quote portion first!";
inline constexpr const char* kEditNotWorking = "Not working until v2.11";
inline constexpr const char* kAllWordsCorrect = "\r\n\r\nAll words correct!";

// The first character of a name and, when it holds a space, the character
// right after its first space. The name is right-trimmed first, so the
// padding of a header field is no space.
std::string initials(std::string_view from);
// The initials, the quote separator and a space: "JS> ".
std::string quotePrefix(std::string_view from, char separator);

// The quote of the Color Text view: each marked line (0 to 200) with its line
// break, an empty line before a marked line whose line above is not marked.
// Empty when no line is marked.
std::string quoteFromMarks(const platform::EditBox& box, const std::vector<bool>& marks);

// Puts the prefix before every non-empty line of the box; with the quote box
// the ruler goes above and below and is not prefixed.
void prefixQuote(platform::EditBox& box, std::string_view from, char separator, bool quoteBox);

// New without the window's part: asks first when askFirst (the box holds a
// draft), empties the box to the left margin and sets To to "ALL", From to
// the user's own name, an empty subject and the public status. False when
// declined.
[[nodiscard]] bool startNew(platform::EditBox& box, const model::ConfigRecord& config,
                            formats::HeaderFields& fields, platform::Ui& ui, bool askFirst);
// Reply without the window's part: collects the quote (marks in the Color
// Text view, the selection in the Edit Box view, or the whole box when the
// user agrees), prefixes it and sets To and From. False when declined; the
// box is then unchanged.
[[nodiscard]] bool startReply(platform::EditBox& box, const model::ConfigRecord& config,
                              formats::HeaderFields& fields, platform::Ui& ui,
                              const std::vector<bool>& marks);

// The reply link of a reply to the message on display: its message number as
// decimal text; empty when the number field holds none (spaces, 0, text).
std::string numberAnswered(const formats::HeaderFields& fields);

// The commands.
void newCommand(Host& host);        // 415, button 504
void replyCommand(Host& host);      // 416, button 503
void editCommand(Host& host);       // 435
void spellcheckCommand(Host& host); // 414, button 508

} // namespace ks::compose
