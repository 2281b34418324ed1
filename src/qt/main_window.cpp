/*
 * Puts the application logic behind a Qt main window: widget events are translated and handed to
 * shell::App, and App's requests are carried out on the widgets. Painting, clicks and notices of
 * the children travel through ControlHost and AppRelay; menu choices and accelerator keys meet in
 * command(). One event filter on the whole QApplication sorts file drops, wheel turns and keys
 * before the widgets see them. App arrives through attach() after construction, so the handlers
 * test app_ for null. Work that would ask questions or close the window in the middle of an event
 * is put off with a zero timer.
 */
#include "qt/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <cstdlib>
#include <memory>
#include <optional>

#include "qt/accelerators.h"
#include "qt/accessible_view.h"
#include "qt/bar_button.h"
#include "qt/find_bar.h"
#include "qt/painter_canvas.h"
#include "qt/qt_edit_box.h"
#include "qt/qt_font.h"
#include "qt/qt_text.h"
#include "qt/screen_fit.h"
#include "shell/handed_packet.h"
#include "shell/main_window_layout.h"

namespace ks::qt {

using platform::Notice;
namespace ctl = model::ctl;

// The client area: the painted header and text, and the parent of every child.
class ClientArea : public QWidget, public ReadableSource {
  public:
    explicit ClientArea(QWidget* parent) : QWidget(parent) {
        // Qt no longer clears the background with this attribute, so paintEvent has to cover the
        // whole rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void attach(shell::App* app, ControlHost* host) { app_ = app, host_ = host; }
    display::ReadableView readable() const override {
        return app_ ? app_->readable() : display::ReadableView{};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(),
                   QColor(shell::kBackgroundRed, shell::kBackgroundGreen, shell::kBackgroundBlue));
        if (host_) host_->paintSurface(p);
    }
    void resizeEvent(QResizeEvent*) override {
        if (!app_) return;
        // The maximized or minimized state belongs to the top-level window, while the size
        // reported is that of this client area.
        auto* top = window();
        auto kind = top->isMaximized()   ? shell::App::SizeKind::Maximized
                    : top->isMinimized() ? shell::App::SizeKind::Minimized
                                         : shell::App::SizeKind::Restored;
        app_->onSize(kind, width(), height());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (host_) host_->mouseOnSurface(*e);
    }

  private:
    shell::App* app_ = nullptr;
    ControlHost* host_ = nullptr;
};

void AppRelay::onCommand(platform::DialogHost&, int id, Notice notice) {
    if (app_) app_->onCommand(id, notice);
}

void AppRelay::onTimer(platform::DialogHost&, int timerId) {
    if (app_) app_->onTimer(timerId);
}

void AppRelay::onPaint(platform::DialogHost&, int id, platform::Canvas& canvas) {
    // App's onPaint takes no id, so only id 0 is passed on and paint calls for other ids end here.
    if (app_ && id == 0) app_->onPaint(canvas);
}

void AppRelay::onMouse(platform::DialogHost&, int id, const platform::MouseEvent& event) {
    if (app_ && id == 0) app_->onMouse(event);
}

// The order matters: the children are built on client_, and the event filter looks up the text box
// through host_, so it goes in last.
MainWindow::MainWindow() {
    setWindowTitle(QString());
    installAccessibleView();
    client_ = new ClientArea(this);
    setCentralWidget(client_);
    buildMenu();
    createChildren();
    setAcceptDrops(true);
    // The callback reads app_ at search time, so the bar can be built before attach(); until then
    // a search yields an empty FindResult.
    findBar_ = new FindBar(
        [this](const QString& text, display::FindStep step) {
            return app_ ? app_->onFind(fromQString(text), step) : display::FindResult{};
        },
        this);
    addToolBar(Qt::BottomToolBarArea, findBar_);
    findBar_->hide();
    qApp->installEventFilter(this);
}

// Members such as host_ are destroyed before the QWidget base deletes the child widgets, so the
// filter comes off and the host is silenced while both can still be used.
MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    host_->silence();
}

// Window, relay and client area each keep a plain pointer to the application, which none of them
// owns.
void MainWindow::attach(shell::App& app) {
    app_ = &app;
    relay_.attach(&app);
    client_->attach(&app, host_.get());
}

QWidget* MainWindow::clientArea() const {
    return client_;
}

QPlainTextEdit* MainWindow::editWidget() const {
    return qobject_cast<QPlainTextEdit*>(host_->widget(ctl::kEditBox));
}

// ---- menu -------------------------------------------------------------

void MainWindow::buildMenu() {
    for (const auto& popup : model::menuBar()) {
        if (popup.rightAligned) {
            // The Help menu sits at the right end of the bar.
            auto* corner = new QMenuBar(menuBar());
            QMenu* menu = corner->addMenu(toQString(popup.text));
            addMenuItems(menu, popup.submenu);
            menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
            continue;
        }
        QMenu* menu = menuBar()->addMenu(toQString(popup.text));
        addMenuItems(menu, popup.submenu);
    }
}

void MainWindow::addMenuItems(QMenu* menu, const std::vector<model::MenuItem>& items) {
    // Submenus come through here too, by the recursion below, so each menu refreshes its own
    // entries just before it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { refreshMenuState(menu); });
    for (const auto& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
        } else if (item.isSubmenu()) {
            addMenuItems(menu->addMenu(toQString(item.text)), item.submenu);
        } else {
            // The key shown after the tab is the table's, as the desktop
            // writes it; the keys themselves go through the accelerator table.
            QAction* action = menu->addAction(menuText(item));
            // The id and the table's grayed flag stay on the action, where refreshMenuState,
            // menuAction and enableMenuItem read them later.
            action->setProperty("ksCommand", item.id);
            action->setProperty("ksGrayed", item.grayed);
            // An untilBound entry merely starts disabled; refreshMenuState can enable it when the
            // menu opens. A grayed one stays disabled for good.
            action->setEnabled(!item.grayed && !item.untilBound);
            if (item.id == model::cmd::kColorText || item.id == model::cmd::kEditBox)
                action->setCheckable(true);
            // Copied because the lambda outlives this loop's reference to the item.
            const int id = item.id;
            if (!item.grayed)
                connect(action, &QAction::triggered, this, [this, id] { command(id); });
            // A multimap, since one command id may stand in several menus.
            actions_.emplace(item.id, action);
        }
    }
}

// Separators and submenu titles carry no ksCommand and are skipped. The application's answer
// replaces whatever enableMenuItem set, and without an application all commands are disabled.
void MainWindow::refreshMenuState(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        QVariant id = action->property("ksCommand");
        if (!id.isValid()) continue;
        bool grayed = action->property("ksGrayed").toBool();
        action->setEnabled(!grayed && app_ && app_->commandAvailable(id.toInt()));
    }
}

// The first entry that is not grayed wins; failing that a grayed one is returned, and null when
// the id is in no menu.
QAction* MainWindow::menuAction(int id) const {
    for (auto [it, last] = actions_.equal_range(id); it != last; ++it)
        if (!it->second->property("ksGrayed").toBool()) return it->second;
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::checkMenuItem(int id, bool checked) {
    for (auto [it, last] = actions_.equal_range(id); it != last; ++it) {
        // An action shows a check mark only when checkable, so that comes first. setChecked emits
        // toggled and not triggered, so no command runs from here.
        it->second->setCheckable(true);
        it->second->setChecked(checked);
    }
}

void MainWindow::enableMenuItem(int id, bool enabled) {
    for (auto [it, last] = actions_.equal_range(id); it != last; ++it)
        if (!it->second->property("ksGrayed").toBool()) it->second->setEnabled(enabled);
}

// ---- children -----------------------------------------------------------

void MainWindow::createChildren() {
    host_ = std::make_unique<ControlHost>(*client_, relay_, shell::mainWindowTemplate().name);
    // Gives a BarButton with its symbol to ids found in the button bar, and null for the others.
    host_->setButtonFactory(
        [](const platform::ControlTemplate& c, QWidget& surface) -> QAbstractButton* {
            for (const auto& b : model::buttonBar())
                if (b.id == c.id) return new BarButton(toQString(c.text), b.symbol, &surface);
            return nullptr;
        });
    host_->build(shell::mainWindowTemplate().controls);
    // The result is used unchecked, so the template must hold a plain text edit under kEditBox.
    QPlainTextEdit* edit = editWidget();
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setTabChangesFocus(false);
    edit->setFont(textBoxFont());
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [edit](const QPoint& at) {
        // The position given by a scroll area is relative to its viewport, hence the mapping
        // below. exec() waits for the choice, after which the menu is freed.
        std::unique_ptr<QMenu> menu(textBoxContextMenu(*edit, at));
        menu->exec(edit->viewport()->mapToGlobal(at));
    });
    for (int id : {ctl::kFolderCombo, ctl::kConferenceCombo, ctl::kPickCombo}) {
        auto* combo = qobject_cast<QComboBox*>(control(id));
        combo->setMaxVisibleItems(shell::kDroppedHeight / 18);
        combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    QScrollBar* bar = scrollBar(ctl::kScrollBar);
    bar->setRange(0, 100);
    // The logic moves the text itself: it needs the kind of each action.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
        using A = display::ScrollAction;
        // Stays empty for an action not listed below, and then nothing is sent.
        std::optional<A> a;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            a = A::LineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            a = A::LineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            a = A::PageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            a = A::PageUp;
            break;
        case QAbstractSlider::SliderMove:
            a = A::Track;
            break;
        case QAbstractSlider::SliderToMinimum:
            a = A::Top;
            break;
        case QAbstractSlider::SliderToMaximum:
            a = A::Bottom;
            break;
        default:
            break;
        }
        // When actionTriggered is emitted the slider position is already the new one but value()
        // is still the old one, so the position is what gets passed.
        if (a && app_) app_->onScroll(*a, bar->sliderPosition());
    });
}

QScrollBar* MainWindow::scrollBar(int id) const {
    return qobject_cast<QScrollBar*>(control(id));
}

// Menu actions and accelerator keys both end here.
void MainWindow::command(int id) {
    if (app_) app_->onMenuCommand(id);
}

void MainWindow::setCaption(const std::string& caption) {
    setWindowTitle(toQString(caption));
}

// ---- the top-level window ---------------------------------------------------

int MainWindow::screenWidth() const {
    // A window without a screen uses the primary one; with no screen at all, 1024 by 768 is
    // reported.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}

int MainWindow::screenHeight() const {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

int MainWindow::menuBarHeight() const {
    // The size hint is usable before the bar has been laid out, when its real height is not.
    return menuBar()->sizeHint().height();
}

platform::Rect MainWindow::windowRect() const {
    // The outer size as the configuration stores it: the client area plus
    // the borders and the caption and menu rows of the stored formula.
    QRect f = frameGeometry();
    // With kBorder 1, a client area of 800 by 600 is reported as 804 by 642. setWindowRect takes
    // the same amounts off again, so both must change together.
    return {f.x(), f.y(), client_->width() + 2 * kBorder + 2, client_->height() + 2 * kBorder + 40};
}

void MainWindow::setWindowRect(const platform::Rect& r) {
    // The reverse of windowRect, with a floor: a stored 100 by 100 would leave 96 by 58 and
    // becomes 200 by 150.
    const int clientW = std::max(200, r.w - 2 * kBorder - 2);
    const int clientH = std::max(150, r.h - 2 * kBorder - 40);
    // Fitted with the window's real extent: the menu bar, and the window
    // manager's frame once the window has one.
    const QSize frame = frameGeometry().size() - size();
    platform::Rect outer{r.x, r.y, clientW + frame.width(),
                         clientH + menuBarHeight() + frame.height()};
    std::vector<platform::Rect> screens;
    for (QScreen* s : QGuiApplication::screens()) {
        QRect a = s->availableGeometry();
        screens.push_back({a.x(), a.y(), a.width(), a.height()});
    }
    // With no screen listed the rectangle is used as it was asked for.
    if (!screens.empty()) outer = fitOnScreen(outer, screenFor(outer, screens));
    // The class's own move(id, ...) hides QWidget's, hence the qualified call. move() places the
    // frame while resize() sets the size without it, so the frame is subtracted again.
    QMainWindow::move(outer.x, outer.y);
    resize(outer.w - frame.width(), outer.h - frame.height());
}

void MainWindow::restore() {
    // showNormal() also shows a hidden window, so it is called only when there is a state to
    // leave.
    if (QMainWindow::isMinimized() || QMainWindow::isMaximized()) showNormal();
}

void MainWindow::closeWindow() {
    // Closing waits for the event loop, so the application call that asked for it returns before
    // closeEvent runs.
    if (isVisible()) QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::dropDown(int comboId) {
    if (auto* combo = qobject_cast<QComboBox*>(control(comboId))) combo->showPopup();
}

void MainWindow::setScrollRange(int id, int minimum, int maximum) {
    if (QScrollBar* bar = scrollBar(id)) bar->setRange(minimum, maximum);
}

void MainWindow::setScrollPos(int id, int position) {
    // setValue() does not emit actionTriggered, so the application is not called back. It clamps
    // to the current range, so a wider range has to be set first.
    if (QScrollBar* bar = scrollBar(id)) bar->setValue(position);
}

int MainWindow::scrollPos(int id) const {
    QScrollBar* bar = scrollBar(id);
    return bar ? bar->value() : 0;
}

void MainWindow::copyText(const std::string& text) {
    QGuiApplication::clipboard()->setText(toQTextLines(text));
}

void MainWindow::openFindBar(const std::string& text, bool focus) {
    findBar_->open(toQString(text), focus);
}

void MainWindow::messageShown() {
    announceMessage(client_);
}

// Coordinates are relative to the client area. Id 0 marks a separator on the way in and means
// nothing was chosen on the way out, so no real entry can use it.
int MainWindow::popupMenu(const std::vector<platform::PopupItem>& items, int x, int y) {
    QMenu menu(this);
    for (const auto& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(toQString(item.text));
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
    QAction* chosen = menu.exec(client_->mapToGlobal(QPoint(x, y)));
    return chosen ? chosen->data().toInt() : 0;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Once the application has shut down, a further close passes without a question. ending_ is
    // tested first, so closeRequested() is not even called when the run is being ended.
    if (app_ && !app_->shutDown()) {
        // A draft not yet sent is asked about, unless the run is being ended.
        if (!ending_ && !app_->closeRequested()) {
            event->ignore();
            return;
        }
        app_->shutdown();
    }
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The frame's corner, the same position that windowRect reports.
    if (app_) app_->onMove(frameGeometry().x(), frameGeometry().y());
}

// Sees the events of every object in the program, so each branch checks that the widget belongs to
// this window. Returning true keeps the event from its receiver.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (dropOnWindow(watched, event)) return true;
    if (event->type() == QEvent::Wheel)
        return wheelOverText(watched, *static_cast<QWheelEvent*>(event)) ||
               QMainWindow::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys of this window and its children; dialogs keep their own keys.
    if (!widget || widget->window() != this) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ownKeys = takesOwnKeys(widget);
    // In a text field or list, caret keys are left to the widget, but other accelerators still
    // work there. Id 0 means no command.
    int id = ownKeys && isCaretKey(*key) ? 0 : acceleratorCommand(*key);
    if (id == 0 && !ownKeys) id = viewCommand(*key);
    if (id == 0) {
        // The painted text's keys; the text box and the lists keep theirs.
        auto nav = viewKey(*key);
        // Qt may send ShortcutOverride ahead of KeyPress for the same stroke, so acting on
        // KeyPress alone scrolls once.
        if (nav && event->type() == QEvent::KeyPress && app_ && !ownKeys && app_->onViewKey(*nav))
            return true;
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so no widget shortcut (the text box's Ctrl+C) takes it.
        event->accept();
        // The accepted key comes back as a KeyPress, and that one runs the command; running it
        // here as well would do it twice.
        return true;
    }
    command(id);
    return true;
}

namespace {

// Links that are not local files are left out, so one web link and one file give a list of one.
// Plain text gives an empty list.
QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

} // namespace

bool MainWindow::dropOnWindow(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!app_ || !widget || widget->window() != this) return false;
    // Drag enter and drag move events derive from QDropEvent, so the cast holds for all three
    // types.
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = localFiles(drop->mimeData());
    if (files.isEmpty()) return false; // text dragged into the text box stays its own
    // Reported as a copy, so that a source offering a move does not take it as leave to remove its
    // file.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Enter and move must be accepted too, or Qt would not deliver the drop.
    if (type != QEvent::Drop) return true;
    // Drag events over a text edit reach its viewport, a child widget, so the parent is compared
    // as well.
    const bool onTextBox = widget == editWidget() || widget->parentWidget() == editWidget();
    // After the drop: the source waits for its end, and opening asks questions.
    const std::string path = files.front().toStdString();
    QTimer::singleShot(0, this, [this, path, onTextBox] {
        if (app_) shell::openDroppedFile(*app_, path, onTextBox);
    });
    return true;
}

bool MainWindow::takesOwnKeys(const QWidget* widget) const {
    // The find bar's field is a line edit of its own.
    return widget == editWidget() || qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr;
}

bool MainWindow::wheelOverText(QObject* watched, const QWheelEvent& wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!app_ || !widget || widget->window() != this || takesOwnKeys(widget)) return false;
    // Three lines a notch, as the desktop scrolls; a touchpad adds up.
    wheelDelta_ += wheel.angleDelta().y();
    // Whole notches only: three turns of 50 make 150, which gives 3 lines and leaves 30. Division
    // truncates toward zero, so -150 gives -3 lines and leaves -30.
    const int lines = wheelDelta_ / 120 * 3;
    wheelDelta_ %= 120;
    bool taken = false;
    // One key step per line; the answer to the last step decides. With less than a notch gathered
    // nothing runs, and false lets the event go on to its widget.
    for (int i = 0; i < std::abs(lines); ++i)
        taken = app_->onViewKey(lines > 0 ? display::ViewKey::LineUp : display::ViewKey::LineDown);
    return taken;
}

} // namespace ks::qt
