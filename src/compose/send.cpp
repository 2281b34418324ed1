#include "compose/send.h"

#include "compose/send_door.h"
#include "compose/signatures.h"
#include "compose/taglines.h"
#include "compose/word_wrap.h"
#include "core/files.h"
#include "core/text.h"
#include "folders/folder_files.h"
#include "folders/message_append.h"
#include "formats/message_record.h"
#include "formats/to_reader.h"

namespace ks::compose {

namespace cfg = model::cfg;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

constexpr long kMaxConferenceNumber = 65535;

void insertAt(platform::EditBox& box, int position, const std::string& text) {
    box.setSelection(position, position);
    box.replaceSelection(text);
}

std::string padded(std::string text) {
    // Only fills up, so "ALL" grows to 25 characters while a subject of 40 stays 40; send finds
    // the long texts by that size afterwards.
    if (text.size() < kHeaderNameWidth) text.resize(kHeaderNameWidth, ' ');
    return text;
}

// Steps 7 and 8 of Send: the status and the three names as the header gets them.
void setHeaderFields(formats::HeaderFields& fields, const model::ConfigRecord& config,
                     bool isPublic) {
    fields.status.set(isPublic ? " " : "+");
    fields.from.set(padded(core::cut(config.packetInfo(model::kUserName), kHeaderNameWidth)));
    fields.to.set(padded(fields.to.text()));
    fields.subject.set(padded(fields.subject.text()));
}

// What a QWKE packet in WORK says of the conference the message goes to;
// nothing for other packets and conferences it does not list.
std::optional<formats::QwkeArea> qwkeArea(const std::string& workDir, const DoorReads& door,
                                          int conference, std::string& alias) {
    if (!door.qwke) return std::nullopt;
    auto toReader = formats::readToReader(workDir);
    if (!toReader) return std::nullopt;
    alias = toReader->alias;
    const formats::QwkeArea* area = toReader->area(conference);
    return area ? std::optional(*area) : std::nullopt;
}

bool toYourself(const std::string& to, const std::string& from) {
    // From has 25 characters at this point and To may have up to 79, so a user name of 30 is still
    // recognised: To holds it whole and contains the cut From. Case has to match.
    return to.find(from) != std::string::npos || from.find(to) != std::string::npos;
}

} // namespace

folders::MessageFields outgoingFields(const formats::HeaderFields& current, int conference,
                                      const std::string& repliesTo) {
    folders::MessageFields fields = folders::currentMessageFields(current, conference);
    fields.reference = repliesTo;
    fields.activeFlag = std::string(1, static_cast<char>(formats::kActive));
    return fields;
}

namespace {

// Save to outbox and its messages; true when the message was written.
[[nodiscard]] bool saveOutbox(Host& host, const SentBody& body) {
    auto& config = host.session.config;
    auto& ui = host.session.ui();
    const std::string bbsId = config.text(cfg::kBbsId);
    const auto& message = host.folder.message();
    auto fields = outgoingFields(message.fields, message.conference, host.state.repliesTo);
    if (body.utf8) fields.lineEnd = '\n';
    const auto result = folders::saveToOutbox(host.session.startDirectory, bbsId, fields,
                                              body.lines, host.session.services.clock.now());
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
    if (chosen.empty()) return std::nullopt;
    // The entry itself; a text cut short still finds the first that begins with it.
    int at = names.findExact(chosen);
    if (at == core::StringList::kNone)
        at = names.findPrefix(core::cut(chosen, senddlg::kMaxConference));
    // Names and numbers are parallel lists, so the place of the name is the place of its number:
    // with "General" at 3 among the names and "12" at 3 among the numbers the result is 12. A
    // number list that is too short gives no result.
    if (at == core::StringList::kNone || at >= numbers.count()) return std::nullopt;
    const long number =
        core::leadingInt(core::rightTrim(core::cut(numbers.get(at), senddlg::kMaxConference)));
    // Checked as a long before the cast; -1 and 65536 are refused, and the dialog then keeps the
    // message's conference.
    if (number < 0 || number > kMaxConferenceNumber) return std::nullopt;
    return static_cast<int>(number);
}

void insertExtendedHeaderLines(platform::EditBox& box, const std::string& to,
                               const std::string& subject, core::StringList& users, bool qwke) {
    if (qwke) {
        // Inserted at the top in reverse, as the extended lines below.
        insertAt(box, 0, "\r\n");
        if (subject.size() > kHeaderNameWidth)
            insertAt(box, 0, std::string(formats::kQwkeSubjectTag) + subject + "\r\n");
        if (to.size() > kHeaderNameWidth)
            insertAt(box, 0, std::string(formats::kQwkeToTag) + to + "\r\n");
    }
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

namespace {

bool isQwkeLine(const std::string& line) {
    return line.starts_with(formats::kQwkeToTag) || line.starts_with(formats::kQwkeSubjectTag);
}

// The first line of the user's text: after the extended header lines and,
// behind their empty line, the QWKE lines. Those are one field each; split,
// their end would read as text.
int firstTextLine(const platform::EditBox& box) {
    const int count = box.lineCount();
    int i = 0;
    while (i < count && formats::isExtendedHeaderLine(box.lineText(i)))
        ++i;
    if (i == 0 || i + 1 >= count || !box.lineText(i).empty() || !isQwkeLine(box.lineText(i + 1)))
        return i;
    ++i;
    while (i < count && isQwkeLine(box.lineText(i)))
        ++i;
    return i;
}

} // namespace

void wrapLongLines(platform::EditBox& box, int width) {
    int i = firstTextLine(box);
    for (; i < box.lineCount(); ++i) {
        const std::string line = box.lineText(i);
        if (static_cast<int>(line.size()) <= width) continue;
        const LineBreak b = findLineBreak(line, width);
        if (b.at >= static_cast<int>(line.size())) continue;
        const int start = box.lineIndex(i);
        box.setSelection(start + b.at, start + b.at + (b.replacesSpace ? 1 : 0));
        box.replaceSelection("\r\n");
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

    const DoorReads door = doorReads(config.path(model::kWorkPath), config.text(cfg::kBbsId));
    const bool utf8 = door.utf8 && !config.flag(cfg::kUtf8RepliesOff);
    std::string alias;
    const auto area =
        qwkeArea(config.path(model::kWorkPath), door, host.folder.message().conference, alias);
    if (area && area->readOnly()) {
        tell(ui, std::string(formats::kNoMessagesHereText), Icon::Exclamation);
        return SendResult::Declined;
    }
    // Said before anything is added, so Cancel leaves the text to change.
    if (const int lost = sentBody(box, utf8).unsendable;
        lost > 0 &&
        !platform::agreed(tell(ui, unsendableText(lost), Icon::Exclamation, Buttons::OkCancel)))
        return SendResult::Cancelled;

    box.hide();
    // The BBS's rules of the area win over the dialog's choice.
    const bool isPublic = area && area->privateOnly()  ? false
                          : area && area->publicOnly() ? true
                                                       : dialog.isPublic();
    auto& fields = host.folder.message().fields;
    setHeaderFields(fields, config, isPublic);
    // A handles-only area takes no real names.
    if (area && area->has('H') && !alias.empty())
        fields.from.set(padded(core::cut(alias, kHeaderNameWidth)));
    const std::string to = fields.to.text(), from = fields.from.text();
    const std::string subject = fields.subject.text();
    if (to.size() > kHeaderNameWidth || subject.size() > kHeaderNameWidth) {
        BusyScope busy(host.session);
        insertExtendedHeaderLines(box, to, subject, host.session.lists.users, door.qwke);
    }
    if (toYourself(to, from) && tell(ui, kToYourself, Icon::Stop, Buttons::YesNo) != Answer::Yes)
        return SendResult::Declined;

    BusyScope busy(host.session);
    // A missing signature is told there; the send goes on without it.
    if (config.flag(cfg::kSignaturesEnabled))
        (void)appendSignature(box, host.session.startDirectory, config, ui,
                              host.session.services.clock.now());
    appendTaglineLines(box, config);
    wrapLongLines(box, kSentLineWidth);
    const bool saved = saveOutbox(host, sentBody(box, utf8));
    if (saved) {
        host.state.unsentDraft = false; // in the outbox now
        host.view.showHeaderNotice(kSentNotice);
    }
    if (config.byte(cfg::kColourTextView) == 1) host.view.resetTextView();
    // A BBS chosen in the dialog served this message only. With none before,
    // there is nothing to go back to.
    if (!rememberedBbs.empty() && config.text(cfg::kBbsId) != rememberedBbs)
        (void)host.bbs.switchBbs(rememberedBbs); // its file was read before
    return saved ? SendResult::Sent : SendResult::NotSaved;
}

} // namespace ks::compose
