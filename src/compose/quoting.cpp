/*
 * Starts new messages and replies in the text box and runs the spelling check. A command hands the
 * box, the configuration and the header fields to startNew or startReply, which rewrite them in
 * place or return false when the user declines. Only after a true result does the command mark the
 * text as an unsent draft and record the box as startedText, which holdsDraft later compares with.
 * A reply first reduces the box to the quoted part, then prefixes its lines and adds an empty
 * place to write.
 */
#include "compose/quoting.h"

#include "compose/draft_guard.h"
#include "compose/send.h"
#include "core/text.h"

namespace ks::compose {

namespace cfg = model::cfg;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// Start and end are equal, so nothing is selected and the replacement is a plain insertion.
void insertAt(platform::EditBox& box, int position, const std::string& text) {
    box.setSelection(position, position);
    box.replaceSelection(text);
}

bool colourTextView(const model::ConfigRecord& config) {
    return config.byte(cfg::kColourTextView) == 1;
}

std::string leftMargin(const model::ConfigRecord& config) {
    return std::string(config.byte(cfg::kLeftMargin), ' ');
}

std::string userName(const model::ConfigRecord& config) {
    return config.packetInfo(model::kUserName);
}

// Collects the quote into the box; false when nothing was marked or selected.
bool takeQuote(platform::EditBox& box, bool colourView, const std::vector<bool>& marks) {
    if (colourView) {
        // The quote is read out before the box is emptied, since the marked lines come from the
        // box itself.
        std::string quote = quoteFromMarks(box, marks);
        if (quote.empty()) return false;
        box.setText("");
        box.replaceSelection(quote);
        return true;
    }
    // Returning here leaves the whole message in the box, which is what startReply quotes if the
    // user agrees to quote all.
    if (box.selectionStart() == box.selectionEnd()) return false;
    box.hide();
    std::string quote = box.selectedText();
    box.setText("");
    box.replaceSelection(quote + "\r\n");
    return true;
}

// The reply goes to the whole sender, under the whole subject, that
// HEADERS.DAT gives, as far as the Send dialog's fields take them.
void takeWholeTexts(formats::HeaderFields& fields, const formats::LongHeader& whole) {
    if (!whole.from.empty()) fields.to.set(core::cut(whole.from, senddlg::kMaxTo));
    if (!whole.subject.empty()) fields.subject.set(core::cut(whole.subject, senddlg::kMaxSubject));
}

} // namespace

// Takes the first letter and the one after the first space: "New User" gives "NU", "New Test User"
// gives "NT", "Sysop" gives "S", and an empty name gives nothing.
std::string initials(std::string_view from) {
    std::string name = core::rightTrim(from);
    if (name.empty()) return {};
    std::string out(1, name[0]);
    auto space = name.find(' ');
    if (space != std::string::npos && space + 1 < name.size()) out += name[space + 1];
    return out;
}

// "New User" with the separator '>' gives "NU> ".
std::string quotePrefix(std::string_view from, char separator) {
    return initials(from) + separator + ' ';
}

std::string quoteFromMarks(const platform::EditBox& box, const std::vector<bool>& marks) {
    // A line past the end of marks counts as unmarked, so a short vector is fine.
    auto marked = [&marks](int i) {
        return i >= 0 && i < static_cast<int>(marks.size()) && marks[static_cast<std::size_t>(i)];
    };
    std::string quote;
    for (int i = 0; i < kQuotedMarks; ++i) {
        if (!marked(i)) continue;
        if (i > 0 && !marked(i - 1)) quote += "\r\n";
        quote += box.lineText(i);
        quote += "\r\n";
    }
    return quote;
}

void prefixQuote(platform::EditBox& box, std::string_view from, char separator, bool quoteBox) {
    const std::string prefix = quotePrefix(from, separator);
    if (quoteBox) {
        insertAt(box, 0, "\r\n");
        insertAt(box, 0, std::string(kQuoteBoxRuler));
    }
    // Counted after the ruler went in, so the text it pushed down is covered; the loop then starts
    // at 1 to leave the ruler unprefixed.
    const int n = box.lineCount();
    // Each prefix shifts the lines below it, so lineIndex is asked afresh for each line. Empty
    // lines get no prefix.
    for (int i = quoteBox ? 1 : 0; i < n; ++i)
        if (box.lineLength(i) > 0) insertAt(box, box.lineIndex(i), prefix);
    if (quoteBox) insertAt(box, kEndOfText, std::string(kQuoteBoxRuler));
}

bool startNew(platform::EditBox& box, const model::ConfigRecord& config,
              formats::HeaderFields& fields, platform::Ui& ui, bool askFirst) {
    // A refusal returns before the box or the fields are touched.
    if (askFirst && tell(ui, kEraseQuestion, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return false;
    box.setText("");
    box.replaceSelection(leftMargin(config));
    fields.to.set(kToAll);
    fields.from.set(userName(config));
    // Subject and private status belong to the message answered; New has none.
    fields.subject.set("");
    fields.status.set(" ");
    box.show();
    box.setFocus();
    return true;
}

bool startReply(platform::EditBox& box, const model::ConfigRecord& config,
                formats::HeaderFields& fields, platform::Ui& ui, const std::vector<bool>& marks) {
    const bool colourView = colourTextView(config);
    // The question comes only when nothing was marked or selected; on No, the box and the fields
    // are still those of the message read.
    if (!takeQuote(box, colourView, marks) &&
        tell(ui, kQuoteAllQuestion, Icon::None, Buttons::YesNo) != Answer::Yes)
        return false;
    if (!colourView) box.hide();
    // Copied, because From is overwritten with the user's name below while the prefix and To still
    // need the sender.
    const std::string from = fields.from.text();
    prefixQuote(box, from, static_cast<char>(config.byte(cfg::kQuoteSeparator)),
                config.flag(cfg::kQuoteBox));
    fields.to.set(from);
    fields.from.set(userName(config));
    // Added after prefixQuote, so the line the user writes on carries no prefix and stands below
    // the closing ruler.
    insertAt(box, kEndOfText, "\r\n" + leftMargin(config));
    box.setSelection(kEndOfText, kEndOfText);
    box.show();
    box.setFocus();
    return true;
}

// A number of 0 or less, or a field that does not parse, gives an empty string, which stands for
// no reply link.
std::string numberAnswered(const formats::HeaderFields& fields) {
    const auto number = core::parseWholeInt(core::rightTrim(fields.number.text()));
    return number && *number > 0 ? std::to_string(*number) : std::string();
}

void newCommand(Host& host) {
    BusyScope busy(host.session);
    auto& box = host.session.editBox();
    // A text sent, shown or left as New or Reply made it is replaced at once.
    if (!startNew(box, host.session.config, host.folder.message().fields, host.session.ui(),
                  holdsDraft(host.state, box)))
        return;
    // The long texts of the message read would stand in for the new one's.
    host.folder.message().whole = {};
    host.view.showHeaderNotice("");
    host.view.repaintHeader();
    host.state.compositionStarted = host.state.unsentDraft = true;
    // Taken after the margin is in the box, so its spaces alone do not count as the user's work.
    host.state.startedText = box.text();
    host.state.repliesTo.clear();
}

// Asks nothing about a draft itself, as DraftGuard wraps both the command and its button; New
// instead passes holdsDraft on to startNew.
void replyCommand(Host& host) {
    BusyScope busy(host.session);
    std::vector<bool> marks(kQuotedMarks);
    for (int i = 0; i < kQuotedMarks; ++i)
        marks[static_cast<std::size_t>(i)] = host.view.lineMarked(i);
    auto& message = host.folder.message();
    if (!startReply(host.session.editBox(), host.session.config, message.fields, host.session.ui(),
                    marks))
        return;
    // Has to follow startReply, which sets To from the short sender field and would overwrite the
    // whole one.
    takeWholeTexts(message.fields, message.whole);
    host.view.showHeaderNotice("");
    host.view.repaintHeader();
    host.state.compositionStarted = host.state.unsentDraft = true;
    host.state.startedText = host.session.editBox().text();
    // startReply leaves the number field alone, so it is still that of the message answered.
    host.state.repliesTo = numberAnswered(message.fields);
    // Reached only when the reply was started, so a declined one keeps its marks.
    host.view.clearLineMarks();
}

void editCommand(Host& host) {
    tell(host.session.ui(), kEditNotWorking, Icon::None);
}

void spellcheckCommand(Host& host) {
    auto& box = host.session.editBox();
    if (colourTextView(host.session.config)) {
        box.hide();
        host.view.refreshView();
    } else {
        box.show();
    }
    switch (host.speller.spellCheck()) {
    case SpellResult::ErrorsFound:
        host.session.playSound(kRefusalSound);
        break;
    case SpellResult::AllCorrect:
        tell(host.session.ui(), kAllWordsCorrect, Icon::Information);
        break;
    case SpellResult::NoDictionary:
        break;
    }
}

} // namespace ks::compose
