#include "qt/qt_edit_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include "qt/main_window.h"

#include "support/edit_box_conformance.h"

namespace ks::test {
namespace {

// The box inside a window, as the main window holds it.
struct QtEditBoxMaker {
    QWidget window;
    qt::QtEditBox edit{&window};
    platform::EditBox& box() { return edit; }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, EditBoxConformance, QtEditBoxMaker);

namespace {

TEST(QtEditBox, WidgetShowsOneLinePerTextLineWithoutWrapping) {
    QWidget window;
    qt::QtEditBox box(&window);
    std::string longLine(300, 'x');
    box.setText(longLine + "\r\nshort");
    EXPECT_EQ(box.widget()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(box.widget()->document()->blockCount(), 2);
    EXPECT_EQ(box.widget()->toPlainText(), QString::fromStdString(longLine + "\nshort"));
}

TEST(QtEditBox, TypedCharactersWithoutAPcByteKeepPositionsInStep) {
    QWidget window;
    qt::QtEditBox box(&window);
    box.setText("ab\r\ncd");
    // What a user types lands in the widget as Unicode: the euro sign has no
    // PC byte, an emoji is two UTF-16 units.
    QTextCursor c = box.widget()->textCursor();
    c.setPosition(1);
    c.insertText(QString::fromUtf8("\xE2\x82\xAC\xF0\x9F\x98\x80"));
    EXPECT_EQ(box.text(), "a???b\r\ncd");
    EXPECT_EQ(box.length(), 9);
    EXPECT_EQ(box.lineIndex(1), 7);
    box.setSelection(7, 9);
    EXPECT_EQ(box.selectedText(), "cd");
}

TEST(QtEditBox, WrapsAWidgetItIsGiven) {
    QWidget window;
    auto* edit = new QPlainTextEdit(&window);
    qt::QtEditBox box(*edit);
    box.setText("one\r\ntwo");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\ntwo"));
    edit->setPlainText(QStringLiteral("x\ny\nz"));
    EXPECT_EQ(box.lineCount(), 3);
    EXPECT_EQ(box.lineIndex(2), 6);
}

// What Ctrl+V hands the text box when the program that put text on the
// clipboard has exited: a null QMimeData (Qt 6.4 on X11) or one without
// text. Either pastes nothing; text pastes as before.
struct ExposedTextEdit : qt::TextEdit {
    using qt::TextEdit::canInsertFromMimeData;
    using qt::TextEdit::insertFromMimeData;
};

TEST(QtEditBox, AClipboardWithoutTextPastesNothing) {
    ExposedTextEdit edit;
    edit.setPlainText(QStringLiteral("kept"));
    edit.moveCursor(QTextCursor::End);
    QMimeData empty, picture, text;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    text.setText(QStringLiteral(" and pasted"));
    for (const QMimeData* source :
         {static_cast<const QMimeData*>(nullptr), static_cast<const QMimeData*>(&empty),
          static_cast<const QMimeData*>(&picture)}) {
        EXPECT_FALSE(edit.canInsertFromMimeData(source));
        edit.insertFromMimeData(source);
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("kept"));
    }
    EXPECT_TRUE(edit.canInsertFromMimeData(&text));
    edit.insertFromMimeData(&text);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("kept and pasted"));
}

// Ctrl+V in the main window's text box, through the box's own paste too.
TEST(QtEditBox, CtrlVInTheMainWindowsTextBoxWithAnEmptyClipboard) {
    qt::MainWindow window;
    ASSERT_NE(dynamic_cast<qt::TextEdit*>(window.editWidget()), nullptr);
    qt::QtEditBox box(*window.editWidget());
    box.setText("kept");
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window.editWidget(), Qt::Key_V, Qt::ControlModifier);
    box.paste();
    EXPECT_EQ(box.text(), "kept");
    QGuiApplication::clipboard()->setText(QStringLiteral("new "));
    QTest::keyClick(window.editWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "new kept");
}

} // namespace
} // namespace ks::test
