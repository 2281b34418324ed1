#include "qt/qt_edit_box.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>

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

} // namespace
} // namespace ks::test
