/*
 * Shows a grid of character codes, gathers the clicked ones in chosen_, and puts them into the
 * message's edit box after the dialog has ended. Drawing and hit testing share one geometry:
 * glyphPosition turns a code into a pixel position and codeAt turns a click back into a code. The
 * handlers change chosen_ and then ask for a repaint, with id 0 for the dialog's own surface,
 * where the sample line is, and kGrid for the grid. The picker object must outlive the dialog run,
 * because characterPickerCommand reads the chosen text from it afterwards.
 */
#include "compose/character_picker.h"

#include "model/config.h"
#include "model/message_box.h"
#include "platform/canvas.h"

namespace ks::compose {

namespace {

using platform::ControlKind;
using namespace picker;

constexpr int kTimerPeriodMs = 1000;
constexpr int kCodes = 256;
constexpr platform::Rgb kInk{0, 0, 0}, kPaper{255, 255, 255}, kRule{160, 160, 160};

platform::DialogTemplate buildPickerTemplate() {
    platform::DialogTemplate t;
    t.name = "ASCII";
    t.caption = "Character Picker";
    // One margin on each side of the columns; the grid canvas takes this full width, so both must
    // change together.
    t.width = 2 * kMargin + kColumns * kCell;
    t.height = 362;
    // The grid area lies at the dialog's origin: a click in the dialog and a
    // glyph in the grid are counted from the same corner.
    t.controls = {
        {kGrid, ControlKind::Canvas, "", {0, 0, t.width, 2 * kMargin + kRows * kCell}},
        {kSampleFrame,
         ControlKind::Frame,
         "Sample",
         {kSampleX - 12, kSampleY - 22, 19 * 8 + 24, 42}},
        {kBackup, ControlKind::Button, "Backup", {10, 318, 80, 34}},
        {kClear, ControlKind::Button, "Clear", {100, 318, 80, 34}},
        platform::okButton({190, 318, 80, 34}),
        platform::helpButton({280, 318, 80, 34}),
    };
    return t;
}

void drawGrid(platform::Canvas& canvas, const platform::Rect& area) {
    canvas.fillRect(0, 0, area.w, area.h, kPaper);
    canvas.frameRect(0, 0, area.w, area.h, kRule);
    canvas.useFixedFont();
    // Starts at 1: the cell of code 0 stays blank, and onMouse ignores a click on it.
    for (int code = 1; code < kCodes; ++code) {
        const platform::Point p = glyphPosition(code);
        canvas.text(p.x, p.y, std::string(1, static_cast<char>(code)), kInk);
    }
}

} // namespace

const model::DialogResource& characterPickerDialog() {
    // Built once on first use; the picker's constructor and the command that runs the dialog both
    // get this same object.
    static const model::DialogResource r{
        buildPickerTemplate(),
        {
            "This dialog lets insert special characters into your message.",
            "",
            "Click on one or more characters to insert. They are shown",
            "at bottem of dialog.",
            "Click on OK to insert characters into your message at cursor.",
        },
        "character-picker.html"};
    return r;
}

platform::Point glyphPosition(int code) {
    // The remainder picks the column and the quotient the row: code kColumns + 1 lands in row 1,
    // column 1, both counted from 0. codeAt must stay the inverse of this.
    return {kMargin + kCell * (code % kColumns), kMargin + kCell * (code / kColumns)};
}

int codeAt(int x, int y) {
    // Unsigned, so a click left of or above the first cell falls far outside.
    const unsigned column = static_cast<unsigned>(x - kMargin) / kCell;
    const unsigned row = static_cast<unsigned>(y - kMargin) / kCell;
    // A click one pixel left of the margin gives -1, which wraps to 4294967295 and is still far
    // above kColumns after the division, so one upper bound per axis covers both sides.
    if (column >= static_cast<unsigned>(kColumns) || row >= static_cast<unsigned>(kRows)) return -1;
    const int code = static_cast<int>(row) * kColumns + static_cast<int>(column);
    // Guards the cells after code 255, should the grid have more cells than codes.
    return code < kCodes ? code : -1;
}

CharacterPicker::CharacterPicker(platform::Ui& ui, platform::HelpViewer& helpViewer)
    : ResourceDialog(characterPickerDialog(), ui, helpViewer), ui_(ui) {
    on(kBackup, Clicked, &CharacterPicker::backspace);
    on(kClear, Clicked, &CharacterPicker::clear);
    on(kHelp, Clicked, &CharacterPicker::help);
}

void CharacterPicker::onInit(platform::DialogHost& host) {
    chosen_.clear();
    // Ticks once a second, and onTimer redraws the grid each time, until onClose stops it.
    host.startTimer(kTimer, kTimerPeriodMs);
    host.repaint(kGrid);
}

void CharacterPicker::backspace(platform::DialogHost& host) {
    // pop_back on an empty string is undefined, so this case must return before it.
    if (chosen_.empty()) {
        (void)model::tell(ui_, "Nothing to delete!", platform::Icon::None);
        return;
    }
    chosen_.pop_back();
    host.repaint(0);
}

void CharacterPicker::clear(platform::DialogHost& host) {
    chosen_.clear();
    host.repaint(0);
}

void CharacterPicker::help(platform::DialogHost& host) {
    showHelp();
    host.repaint(kGrid);
}

void CharacterPicker::onTimer(platform::DialogHost& host, int timerId) {
    if (timerId == kTimer) host.repaint(kGrid);
}

void CharacterPicker::onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) {
    if (id == kGrid) {
        drawGrid(canvas, host.rect(kGrid));
    } else if (id == 0) {
        canvas.useFixedFont();
        // Opaque blanks over the full kLimit width wipe the old sample first; otherwise a
        // character removed by Backup would stay visible.
        canvas.textOpaque(kSampleX, kSampleY, std::string(kLimit, ' '), kInk, kPaper);
        if (!chosen_.empty()) canvas.text(kSampleX, kSampleY, chosen_, kInk);
    }
}

void CharacterPicker::onMouse(platform::DialogHost& host, int id,
                              const platform::MouseEvent& event) {
    if (event.button != platform::MouseEvent::Button::Left) return;
    // Tested before the position, so once the limit is reached any left click brings the message,
    // even one outside the cells. The append below thus never takes chosen_ past kLimit.
    if (chosen_.size() >= kLimit) {
        model::tell(ui_, kPickerLimit, platform::Icon::None);
        return;
    }
    int x = event.x, y = event.y;
    if (id != 0) { // a click on a control comes in its own pixels
        const platform::Rect r = host.rect(id);
        // Shifts to dialog coordinates, which codeAt expects: a click at 5,5 in a control placed
        // at 100,50 becomes 105,55. For the grid, placed at the origin, nothing changes.
        x += r.x, y += r.y;
    }
    const int code = codeAt(x, y);
    if (code <= 0) return; // outside the cells, or code 0, which adds nothing
    // codeAt returns at most 255, so the cast keeps the whole code in one byte, even where char is
    // signed and codes from 128 turn negative.
    chosen_ += static_cast<char>(code);
    host.repaint(0);
}

void CharacterPicker::onClose(platform::DialogHost& host, int result) {
    (void)result;
    // Pairs with the startTimer in onInit.
    host.stopTimer(kTimer);
}

void characterPickerCommand(model::Session& session) {
    session.playSound(kSound);
    CharacterPicker picker(session.ui(), session.services.helpViewer);
    (void)characterPickerDialog().run(session.ui(), picker);
    // The program's own insertion: the typing handler keeps out.
    model::BusyScope busy(session);
    // busy lives to the end of the function, so it covers this insertion and the repaint after it.
    session.editBox().replaceSelection(picker.chosen());
    // The Color Text view paints the box's lines: show the new ones.
    if (session.config.byte(model::cfg::kColourTextView) == 1) session.window().repaint(0);
}

CharacterPickerModule::CharacterPickerModule(model::Session& session) {
    // The command keeps a reference to the session, which must therefore outlive the binding.
    session.commands.bind(model::cmd::kCharacterPicker,
                          [&session] { characterPickerCommand(session); });
}

} // namespace ks::compose
