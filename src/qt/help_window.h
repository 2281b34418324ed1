#pragma once
// The user guide's window: the guide's contents beside the page shown, Back,
// Forward and Contents, and a find bar that searches the page.
//
// A link in a page shows only a page of the guide's own directory; an http
// or https link opens in the desktop's browser once the user has seen where
// it goes and agreed; any other link is refused, saying so.

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace ks::qt {

class HelpWindow : public QMainWindow {
    Q_OBJECT

  public:
    // guideDirectory holds index.html and the pages it links.
    explicit HelpWindow(const QString& guideDirectory, QWidget* parent = nullptr);

    // Shows a page (a file name in the guide's directory); false when the
    // guide has no such file.
    bool openPage(const QString& page);
    // Brings the window up; above a modal dialog it is modal itself, since a
    // plain window would be blocked by the dialog it was opened from.
    void present();
    // Finds text in the page from the caret on, wrapping at the end (at the
    // start when backward); every match is marked. False when there is none.
    bool find(const QString& text, bool backward = false);

    // What a link of the page shown leads to.
    enum class LinkKind { Page, Web, Refused };
    LinkKind linkKind(const QUrl& link, QUrl* resolved = nullptr) const;
    // Follows a link as a click on it does.
    void followLink(const QUrl& link);
    // The question asked before a web address opens, and what opens it: a
    // message box and the desktop's browser unless a test sets others.
    using AskWeb = std::function<bool(QWidget* parent, const QUrl& url)>;
    using OpenWeb = std::function<void(const QUrl& url)>;
    void setWebLinkHandlers(AskWeb ask, OpenWeb open);
    // The line below the page that told of a link refused or opened.
    QString linkMessage() const;

    QTextBrowser* browser() const { return browser_; }
    QTreeWidget* contents() const { return contents_; }
    QLineEdit* findField() const { return findField_; }
    QLabel* findStatus() const { return findStatus_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildToolBar();
    void buildFindBar();
    void loadContents();
    void pageChanged(const QUrl& url);
    void markMatches(const QString& text);
    bool insideGuide(const QString& path) const;

    QString guideDirectory_;
    QTextBrowser* browser_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* findField_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QPointer<QWidget> openedFrom_; // the window active when the guide came up
    AskWeb askWeb_;
    OpenWeb openWeb_;
};

} // namespace ks::qt
