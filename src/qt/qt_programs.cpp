#include "qt/qt_programs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <iostream>
#include <optional>

#include "model/application.h"
#include "qt/qt_text.h"

namespace ks::qt {

namespace {

constexpr int kWaitSliceMs = 20;
constexpr int kStopGraceMs = 5000;
constexpr int kBarSteps = 1000;

struct Command {
    QString program;
    QStringList args;
};

std::optional<Command> command(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return std::nullopt;
    Command c;
    c.program = toQPath(argv.front());
    // The child changes to workingDir first; "./ks-unpack" must still be ours.
    if (c.program.contains(QLatin1Char('/'))) c.program = QFileInfo(c.program).absoluteFilePath();
    for (std::size_t i = 1; i < argv.size(); ++i)
        c.args << toQPath(argv[i]);
    return c;
}

bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

QString megabytes(qulonglong bytes) {
    return QString::number(static_cast<double>(bytes) / 1e6, 'f', 1);
}

// One run's window on the program: the progress dialog once the run has
// gone on a while, its Cancel, and the close requests made meanwhile.
class StepWatch : public QObject {
  public:
    StepWatch(const QString& program, const std::function<bool(const std::string&)>& ask)
        : task_(QStringLiteral("Waiting for %1").arg(QFileInfo(program).fileName())), ask_(ask) {
        clock_.start();
        qApp->installEventFilter(this);
    }
    ~StepWatch() override {
        qApp->removeEventFilter(this);
        delete dialog_;
    }

    // The program's own output: its "task" and "progress" lines are ours,
    // the rest goes on to our output.
    void read(const QByteArray& bytes) {
        pending_ += bytes;
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
            const QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            if (line.startsWith("task ")) {
                task_ = QString::fromUtf8(line.mid(5));
                announced_ = true;
            } else if (line.startsWith("progress ")) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.size() == 3) {
                    done_ = fields[1].toULongLong();
                    total_ = fields[2].toULongLong();
                }
            } else {
                std::cout << line.toStdString() << '\n';
            }
        }
    }

    // Between the slices of the wait: the dialog up to date, events handled.
    void tick() {
        if (!dialog_ && clock_.elapsed() >= QtPrograms::kProgressAfterMs && qApp &&
            qobject_cast<QApplication*>(qApp))
            showDialog();
        if (dialog_) update();
        // While the dialog is up, input reaches it alone (the filter below);
        // before, input waits as it always did.
        QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
    }

    // A last line without its line end.
    void finish() {
        if (!pending_.isEmpty()) read("\n");
    }

    bool stopWanted() const { return stop_; }
    bool dialogShown() const { return dialog_ != nullptr; }
    // The window whose close was put off until the step is over.
    QWidget* closeLater() const { return closeLater_; }

  protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!dialog_ || !target->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(target);
        if (event->type() == QEvent::Close && widget->isWindow() &&
            !qobject_cast<QDialog*>(widget)) {
            event->ignore();
            askToStop(widget);
            return true;
        }
        // The step's own window and the boxes it opens take input; no other.
        if (isInputEvent(event->type()) && !ours(widget)) return true;
        return false;
    }

  private:
    // The dialog, or a box opened over it (the exit question).
    bool ours(QWidget* widget) const {
        QWidget* window = widget->window();
        return window == dialog_ || window == QApplication::activeModalWidget();
    }

    void showDialog() {
        dialog_ = new QProgressDialog(task_, QStringLiteral("Cancel"), 0, kBarSteps,
                                      QApplication::activeWindow());
        dialog_->setWindowModality(Qt::NonModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->setMinimumDuration(0);
        QObject::connect(dialog_, &QProgressDialog::canceled, [this] {
            if (announced_) stop_ = true;
        });
        update();
        dialog_->show();
        dialog_->raise();
        dialog_->activateWindow();
    }

    void update() {
        // Its title says what runs, as the long runs' progress dialogs do.
        dialog_->setWindowTitle(task_);
        // Only a program that tells what it does can be stopped halfway
        // (an editor stopped would lose the text).
        if (auto* cancel = dialog_->findChild<QPushButton*>()) cancel->setEnabled(announced_);
        if (total_ > 0) {
            dialog_->setMaximum(kBarSteps);
            dialog_->setValue(
                static_cast<int>(std::min<qulonglong>(done_, total_) * kBarSteps / total_));
            dialog_->setLabelText(
                QStringLiteral("%1\n%2 of %3 MB").arg(task_, megabytes(done_), megabytes(total_)));
        } else {
            dialog_->setMaximum(0); // busy: the program tells nothing
            dialog_->setLabelText(task_);
        }
    }

    void askToStop(QWidget* window) {
        // A program that cannot be stopped is waited for; the window closes after.
        if (!announced_) {
            closeLater_ = window;
            return;
        }
        if (asking_) return;
        asking_ = true;
        QString what = task_;
        if (!what.isEmpty()) what[0] = what[0].toLower();
        const std::string question = "Cancel " + what.toStdString() + " and exit?";
        const bool yes =
            ask_ ? ask_(question)
                 : QMessageBox::question(dialog_, QString::fromUtf8(model::kApplicationTitle),
                                         QString::fromStdString(question)) == QMessageBox::Yes;
        asking_ = false;
        if (!yes) return;
        stop_ = true;
        closeLater_ = window;
    }

    QString task_;
    const std::function<bool(const std::string&)>& ask_;
    QElapsedTimer clock_;
    QByteArray pending_;
    qulonglong done_ = 0, total_ = 0;
    QPointer<QProgressDialog> dialog_;
    QPointer<QWidget> closeLater_;
    bool stop_ = false, asking_ = false;
    bool announced_ = false; // the program said what it does: one of ours
};

// A close put off until no step runs and no modal box is open.
void closeWhenIdle(QPointer<QWidget> window) {
    QTimer::singleShot(50, qApp, [window] {
        if (!window) return;
        if (QApplication::activeModalWidget()) return closeWhenIdle(window);
        window->close();
    });
}

} // namespace

bool QtPrograms::start(const std::vector<std::string>& argv, const std::string& workingDir) {
    auto c = command(argv);
    if (!c) return false;
    return QProcess::startDetached(c->program, c->args, toQPath(workingDir));
}

bool QtPrograms::run(const std::vector<std::string>& argv, const std::string& workingDir,
                     const std::function<void()>& whileWaiting) {
    lastErrorOutput_.clear();
    auto c = command(argv);
    if (!c) return false;
    QProcess process;
    process.setProgram(c->program);
    process.setArguments(c->args);
    if (!workingDir.empty()) process.setWorkingDirectory(toQPath(workingDir));
    // Our archivers say how far they are on their output (others ignore it).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KS_PROGRESS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // The error output is the program's reason when it fails: the user sees it.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted()) {
        lastErrorOutput_ = fromQString(process.errorString());
        return false;
    }
    QByteArray errors;
    bool stopped = false;
    QPointer<QWidget> closeLater;
    {
        StepWatch watch(c->program, ask_);
        while (process.state() != QProcess::NotRunning && !process.waitForFinished(kWaitSliceMs)) {
            errors += process.readAllStandardError();
            watch.read(process.readAllStandardOutput());
            if (whileWaiting) whileWaiting();
            if (QCoreApplication::instance()) watch.tick();
            if (watch.stopWanted() && !stopped) {
                // The program removes what it had begun; a stuck one is killed.
                stopped = true;
                process.terminate();
                if (!process.waitForFinished(kStopGraceMs)) process.kill();
            }
        }
        watch.read(process.readAllStandardOutput());
        watch.finish();
        closeLater = watch.closeLater();
    }
    errors += process.readAllStandardError();
    std::cerr << errors.toStdString();
    if (closeLater) closeWhenIdle(closeLater);
    if (stopped) {
        lastErrorOutput_ = "Cancelled.";
        return false;
    }
    lastErrorOutput_ = fromQString(QString::fromLocal8Bit(errors));
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace ks::qt
