/*
 * Builds real Qt dialogs from templates and checks both directions between the widgets and the
 * logic. What the logic does through the host must show in the widgets and send no notice back,
 * while what the user does must change the host's state and reach the logic as a notice.
 * RecordingLogic sits at the far end and keeps what arrives. Most tests share one template and
 * never show the dialog; they send events straight to a widget and look at the result at once.
 * Closing is the end of it: the first result counts, and nothing is delivered afterwards.
 */
#include "qt/dialog_builder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace ks::qt {
namespace {

using platform::ControlKind;
using platform::Notice;
using K = ControlKind;

// The logic under the dialog: records what reaches it; OK and Cancel end the
// dialog as the default logic does.
struct RecordingLogic : platform::DialogLogic {
    // Control id and notice in order of arrival. Tests compare the whole vector, so a notice too
    // many fails as surely as a missing one.
    std::vector<std::pair<int, Notice>> commands;
    std::vector<int> timers;
    std::vector<std::pair<int, platform::MouseEvent>> clicks;
    // -1 means that onClose has not run yet; the results used in these tests are 1, 2 and 7.
    int closedWith = -1;
    std::string editTextAtClose;
    // The three hooks may stay empty and are tested before each call.
    std::function<void(platform::DialogHost&)> init;
    std::function<void(platform::DialogHost&, int, Notice)> commandHook;
    std::function<void()> timerHook;

    void onInit(platform::DialogHost& host) override {
        if (init) init(host);
    }
    // The order matters: the notice is recorded first, so the hook finds it already in commands,
    // and the default handling comes last because it may end the dialog, which the hook should
    // still find open.
    void onCommand(platform::DialogHost& host, int id, Notice notice) override {
        commands.emplace_back(id, notice);
        if (commandHook) commandHook(host, id, notice);
        DialogLogic::onCommand(host, id, notice);
    }
    void onTimer(platform::DialogHost& host, int timerId) override {
        (void)host;
        timers.push_back(timerId);
        // Runs after the id is stored, so a hook that leaves an event loop can rely on finding it
        // in timers.
        if (timerHook) timerHook();
    }
    void onPaint(platform::DialogHost& host, int id, platform::Canvas& canvas) override {
        (void)host;
        // Covers the full 32 by 24 of canvas 109, which lets a test look at its last pixel too.
        if (id == 109) canvas.fillRect(0, 0, 32, 24, {255, 0, 0});
    }
    void onMouse(platform::DialogHost& host, int id, const platform::MouseEvent& event) override {
        (void)host;
        clicks.emplace_back(id, event);
    }
    void onClose(platform::DialogHost& host, int result) override {
        closedWith = result;
        // Read during onClose itself, to show that the controls can still be asked at that point.
        editTextAtClose = host.text(101);
    }
};

// The order of the controls carries meaning. A radio group runs from one kGroupStart to the next,
// which makes 103 and 104 one group and 105 and 106 another. The label 110 stands right before the
// edit 111 it belongs to. The number after the flags of 101 is its text limit of 8.
platform::DialogTemplate testTemplate() {
    using namespace platform;
    return {"TEST",
            "Test dialog",
            300,
            200,
            {
                {1, K::Button, "OK", {10, 170, 60, 20}},
                {2, K::Button, "Cancel", {80, 170, 60, 20}},
                {5, K::Button, "&Apply", {150, 170, 60, 20}},
                {101, K::Edit, "start", {10, 10, 100, 20}, 0, 8},
                {102, K::ListBox, "", {10, 40, 100, 80}, kSorted},
                {103, K::RadioButton, "A", {120, 10, 60, 16}, kGroupStart | kChecked},
                {104, K::RadioButton, "B", {120, 28, 60, 16}},
                {105, K::RadioButton, "C", {120, 60, 60, 16}, kGroupStart},
                {106, K::RadioButton, "D", {120, 78, 60, 16}, kChecked},
                {107, K::CheckBox, "Check", {120, 100, 60, 16}},
                {108, K::ComboBox, "", {200, 10, 90, 100}, kSorted},
                {109, K::Canvas, "", {200, 120, 32, 24}},
                {110, K::Static, "&Name:", {10, 125, 40, 16}},
                {111, K::Edit, "", {50, 125, 60, 16}},
                {-1, K::Static, "Nobody asks for me", {10, 145, 100, 16}},
                {112, K::Button, "Hidden", {220, 150, 60, 16}, kHidden},
                {113, K::Button, "Disabled", {220, 130, 60, 16}, kDisabled},
                {114, K::ComboEdit, "typed", {120, 130, 80, 80}, kSorted},
                // After the radio buttons it frames, as templates often have it.
                {120, K::Frame, "Options", {115, 5, 70, 95}},
                {121, K::ScrollBar, "", {285, 120, 12, 60}},
                {122, K::MultiEdit, "l1\r\nl2", {240, 40, 50, 50}},
            }};
}

// Gives each test a fresh dialog that has been built but not shown, with the logic and the host at
// hand.
class QtDialogTest : public ::testing::Test {
  protected:
    // Must be declared before the dialog: the dialog reports to this object, and members are
    // destroyed in reverse order, so the logic outlives it.
    RecordingLogic logic;
    QtDialog dialog{testTemplate(), logic};
    ControlHost& host = dialog.host();

    // Records a failure and returns null when the id has no control or the control is of another
    // class.
    template <class W> W* widget(int id) {
        auto* w = qobject_cast<W*>(dialog.control(id));
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    // sendEvent delivers before it returns, so the effect can be checked on the next line without
    // an event loop or a visible window.
    void sendKey(QWidget* to, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    }
    // Reads the model's display data, which is what the view draws, and not the host's list behind
    // it.
    std::vector<QString> rows(QListView* w) {
        std::vector<QString> out;
        for (int i = 0; i < w->model()->rowCount(); ++i)
            out.push_back(w->model()->index(i, 0).data().toString());
        return out;
    }
    std::vector<QString> rows(QComboBox* w) {
        std::vector<QString> out;
        for (int i = 0; i < w->count(); ++i)
            out.push_back(w->itemText(i));
        return out;
    }
};

TEST_F(QtDialogTest, ControlsStandAtTheirRects) {
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Test dialog"));
    struct Case {
        int id;
        const char* className;
    };
    const Case cases[] = {{1, "QPushButton"},    {101, "QLineEdit"},     {102, "QListView"},
                          {103, "QRadioButton"}, {107, "QCheckBox"},     {109, "QWidget"},
                          {110, "QLabel"},       {113, "QPushButton"},   {120, "QGroupBox"},
                          {121, "QScrollBar"},   {122, "QPlainTextEdit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* w = dialog.control(c.id);
        ASSERT_NE(w, nullptr);
        // inherits() also accepts derived classes, so the builder may use widgets of its own. For
        // the canvas, "QWidget" therefore says no more than that a widget exists.
        EXPECT_TRUE(w->inherits(c.className)) << w->metaObject()->className();
        // The expected place is taken from the template, which keeps the table down to ids and
        // classes.
        const platform::Rect r = testTemplate().find(c.id)->rect;
        EXPECT_EQ(w->geometry(), QRect(r.x, r.y, r.w, r.h));
        EXPECT_EQ(host.rect(c.id), r);
    }
    // A combo's rect holds its dropped-down list; closed it stands at the top.
    QWidget* combo = dialog.control(108);
    EXPECT_EQ(combo->geometry().topLeft(), QPoint(200, 10));
    // 100 is the height in the template, which includes the list.
    EXPECT_LT(combo->height(), 100);
    EXPECT_EQ(dialog.control(-1), nullptr);
    // The frame lies behind the controls it frames.
    EXPECT_EQ(dialog.childAt(125, 15), dialog.control(103));
    // The point (117, 50) is inside the frame, which starts at x 115, but left of the radio
    // buttons, which start at 120. The point tested before it lies in both the frame and button
    // 103, and there the button must win.
    EXPECT_EQ(dialog.childAt(117, 50), dialog.control(120));
    // Nothing in the template says which way the bar runs; it is 12 wide and 60 high.
    EXPECT_EQ(qobject_cast<QScrollBar*>(dialog.control(121))->orientation(), Qt::Vertical);
}

TEST_F(QtDialogTest, TemplateFlagsAndTexts) {
    EXPECT_EQ(host.text(1), "OK");
    EXPECT_EQ(host.text(101), "start");
    EXPECT_EQ(host.text(114), "typed");
    EXPECT_FALSE(host.visible(112));
    // The answer is the control's own setting. The dialog is not on the screen here, and asking
    // whether the widget is really showing would give false.
    EXPECT_TRUE(host.visible(113));
    EXPECT_FALSE(host.enabled(113));
    EXPECT_TRUE(host.enabled(1));
    host.setVisible(112, true);
    host.setEnabled(113, true);
    EXPECT_TRUE(host.visible(112));
    EXPECT_TRUE(host.enabled(113));
    // The buddy is what makes the "&N" of the label move the focus to the edit.
    EXPECT_EQ(widget<QLabel>(110)->buddy(), dialog.control(111));
    EXPECT_EQ(host.text(122), "l1\r\nl2");
    host.setText(110, "one\r\ntwo");
    // The label holds Qt's plain LF, while the host takes and returns CR LF. Both are checked, so
    // the conversion must work in each direction.
    EXPECT_EQ(widget<QLabel>(110)->text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(host.text(110), "one\r\ntwo");
}

TEST_F(QtDialogTest, PressingAButtonReachesTheLogic) {
    widget<QAbstractButton>(5)->click();
    ASSERT_EQ(logic.commands.size(), 1u);
    EXPECT_EQ(logic.commands[0], std::make_pair(5, Notice::Clicked));
    // A button other than OK and Cancel is reported and leaves the dialog open.
    EXPECT_FALSE(dialog.closed());

    host.setText(101, "typed");
    widget<QAbstractButton>(1)->click();
    EXPECT_TRUE(dialog.closed());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(logic.closedWith, 1);
    EXPECT_EQ(logic.editTextAtClose, "typed"); // the controls are still there in onClose
}

TEST_F(QtDialogTest, SortedListIsMirroredInItsOrder) {
    auto* w = widget<QListView>(102);
    // This is a reference to the control's own list, so the changes below reach the widget without
    // a further call.
    core::StringList& list = host.list(102);
    EXPECT_TRUE(list.sorted());
    list.add("beta");
    list.add("Alpha");
    list.add("gamma");
    EXPECT_EQ(rows(w), (std::vector<QString>{"Alpha", "beta", "gamma"}));
    // Positions count in the sorted order, so 1 is "beta", although it was added first.
    list.remove(1);
    EXPECT_EQ(rows(w), (std::vector<QString>{"Alpha", "gamma"}));
    list.insert(1, "zulu"); // insert keeps the position it is given
    EXPECT_EQ(rows(w), (std::vector<QString>{"Alpha", "zulu", "gamma"}));

    list.select(2);
    EXPECT_EQ(w->currentIndex().row(), 2);
    EXPECT_TRUE(w->selectionModel()->isSelected(w->model()->index(2, 0)));
    EXPECT_EQ(host.text(102), "gamma");
    EXPECT_TRUE(logic.commands.empty()); // the logic's own changes send no notices

    w->selectionModel()->setCurrentIndex(w->model()->index(0, 0), // as a click does
                                         QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(list.selected(), 0);
    // An assertion that stops the test, since the next line reads the element.
    ASSERT_EQ(logic.commands.size(), 1u);
    EXPECT_EQ(logic.commands[0], std::make_pair(102, Notice::SelChange));
    emit w->doubleClicked(w->model()->index(0, 0));
    EXPECT_EQ(logic.commands.back(), std::make_pair(102, Notice::DoubleClicked));

    list.clear();
    EXPECT_EQ(w->model()->rowCount(), 0);
}

TEST_F(QtDialogTest, ComboMirrorsItsListAndSelection) {
    auto* w = widget<QComboBox>(108);
    core::StringList& list = host.list(108);
    list.add("Zed");
    list.add("abc");
    list.add("Mid");
    // Sorting ignores case; by byte values "Mid" and "Zed" would come before "abc".
    EXPECT_EQ(rows(w), (std::vector<QString>{"abc", "Mid", "Zed"}));
    EXPECT_EQ(w->currentIndex(), -1); // nothing chosen until the list says so
    EXPECT_EQ(host.text(108), "");
    list.select(1);
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_EQ(host.text(108), "Mid");
    list.add("aaa"); // before the selection: the selection moves with its entry
    // "Mid" was row 1 and is row 2 after the insertion. Keeping the index instead would silently
    // choose another entry.
    EXPECT_EQ(w->currentIndex(), 2);
    EXPECT_TRUE(logic.commands.empty());

    // Set on the widget, this counts as the user's choice: it changes the list and sends a notice,
    // unlike select() on the list.
    w->setCurrentIndex(0);
    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(logic.commands.back(), std::make_pair(108, Notice::SelChange));
}

// The rows come from the list itself, whatever changed it: replaced entries,
// a whole list moved in, a batch told at its end.
TEST_F(QtDialogTest, ComboShowsTheListsRowsThroughEveryKindOfChange) {
    auto* w = widget<QComboBox>(108);
    core::StringList& list = host.list(108);
    list.assign(std::vector<std::string>{"one", "two", "three"});
    // assign keeps the order it is given, even in a sorted control; sorting would have put "three"
    // before "two".
    EXPECT_EQ(rows(w), (std::vector<QString>{"one", "two", "three"}));
    list.select(1);
    list.replace(1, "TWO");
    EXPECT_EQ(rows(w), (std::vector<QString>{"one", "TWO", "three"}));
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_EQ(w->currentText(), QStringLiteral("TWO"));
    list.remove(0);
    EXPECT_EQ(rows(w), (std::vector<QString>{"TWO", "three"}));
    // The chosen entry is the same as before, one row further up.
    EXPECT_EQ(w->currentIndex(), 0);
    {
        // Holds back the news of changes until the end of this block. In between, the combo still
        // counts its old two rows although the list has been emptied and filled again.
        core::StringList::Batch batch(list);
        list.clear();
        // The literal is in two pieces because b and e are hex digits and would be read as part of
        // the escape.
        list.append("\x81"
                    "ber"); // CP437 u-umlaut
        list.append("run 2");
        EXPECT_EQ(w->count(), 2); // nothing told yet
    }
    EXPECT_EQ(rows(w), (std::vector<QString>{QString::fromUtf8("\u00fcber"), "run 2"}));
    // Clearing the list dropped the selection, and entries appended later do not bring one back.
    EXPECT_EQ(w->currentIndex(), -1);

    std::vector<std::string> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back("line " + std::to_string(i));
    list.assign(many);
    list.select(99999);
    EXPECT_EQ(w->count(), 100000);
    EXPECT_EQ(w->itemText(54321), QStringLiteral("line 54321"));
    EXPECT_EQ(w->currentText(), QStringLiteral("line 99999"));
    EXPECT_TRUE(logic.commands.empty());
}

TEST_F(QtDialogTest, ComboDropDownAndCloseUpNotices) {
    auto* w = widget<QComboBox>(108);
    // A logic may fill the list when it drops down; the entries must be there to show.
    logic.commandHook = [](platform::DialogHost& h, int id, Notice notice) {
        // The notice has to come before the popup is laid out; sent later, the popup would open
        // without this entry.
        if (notice == Notice::DropDown) h.list(id).add("filled");
    };
    dialog.show();
    w->showPopup();
    EXPECT_EQ(rows(w), (std::vector<QString>{"filled"}));
    w->hidePopup();
    dialog.hide();
    std::vector<std::pair<int, Notice>> popupNotices;
    // Other notices are left out, so the test speaks only about this pair and its order.
    for (const auto& c : logic.commands)
        if (c.second == Notice::DropDown || c.second == Notice::CloseUp) popupNotices.push_back(c);
    EXPECT_EQ(popupNotices, (std::vector<std::pair<int, Notice>>{{108, Notice::DropDown},
                                                                 {108, Notice::CloseUp}}));
}

TEST_F(QtDialogTest, ComboEditKeepsTypedTextWhileEntriesArrive) {
    auto* w = widget<QComboBox>(114);
    EXPECT_TRUE(w->isEditable());
    // By itself a QComboBox makes the first item put into an empty one current, which would
    // overwrite the typed text.
    host.list(114).add("first");
    EXPECT_EQ(host.text(114), "typed");
    host.list(114).select(0);
    // Choosing an entry, unlike adding one, does replace the text.
    EXPECT_EQ(host.text(114), "first");
    host.setText(114, "other");
    EXPECT_EQ(w->currentText(), QStringLiteral("other"));
}

TEST_F(QtDialogTest, RadioGroupsAreExclusiveEachOnItsOwn) {
    EXPECT_TRUE(host.checked(103));
    EXPECT_FALSE(host.checked(104));
    EXPECT_TRUE(host.checked(106));
    // Qt by itself makes radio buttons with the same parent exclude each other, so the two groups
    // must be held apart or this click would also clear 106.
    widget<QAbstractButton>(104)->click();
    EXPECT_FALSE(host.checked(103));
    EXPECT_TRUE(host.checked(104));
    EXPECT_TRUE(host.checked(106)); // the other group is untouched
    EXPECT_EQ(logic.commands.back(), std::make_pair(104, Notice::Clicked));

    host.setChecked(105, true);
    EXPECT_FALSE(host.checked(106));
    // Qt refuses to uncheck the checked button of an exclusive group, so a plain setChecked(false)
    // there would leave 105 on.
    host.setChecked(105, false); // a group may end up with none checked
    EXPECT_FALSE(host.checked(105));
    EXPECT_FALSE(host.checked(106));

    host.setChecked(107, true);
    EXPECT_TRUE(host.checked(107));
}

TEST_F(QtDialogTest, EnterPressesIdOneAndEscapeSendsTwo) {
    // No button in this template has kDefault, so the one with id 1 takes the role.
    EXPECT_EQ(host.defaultButton(), 1);
    // The key goes to the edit and not to the dialog, as it does when the user is typing.
    sendKey(dialog.control(101), Qt::Key_Return);
    EXPECT_TRUE(dialog.closed());
    EXPECT_EQ(logic.closedWith, 1);

    // The first dialog has closed and would pass nothing on, so Escape needs one of its own.
    RecordingLogic other;
    QtDialog second(testTemplate(), other);
    sendKey(second.control(101), Qt::Key_Escape);
    EXPECT_TRUE(second.closed());
    EXPECT_EQ(second.result(), 2);
    EXPECT_EQ(other.commands, (std::vector<std::pair<int, Notice>>{{2, Notice::Clicked}}));
}

TEST(QtDialog, TheDialogsOwnDefaultButtonWinsOverOk) {
    using namespace platform;
    // Has an OK with id 1 and another button marked kDefault, so the two rules for the default
    // button compete.
    DialogTemplate t{"SEND",
                     "Send",
                     200,
                     100,
                     {{1, K::Button, "OK", {0, 0, 50, 20}},
                      {519, K::Button, "Send", {60, 0, 50, 20}, kDefault},
                      {101, K::Edit, "", {0, 30, 100, 20}}}};
    RecordingLogic logic;
    QtDialog dialog(t, logic);
    EXPECT_EQ(dialog.host().defaultButton(), 519);
    // Enter on the number pad is a key code of its own, with a modifier, and must work like
    // Return.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(dialog.control(101), &enter);
    EXPECT_EQ(logic.commands, (std::vector<std::pair<int, Notice>>{{519, Notice::Clicked}}));

    dialog.host().setEnabled(519, false); // a disabled default button is not pressed
    QApplication::sendEvent(dialog.control(101), &enter);
    // Still the one notice from before: Enter does not fall back to OK when the default button is
    // disabled.
    EXPECT_EQ(logic.commands.size(), 1u);

    dialog.reject(); // the close box sends ID 2 though the dialog has no Cancel
    EXPECT_TRUE(dialog.closed());
    EXPECT_EQ(dialog.result(), 2);
}

// Packet Info, Help, About and the managers have no Cancel: Escape closes
// them as their close box does, and a disabled Cancel keeps a dialog open.
TEST(QtDialog, EscapeWithoutCancelIsTheCloseBox) {
    using namespace platform;
    // Where there is no Cancel, cancelEnabled stays true, which only keeps the loop from disabling
    // a control that does not exist.
    struct Case {
        std::vector<ControlTemplate> controls;
        bool cancelEnabled;
        bool closes;
    };
    const ControlTemplate ok{1, K::Button, "OK", {0, 0, 50, 20}};
    const ControlTemplate cancel{2, K::Button, "Cancel", {60, 0, 50, 20}};
    const ControlTemplate edit{101, K::Edit, "", {0, 30, 100, 20}};
    const std::vector<Case> cases = {
        {{ok, edit}, true, true},
        {{edit}, true, true},
        {{ok, cancel, edit}, true, true},
        {{ok, cancel, edit}, false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        RecordingLogic logic;
        QtDialog dialog({"INFO", "Info", 200, 100, cases[i].controls}, logic);
        if (!cases[i].cancelEnabled) dialog.host().setEnabled(2, false);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog.control(101), &escape);
        EXPECT_EQ(dialog.closed(), cases[i].closes) << i;
        // A dialog that stays open has no result to compare, so the rest applies to the closing
        // rows. These must send the notice for id 2 exactly once, with or without a Cancel button.
        if (cases[i].closes) {
            EXPECT_EQ(dialog.result(), 2) << i;
            EXPECT_EQ(logic.commands, (std::vector<std::pair<int, Notice>>{{2, Notice::Clicked}}))
                << i;
        }
    }
}

// A list box whose rows have ticks: the ticks follow the rows the logic adds
// and removes, and the user's tick, by Space or a click on its box, selects
// its row and reaches the logic as Clicked.
TEST(QtDialog, TickedRowsFollowTheListAndTheUsersToggle) {
    using namespace platform;
    DialogTemplate t{"TICKS",
                     "Ticks",
                     200,
                     160,
                     {{201, K::ListBox, "", {0, 0, 200, 120}, kNotify | kCheckRows},
                      {1, K::Button, "OK", {0, 130, 50, 20}}}};
    RecordingLogic logic;
    // Filled while the notice is being handled, which shows that the row is selected and its tick
    // changed before the logic hears of it.
    std::vector<std::pair<int, bool>> told; // the selected row and its tick, at each Clicked
    logic.commandHook = [&](DialogHost& host, int id, Notice notice) {
        if (id == 201 && notice == Notice::Clicked) {
            const int row = host.list(201).selected();
            told.emplace_back(row, host.rowChecked(201, row));
        }
    };
    QtDialog dialog(t, logic);
    dialog.show();
    ControlHost& host = dialog.host();
    auto* w = qobject_cast<QListView*>(dialog.control(201));
    ASSERT_NE(w, nullptr);
    core::StringList& list = host.list(201);
    // The list is not sorted, so these rows stay at 0, 1 and 2.
    for (const char* row : {"alpha", "beta", "gamma"})
        list.append(row);
    host.setRowChecked(201, 1, true);
    // Reads the ticks from the model, where the view gets them, rather than through the host.
    auto shown = [w] {
        std::vector<int> out;
        for (int i = 0; i < w->model()->rowCount(); ++i)
            out.push_back(w->model()->index(i, 0).data(Qt::CheckStateRole).toInt());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<int>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    EXPECT_TRUE(w->model()->flags(w->model()->index(0, 0)) & Qt::ItemIsUserCheckable);
    // The tick was on row 1, "beta". With a row put in above it, it must be on row 2, and after
    // the removal on row 1 again.
    list.insert(0, "zero");
    EXPECT_EQ(shown(),
              (std::vector<int>{Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    list.remove(0);
    EXPECT_TRUE(host.rowChecked(201, 1));
    EXPECT_TRUE(logic.commands.empty()); // the logic's own changes send no notices

    w->setFocus();
    // Space toggles the current row, so one has to be made current first.
    w->selectionModel()->setCurrentIndex(w->model()->index(0, 0),
                                         QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_TRUE(host.rowChecked(201, 0));

    // A click on the box of a row not selected.
    QStyleOptionViewItem option;
    option.initFrom(w);
    option.rect = w->visualRect(w->model()->index(2, 0));
    // The style reports a place for the box only if the option says that the item has one.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = w->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, w);
    // Goes to the viewport because visualRect, and so the box worked out from it, is in the
    // viewport's coordinates.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(list.selected(), 2);
    EXPECT_TRUE(host.rowChecked(201, 2));
    // Two entries for the two toggles of the user. The tick the logic set on row 1 is not among
    // them.
    EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{0, true}, {2, true}}));
}

// A Qt message handler is a plain function that cannot capture anything, so the place to collect
// is reached through this pointer. While it is null, messages are dropped.
std::vector<std::string>* warnings = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && warnings) warnings->push_back(message.toStdString());
}

TEST_F(QtDialogTest, UnknownIdsAreLoggedAndAnsweredEmpty) {
    std::vector<std::string> seen;
    warnings = &seen;
    // Until the old handler is back there are only EXPECT checks, which do not leave the test on
    // failure. An ASSERT here could return early, with the pointer still aimed at a vector that is
    // gone.
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    host.setText(999, "x");
    EXPECT_EQ(host.text(999), "");
    EXPECT_FALSE(host.checked(999));
    EXPECT_EQ(host.rect(999), platform::Rect{});
    host.list(999).add("lost");
    // An unknown id still gets a list to work on, but what was added to it must not turn up at the
    // next request.
    EXPECT_EQ(host.list(999).count(), 0);
    host.move(999, 1, 2, 3, 4);
    // The control exists but has its texts in a list, so this takes another path than 999 and logs
    // another message.
    host.setText(102, "not for a list");
    qInstallMessageHandler(previous);
    warnings = nullptr;
    ASSERT_FALSE(seen.empty());
    // Only the first and the last message are fixed; how many come between them is left open.
    EXPECT_EQ(seen.front(), "dialog TEST: setText of unknown control 999");
    EXPECT_EQ(seen.back(), "dialog TEST: setText on list control 102; its entries are in list()");
}

TEST_F(QtDialogTest, TextsAreCp437AndEditsKeepTheirLimit) {
    host.setText(101, "123456789");
    // The template allows 8 characters in control 101, and text set by the logic is cut just like
    // typed text.
    EXPECT_EQ(host.text(101), "12345678");
    host.setText(101, "\x9B\xE1\xDB");
    EXPECT_EQ(widget<QLineEdit>(101)->text(), QString::fromUtf8("\xC2\xA2\xC3\x9F\xE2\x96\x88"));
    // The widget holds Unicode and the host speaks CP437; the three bytes must survive the way
    // there and back.
    EXPECT_EQ(host.text(101), "\x9B\xE1\xDB");
    EXPECT_TRUE(logic.commands.empty()); // setText is no edit by the user

    // The event carries the text "x" besides the key code, since the text is what a line edit
    // inserts.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(dialog.control(111), &typed);
    EXPECT_EQ(host.text(111), "x");
    EXPECT_EQ(logic.commands, (std::vector<std::pair<int, Notice>>{{111, Notice::EditChange}}));
}

TEST_F(QtDialogTest, CanvasIsPaintedAndClickedThroughTheLogic) {
    // grab() renders the widget without showing it, and that calls the logic's onPaint.
    QImage picture = dialog.control(109)->grab().toImage();
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(255, 0, 0));
    // The last pixel of a canvas 32 wide and 24 high, so the painting is neither cut off nor
    // shifted.
    EXPECT_EQ(picture.pixelColor(31, 23), QColor(255, 0, 0));

    // The first point is relative to the canvas; the second adds the canvas's place, 200 + 7 and
    // 120 + 9. The logic must be given the first.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 9), QPointF(207, 129), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.control(109), &press);
    ASSERT_EQ(logic.clicks.size(), 1u);
    EXPECT_EQ(logic.clicks[0].first, 109);
    EXPECT_EQ(logic.clicks[0].second.x, 7);
    EXPECT_EQ(logic.clicks[0].second.y, 9);
    EXPECT_EQ(logic.clicks[0].second.button, platform::MouseEvent::Button::Right);
}

TEST_F(QtDialogTest, TimersFireByIdUntilStopped) {
    QEventLoop loop;
    logic.timerHook = [&] { loop.quit(); };
    // Timer 7 with an interval of 5 ms. The hook leaves the loop at its first tick.
    host.startTimer(7, 5);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a safety net, never the expectation
    loop.exec();
    ASSERT_FALSE(logic.timers.empty());
    EXPECT_EQ(logic.timers.front(), 7);
    host.stopTimer(7);
    std::size_t fired = logic.timers.size();
    // 30 ms is room for about six more ticks, so a timer that was still running would show in the
    // count.
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(logic.timers.size(), fired);
}

TEST(QtDialog, RunReturnsAtOnceWhenInitEndsIt) {
    RecordingLogic logic;
    // Ends the dialog before its loop starts. If run() entered the loop regardless, nothing would
    // be left to end it and the test would hang.
    logic.init = [](platform::DialogHost& host) { host.end(7); };
    QtDialog dialog(testTemplate(), logic);
    EXPECT_EQ(dialog.run(), 7);
    EXPECT_EQ(logic.closedWith, 7);
}

TEST(QtDialog, NothingReachesTheLogicAfterItClosed) {
    RecordingLogic logic;
    QtDialog dialog(testTemplate(), logic);
    dialog.host().end(2);
    // A later end must change neither the result nor call for a second closing.
    dialog.host().end(1); // the first end counts
    EXPECT_EQ(dialog.result(), 2);
    // The widgets outlive the closing and can still emit, so it is the dialog that has to hold the
    // notice back.
    qobject_cast<QAbstractButton*>(dialog.control(5))->click();
    EXPECT_TRUE(logic.commands.empty());
}

} // namespace
} // namespace ks::qt
