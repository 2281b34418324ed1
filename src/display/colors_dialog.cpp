/*
 * Lets the user choose palette colours for four message sections, in two stages. A radio button
 * sets section_, a left click becomes a palette index written into state_.colours for that
 * section, and both ask the host for a repaint, where onPaint puts a cross on the section's
 * colour. The picks live in the shared DisplayState from the moment of the click; the
 * configuration is written only when the dialog ends with OK. onInit starts each run from the
 * stored colours and starts a timer that onClose stops.
 */
#include "display/colors_dialog.h"

#include "model/application.h"
#include "model/message_box.h"
#include "platform/canvas.h"

namespace ks::display {

namespace {

using platform::ControlKind;
using namespace colors;

constexpr int kTimerPeriodMs = 1000;
// The "Pick Colors" frame in the dialog; the swatches are laid out from it.
constexpr platform::Rect kPickArea{134, 12, 250, 143};
// Where a click's column and row are counted from, in dialog pixels.
constexpr int kClickLeft = 136, kClickTop = 32;
// Both drawing and hit testing use these steps, so a change moves the swatches and their click
// cells together.
constexpr int kSwatchStep = 30, kRowStep = 58;

// The swatch canvas takes the same rectangle as the "Pick Colors" frame, so coordinates painted in
// the one are coordinates of the other. The checked "Message" button must agree with the section
// that onInit selects.
platform::DialogTemplate buildColorsTemplate() {
    platform::DialogTemplate t{"COLORS", "Setup Colors", 394, 214};
    t.controls = {
        {kSectionFrame, ControlKind::Frame, "Section", {10, 12, 114, 143}},
        {kBackground,
         ControlKind::RadioButton,
         "Background",
         {20, 36, 100, 22},
         platform::kGroupStart},
        {kMessage, ControlKind::RadioButton, "Message", {20, 64, 100, 22}, platform::kChecked},
        {kQuote, ControlKind::RadioButton, "Quote", {20, 92, 100, 22}},
        {kTags, ControlKind::RadioButton, "Tags", {20, 120, 100, 22}},
        {kPickFrame, ControlKind::Frame, "Pick Colors", kPickArea, 0, 0},
        {kSwatches, ControlKind::Canvas, "", kPickArea, 0, 0},
        platform::okButton({134, 168, 58, 34}),
        platform::cancelButton({198, 168, 58, 34}),
        {kDefault, ControlKind::Button, "Default", {262, 168, 58, 34}},
        platform::helpButton({326, 168, 58, 34}),
    };
    return t;
}

} // namespace

const model::DialogResource& colorsDialog() {
    static const model::DialogResource r{
        buildColorsTemplate(),
        {
            "This dialog lets you pick the four colors used to show messages.",
            "Click on background, quote, body or tagline and then the desired color.",
            "Click on OK to view the new color selections you have made.",
            "To restore the original color scheme, click on the default button.",
            "I will expand this to cover all the program's colors in the future.",
        },
        "colors.html"};
    return r;
}

// Colours 0 to 7 fill the upper row and 8 to 15 the lower. Swatches are 31 wide at a step of 30,
// so neighbours share one border column.
void drawSwatches(platform::Canvas& canvas, int c) {
    constexpr platform::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
    for (int i = 0; i < 8; ++i) {
        const int x = kSwatchStep * i + 2;
        for (int row = 0; row < 2; ++row) {
            const int y = 20 + kRowStep * row;
            canvas.fillRect(x, y, 31, 57, paletteColour(i + 8 * row));
            canvas.frameRect(x, y, 31, 57, kBlack);
        }
    }
    // For c = 9 the column is 1 and the lower row is taken, so the cross runs between (34, 80) and
    // (60, 132). On black it is drawn white, as a black cross would vanish there.
    const int column = c % 8;
    const int x0 = kSwatchStep * column + 4, x1 = kSwatchStep * column + 30;
    const int y0 = c <= 7 ? 22 : 80, y1 = c <= 7 ? 74 : 132;
    const platform::Rgb cross = c == 0 ? kWhite : kBlack;
    canvas.line(x0, y0, x1, y1, cross, 4);
    canvas.line(x0, y1, x1, y0, cross, 4);
}

ColorsDialog::ColorsDialog(model::ConfigRecord& config, DisplayState& state, platform::Ui& ui,
                           ShowHelp showHelp)
    : config_(config), state_(state), ui_(ui), showHelp_(std::move(showHelp)) {
    // The section index is the button's id less kBackground, so the four ids must stay consecutive
    // and in the order of state_.colours: kMessage gives 109 - 108 = 1.
    for (int section : {kBackground, kMessage, kQuote, kTags})
        on(section, Clicked, [this, section](platform::DialogHost& host) {
            section_ = section - kBackground;
            drawSwatches(host);
        });
    on(kDefault, Clicked, &ColorsDialog::restoreDefaults);
    on(kHelp, Clicked, &ColorsDialog::help);
    onEnd(platform::kOkId, &ColorsDialog::keep);
}

// Loading the stored colours here drops picks left in the state by an earlier run that was
// cancelled.
void ColorsDialog::onInit(platform::DialogHost& host) {
    host.startTimer(kTimer, kTimerPeriodMs);
    state_.colours = storedColours(config_);
    section_ = kMessageSection;
    host.setChecked(kMessage, true);
    drawSwatches(host);
}

// Changes the working colours only; OK is still needed to store them. The first repaint is
// requested before the message box opens, the second after it has closed.
void ColorsDialog::restoreDefaults(platform::DialogHost& host) {
    state_.colours = kDefaultColours;
    drawSwatches(host);
    model::tell(ui_, "Default colors restored!", platform::Icon::Information);
    drawSwatches(host);
}

void ColorsDialog::help(platform::DialogHost& host) {
    if (showHelp_) showHelp_(colorsDialog().help);
    drawSwatches(host);
}

void ColorsDialog::onTimer(platform::DialogHost& host, int timerId) {
    if (timerId == kTimer) drawSwatches(host);
}

// The mask keeps the index within the sixteen swatches, whatever the upper bits of the colour byte
// hold.
void ColorsDialog::onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) {
    (void)host;
    if (id == kSwatches)
        display::drawSwatches(canvas, state_.colours[static_cast<std::size_t>(section_)] & 15);
}

// Brings the click to dialog coordinates, then to a swatch. A click at (200, 100) gives column 64
// / 30 = 2 and row 68 / 58 = 1, so colour 8 * 1 + 2 = 10.
void ColorsDialog::onMouse(platform::DialogHost& host, int id, const platform::MouseEvent& event) {
    if (event.button != platform::MouseEvent::Button::Left) return;
    int x = event.x, y = event.y;
    if (id != 0) { // a click on the swatch area comes in its own pixels
        platform::Rect r = host.rect(id);
        x += r.x, y += r.y;
    }
    // Unsigned, so clicks left of or above the swatches fall far outside.
    const unsigned column = static_cast<unsigned>(x - kClickLeft) / kSwatchStep;
    const unsigned row = static_cast<unsigned>(y - kClickTop) / kRowStep;
    if (column > 7 || row > 1) return;
    state_.colours[static_cast<std::size_t>(section_)] =
        static_cast<std::uint8_t>(8 * row + column);
    drawSwatches(host);
}

// Runs for any result, so the timer ends with Cancel as well as with OK.
void ColorsDialog::onClose(platform::DialogHost& host, int result) {
    (void)result;
    host.stopTimer(kTimer);
}

bool runColorsDialog(platform::Ui& ui, model::ConfigRecord& config, DisplayState& state,
                     ShowHelp showHelp) {
    ColorsDialog dialog(config, state, ui, std::move(showHelp));
    return colorsDialog().run(ui, dialog) == platform::kOkId;
}

} // namespace ks::display
