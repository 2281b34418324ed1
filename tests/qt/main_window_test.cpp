// The main window offscreen: its menu, its children where the logic puts
// them, and the accelerators taking keys before the text box does.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "display/display_module.h"
#include "packet_builder/qwk_builder.h"
#include "packets/folder_module.h"
#include "packets/packet_module.h"
#include "platform/memory_edit_box.h"
#include "qt/accelerators.h"
#include "qt/accessible_view.h"
#include "qt/find_bar.h"
#include "qt/main_window.h"
#include "qt/qt_edit_box.h"
#include "shell/app.h"
#include "support/fake_instance_lock.h"
#include "support/fake_programs.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

#include <filesystem>

namespace ks::test {
namespace {

namespace ctl = model::ctl;

struct NoHelp : platform::HelpViewer {
    bool showIndex(const std::string&) override { return true; }
};

class MainWindowTest : public ::testing::Test {
  protected:
    TempDir home;
    FakeUi ui;
    qt::MainWindow window;
    qt::QtEditBox editBox{*window.editWidget()};
    FakePrograms programs;
    platform::FixedClock clock;
    FakeInstanceLock lock;
    NoHelp help;
    shell::App app{shell::Services{ui, window, editBox, programs, clock, lock, help, {}},
                   home.path()};

    void SetUp() override {
        window.attach(app);
        app.construct();
        ASSERT_TRUE(app.startup(true));
        window.show();
        window.resize(800, 600);
        QApplication::processEvents();
    }
    void TearDown() override { window.close(); }
};

TEST_F(MainWindowTest, MenuBarHoldsTheMenusWithHelpInTheCorner) {
    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Messages", "&Conferences",
                                   "&Database", "&Setup", "&Run"}));
    auto* corner = qobject_cast<QMenuBar*>(window.menuBar()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->actions().at(0)->text(), "&Help");
    ASSERT_NE(window.menuAction(105), nullptr);
    EXPECT_EQ(window.menuAction(105)->text(), "E&xit");
    EXPECT_EQ(window.menuAction(101)->text(), "&Open Packet...\tF2");
    // Checked at start-up: the Color Text view.
    EXPECT_TRUE(window.menuAction(258)->isChecked());
    EXPECT_FALSE(window.menuAction(259)->isChecked());
}

TEST_F(MainWindowTest, ChildrenFollowTheClientSize) {
    QWidget* client = window.clientArea();
    const int w = client->width(), h = client->height();
    EXPECT_EQ(app.clientWidth(), w);
    EXPECT_EQ(app.clientHeight(), h);
    // A closed combo box is one row high; its rect's height is that of the dropped list.
    QRect pick = window.control(ctl::kPickCombo)->geometry();
    EXPECT_EQ(pick.topLeft(), QPoint(280, h - 24));
    EXPECT_EQ(pick.width(), w - 280);
    EXPECT_LE(pick.height(), 24);
    EXPECT_EQ(window.control(ctl::kEditBox)->geometry(), QRect(0, 59, w, h - 82));
    EXPECT_EQ(window.control(ctl::kButtonNext)->geometry(), QRect(w - 64, -1, 64, 30));
    EXPECT_TRUE(window.control(ctl::kButtonReply)->isHidden());
    EXPECT_FALSE(window.control(ctl::kButtonLast)->isHidden());
}

QStringList rowsOf(QWidget* widget) {
    QStringList rows;
    auto* combo = qobject_cast<QComboBox*>(widget);
    for (int i = 0; combo && i < combo->count(); ++i)
        rows << combo->itemText(i);
    return rows;
}

builder::SampleMessage message(const char* to, const char* subject, int conference) {
    builder::SampleMessage m;
    m.from = "SYSOP";
    m.to = to;
    m.subject = subject;
    m.conference = static_cast<std::uint16_t>(conference);
    return m;
}

// The three combo boxes along the bottom show the folder's lists as a packet
// opens: the folders, the conference runs, the personal pick list.
TEST_F(MainWindowTest, CombosShowTheRowsOfTheOpenedPacket) {
    builder::QwkBuilder b = builder::nodePacket();
    b.addConference(3, "Retro");
    b.addMessage(message("JOHN DOE", "Welcome", 0));
    b.addMessage(message("ALL", "Hello", 3));
    b.addMessage(message("JOHN DOE", "Again", 0));
    ASSERT_TRUE(b.writeTo(app.config().path(model::kWorkPath)));
    auto& folder = app.module<packets::FolderModule>();
    folder.clearQuickIndex();
    folder.makeInboxCurrent();
    app.module<packets::PacketModule>().processPacket();
    QApplication::processEvents();

    EXPECT_EQ(rowsOf(window.control(ctl::kConferenceCombo)),
              (QStringList{"Main Board - 0 : 1", "Retro - 3 : 1", "Main Board - 0 : 1"}));
    EXPECT_EQ(rowsOf(window.control(ctl::kPickCombo)),
              (QStringList{"SYSOP > JOHN DOE : Welcome", "* SYSOP > JOHN DOE : Again"}));
    auto* pick = qobject_cast<QComboBox*>(window.control(ctl::kPickCombo));
    EXPECT_EQ(pick->currentIndex(), 0);
    const QStringList folders = rowsOf(window.control(ctl::kFolderCombo));
    ASSERT_TRUE(folders.contains("INBOX"));
    auto* folderCombo = qobject_cast<QComboBox*>(window.control(ctl::kFolderCombo));
    EXPECT_EQ(folderCombo->currentText(), QStringLiteral("INBOX"));

    // Choosing a row in the widget reaches the folder as the user's choice.
    pick->setCurrentIndex(1);
    EXPECT_EQ(folder.pickPosition(), 2);
    EXPECT_EQ(rowsOf(pick).at(1), QStringLiteral("SYSOP > JOHN DOE : Again"));
}

TEST_F(MainWindowTest, AcceleratorsTakeKeysBeforeTheTextBox) {
    int conferenceCommands = 0;
    app.commands().bind(model::cmd::kPickConference, [&] { ++conferenceCommands; });
    QPlainTextEdit* edit = window.editWidget();
    edit->setFocus();
    editBox.setText("abc");
    editBox.setSelection(0, 3);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(conferenceCommands, 1);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(editBox.text(), "abc"); // Tab inserts nothing
    QTest::keyClick(edit, Qt::Key_X);
    // Ordinary keys still type (at the start of a line after the left margin).
    EXPECT_EQ(editBox.text().back(), 'x');
    EXPECT_EQ(editBox.text().find("abc"), std::string::npos);
}

// The menus show each command's key as the desktop writes it, the key the
// item names where it has several, and no key the table does not bind.
TEST_F(MainWindowTest, MenusShowTheKeysOfTheTableAsTheDesktopWritesThem) {
    namespace cmd = model::cmd;
    const std::pair<int, const char*> shown[] = {
        {cmd::kNew, "&New\tCtrl+N"},
        {101, "&Open Packet...\tF2"},
        {409, "Ne&xt\tNum+6"},
        {410, "Pre&vious\tNum+4"},
        {419, "Si&gnature\tCtrl+'"},
        {205, "C&opy\tCtrl+Shift+C"},
        {cmd::kToggleFont, "&Toggle Font\tCtrl+F"},
        {427, "Cus&tom List..."},
        {cmd::kFind, "&Find\tCtrl+Shift+F"},
        {cmd::kGotoParent, "P&arent\tCtrl+Up"},
        {cmd::kPickThread, "T&hread\tCtrl+Shift+T"},
        {cmd::kExportFolder, "Export &Folder..."},
    };
    for (const auto& [id, text] : shown)
        if (QAction* a = window.menuAction(id))
            EXPECT_EQ(a->text().toStdString(), text) << id;
        else
            ADD_FAILURE() << "no menu item " << id;
    for (const auto& a : model::accelerators()) {
        QAction* action = window.menuAction(a.command);
        if (!action) continue; // a key with no menu item
        EXPECT_TRUE(action->text().contains('\t')) << action->text().toStdString();
        EXPECT_FALSE(action->text().contains('^')) << action->text().toStdString();
    }
}

// Delete over the painted message toggles its delete mark (the command of
// Ctrl+D); in the text box, the Edit Box view's or one being written, it
// deletes characters.
TEST_F(MainWindowTest, DeleteMarksTheMessageAndDeletesInTheTextBox) {
    int deletes = 0;
    app.commands().bind(model::cmd::kDelete, [&] { ++deletes; });
    app.onMenuCommand(model::cmd::kColorText);
    QTest::keyClick(window.clientArea(), Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);
    QTest::keyClick(window.clientArea(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(deletes, 2);
    for (int view : {model::cmd::kEditBox, model::cmd::kNew}) {
        SCOPED_TRACE(view);
        app.onMenuCommand(view);
        QPlainTextEdit* edit = window.editWidget();
        edit->setFocus();
        editBox.setText("abc");
        editBox.setSelection(0, 1);
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_EQ(editBox.text(), "bc");
        EXPECT_EQ(deletes, 2);
    }
}

// Ctrl+Shift+F opens the find bar under the message: what is typed is
// painted found in the Color Text view and highlighted in the Edit Box view,
// Enter and Shift+Enter step, Escape closes and the highlight goes.
TEST_F(MainWindowTest, TheFindBarHighlightsEveryMatchInBothViews) {
    app.onMenuCommand(model::cmd::kColorText);
    editBox.setText("one two three\r\nsecond two");
    auto* bar = window.findBar();
    EXPECT_FALSE(bar->isVisible());
    QTest::keyClick(window.clientArea(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->field()->hasFocus());
    QTest::keyClicks(bar->field(), "TWO");
    EXPECT_EQ(bar->status().trimmed(), "1 of 2");
    // The cells of "two" on the first row (column 4) on the current match's
    // olive, those on the second row (column 7) on yellow; "one" as it was.
    auto pixel = [&](int column, int row) {
        QApplication::processEvents();
        return window.clientArea()->grab().toImage().pixelColor(3 + 8 * column, 61 + 12 * row);
    };
    const QColor yellow(255, 255, 0), olive(128, 128, 0); // palette 14 and 6
    EXPECT_EQ(pixel(4, 0), olive);
    EXPECT_EQ(pixel(7, 1), yellow);
    EXPECT_NE(pixel(0, 0), yellow);
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(bar->status().trimmed(), "2 of 2");
    EXPECT_EQ(pixel(4, 0), yellow);
    EXPECT_EQ(pixel(7, 1), olive);
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(bar->status().trimmed(), "1 of 2");
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(bar->status().trimmed(), "2 of 2");
    // The Edit Box view shows the same matches in the text box.
    app.onMenuCommand(model::cmd::kEditBox);
    const auto selections = window.editWidget()->extraSelections();
    ASSERT_EQ(selections.size(), 2);
    EXPECT_EQ(selections[0].cursor.selectedText(), "two");
    EXPECT_EQ(selections[0].format.background().color(), yellow);
    // After "one two three", its line end (one position in the widget) and "second ".
    EXPECT_EQ(selections[1].cursor.selectionStart(), 21);
    EXPECT_EQ(selections[1].format.background().color(), olive);
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(window.editWidget()->extraSelections().isEmpty());
    app.onMenuCommand(model::cmd::kColorText);
    EXPECT_NE(pixel(4, 0), yellow);
    EXPECT_NE(pixel(4, 0), olive);
}

// A Ctrl+Shift key runs its own command and never the Ctrl key of its
// letter, over the painted message and in the text box alike; Ctrl+M and
// Ctrl+H stay characters of the text box.
TEST_F(MainWindowTest, EachCtrlShiftKeyFiresOnlyItsOwnCommand) {
    namespace cmd = model::cmd;
    std::map<int, int> ran;
    for (const auto& row : model::commandTable())
        if (!row.isSeparator()) app.commands().bind(row.id, [&ran, id = row.id] { ++ran[id]; });
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_C, cmd::kCopy},
        {Qt::Key_F, cmd::kFind},
        {Qt::Key_T, cmd::kPickThread},
        {Qt::Key_M, cmd::kMailRun},
    };
    QPlainTextEdit* edit = window.editWidget();
    for (QWidget* target : {window.clientArea(), static_cast<QWidget*>(edit)}) {
        for (const auto& [key, command] : keys) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            ran.clear();
            QTest::keyClick(target, key, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(ran, (std::map<int, int>{{command, 1}}));
        }
    }
    ran.clear();
    QTest::keyClick(window.clientArea(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::map<int, int>{{cmd::kPickTotal, 1}}));
    ran.clear();
    QTest::keyClick(window.clientArea(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(window.clientArea(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::map<int, int>{}));
}

// The thread keys act over the painted message; in the text box Ctrl with
// an arrow moves the caret by words.
TEST_F(MainWindowTest, CtrlArrowsAreThreadKeysOverTheMessageAndWordMovesInTheTextBox) {
    namespace cmd = model::cmd;
    std::map<int, int> ran;
    for (int id :
         {cmd::kGotoParent, cmd::kGotoFirstReply, cmd::kNextInThread, cmd::kPreviousInThread})
        app.commands().bind(id, [&ran, id] { ++ran[id]; });
    app.onMenuCommand(cmd::kColorText);
    for (auto key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left})
        QTest::keyClick(window.clientArea(), key, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::map<int, int>{{cmd::kGotoParent, 1},
                                       {cmd::kGotoFirstReply, 1},
                                       {cmd::kNextInThread, 1},
                                       {cmd::kPreviousInThread, 1}}));
    app.onMenuCommand(cmd::kNew);
    QPlainTextEdit* edit = window.editWidget();
    edit->setFocus();
    editBox.setText("one two three");
    editBox.setSelection(0, 0);
    ran.clear();
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::map<int, int>{}));
    EXPECT_EQ(edit->textCursor().position(), 4);
}

// Ctrl+Shift+C and Ctrl+Insert copy the message as Unicode text: the marked
// lines, or all of it when none is marked. Ctrl+C stays the conference pick
// list and does not fire with Shift held.
TEST_F(MainWindowTest, CopyKeysPutTheMessageOnTheClipboardAsUnicode) {
    int conferenceCommands = 0;
    app.commands().bind(model::cmd::kPickConference, [&] { ++conferenceCommands; });
    app.onMenuCommand(model::cmd::kColorText);
    editBox.setText("Caf\x82 corner\r\n\xC4\xC4 rule \xAB\r\nthird");
    auto& marks = app.module<display::DisplayModule>().state().lineMarks;
    marks.reset();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTest::keyClick(window.clientArea(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(),
              QString::fromUtf8("Caf\u00e9 corner\n\u2500\u2500 rule \u00bd\nthird"));
    EXPECT_EQ(conferenceCommands, 0);
    marks.set(1);
    QTest::keyClick(window.clientArea(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("\u2500\u2500 rule \u00bd\n"));
    QTest::keyClick(window.clientArea(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(conferenceCommands, 1);
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("\u2500\u2500 rule \u00bd\n"));
}

// Ctrl+Shift+M is the mail run alone: Ctrl+M, the Enter of the text box,
// does not fire with it.
TEST_F(MainWindowTest, CtrlShiftMRunsTheMailRunAndTypesNoLineBreak) {
    int mailRuns = 0;
    app.commands().bind(model::cmd::kMailRun, [&] { ++mailRuns; });
    editBox.setText("abc");
    QTest::keyClick(window.editWidget(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(mailRuns, 1);
    EXPECT_EQ(editBox.text(), "abc");
}

// The right button over the painted message opens its menu; a key of the
// menu chooses Mark All, and Reply Quoting Marked is there only with marks.
TEST_F(MainWindowTest, TheMessageMenuAtTheRightButton) {
    app.onMenuCommand(model::cmd::kColorText);
    editBox.setText("one\r\ntwo\r\nthree");
    auto& marks = app.module<display::DisplayModule>().state().lineMarks;
    marks.reset();
    QStringList shown;
    bool quotingEnabled = true;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) {
                shown << a->text();
                if (a->text() == QLatin1String("Reply &Quoting Marked"))
                    quotingEnabled = a->isEnabled();
            }
        QTest::keyClick(menu, Qt::Key_A); // Mark &All
    });
    QTest::mouseClick(window.clientArea(), Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(shown, (QStringList{"&Copy", "Copy &Message", "Mark &All", "&Reply",
                                  "Reply &Quoting Marked"}));
    EXPECT_FALSE(quotingEnabled);
    EXPECT_TRUE(marks.test(0) && marks.test(1) && marks.test(2));
    EXPECT_FALSE(marks.test(3));
}

// F8 and "Right" in Setup System: the whole bar shows at once, and the
// Setup menu offers both settings dialogs.
TEST_F(MainWindowTest, SetupSystemShowsTheButtonBarAtOnce) {
    ui.onDialog("SYSTEM", [](FakeDialogHost& host, platform::DialogLogic&) {
        host.press(202); // "Right"
        host.press(platform::kOkId);
        return 0;
    });
    QTest::keyClick(window.editWidget(), Qt::Key_F8);
    QApplication::processEvents();
    ASSERT_EQ(ui.dialogsRun(), std::vector<std::string>{"SYSTEM"});
    int shown = 0;
    for (const auto& b : model::buttonBar())
        shown += window.control(b.id)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 14);
    EXPECT_EQ(window.control(ctl::kEditBox)->width(), window.clientArea()->width() - 64);
    for (int id : {model::cmd::kPaths, model::cmd::kSystem}) {
        QAction* item = window.menuAction(id);
        ASSERT_NE(item, nullptr);
        emit qobject_cast<QMenu*>(item->parent())->aboutToShow();
        EXPECT_TRUE(item->isEnabled()) << id;
    }
}

TEST_F(MainWindowTest, ComboMirrorsItsList) {
    auto& folders = window.list(ctl::kFolderCombo);
    folders.clear();
    folders.add("OUTBOX");
    folders.add("INBOX");
    folders.add("Amiga");
    auto* combo = qobject_cast<QComboBox*>(window.control(ctl::kFolderCombo));
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{"Amiga", "INBOX", "OUTBOX"}));
    folders.remove(1);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "OUTBOX");
}

TEST_F(MainWindowTest, ClosingTheWindowRunsTheShutdown) {
    window.close();
    EXPECT_TRUE(app.shutDown());
    EXPECT_TRUE(home.exists("KS.CFG"));
    EXPECT_TRUE(home.exists("KS.PTH"));
}

// The close box with a draft not sent: asked first; Cancel keeps the window.
TEST_F(MainWindowTest, ClosingTheWindowWithADraftAsksFirst) {
    app.onMenuCommand(model::cmd::kNew);
    editBox.replaceSelection("Dear Bob,");
    ui.setNextAnswer(platform::Answer::Cancel);
    EXPECT_FALSE(window.close());
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->buttons, platform::Buttons::YesNoCancel);
    EXPECT_FALSE(app.shutDown());
    EXPECT_TRUE(window.isVisible());
    ui.setNextAnswer(platform::Answer::No);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(app.shutDown());
    EXPECT_FALSE(home.exists("DRAFT.TXT"));
}

// An end from outside (--quit-after) asks nothing; the draft waits in DRAFT.TXT.
TEST_F(MainWindowTest, AnEndWithoutQuestionsKeepsTheDraft) {
    app.onMenuCommand(model::cmd::kNew);
    editBox.replaceSelection("Dear Bob,");
    const std::size_t asked = ui.messages().size();
    window.endWithoutQuestions();
    EXPECT_TRUE(app.shutDown());
    EXPECT_EQ(ui.messages().size(), asked);
    EXPECT_NE(home.read("DRAFT.TXT").find("Dear Bob,"), std::string::npos);
}

TEST_F(MainWindowTest, AStoredRectangleOffTheScreenIsBroughtOntoIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Saved on a screen twice as large, far right and below this one.
    window.setWindowRect(
        {screen.width() + 100, screen.height() + 50, 2 * screen.width(), 2 * screen.height()});
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_EQ(window.frameGeometry().size(), screen.size());
    // One that fits stays where it was put.
    window.setWindowRect({20, 30, 404, 342});
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(20, 30));
    EXPECT_EQ(window.clientArea()->size(), QSize(400, 300));
}

// The text box's context menu names no key the window takes for itself;
// the items stay, and the keys the box keeps keep their hints.
TEST_F(MainWindowTest, TheTextBoxMenuShowsOnlyKeysTheTextBoxGets) {
    QPlainTextEdit* edit = window.editWidget();
    edit->setPlainText("some text");
    edit->selectAll();
    std::unique_ptr<QMenu> menu(qt::textBoxContextMenu(*edit, {5, 5}));
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    const QString all = texts.join(QLatin1Char('|'));
    for (const char* taken : {"Ctrl+C", "Ctrl+A", "Ctrl+Y"})
        EXPECT_FALSE(all.contains(QLatin1String(taken))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("Ctrl+V"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("Ctrl+X"))) << all.toStdString();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
        return t.startsWith(QLatin1String("&Copy"));
    })) << all.toStdString();
}

// In the Color Text view the arrows, the page keys and the wheel move the
// painted text wherever the focus is, except in the text box and the lists.
TEST_F(MainWindowTest, KeysAndTheWheelScrollThePaintedText) {
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    home.write("LONG.TXT", text);
    ui.setNextOpenFile(home.file("LONG.TXT"));
    app.onMenuCommand(model::cmd::kImportText);
    QApplication::processEvents();
    ASSERT_EQ(window.scrollPos(ctl::kScrollBar), 0);
    QWidget* button = window.control(ctl::kButtonNext);
    QTest::keyClick(button, Qt::Key_Down);
    QTest::keyClick(button, Qt::Key_Down);
    QTest::keyClick(button, Qt::Key_Up);
    EXPECT_EQ(window.scrollPos(ctl::kScrollBar), 1);
    QTest::keyClick(window.clientArea(), Qt::Key_End);
    const int end = window.scrollPos(ctl::kScrollBar);
    EXPECT_GT(end, 150);
    QTest::keyClick(window.clientArea(), Qt::Key_Home);
    EXPECT_EQ(window.scrollPos(ctl::kScrollBar), 0);
    QTest::keyClick(window.clientArea(), Qt::Key_PageDown);
    const int page = window.scrollPos(ctl::kScrollBar);
    EXPECT_GT(page, 10);
    QWheelEvent down({10, 100}, window.clientArea()->mapToGlobal(QPoint(10, 100)), {}, {0, -120},
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.clientArea(), &down);
    EXPECT_EQ(window.scrollPos(ctl::kScrollBar), page + 3);
    // A focused list keeps its own keys.
    QWidget* pick = window.control(ctl::kPickCombo);
    QTest::keyClick(pick, Qt::Key_Home);
    EXPECT_EQ(window.scrollPos(ctl::kScrollBar), page + 3);
}

// Files dropped from a file manager: a reply packet goes to REP and the reply
// export; a text file dropped on the text box is imported, anywhere else it
// is told to be no packet.
void dropFile(QWidget* target, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(drop.isAccepted());
    QApplication::processEvents();
}

TEST_F(MainWindowTest, DroppedFilesOpenAsPacketsOrImportIntoTheTextBox) {
    TempDir desktop;
    desktop.write("NOTES.TXT", "dropped line one\r\ndropped line two\r\n");
    desktop.write("NODE.REP", "PK\x03\x04 not much of a reply packet");

    dropFile(window.clientArea(), desktop.file("NODE.REP"));
    EXPECT_TRUE(std::filesystem::exists(home.file("REP/NODE.REP")));
    ASSERT_FALSE(ui.dialogsRun().empty());

    app.onMenuCommand(model::cmd::kEditBox);
    const auto shown = ui.messages().size();
    dropFile(window.editWidget()->viewport(), desktop.file("NOTES.TXT"));
    EXPECT_NE(editBox.text().find("dropped line two"), std::string::npos) << editBox.text();
    EXPECT_EQ(ui.messages().size(), shown);

    editBox.setText("kept");
    dropFile(window.clientArea(), desktop.file("NOTES.TXT"));
    EXPECT_EQ(editBox.text(), "kept");
    ASSERT_GT(ui.messages().size(), shown);
    EXPECT_NE(ui.messages().back().text.find("NOTES.TXT is not a mail packet."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home.file("QWK/NOTES.TXT")));
}

} // namespace
// A screen reader reads the painted window: the header panel's fields by
// name, the message's lines with the top line and the marked lines, and
// Next tells it of the new message.
TEST_F(MainWindowTest, ScreenReadersReadTheHeaderAndTheMessage) {
    builder::QwkBuilder b = builder::nodePacket();
    auto first = message("JOHN DOE", "Welcome", 0);
    first.bodyLines = {"Hello John,", "caf\x82 at eight.", "Bring the disks.", "Bye"};
    auto second = message("JOHN DOE", "Again", 0);
    second.from = "MARY";
    second.bodyLines = {"Second message"};
    b.addMessage(first);
    b.addMessage(second);
    ASSERT_TRUE(b.writeTo(app.config().path(model::kWorkPath)));
    auto& folder = app.module<packets::FolderModule>();
    folder.clearQuickIndex();
    folder.makeInboxCurrent();
    app.module<packets::PacketModule>().processPacket();
    app.onMenuCommand(model::cmd::kColorText);
    QApplication::processEvents();

    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(window.clientArea());
    ASSERT_NE(surface, nullptr);
    QAccessibleInterface* header = surface->child(0);
    QAccessibleInterface* text = surface->child(1);
    ASSERT_TRUE(header && text);
    EXPECT_EQ(surface->indexOfChild(text), 1);
    EXPECT_EQ(text->parent(), surface);
    // The child widgets stay reachable after the painted parts.
    EXPECT_EQ(
        surface->childCount(),
        2 + static_cast<int>(
                window.clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()));
    std::map<QString, QString> fields;
    QStringList names;
    for (int i = 0; i < header->childCount(); ++i) {
        QAccessibleInterface* field = header->child(i);
        names << field->text(QAccessible::Name);
        ASSERT_NE(field->textInterface(), nullptr);
        fields[names.back()] = field->textInterface()->text(0, -1);
    }
    EXPECT_EQ(names, (QStringList{"From", "To", "Subject", "Date", "Conference", "BBS", "Status",
                                  "Number"}));
    EXPECT_EQ(fields["From"], "SYSOP");
    EXPECT_EQ(fields["To"], "JOHN DOE");
    EXPECT_EQ(fields["Subject"], "Welcome");
    EXPECT_EQ(fields["Date"], "03-14-95 21:30");
    EXPECT_EQ(fields["Status"], "Public, Unread");
    EXPECT_EQ(fields["Number"], "[1/2]");
    EXPECT_TRUE(fields["Conference"].startsWith("Main Board"))
        << fields["Conference"].toStdString();

    QAccessibleTextInterface* lines = text->textInterface();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(text->text(QAccessible::Name), "Message: Welcome, from SYSOP");
    const QString whole = lines->text(0, -1);
    EXPECT_TRUE(whole.startsWith(QString::fromUtf8("Hello John,\ncaf\u00e9 at eight.\nBring")))
        << whole.toStdString();
    auto& state = app.module<display::DisplayModule>().state();
    state.lineMarks.set(1);
    state.lineMarks.set(2);
    state.topLine = 1;
    ASSERT_EQ(lines->selectionCount(), 1);
    int start = 0, end = 0;
    lines->selection(0, &start, &end);
    EXPECT_EQ(lines->text(start, end), QString::fromUtf8("caf\u00e9 at eight.\nBring the disks."));
    EXPECT_EQ(lines->cursorPosition(), whole.indexOf(QStringLiteral("caf")));
    int lineStart = 0, lineEnd = 0;
    EXPECT_EQ(
        lines
            ->textAtOffset(lines->cursorPosition(), QAccessible::LineBoundary, &lineStart, &lineEnd)
            .trimmed(),
        QString::fromUtf8("caf\u00e9 at eight."));
    EXPECT_TRUE(text->text(QAccessible::Description).contains("Line 2 of"))
        << text->text(QAccessible::Description).toStdString();

    // Next: the message object tells of its new name and text.
    app.onCommand(ctl::kButtonNext);
    const auto told = qt::messageEvents(window.clientArea());
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0]->type(), QAccessible::NameChanged);
    EXPECT_EQ(told[0]->accessibleInterface(), text);
    EXPECT_EQ(text->text(QAccessible::Name), "Message: Again, from MARY");
    ASSERT_EQ(told[1]->type(), QAccessible::TextUpdated);
    EXPECT_TRUE(static_cast<QAccessibleTextUpdateEvent*>(told[1].get())
                    ->textInserted()
                    .startsWith("Second message"));
    EXPECT_EQ(header->child(0)->text(QAccessible::Value), "MARY");
    EXPECT_EQ(header->child(7)->text(QAccessible::Value), "[2/2]");
}

} // namespace ks::test
