#include "compose/send.h"

#include "folders/folder_files.h"
#include "folders/message_append.h"
#include "compose/signatures.h"
#include "compose/taglines.h"
#include "core/files.h"
#include "core/text.h"

namespace ks::compose {

namespace cfg = model::cfg;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

constexpr std::size_t kExtendedLineWidth = 70;
constexpr long kMaxConferenceNumber = 65535;

void insertAt(platform::EditBox& box, int position, const std::string& text) {
    box.setSelection(position, position);
    box.replaceSelection(text);
}

std::string padded(std::string text) {
    if (text.size() < kHeaderNameWidth) text.resize(kHeaderNameWidth, ' ');
    return text;
}

// Steps 7 and 8 of Send: the status and the three names as the header gets them.
void setHeaderFields(model::ConfigRecord& config, bool isPublic) {
    config.setText(cfg::kMsgStatus, isPublic ? " " : "+");
    config.setText(cfg::kMsgFrom,
                   padded(core::cut(config.packetInfo(model::kUserName), kHeaderNameWidth)));
    config.setText(cfg::kMsgTo, padded(config.text(cfg::kMsgTo)));
    config.setText(cfg::kMsgSubject, padded(config.text(cfg::kMsgSubject)));
}

bool toYourself(const std::string& to, const std::string& from) {
    return to.find(from) != std::string::npos || from.find(to) != std::string::npos;
}

// Save to outbox and its messages; true when the message was written.
bool saveOutbox(Host& host) {
    auto& config = host.session.config;
    auto& ui = host.session.ui();
    const std::string bbsId = config.text(cfg::kBbsId);
    const auto result = folders::saveToOutbox(
        host.session.startDirectory, bbsId, folders::currentMessageFields(config, host.folder.message().conference),
        folders::textBoxLines(host.session.editBox()), host.session.services.clock.now());
    switch (result) {
    case folders::AppendResult::Appended:
        return true;
    case folders::AppendResult::InvalidSize:
        host.session.playSound(folders::kErrorSound);
        tell(ui, std::string(folders::kInvalidSizeText), Icon::None);
        return true;
    case folders::AppendResult::NoBbs:
        tell(ui, std::string(folders::kNoBbsText), Icon::None);
        return false;
    case folders::AppendResult::TooLong:
        tell(ui, std::string(folders::kTooLongText), Icon::Stop);
        return false;
    case folders::AppendResult::BadName:
    case folders::AppendResult::NoFile:
    case folders::AppendResult::Failed:
        break;
    }
    const auto path = folders::outboxFilePath(host.session.startDirectory, bbsId);
    tell(ui, "\r\nCannot write\r\n" + path.value_or(bbsId), Icon::Stop);
    return false;
}

} // namespace

std::optional<int> conferenceNumberFor(std::string_view chosen, const core::StringList& names,
                                       const core::StringList& numbers) {
    const std::string key = core::cut(chosen, senddlg::kMaxConference);
    if (key.empty()) return std::nullopt;
    const int at = names.findPrefix(key);
    if (at == core::StringList::kNone || at >= numbers.count()) return std::nullopt;
    const long number =
        core::leadingInt(core::rightTrim(core::cut(numbers.get(at), senddlg::kMaxConference)));
    if (number < 0 || number > kMaxConferenceNumber) return std::nullopt;
    return static_cast<int>(number);
}

std::string extendedHeaderLine(std::string_view tag, std::string_view text) {
    std::string line = std::string(tag) + std::string(text);
    if (line.size() < kExtendedLineWidth) line.resize(kExtendedLineWidth, ' ');
    return line + 'N';
}

void insertExtendedHeaderLines(platform::EditBox& box, const std::string& to,
                               const std::string& subject, core::StringList& users) {
    insertAt(box, 0, "\r\n");
    if (subject.size() > kHeaderNameWidth) {
        insertAt(box, 0, "\r\n");
        insertAt(box, 0, extendedHeaderLine(kSubjectTag, subject));
    }
    if (to.size() > kHeaderNameWidth) {
        insertAt(box, 0, "\r\n");
        insertAt(box, 0, extendedHeaderLine(kToTag, to));
        if (users.findPrefix(to) == core::StringList::kNone) users.add(to);
    }
}

void cutLongLines(platform::EditBox& box, int width) {
    for (int i = 0; i < box.lineCount(); ++i) {
        const int length = box.lineLength(i);
        if (length <= width) continue;
        const int start = box.lineIndex(i);
        box.setSelection(start + width, start + length);
        box.replaceSelection("");
    }
}

SendResult send(Host& host) {
    auto& config = host.session.config;
    auto& ui = host.session.ui();
    auto& box = host.session.editBox();
    if (!host.state.compositionStarted) {
        tell(ui, kNotComposed, Icon::None);
        return SendResult::NotComposed;
    }
    host.session.playSound(kSendSound);
    const std::string rememberedBbs = config.text(cfg::kBbsId);
    chooseTagline(host);
    SendDialog dialog(host);
    if (sendDialog().run(ui, dialog) != senddlg::kSend) return SendResult::Cancelled;

    box.hide();
    setHeaderFields(config, dialog.isPublic());
    const std::string to = config.text(cfg::kMsgTo), from = config.text(cfg::kMsgFrom);
    const std::string subject = config.text(cfg::kMsgSubject);
    if (to.size() > kHeaderNameWidth || subject.size() > kHeaderNameWidth) {
        BusyScope busy(host.session);
        insertExtendedHeaderLines(box, to, subject, host.session.lists.users);
    }
    if (toYourself(to, from) && tell(ui, kToYourself, Icon::Stop, Buttons::YesNo) != Answer::Yes)
        return SendResult::Declined;

    BusyScope busy(host.session);
    if (config.flag(cfg::kSignaturesEnabled))
        appendSignature(box, host.session.startDirectory, config, ui, host.session.services.clock.now());
    appendTaglineLines(box, config);
    cutLongLines(box, kSentLineWidth);
    const bool saved = saveOutbox(host);
    if (config.byte(cfg::kColourTextView) == 1) host.view.resetTextView();
    // A BBS chosen in the dialog served this message only. With none before,
    // there is nothing to go back to.
    if (!rememberedBbs.empty() && config.text(cfg::kBbsId) != rememberedBbs)
        host.bbs.switchBbs(rememberedBbs);
    return saved ? SendResult::Sent : SendResult::NotSaved;
}

} // namespace ks::compose
