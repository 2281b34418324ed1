#pragma once
// The system dialog "Setup System" (resource SYSTEM): what happens to WORK
// at start-up and at exit, the button bar, the title mode, word wrap and its
// margins, the quote box and the separators, the width of the message
// list, and whether replies to a door that speaks UTF-8 may be UTF-8. Several of its controls are
// fixed and have no setting behind them.

#include <optional>
#include <string>

#include "model/dialog_resource.h"
#include "model/session.h"

namespace ks::settings {

namespace sys {
constexpr int kStartupAsk = 191, kStartupLeave = 192, kStartupErase = 193;
constexpr int kExitAsk = 197, kExitLeave = 198, kExitErase = 199;
constexpr int kBarTop = 201, kBarRight = 202, kBarNone = 203;
constexpr int kTitleClock = 440, kTitlePacket = 441, kTitleVersion = 442, kTitleAlternate = 443;
constexpr int kWordWrap = 108, kQuoteBox = 113;
// On: a reply to a door that sends UTF-8 may be written in UTF-8.
constexpr int kUtf8Replies = 122;
constexpr int kLeftMargin = 210, kRightMargin = 211, kTaglineSeparator = 207, kQuoteSeparator = 208,
              kTearline = 212, kListWidth = 119;
// Controls with no setting behind them.
constexpr int kComboTop = 204, kComboHide = 206, kComboBottom = 215, kShowTearline = 209,
              kQuickLoad = 617, kPickFrom = 110, kPickTo = 118, kPickSubject = 120,
              kPickFlags = 121, kStyle = 114;
constexpr int kDefaults = 529, kHelp = 205;
constexpr int kSystemSound = 27;
} // namespace sys

const model::DialogResource& systemDialog();

// A number field's text as a number: optional spaces, an optional sign and
// digits, nothing else; nullopt for any other text.
[[nodiscard]] std::optional<int> numberIn(const std::string& text);

// The rules of the number fields on OK.
[[nodiscard]] int leftMarginRule(int value);
[[nodiscard]] int rightMarginRule(int value);
// A character code outside 1..255 becomes the field's own default.
[[nodiscard]] int characterCodeRule(int value, int fallback);
[[nodiscard]] int listWidthRule(int value);

class SystemDialog : public model::ResourceDialog {
  public:
    explicit SystemDialog(model::Session& session);

    void onInit(platform::DialogHost& host) override;

  private:
    // The settings of a record into the controls.
    void show(platform::DialogHost& host, const model::ConfigRecord& config);
    void store(platform::DialogHost& host);
    void defaults(platform::DialogHost& host);

    model::Session& session_;
};

} // namespace ks::settings
