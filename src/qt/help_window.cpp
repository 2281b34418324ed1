/*
 * Shows the guide's pages in a text browser beside a tree built from the index page's lists. The
 * browser never opens a link by itself: a click reaches followLink(), which sorts it with
 * linkKind() and then loads the page, asks about the web address or refuses. Tree clicks and the
 * Contents button go through openPage() instead. Whichever way a page is loaded, the browser's
 * sourceChanged signal leads to pageChanged(), which brings the title, match marks and tree
 * selection into line. Searches share the browser's caret, so each one carries on from the last
 * match.
 */
#include "qt/help_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "model/help.h"

namespace ks::qt {

namespace {

constexpr int kPageRole = Qt::UserRole;

// The bare file name, without directory or fragment: a file URL ending in "/guide/index.html#top"
// gives "index.html". Tree items hold their pages in this form, so the two can be compared.
QString pageOf(const QUrl& url) {
    return QFileInfo(url.toLocalFile()).fileName();
}

bool askBeforeOpening(QWidget* parent, const QUrl& url) {
    const QString text = "This link leads out of the guide, to\n\n" + url.toDisplayString() +
                         "\n\nOpen it in your web browser?";
    // No by default: the Enter that followed the link must not also agree.
    return QMessageBox::question(parent, "Kestrelon Help", text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// Time enough to read a line.
constexpr int kMessageMilliseconds = 10000;

} // namespace

HelpWindow::HelpWindow(const QString& guideDirectory, QWidget* parent)
    : QMainWindow(parent), guideDirectory_(guideDirectory) {
    setObjectName("helpWindow");
    setWindowTitle("Kestrelon Help");
    browser_ = new QTextBrowser;
    // Every link goes through followLink.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    // The defaults are held as functions so that setWebLinkHandlers() can replace both.
    askWeb_ = askBeforeOpening;
    openWeb_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    browser_->setSearchPaths({guideDirectory_});
    // The pages link style.css; the browser takes a style sheet only this way.
    QFile style(QDir(guideDirectory_).filePath("style.css"));
    // Has to happen before the first page is loaded, since a default style sheet does not affect
    // content already in the document. If the file cannot be opened, pages are shown without it.
    if (style.open(QIODevice::ReadOnly))
        browser_->document()->setDefaultStyleSheet(QString::fromUtf8(style.readAll()));
    contents_ = new QTreeWidget;
    contents_->setHeaderHidden(true);
    contents_->setRootIsDecorated(true);
    auto* split = new QSplitter;
    split->addWidget(contents_);
    split->addWidget(browser_);
    // Extra width goes to the page (index 1) when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({230, 650});
    setCentralWidget(split);
    buildToolBar();
    buildFindBar();
    statusBar(); // made now, so the page keeps its height when a link is told
    loadContents();

    // One click can raise both itemActivated and itemClicked, depending on the desktop's settings.
    // The second call does no harm, because openPage() does nothing for the page already shown.
    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { openPage(item->data(0, kPageRole).toString()); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { openPage(item->data(0, kPageRole).toString()); });
    // (source() may not have caught up yet when the signal comes)
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { pageChanged(url); });
    // After the click or key that chose the link has been handled, so
    // that a question it brings up does not take that key as its answer.
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // With this window as the context object, the call is dropped if the window is destroyed
        // first.
        QTimer::singleShot(0, this, [this, link] { followLink(link); });
    });

    QSize size(900, 640);
    // Keeps the window within the usable screen: with 1024 by 600 available, 900 by 640 becomes
    // 900 by 600.
    if (QScreen* screen = QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

void HelpWindow::buildToolBar() {
    QToolBar* bar = addToolBar("Navigation");
    bar->setMovable(false);
    back_ = bar->addAction("Back", browser_, &QTextBrowser::backward);
    back_->setShortcut(QKeySequence::Back);
    // Back and Forward start disabled and then follow the browser's own history signals.
    back_->setEnabled(false);
    forward_ = bar->addAction("Forward", browser_, &QTextBrowser::forward);
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setEnabled(false);
    bar->addAction("Contents", this, [this] { openPage(model::kHelpFile); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
}

void HelpWindow::buildFindBar() {
    QToolBar* bar = new QToolBar("Find");
    bar->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, bar);
    bar->addWidget(new QLabel("Find in page: "));
    findField_ = new QLineEdit;
    findField_->setObjectName("findField");
    findField_->setClearButtonEnabled(true);
    findField_->setMaximumWidth(260);
    bar->addWidget(findField_);
    bar->addAction("Previous", this, [this] { find(findField_->text(), true); });
    bar->addAction("Next", this, [this] { find(findField_->text()); });
    findStatus_ = new QLabel;
    bar->addWidget(findStatus_);

    // Typing finds as it goes, from the top of the page.
    connect(findField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A search goes on from the end of the selected match. Without this move, typing "ma"
        // after "m" had matched would start behind that "m" and skip the very word being typed.
        browser_->moveCursor(QTextCursor::Start);
        find(text);
    });
    connect(findField_, &QLineEdit::returnPressed, this, [this] { find(findField_->text()); });
    auto* focusFind = new QShortcut(QKeySequence::Find, this);
    connect(focusFind, &QShortcut::activated, this, [this] {
        findField_->setFocus();
        findField_->selectAll();
    });
    // Escape leaves the guide, as it leaves a dialog.
    auto* leave = new QShortcut(Qt::Key_Escape, this);
    connect(leave, &QShortcut::activated, this, &QWidget::close);
    auto* findNext = new QShortcut(QKeySequence::FindNext, this);
    connect(findNext, &QShortcut::activated, this, [this] { find(findField_->text()); });
    auto* findPrevious = new QShortcut(QKeySequence::FindPrevious, this);
    connect(findPrevious, &QShortcut::activated, this, [this] { find(findField_->text(), true); });
}

// The contents pane is the nested lists of links on the guide's index page,
// below an entry for that page itself.
void HelpWindow::loadContents() {
    QFile file(QDir(guideDirectory_).filePath(model::kHelpFile));
    // Without a readable index page the pane stays empty, lacking even its top entry.
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString html = QString::fromUtf8(file.readAll());
    // Matches either a list tag (capture 1 is "/" for a closing one) or a link (capture 2 the
    // page, capture 3 its inner HTML). The address may hold no '#' or ':', which leaves out links
    // with a fragment or a scheme such as https.
    static const QRegularExpression token(
        R"re(<(/?)ul\b[^>]*>|<a\s+href="([^"#:]+\.html)"[^>]*>(.*?)</a>)re",
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    auto* top = new QTreeWidgetItem(contents_, {"Contents"});
    top->setData(0, kPageRole, QString(model::kHelpFile));
    // The last item at each depth; a list nests under the item before it.
    std::vector<QTreeWidgetItem*> lastAt{contents_->invisibleRootItem()};
    // Depth 0 is outside any list. lastAt[0] is the invisible root and is never dropped, so
    // lastAt.size() - 1 below cannot wrap round.
    std::size_t depth = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        if (m.captured(2).isEmpty()) {
            if (m.captured(1).isEmpty())
                ++depth;
            else if (depth > 0)
                --depth;
            continue;
        }
        if (depth == 0) continue; // links in the text, not in a list
        // For A, a nested list with B, then C after it: A at depth 1 goes under the root, leaving
        // {root, A}; B at depth 2 goes under A, leaving {root, A, B}; C at depth 1 goes under the
        // root again, leaving {root, C}. The min() covers a list opened without a link before it,
        // whose items go under the deepest item known.
        QTreeWidgetItem* parent = lastAt[std::min(depth - 1, lastAt.size() - 1)];
        // Removes markup and decodes entities, so "<b>Read &amp; reply</b>" becomes "Read &
        // reply"; simplified() joins titles broken over several lines.
        const QString title =
            QTextDocumentFragment::fromHtml(m.captured(3)).toPlainText().simplified();
        auto* item = new QTreeWidgetItem(parent, {title});
        item->setData(0, kPageRole, m.captured(2));
        // Forgets items at this depth and below, so that a later nested list cannot attach to an
        // earlier branch.
        lastAt.resize(std::min(depth, lastAt.size()));
        lastAt.push_back(item);
    }
    contents_->expandAll();
}

bool HelpWindow::openPage(const QString& page) {
    const QString path = QDir(guideDirectory_).filePath(page);
    // A name with a slash is refused even if such a file exists, so only files directly in the
    // guide's directory open this way.
    if (page.contains('/') || !QFileInfo(path).isFile()) return false;
    if (pageOf(browser_->source()) == page) return true; // no second step in the history
    browser_->setSource(QUrl::fromLocalFile(path));
    return true;
}

bool HelpWindow::insideGuide(const QString& path) const {
    // Through links and "..": where the file really is.
    const QFileInfo file(path);
    const QString guide = QDir(guideDirectory_).canonicalPath();
    const QString real = file.canonicalFilePath();
    // The canonical paths are empty when the directory or file does not exist, so a dead link is
    // refused here.
    if (guide.isEmpty() || real.isEmpty() || !QFileInfo(real).isFile()) return false;
    const QString suffix = QFileInfo(real).suffix().toLower();
    // The added slash matters: with the guide in /doc/help, the file /doc/help2/a.html must not
    // count as inside.
    return real.startsWith(guide + "/") && (suffix == "html" || suffix == "htm");
}

HelpWindow::LinkKind HelpWindow::linkKind(const QUrl& link, QUrl* resolved) const {
    // A relative link is taken from the page shown, so "reply.html#quote" becomes a full file URL
    // that keeps its fragment. The caller gets this URL even for a refused link.
    const QUrl url = browser_->source().resolved(link);
    if (resolved) *resolved = url;
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        return url.host().isEmpty() ? LinkKind::Refused : LinkKind::Web;
    // A file URL that names a host is refused without looking at its path.
    if (scheme == "file" && url.host().isEmpty() && insideGuide(url.toLocalFile()))
        return LinkKind::Page;
    return LinkKind::Refused;
}

void HelpWindow::followLink(const QUrl& link) {
    QUrl url;
    switch (linkKind(link, &url)) {
    case LinkKind::Page:
        statusBar()->clearMessage();
        browser_->setSource(url);
        return;
    case LinkKind::Web:
        // A refusal by the user leaves both the page and the status line as they were.
        if (!askWeb_(this, url)) return;
        statusBar()->showMessage("Opened in the web browser: " + url.toDisplayString(),
                                 kMessageMilliseconds);
        openWeb_(url);
        return;
    case LinkKind::Refused:
        statusBar()->showMessage("Not opened: " + link.toDisplayString() +
                                     " is no page of this guide",
                                 kMessageMilliseconds);
        return;
    }
}

void HelpWindow::setWebLinkHandlers(AskWeb ask, OpenWeb open) {
    // Both must be callable, since followLink() calls them without testing for an empty function.
    askWeb_ = std::move(ask);
    openWeb_ = std::move(open);
}

QString HelpWindow::linkMessage() const {
    return statusBar()->currentMessage();
}

void HelpWindow::pageChanged(const QUrl& url) {
    const QString title = browser_->documentTitle();
    const QString base = "Kestrelon Help";
    // A page titled "Folders" gives "Kestrelon Help - Folders"; the base name is not doubled when
    // the page has it as its own title.
    setWindowTitle(title.isEmpty() || title == base ? base : base + " - " + title);
    // An empty text removes the marks, and the status beside the find field goes too, as both
    // belong to the page just left.
    markMatches({});
    findStatus_->clear();
    const QString page = pageOf(url);
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        if ((*it)->data(0, kPageRole).toString() == page) {
            QSignalBlocker quiet(contents_);
            contents_->setCurrentItem(*it);
            // The first entry in tree order wins if a page is listed more than once.
            return;
        }
    }
    // Reached when the tree has no entry for the page, so no other page's entry stays selected.
    contents_->clearSelection();
}

bool HelpWindow::find(const QString& text, bool backward) {
    markMatches(text);
    if (text.isEmpty()) {
        findStatus_->clear();
        return false;
    }
    // Neither this search nor markMatches() asks for case sensitivity, so the matches stepped
    // through agree with those marked.
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // A hit becomes the browser's selection, from which the next call goes on in either direction.
    bool found = browser_->find(text, flags);
    if (!found) {
        // Wrap round to the other end of the page.
        browser_->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
        // The second try covers the whole page, so a lone match is found again and "Not found"
        // means the text is nowhere in it. After such a failure the caret stays at the end it was
        // moved to.
        found = browser_->find(text, flags);
    }
    findStatus_->setText(found ? QString() : "  Not found");
    return found;
}

void HelpWindow::markMatches(const QString& text) {
    QList<QTextEdit::ExtraSelection> marks;
    if (!text.isEmpty()) {
        QTextDocument* doc = browser_->document();
        // Each search starts behind the previous match, so marks do not overlap: "aa" in "aaa" is
        // marked once. A null cursor ends the loop.
        for (QTextCursor c = doc->find(text); !c.isNull(); c = doc->find(text, c)) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = c;
            mark.format.setBackground(QColor(255, 236, 128));
            marks.append(mark);
        }
    }
    // Replaces the earlier marks as a whole; an empty list clears them.
    browser_->setExtraSelections(marks);
}

void HelpWindow::present() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == this) { // already up above the dialog
        raise();
        activateWindow();
        return;
    }
    // Taken before show() and activateWindow() make the guide the active window. It may be null,
    // or the guide itself when that was already active.
    openedFrom_ = QApplication::activeWindow();
    const bool modal = dialog != nullptr;
    // Qt ignores a change of modality while a window is visible, so it is hidden first. hide()
    // does not go through closeEvent(), so the focus is not handed back in between.
    if (isVisible() && (windowModality() == Qt::ApplicationModal) != modal) hide();
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
}

// The keys go back to the window the guide was opened from, the help
// dialog waiting behind it.
void HelpWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The QPointer is null if that window has been destroyed meanwhile.
    if (openedFrom_ && openedFrom_ != this) openedFrom_->activateWindow();
}

} // namespace ks::qt
