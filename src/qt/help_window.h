#pragma once
// The user guide's window: the guide's contents beside the page shown, Back,
// Forward and Contents, and a find bar that searches the page.

#include <QMainWindow>
#include <QPointer>
#include <QString>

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

    QString guideDirectory_;
    QTextBrowser* browser_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* findField_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QPointer<QWidget> openedFrom_; // the window active when the guide came up
};

} // namespace ks::qt
