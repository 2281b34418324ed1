/*
 * Presents a widget that paints its own header and message to screen readers as a tree: the
 * surface on top, under it a header group with its fields and a message text. Text queries go
 * through PartAccessible::view to the widget's readable(), so the answers follow the program's
 * present state; only the text last announced is stored. Qt's cache owns the registered parts, and
 * the surface and the header delete theirs by id when they are destroyed. The factory must be
 * installed before the widget's interface is first asked for. After a new message, announceMessage
 * sends the events that messageEvents builds.
 */
#include "qt/accessible_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <memory>
#include <vector>

#include "qt/qt_text.h"

namespace ks::qt {

namespace {

// The painted parts take the first indices and the real child widgets follow, so the first real
// child has index 2. child and indexOfChild of the surface must agree on this numbering.
constexpr int kHeaderChild = 0, kMessageChild = 1, kOwnChildren = 2;

// Declared ahead because the parts refer back to the surface; the PartAccessible methods that call
// it are defined after the full class.
class SurfaceAccessible;

// A part of the surface with no widget of its own; registered with Qt's
// cache so that it keeps one id while its surface lives.
class PartAccessible : public QAccessibleInterface {
  public:
    explicit PartAccessible(SurfaceAccessible& surface) : surface_(surface) {}
    bool isValid() const override;
    // A part has no QObject behind it, so Qt reaches it as a child in this tree or by its
    // registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

  protected:
    // Fetches a new ReadableView on each call. A method that combines several of its values should
    // take them from one result, so that they belong together.
    display::ReadableView view() const;
    // Not owned. The surface creates the header and the message and deletes them by id in its own
    // destructor.
    SurfaceAccessible& surface_;
};

// One field of the header panel: its label as the name, its value as text.
class FieldAccessible : public PartAccessible, public QAccessibleTextInterface {
  public:
    FieldAccessible(SurfaceAccessible& surface, QAccessibleInterface& header, int index)
        : PartAccessible(surface), header_(header), index_(index) {}
    QAccessibleInterface* parent() const override { return &header_; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override {
        const auto fields = view().header;
        // There are a fixed number of field objects, while the view may list fewer fields; the
        // spare objects answer with empty text.
        if (index_ >= static_cast<int>(fields.size())) return {};
        const auto& field = fields[static_cast<std::size_t>(index_)];
        if (t == QAccessible::Name) return toQString(field.name);
        if (t == QAccessible::Value || t == QAccessible::Description) return toQString(field.value);
        return {};
    }
    // Qt asks for the text interface through this call and does not discover the second base class
    // by itself. The static_cast is needed because the pointer travels as void*: the text base may
    // lie at another address than the object's start.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }
    // Text.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // A negative end means the rest of the text, which mid expresses as a length of -1. text(2, 5)
    // gives the three characters from offset 2.
    QString text(int start, int end) const override {
        return text(QAccessible::Value).mid(start, end < 0 ? -1 : end - start);
    }
    int characterCount() const override {
        return static_cast<int>(text(QAccessible::Value).size());
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

  private:
    QAccessibleInterface& header_;
    int index_;
};

// The header panel: a group of its fields.
class HeaderAccessible : public PartAccessible {
  public:
    explicit HeaderAccessible(SurfaceAccessible& surface);
    ~HeaderAccessible() override;
    int childCount() const override { return static_cast<int>(fields_.size()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? fields_[static_cast<std::size_t>(index)]
                                                  : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i] == child) return static_cast<int>(i);
        return -1;
    }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Message header") : QString();
    }

  private:
    // Plain pointers for lookup by index. Qt's cache owns the fields once they are registered, and
    // the destructor gives them back through ids_.
    std::vector<FieldAccessible*> fields_;
    std::vector<QAccessible::Id> ids_;
};

// The message: its lines as one text, the top line as the caret's line and
// each run of marked lines as a selection.
class MessageAccessible : public PartAccessible, public QAccessibleTextInterface {
  public:
    using PartAccessible::PartAccessible;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Document; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return name(view().header);
        if (t == QAccessible::Description) return description(view().message);
        if (t == QAccessible::Value) return wholeText();
        return {};
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }
    // Text.
    void selection(int index, int* start, int* end) const override {
        const auto runs = markedRuns();
        *start = *end = 0;
        if (index < 0 || index >= static_cast<int>(runs.size())) return;
        *start = runs[static_cast<std::size_t>(index)].first;
        *end = runs[static_cast<std::size_t>(index)].second;
    }
    int selectionCount() const override { return static_cast<int>(markedRuns().size()); }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override {
        // One view serves for both the top line and the lines measured, so that the offset fits
        // the message it was counted in.
        const auto message = view().message;
        return lineStart(message, message.topLine);
    }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        return wholeText().mid(start, end < 0 ? -1 : end - start);
    }
    int characterCount() const override { return static_cast<int>(wholeText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

    // lineStart, markedRuns and characterCount all deal in offsets into this string, counted in
    // UTF-16 units after toQString. The separator is one character; another one would need a
    // matching change to the + 1 in lineStart.
    QString wholeText() const {
        QStringList lines;
        for (const auto& line : view().message.lines)
            lines << toQString(line);
        return lines.join(QLatin1Char('\n'));
    }

    // The text last announced, for the update event's old text.
    QString announced;

  private:
    // "Message: Subject, from Name" once a message shows.
    static QString name(const std::vector<display::HeaderField>& header) {
        // Index 2 supplies the subject and index 0 the name, so the order of the view's header
        // fields matters here. A header of fewer than three fields, or one with both values empty,
        // gives the plain name; a single empty value does not.
        if (header.size() < 3 || (header[2].value.empty() && header[0].value.empty()))
            return QStringLiteral("Message");
        // Both values go into one arg call, so a subject that itself contains "%2" is not mistaken
        // for a placeholder.
        return QStringLiteral("Message: %1, from %2")
            .arg(toQString(header[2].value), toQString(header[0].value));
    }
    static QString description(const display::ReadableMessage& message) {
        const auto count = message.lines.size();
        QString text = QStringLiteral("Line %1 of %2").arg(message.topLine + 1).arg(count);
        if (!message.markedLines.empty())
            text += QStringLiteral(", %1 marked").arg(message.markedLines.size());
        return text;
    }
    // The offset of a line's first character in wholeText().
    static int lineStart(const display::ReadableMessage& message, int line) {
        int at = 0;
        for (int i = 0; i < line && i < static_cast<int>(message.lines.size()); ++i)
            at +=
                static_cast<int>(toQString(message.lines[static_cast<std::size_t>(i)]).size()) + 1;
        return at;
    }
    std::vector<std::pair<int, int>> markedRuns() const {
        const auto message = view().message;
        std::vector<std::pair<int, int>> runs;
        const auto& marked = message.markedLines;
        for (std::size_t i = 0; i < marked.size();) {
            std::size_t j = i;
            while (j + 1 < marked.size() && marked[j + 1] == marked[j] + 1)
                ++j;
            const int last = marked[j];
            // The end is the offset just after the last marked line's text, without its line
            // break.
            const int end =
                lineStart(message, last) +
                static_cast<int>(toQString(message.lines[static_cast<std::size_t>(last)]).size());
            runs.emplace_back(lineStart(message, marked[i]), end);
            i = j + 1;
        }
        return runs;
    }
};

// The widget that paints header and message: its child widgets, then the
// two painted parts.
class SurfaceAccessible : public QAccessibleWidget {
  public:
    SurfaceAccessible(QWidget* widget, const ReadableSource& source)
        : QAccessibleWidget(widget, QAccessible::Client), source_(source) {
        auto* header = new HeaderAccessible(*this);
        auto* message = new MessageAccessible(*this);
        // Registering hands each part to Qt's cache and returns the id by which the destructor
        // removes it; header_ and message_ are only pointers for lookup.
        ids_ = {QAccessible::registerAccessibleInterface(header),
                QAccessible::registerAccessibleInterface(message)};
        header_ = header, message_ = message;
    }
    // The parts hold a reference to this object, so they are removed here, while its members and
    // base class still exist.
    ~SurfaceAccessible() override {
        for (auto id : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return QAccessibleWidget::childCount() + kOwnChildren; }
    QAccessibleInterface* child(int index) const override {
        if (index == kHeaderChild) return header_;
        if (index == kMessageChild) return message_;
        return QAccessibleWidget::child(index - kOwnChildren);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == header_) return kHeaderChild;
        if (child == message_) return kMessageChild;
        const int at = QAccessibleWidget::indexOfChild(child);
        // A child that is not found must stay negative: adding the offset to -1 would give 1, the
        // index of the message.
        return at < 0 ? at : at + kOwnChildren;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Message area") : QString();
    }
    display::ReadableView view() const { return source_.readable(); }
    QAccessibleInterface* header() const { return header_; }
    QAccessibleInterface* message() const { return message_; }

  private:
    // The same object as the widget, seen through its other base class; surfaceFactory obtains
    // both from one QObject.
    const ReadableSource& source_;
    std::vector<QAccessible::Id> ids_;
    QAccessibleInterface* header_ = nullptr;
    QAccessibleInterface* message_ = nullptr;
};

bool PartAccessible::isValid() const {
    return surface_.isValid();
}
QWindow* PartAccessible::window() const {
    return surface_.window();
}
QAccessibleInterface* PartAccessible::parent() const {
    return &surface_;
}
// The rectangle is that of the whole surface, the same for the header, its fields and the message.
QRect PartAccessible::rect() const {
    return surface_.rect();
}
display::ReadableView PartAccessible::view() const {
    return surface_.view();
}

// Runs while the surface is still being constructed, so the surface is only stored here and not
// asked for anything. Eight field objects are made once and kept, so a field's index and id stay
// the same from message to message.
HeaderAccessible::HeaderAccessible(SurfaceAccessible& surface) : PartAccessible(surface) {
    for (int i = 0; i < 8; ++i)
        fields_.push_back(new FieldAccessible(surface, *this, i));
    for (auto* field : fields_)
        ids_.push_back(QAccessible::registerAccessibleInterface(field));
}

HeaderAccessible::~HeaderAccessible() {
    // By id: at the program's end the cache may have deleted a field first.
    for (auto id : ids_)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* surfaceFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // ReadableSource is not a QObject, so this cast looks at the object's actual type to find it
    // beside QWidget. For an object that is not both, the factory returns null and Qt goes on to
    // its other factories.
    auto* source = dynamic_cast<ReadableSource*>(object);
    return widget && source ? new SurfaceAccessible(widget, *source) : nullptr;
}

} // namespace

void installAccessibleView() {
    static bool installed = false;
    if (!installed) QAccessible::installFactory(surfaceFactory);
    installed = true;
}

std::vector<std::unique_ptr<QAccessibleEvent>> messageEvents(QWidget* source) {
    std::vector<std::unique_ptr<QAccessibleEvent>> events;
    // The query returns whatever interface Qt has for the widget. If that is null or not a
    // SurfaceAccessible, there is nothing to report and the list stays empty.
    auto* surface = dynamic_cast<SurfaceAccessible*>(QAccessible::queryAccessibleInterface(source));
    if (!surface) return events;
    // The cast relies on the surface's constructor, which sets message_ once, to a
    // MessageAccessible.
    auto* message = static_cast<MessageAccessible*>(surface->message());
    events.push_back(std::make_unique<QAccessibleEvent>(message, QAccessible::NameChanged));
    const QString text = message->wholeText();
    events.push_back(
        std::make_unique<QAccessibleTextUpdateEvent>(message, 0, message->announced, text));
    // Must follow the update event, which needs the former text. Building the events therefore
    // changes state: a second call straight afterwards reports the present text as the old one
    // too.
    message->announced = text;
    events.push_back(std::make_unique<QAccessibleEvent>(message, QAccessible::DescriptionChanged));
    return events;
}

void announceMessage(QWidget* source) {
    // Without an active screen reader no events are built, so announced keeps the text of the last
    // events and the next update compares with that.
    if (!QAccessible::isActive()) return;
    // updateAccessibility does not take the events over; the vector frees them after the loop.
    for (const auto& event : messageEvents(source))
        QAccessible::updateAccessibility(event.get());
}

} // namespace ks::qt
