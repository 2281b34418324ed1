#pragma once
// The command map: the menu MENU_1, the accelerator table ACCELERATORS_1, the
// button bar and the one dispatch table that menu, keys, buttons and combo
// boxes all go through.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ks::model {

struct MenuItem {
    int id = 0;          // 0 for a separator or a submenu
    std::string text;    // with '&' mnemonics and "\t" key hints
    bool grayed = false; // disabled for good, no action
    std::vector<MenuItem> submenu;
    bool rightAligned = false; // "&Help" sits at the right end of the bar

    bool isSeparator() const { return id == 0 && text.empty(); }
    bool isSubmenu() const { return !submenu.empty(); }
};

// The menu bar: one MenuItem per popup.
const std::vector<MenuItem>& menuBar();

// CtrlShift takes its letter before the Ctrl binding of that letter, which
// then does not fire.
enum class KeyKind { Ctrl, CtrlApostrophe, Function, Numpad, CtrlShift, CtrlInsert };

struct Accelerator {
    KeyKind kind;
    int key; // Ctrl, CtrlShift: the letter 'A'..'Z'; Function: 1..12; Numpad: the digit 0..9
    int command;
};

const std::vector<Accelerator>& accelerators();

// Small pictures drawn in the bar buttons beside their captions.
enum class ButtonSymbol {
    ArrowDown,
    ArrowUp,
    Face,
    Exclamation,
    Lines,
    Bin,
    Note,
    Question,
    List,
    Letters,
    Telephone,
    Rectangle,
    Cross
};

struct BarButton {
    int place; // 1..14, top to bottom
    int y;
    int id;
    const char* caption;
    ButtonSymbol symbol;
};

const std::array<BarButton, 14>& buttonBar();
// The order of the window's button references (501, 502, 503, 504, 505,
// 506, 508, 507, 509, 649, 510, 511, 512, 595).
const std::array<int, 14>& buttonOrder();
// The creation order of the children.
const std::array<int, 14>& buttonCreationOrder();

// Command IDs that are named in several places.
namespace cmd {
constexpr int kOpenPacket = 101, kImportText = 102, kExportText = 103, kPrint = 104, kExit = 105,
              kSaveRep = 106, kClosePacket = 107, kExportFolder = 108;
constexpr int kUndo = 203, kCut = 204, kCopy = 205, kPaste = 206, kSelectAll = 207,
              kCopyMessage = 208, kMarkAll = 209;
constexpr int kPacketInfo = 250, kCharacterPicker = 251, kWelcome = 252, kBulletins = 253,
              kNewFiles = 254, kGoodbye = 255, kPhoneList = 256, kNews = 257, kColorText = 258,
              kEditBox = 259, kSlideShow = 260, kStealTag = 261, kToggleFont = 262,
              kHideKludges = 263;
constexpr int kNoAction1 = 406, kNoAction2 = 407;
constexpr int kFirst = 408, kNext = 409, kPrevious = 410, kLast = 411, kMessagesListBox = 412,
              kSend = 413, kSpellcheck = 414, kNew = 415, kReply = 416, kDelete = 417, kKeep = 418,
              kSignature = 419, kPickTotal = 420, kPickPersonal = 421, kPickAll = 422,
              kPickOther = 423, kPickConference = 424, kSearch = 425, kResults = 426,
              kPickCustom = 427, kPickUnread = 428, kPickSubject = 429, kPickKept = 430,
              kPickDeleted = 431, kPickRead = 432, kPageUp = 433, kPageDown = 434, kEdit = 435;
constexpr int kConfSelect = 501, kRoute = 502, kConferencesListBox = 503;
constexpr int kDatabaseManager = 601, kDatabaseListBox = 604, kPack = 605, kOverview = 606;
constexpr int kPaths = 701, kSystem = 702, kSounds = 703, kTaglines = 704, kTwits = 705,
              kSpelling = 706, kColors = 707, kSignatureSetup = 708, kFonts = 709;
constexpr int kRunFirst = 801, kRunLast = 808, kUserTelecom = 810, kUserEditor = 811;
constexpr int kHelpIndex = 901, kAbout = 902;
} // namespace cmd

// Child control IDs of the main window.
namespace ctl {
constexpr int kEditBox = 601;
constexpr int kFolderCombo = 539, kConferenceCombo = 532, kPickCombo = 584;
constexpr int kIndexLines = 534, kPickOffsets = 585;
constexpr int kScrollBar = 831;
constexpr int kConfNames = 530, kConfNumbers = 531, kRunOffsets = 533, kMessageOffsets = 535,
              kUsers = 536, kSubjects = 537, kDictionary = 541, kSoundMap = 542, kRoutes = 543,
              kSearchResults = 544;
constexpr int kButtonNext = 501, kButtonLast = 502, kButtonReply = 503, kButtonNew = 504,
              kButtonSend = 505, kButtonTrash = 506, kButtonDial = 507, kButtonSpell = 508,
              kButtonSteal = 509, kButtonResults = 510, kButtonExit = 511, kButtonDb = 512,
              kButtonQwk = 595, kButtonQuery = 649;
constexpr int kMainTimer = 988;
} // namespace ctl

// Items that are disabled for good.
[[nodiscard]] bool isGrayedItem(int id);

// One table from command ID to action. A command without an action yet shows
// disabled in the menu; buttons and keys with no action do nothing.
class CommandMap {
  public:
    using Action = std::function<void()>;

    // Menu items and accelerators.
    void bind(int id, Action action);
    bool bound(int id) const { return actions_.count(id) != 0; }
    // Runs the action; false when the ID has none.
    bool dispatch(int id) const;
    // The picture buttons, apart: several of their IDs are menu commands too
    // (503 is the Reply button and Conferences "List Box", 502 the Last button
    // and "Route...").
    void bindButton(int id, Action action);
    bool buttonBound(int id) const { return buttons_.count(id) != 0; }
    bool dispatchButton(int id) const;
    // A choice in one of the main window's combo boxes, by its entry index.
    using Selection = std::function<void(int index)>;
    void bindSelection(int comboId, Selection action);
    bool dispatchSelection(int comboId, int index) const;
    // The actions bound now, for a module that wraps another's; empty when
    // there is none.
    Action action(int id) const { return find(actions_, id); }
    Action buttonAction(int id) const { return find(buttons_, id); }
    Selection selection(int comboId) const { return find(selections_, comboId); }

  private:
    template <class Map> static typename Map::mapped_type find(const Map& map, int id) {
        auto it = map.find(id);
        return it == map.end() ? typename Map::mapped_type{} : it->second;
    }
    std::map<int, Action> actions_;
    std::map<int, Action> buttons_;
    std::map<int, Selection> selections_;
};

} // namespace ks::model
