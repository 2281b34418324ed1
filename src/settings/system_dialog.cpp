/*
 * Lays out the system dialog and carries its settings between the controls and the configuration
 * record. Opening it fills the controls from the record; OK reads them back, passing each number
 * through a parser and then a rule that forces it into range. Defaults fills the controls from a
 * temporary record, so nothing is stored until OK. Radio groups go through small tables that pair
 * each button with its field value, and the same table serves both directions.
 */
#include "settings/system_dialog.h"

#include <algorithm>
#include <charconv>

namespace ks::settings {

namespace {

using namespace sys;
using model::ConfigRecord;
namespace cfg = model::cfg;
using platform::ControlKind;
using platform::Icon;

// A radio group and the field values of its buttons: the first button whose
// value the field holds is checked, and the last one stands for any other
// value.
struct RadioChoice {
    int id;
    std::uint8_t value;
};
constexpr RadioChoice kStartupChoices[] = {
    {kStartupAsk, 0}, {kStartupLeave, 1}, {kStartupErase, 2}};
constexpr RadioChoice kExitChoices[] = {{kExitAsk, 0}, {kExitLeave, 1}, {kExitErase, 2}};
constexpr RadioChoice kBarChoices[] = {{kBarTop, 0}, {kBarRight, 1}, {kBarNone, 2}};
// The title buttons are not in the order of the modes they stand for.
constexpr RadioChoice kTitleChoices[] = {
    {kTitleClock, 0}, {kTitleVersion, 1}, {kTitlePacket, 3}, {kTitleAlternate, 2}};

// The group size N is deduced from the table, so a button added to a table needs no change here. A
// title value of 3 checks Packet; a value of 9 matches no entry and leaves the last one,
// Alternate, checked.
template <std::size_t N>
void checkChoice(platform::DialogHost& host, const RadioChoice (&group)[N], std::uint8_t value) {
    int chosen = group[N - 1].id;
    for (const auto& c : group)
        if (c.value == value) {
            chosen = c.id;
            break;
        }
    // Every button is set, not just the chosen one, because Defaults fills the dialog a second
    // time and the earlier choice has to be cleared.
    for (const auto& c : group)
        host.setChecked(c.id, c.id == chosen);
}

// The reverse of checkChoice: the value of the first checked button. With none checked the last
// entry answers, the same fallback as when showing.
template <std::size_t N>
std::uint8_t choiceOf(const platform::DialogHost& host, const RadioChoice (&group)[N]) {
    for (const auto& c : group)
        if (host.checked(c.id)) return c.value;
    return group[N - 1].value;
}

// The controls are appended in the order of these calls. Frames and labels share the id -1, as no
// code here addresses them.
platform::DialogTemplate buildSystemTemplate() {
    platform::DialogTemplate t{"SYSTEM", "Setup System", 600, 406};
    auto add = [&t](int id, ControlKind kind, const char* text, platform::Rect r,
                    unsigned flags = 0, int maxLength = 0) {
        t.controls.push_back({id, kind, text, r, flags, maxLength});
    };
    auto frame = [&](const char* text, platform::Rect r) { add(-1, ControlKind::Frame, text, r); };
    auto radios = [&](std::initializer_list<std::pair<int, const char*>> buttons, int x, int y) {
        // Only the first button carries the group flag; it is cleared after one round, so the
        // buttons that follow join the same group. Starting at y 28, three buttons stand at 28, 50
        // and 72.
        unsigned flags = platform::kGroupStart;
        for (const auto& [id, text] : buttons) {
            add(id, ControlKind::RadioButton, text, {x, y, 160, 22}, flags);
            flags = 0;
            y += 22;
        }
    };
    // Three characters is the most a number box takes, so entries run from -99 to 999 and the
    // rules applied on OK have to deal with that whole span.
    auto number = [&](int id, platform::Rect r) { add(id, ControlKind::Edit, "", r, 0, 3); };
    using platform::kChecked;
    using platform::kDisabled;

    frame("At startup", {10, 8, 180, 96});
    radios({{kStartupAsk, "Ask about"},
            {kStartupLeave, "Leave"},
            {kStartupErase, "Erase WORK directory"}},
           20, 28);
    frame("At exit", {10, 110, 180, 96});
    radios({{kExitAsk, "Ask about"}, {kExitLeave, "Leave"}, {kExitErase, "Erase WORK directory"}},
           20, 130);
    frame("Button Bar", {10, 212, 180, 96});
    radios({{kBarTop, "Top"}, {kBarRight, "Right"}, {kBarNone, "None"}}, 20, 232);

    frame("Replies", {10, 314, 180, 40});
    add(kUtf8Replies, ControlKind::CheckBox, "UTF-8 replies", {20, 328, 166, 22});

    frame("Title", {200, 8, 190, 118});
    radios({{kTitleClock, "Clock"},
            {kTitleVersion, "Version"},
            {kTitlePacket, "Packet"},
            {kTitleAlternate, "Alternate"}},
           210, 28);
    frame("Word Wrap", {200, 132, 190, 48});
    add(kWordWrap, ControlKind::CheckBox, "Enable", {210, 152, 150, 22});
    frame("Margins", {200, 186, 190, 56});
    add(-1, ControlKind::Static, "Left", {210, 210, 34, 20});
    number(kLeftMargin, {246, 206, 40, 24});
    add(-1, ControlKind::Static, "Right", {292, 210, 34, 20});
    number(kRightMargin, {328, 206, 40, 24});
    frame("Combo Lists", {200, 248, 190, 60});
    // Top and Hide are disabled, which leaves Bottom as the one choice a user can make in this
    // group. The group flag sits on Top because it comes first.
    add(kComboTop, ControlKind::RadioButton, "Top", {206, 272, 50, 22},
        platform::kGroupStart | kDisabled);
    add(kComboBottom, ControlKind::RadioButton, "Bottom", {258, 272, 74, 22});
    add(kComboHide, ControlKind::RadioButton, "Hide", {334, 272, 54, 22}, kDisabled);

    frame("Quote Separator", {400, 8, 190, 56});
    number(kQuoteSeparator, {410, 30, 40, 24});
    add(kQuoteBox, ControlKind::CheckBox, "Quote Box", {460, 30, 120, 22});
    add(-1, ControlKind::Static, "Tagline Separator", {400, 78, 136, 20});
    number(kTaglineSeparator, {540, 74, 40, 24});
    add(-1, ControlKind::Static, "Tearline Character", {400, 108, 136, 20});
    number(kTearline, {540, 104, 40, 24});
    add(-1, ControlKind::Static, "Message List X", {400, 138, 136, 20});
    number(kListWidth, {540, 134, 40, 24});
    frame("QWK compatibility", {400, 166, 190, 48});
    add(kShowTearline, ControlKind::CheckBox, "Show Tearline", {410, 186, 170, 22});
    frame("Quick-Load", {400, 220, 190, 48});
    // Checked and disabled: the box shows a fixed state that the user cannot change.
    add(kQuickLoad, ControlKind::CheckBox, "Enable", {410, 240, 170, 22}, kDisabled | kChecked);
    frame("Pick List", {200, 314, 390, 40});
    add(kPickFrom, ControlKind::CheckBox, "From", {210, 328, 80, 22});
    add(kPickTo, ControlKind::CheckBox, "To", {300, 328, 80, 22});
    add(kPickSubject, ControlKind::CheckBox, "Subject", {390, 328, 90, 22});
    add(kPickFlags, ControlKind::CheckBox, "Flags", {490, 328, 80, 22});

    add(platform::kOkId, ControlKind::DefaultButton, "OK", {10, 362, 66, 34}, platform::kDefault);
    add(platform::kCancelId, ControlKind::Button, "Cancel", {84, 362, 66, 34});
    add(kDefaults, ControlKind::Button, "Defaults", {158, 362, 80, 34});
    add(kHelp, ControlKind::Button, "Help", {246, 362, 66, 34});
    add(kStyle, ControlKind::Button, "Style", {524, 362, 66, 34});
    return t;
}

} // namespace

const model::DialogResource& systemDialog() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for each dialog that holds it.
    static const model::DialogResource r{
        buildSystemTemplate(),
        {
            "With this dialog you can setup the behavior and appearance of",
            "various attributes of Kestrelon.",
            "The default settings are recommended, but you may change them.",
            "The left and right margin settings are used by word wrap feature.",
            "Click on default to reset all system settings to defaults.",
        },
        "setup-system.html"};
    return r;
}

// Only spaces are trimmed, and only at the ends: " 25 " gives 25, while "2 5", "12a" and an empty
// text give nullopt.
std::optional<int> numberIn(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const char* begin = text.data() + first;
    // One past the last character that is not a space. The check above has already returned for a
    // blank text, where this sum would have no meaning.
    const char* end = text.data() + last + 1;
    // from_chars takes a minus sign only.
    if (*begin == '+' && begin + 1 != end && begin[1] != '-') ++begin;
    // A plus sign is skipped only when something other than a minus follows, so "+7" gives 7 while
    // "+-5" and a lone "+" reach from_chars with their plus and fail there.
    int value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    // Stopping before the end means stray characters after the digits. A number too large for int
    // is reported through the error code and refused as well.
    if (error != std::errc() || stop != end || begin == end) return std::nullopt;
    return value;
}

// An entry of 80 becomes 67 and -5 becomes 0, so the result always fits the byte it is stored in.
int leftMarginRule(int value) {
    return std::clamp(value, 0, 67);
}

// An entry of 5 becomes 10 and 200 becomes 77.
int rightMarginRule(int value) {
    return std::clamp(value, 10, 77);
}

// Unlike the margins, a code out of range is replaced, not moved to the nearest limit: 0 and 256
// both give the fallback, while 1 and 255 pass.
int characterCodeRule(int value, int fallback) {
    return value <= 0 || value >= 256 ? fallback : value;
}

// The upper limit matters because the box accepts up to 999, which becomes 620 here.
int listWidthRule(int value) {
    return std::clamp(value, 20, 620);
}

SystemDialog::SystemDialog(model::Session& session)
    : ResourceDialog(systemDialog(), session), session_(session) {
    // Ties store to the OK button; no handler for Cancel is bound here, so the record is not
    // written on that way out.
    onEnd(platform::kOkId, &SystemDialog::store);
    on(kStyle, Clicked, [this](platform::DialogHost&) {
        session_.ui().message("Not available yet.", "", Icon::Information, platform::Buttons::Ok);
    });
    on(kDefaults, Clicked, &SystemDialog::defaults);
}

void SystemDialog::onInit(platform::DialogHost& host) {
    show(host, session_.config);
}

// Takes the record as a parameter so that the current settings and a set of defaults can be shown
// by the same code.
void SystemDialog::show(platform::DialogHost& host, const ConfigRecord& config) {
    checkChoice(host, kStartupChoices, config.byte(cfg::kAtStartup));
    checkChoice(host, kExitChoices, config.byte(cfg::kAtExit));
    checkChoice(host, kBarChoices, config.byte(cfg::kButtonBar));
    checkChoice(host, kTitleChoices, config.byte(cfg::kTitleMode));
    host.setChecked(kWordWrap, config.flag(cfg::kWordWrap));
    host.setChecked(kQuoteBox, config.flag(cfg::kQuoteBox));
    // The stored flag means "off", so it is inverted here and again in store. A clear flag shows
    // as a checked box.
    host.setChecked(kUtf8Replies, !config.flag(cfg::kUtf8RepliesOff));
    // These controls have no field in the record and get the same state each time; store does not
    // read them.
    for (int fixed : {kComboBottom, kShowTearline, kQuickLoad, kPickFrom, kPickTo, kPickSubject})
        host.setChecked(fixed, true);
    host.setText(kLeftMargin, std::to_string(config.byte(cfg::kLeftMargin)));
    host.setText(kRightMargin, std::to_string(config.byte(cfg::kRightMargin)));
    host.setText(kTaglineSeparator, std::to_string(config.byte(cfg::kTaglineSeparator)));
    host.setText(kQuoteSeparator, std::to_string(config.byte(cfg::kQuoteSeparator)));
    host.setText(kTearline, std::to_string(config.byte(cfg::kTearlineCharacter)));
    host.setText(kListWidth, std::to_string(config.i16(cfg::kListWidth)));
}

// OK, in the order the settings are taken. A number field whose text is no
// number keeps its value.
void SystemDialog::store(platform::DialogHost& host) {
    auto& config = session_.config;
    config.setByte(cfg::kAtStartup, choiceOf(host, kStartupChoices));
    config.setByte(cfg::kAtExit, choiceOf(host, kExitChoices));
    config.setFlag(cfg::kWordWrap, host.checked(kWordWrap));
    config.setByte(cfg::kButtonBar, choiceOf(host, kBarChoices));
    config.setByte(cfg::kTitleMode, choiceOf(host, kTitleChoices));
    // Calls apply only if the box holds a number. Blank or mistyped text is passed over silently,
    // and the dialog still takes the other settings.
    auto take = [&host](int box, auto apply) {
        if (auto value = numberIn(host.text(box))) apply(*value);
    };
    // The cast would cut a larger number to its low eight bits, so the rule has to run first: a
    // right margin of 300 becomes 77 and only then a byte.
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    take(kLeftMargin, [&](int v) { config.setByte(cfg::kLeftMargin, byte(leftMarginRule(v))); });
    take(kRightMargin, [&](int v) { config.setByte(cfg::kRightMargin, byte(rightMarginRule(v))); });
    // The three character fields share one rule but differ in fallback: 254 here, then the codes
    // of '>' and '-'.
    take(kTaglineSeparator,
         [&](int v) { config.setByte(cfg::kTaglineSeparator, byte(characterCodeRule(v, 254))); });
    take(kQuoteSeparator,
         [&](int v) { config.setByte(cfg::kQuoteSeparator, byte(characterCodeRule(v, '>'))); });
    take(kTearline,
         [&](int v) { config.setByte(cfg::kTearlineCharacter, byte(characterCodeRule(v, '-'))); });
    take(kListWidth, [&](int v) {
        config.setI16(cfg::kListWidth, static_cast<std::int16_t>(listWidthRule(v)));
    });
    config.setFlag(cfg::kQuoteBox, host.checked(kQuoteBox));
    config.setFlag(cfg::kUtf8RepliesOff, !host.checked(kUtf8Replies));
}

// On Yes the controls show the defaults; OK then takes them, Cancel not.
void SystemDialog::defaults(platform::DialogHost& host) {
    if (session_.message("Reset system to defaults?", Icon::None, platform::Buttons::YesNo) !=
        platform::Answer::Yes)
        return;
    // A local record takes the defaults, so the session's own record still holds the old settings
    // if the user then cancels.
    ConfigRecord fresh;
    fresh.setDefaults();
    show(host, fresh);
}

} // namespace ks::settings
