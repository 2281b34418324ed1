#include "model/help.h"

#include "model/version.h"
#include "platform/canvas.h"

namespace ks::model {

using platform::ControlKind;

namespace {

// The five line controls take the IDs 150 to 154. The template builder and onInit both count up
// from here, so their loops must cover the same range.
constexpr int kFirstLine = 150;
constexpr int kViewerButton = 205;
constexpr int kAboutPicture = 110;

platform::DialogTemplate buildHelpTemplate() {
    platform::DialogTemplate t{"KSHELP", "Kestrelon Help", 600, 200};
    t.controls.push_back({104, ControlKind::Frame, "", {10, 8, 580, 124}, 0, 0});
    for (int i = 0; i < 5; ++i)
        t.controls.push_back(
            {kFirstLine + i, ControlKind::Static, "", {22, 18 + 22 * i, 556, 20}, 0, 0});
    t.controls.push_back({103, ControlKind::Frame, "", {10, 136, 300, 54}, 0, 0});
    t.controls.push_back({kViewerButton, ControlKind::Button, "Help", {20, 142, 64, 40}});
    t.controls.push_back({-1, ControlKind::Static, "This dialog in the guide", {92, 154, 210, 20}});
    t.controls.push_back({105, ControlKind::Frame, "", {320, 136, 100, 54}, 0, 0});
    t.controls.push_back(
        {530, ControlKind::PictureButton, "KS", {340, 142, 64, 40}, platform::kDisabled, 0});
    t.controls.push_back(platform::okButton({428, 142, 64, 40}));
    return t;
}

platform::DialogTemplate buildAboutTemplate() {
    platform::DialogTemplate t{"ABOUT", "About...", 300, 200};
    t.controls.push_back({kAboutPicture, ControlKind::Canvas, "", {20, 20, 96, 96}});
    t.controls.push_back(
        {-1, ControlKind::Static, "Kestrelon v" KS_VERSION, {132, 50, 150, 20}, 0, 0});
    t.controls.push_back(platform::okButton({118, 140, 64, 36}));
    return t;
}

} // namespace

const platform::DialogTemplate& helpTemplate() {
    static const platform::DialogTemplate t = buildHelpTemplate();
    return t;
}

const HelpLines& indexHelpLines() {
    static const HelpLines lines = {
        "Here are some basic operations for new users:",
        "To reply to a message, click on lines to quote.",
        "Use control-S or Message|Send to send the message.",
        "Use menu item Message|PickList to change the list.",
        "To enable the new routing use Conferences|Route.",
    };
    return lines;
}

HelpDialog::HelpDialog(HelpLines lines, platform::HelpViewer& viewer, std::string page)
    : lines_(std::move(lines)), viewer_(viewer), page_(std::move(page)) {
    on(kViewerButton, Clicked, &HelpDialog::openGuide);
    onEnd(platform::kOkId, &HelpDialog::slideOk);
}

void HelpDialog::onInit(platform::DialogHost& host) {
    // The template is shared and const, so the caller's text goes into the live controls instead.
    for (int i = 0; i < 5; ++i)
        host.setText(kFirstLine + i, lines_[static_cast<std::size_t>(i)]);
}

void HelpDialog::openGuide() {
    (void)viewer_.showPage(kHelpFile, page_); // the dialog stays open
}

void HelpDialog::slideOk(platform::DialogHost& host) {
    // OK slides 102 pixels to the right before the dialog closes.
    for (int i = 0; i <= 34; ++i)
        host.move(1, 428 + 3 * i, 142, 64, 40, true);
}

void showHelp(platform::Ui& ui, platform::HelpViewer& viewer, const HelpLines& lines,
              const std::string& page) {
    HelpDialog dialog(lines, viewer, page);
    ui.runDialog(helpTemplate(), dialog);
}

const platform::DialogTemplate& aboutTemplate() {
    static const platform::DialogTemplate t = buildAboutTemplate();
    return t;
}

void AboutDialog::onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) {
    if (id != kAboutPicture) return;
    // Only the size is used, as drawing starts at 0, 0. A width of 96 puts the sun at x = 96 - 40
    // = 56.
    platform::Rect r = host.rect(id);
    // A kestrel against the evening sky: sky, sun, and the bird's wings.
    canvas.fillRect(0, 0, r.w, r.h, {32, 48, 112});
    canvas.ellipse(r.w - 40, 10, 28, 28, {255, 200, 64}, true, {255, 200, 64});
    const platform::Rgb bird{120, 60, 20};
    // The bird has fixed coordinates while sky, sun and ground follow the control's size, so a
    // resized control needs new points here.
    std::vector<platform::Point> wings = {{10, 50}, {30, 40}, {48, 52}, {66, 40},
                                          {86, 50}, {66, 46}, {48, 60}, {30, 46}};
    canvas.filledPolygon(wings, bird, bird);
    canvas.ellipse(44, 48, 10, 18, bird, true, bird);
    canvas.fillRect(0, r.h - 16, r.w, 16, {64, 128, 64});
    canvas.useFixedFont();
    canvas.text(r.w / 2 - 8, r.h - 14, "KS", {255, 255, 255});
}

} // namespace ks::model
