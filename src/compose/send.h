#pragma once
// Send: the text of the message text box made into an outgoing message in
// the outbox of the current BBS, through the "Send Message" dialog (resource
// MESSAGE), where the BBS, addressee, conference, subject, public or private
// and the tagline are chosen.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compose/host.h"
#include "core/string_list.h"
#include "folders/message_append.h"
#include "formats/extended_header.h"
#include "model/dialog_resource.h"
#include "model/help.h"
#include "platform/dialog.h"
#include "platform/edit_box.h"

namespace ks::compose {

namespace senddlg {
constexpr int kBbs = 131, kConference = 132, kTo = 133, kSubject = 134;
constexpr int kPublic = 141, kPrivate = 142, kTagline = 145;
constexpr int kSend = 519, kNext = 4, kTaglines = 584, kHelp = 205;
constexpr std::size_t kMaxTo = 79, kMaxSubject = 79, kMaxConference = 25;
constexpr std::size_t kMaxBbsName = 150, kBbsLineWidth = 200;
} // namespace senddlg

using formats::kSubjectTag;
using formats::kToTag;
// To, From and Subject of a QWK header.
inline constexpr std::size_t kHeaderNameWidth = 25;
// No line of a sent message is longer.
inline constexpr int kSentLineWidth = 80;

inline constexpr const char* kNotComposed = "You must use New or Reply first!";
inline constexpr const char* kToYourself = "\r\nSend message to yourself?!";
inline constexpr const char* kNoBbsInfo = "No BBS info file found.";
// The header panel's word that Send wrote the message.
inline constexpr const char* kSentNotice = "Sent to the OUTBOX";

const model::DialogResource& sendDialog();

// A BBS information file of the start directory: its first line, the BBS
// name, and its file name up to the '.', the BBS ID.
struct BbsEntry {
    std::string name;
    std::string bbsId;
};
std::vector<BbsEntry> bbsEntries(const std::string& startDirectory);
// The BBS ID of the file whose first line is exactly the name.
[[nodiscard]] std::optional<std::string> bbsIdOfName(const std::string& startDirectory,
                                                     std::string_view name);

// The conference number for the conference text chosen in the dialog: the
// name entry that is that text gives the number at the same place; a text
// matching no entry whole falls back to the first entry (file order) that
// starts with its first 25 characters. nullopt for an empty text or when
// none matches.
[[nodiscard]] std::optional<int> conferenceNumberFor(std::string_view chosen,
                                                     const core::StringList& names,
                                                     const core::StringList& numbers);

using formats::extendedHeaderLine;
// The To line (when To is longer than 25), the Subject line (when Subject
// is) and an empty line before the text; a long To joins the user list.
// With qwke, the QWKE To and Subject lines of the long ones and an empty
// line follow them, which a door that speaks QWKE reads at the top of the
// message once the export has left the extended lines out.
void insertExtendedHeaderLines(platform::EditBox& box, const std::string& to,
                               const std::string& subject, core::StringList& users,
                               bool qwke = false);
// Every line longer than width wrapped onto a line of its own after it, at
// a space as findLineBreak says: a word longer than the line (a link) is
// never cut, and nothing is dropped. The extended header lines at the head
// stay whole, and the QWKE lines after them.
void wrapLongLines(platform::EditBox& box, int width);

// The header fields of a message sent: the current message's, with the
// reply link (the number answered; spaces for a new message) and the active
// flag 0xE1 of a live message, never the bytes of the message on display.
folders::MessageFields outgoingFields(const formats::HeaderFields& current, int conference,
                                      const std::string& repliesTo);

class SendDialog : public model::ResourceDialog {
  public:
    explicit SendDialog(Host& main);

    void onInit(platform::DialogHost& host) override;

    bool isPublic() const { return public_; }

  private:
    void fillConferences(platform::DialogHost& host);
    void selectConference(platform::DialogHost& host, int number);
    void chooseBbs(platform::DialogHost& host);
    void take(platform::DialogHost& host);
    void nextTagline(platform::DialogHost& host);
    void manageTaglines(platform::DialogHost& host);

    Host& main_;
    bool public_ = true;
};

enum class SendResult {
    NotComposed, // no New or Reply since the last message was displayed
    Cancelled,   // the dialog did not end through Send
    Declined,    // not sent to yourself
    Sent,
    NotSaved, // completed, but the outbox was not written
};

// Send: command 413, button 505.
[[nodiscard]] SendResult send(Host& host);

} // namespace ks::compose
