/*
 * Turns control templates into Qt widgets and reports what the user does with them to a
 * DialogLogic, which in turn reads and changes them by ID. build() makes the widgets; their
 * signals run through command(), or through paint and mouse callbacks, into the logic. Rows travel
 * both ways: a change in the core list goes through mirror() to the widget, a user's choice
 * through userSelected() to the list. silenced_ is the gate in front of the calls into the logic;
 * silence() closes it for good.
 */
#include "qt/control_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QtGlobal>

#include "qt/control_widgets.h"
#include "qt/painter_canvas.h"
#include "qt/qt_edit_box.h"
#include "qt/qt_text.h"
#include "qt/string_list_model.h"

namespace ks::qt {

using platform::ControlKind;
using platform::Notice;

namespace {

// Push buttons only: radio buttons and check boxes are left out, so they get no tool tip and
// cannot become the default button.
bool isButtonKind(ControlKind k) {
    return k == ControlKind::Button || k == ControlKind::DefaultButton ||
           k == ControlKind::PictureButton;
}

// Asked by setBuddies(): a label followed by one of these three kinds gets no buddy, as there
// would be nothing to type into or press.
bool takesFocus(ControlKind k) {
    return k != ControlKind::Static && k != ControlKind::Frame && k != ControlKind::Canvas;
}

// Any button but the right one is reported as Left, a middle click included. The position is
// relative to the widget that got the event, rounded to whole pixels.
platform::MouseEvent toMouseEvent(const QMouseEvent& event) {
    platform::MouseEvent e;
    e.button = event.button() == Qt::RightButton ? platform::MouseEvent::Button::Right
                                                 : platform::MouseEvent::Button::Left;
    QPoint at = event.position().toPoint();
    e.x = at.x();
    e.y = at.y();
    return e;
}

// A static shows its line breaks as Qt's '\n'; the logic reads CR LF.
std::string withCrLf(const std::string& text) {
    // Expects bare '\n' breaks, as QLabel holds them; a CR already in the text would come out
    // doubled.
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

// A negative row clears the selection and the current row. This raises the selection model's
// signals, so mirror() blocks them first, while the tick handler in createList() relies on them to
// reach userSelected().
void selectRow(QListView& w, int row) {
    QItemSelectionModel* selection = w.selectionModel();
    if (row < 0)
        selection->clear();
    else
        selection->setCurrentIndex(w.model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

} // namespace

// Makes no widgets yet; that is build()'s work. Surface and logic are kept as references, so both
// must stay alive while the host is in use.
ControlHost::ControlHost(QWidget& surface, platform::DialogLogic& logic, std::string name)
    : surface_(surface), logic_(logic), name_(std::move(name)) {}

// Silenced first, so that a signal sent during the teardown does not reach the logic. Widgets
// already destroyed along with the surface read as null in their QPointer, and deleting null does
// nothing.
ControlHost::~ControlHost() {
    silence();
    for (auto& w : widgets_)
        delete w.data(); // before the lists they mirror go
}

void ControlHost::silence() {
    silenced_ = true;
    for (auto& [id, timer] : timers_)
        timer->stop();
}

void ControlHost::build(const std::vector<platform::ControlTemplate>& controls) {
    // Where this call's widgets begin: template i belongs to widgets_[firstWidget + i], even when
    // an earlier build() has already made some.
    const std::size_t firstWidget = widgets_.size();
    bool firstRadio = true;
    for (const auto& t : controls) {
        if (t.id >= 0 && has(t.id)) qWarning("dialog %s: control %d twice", name_.c_str(), t.id);
        // The signal handlers keep a reference to this Control. A map and a list leave their
        // elements in place as more are added; a vector would move them and leave those references
        // dangling.
        Control& c = t.id < 0 ? anonymous_.emplace_back() : controls_[t.id];
        c.tpl = t;
        c.widget = createWidget(c);
        widgets_.emplace_back(c.widget);
        if (t.kind == ControlKind::RadioButton) {
            // The first radio button of each build() opens a group, and so does every one with
            // kGroupStart. With radios A, B and C, and the flag on C alone, the groups are {A, B}
            // and {C}.
            joinRadioGroup(c, firstRadio || (t.flags & platform::kGroupStart));
            firstRadio = false;
        }
        if (t.flags & platform::kDisabled) c.widget->setEnabled(false);
        if (t.flags & platform::kHidden) c.widget->hide();
        if (isButtonKind(t.kind)) c.widget->setToolTip(toQString(platform::toolTipOf(t)));
        // Comes after joinRadioGroup(), because check() works through c.group.
        if (t.flags & platform::kChecked) check(c, true);
        if (t.kind == ControlKind::Frame) c.widget->lower(); // decoration behind the controls
        place(c);
        // The first match in template order wins and later ones are passed over. IDs must be above
        // 0, since 0 in defaultButton_ means none.
        if (!defaultButton_ && t.id > 0 && isButtonKind(t.kind) &&
            (t.kind == ControlKind::DefaultButton || (t.flags & platform::kDefault)))
            defaultButton_ = t.id;
    }
    if (!defaultButton_ && has(1) && isButtonKind(controls_.at(1).tpl.kind)) defaultButton_ = 1;
    // A button from the factory need not be a QPushButton. It then goes without the default mark
    // here, but pressDefaultButton() still clicks it.
    if (auto* b = qobject_cast<QPushButton*>(widget(defaultButton_))) b->setDefault(true);
    // Has to wait until the loop is done: a label's buddy is the control after it, which does not
    // exist when the label is made.
    setBuddies(controls, firstWidget);
}

// Explicit groups are needed because all radio buttons share the surface as parent, and Qt would
// otherwise treat them as one exclusive set. The button joins the newest group. The cast below
// holds because build() passes only RadioButton controls.
void ControlHost::joinRadioGroup(Control& c, bool newGroup) {
    if (newGroup || groups_.empty()) {
        groups_.push_back(std::make_unique<QButtonGroup>());
        groups_.back()->setExclusive(true);
    }
    c.group = groups_.back().get();
    c.group->addButton(static_cast<QAbstractButton*>(c.widget));
}

void ControlHost::setBuddies(const std::vector<platform::ControlTemplate>& controls,
                             std::size_t firstWidget) {
    // A static's mnemonic moves the focus to the next control, as on the PC.
    for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
        // Only a static with a mnemonic mark qualifies, and only the control directly after it is
        // considered. If that one has a negative ID or takes no focus, the label stays without a
        // buddy.
        if (controls[i].kind != ControlKind::Static ||
            controls[i].text.find('&') == std::string::npos)
            continue;
        const auto& next = controls[i + 1];
        auto* label = qobject_cast<QLabel*>(widgets_[firstWidget + i].data());
        if (label && next.id >= 0 && takesFocus(next.kind)) label->setBuddy(widget(next.id));
    }
}

// Every widget gets the surface as its parent. A kind that matches no case ends as an empty
// QWidget, so build() has a widget to work on in any case.
QWidget* ControlHost::createWidget(Control& c) {
    const QString text = toQString(c.tpl.text);
    switch (c.tpl.kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton:
    case ControlKind::PictureButton:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
        return createButton(c);
    case ControlKind::Static: {
        auto* label = new QLabel(toQTextLines(c.tpl.text), &surface_);
        // Without this QLabel guesses the format, and text that looks like HTML would be shown as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(
            ((c.tpl.flags & platform::kRightAlign) ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignTop);
        return label;
    }
    case ControlKind::Frame: {
        // A titled frame is a group box, whose title setText() can change; an untitled one is a
        // plain sunken QFrame, for which setText() only stores the string.
        if (!text.isEmpty()) return new QGroupBox(text, &surface_);
        auto* frame = new QFrame(&surface_);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return frame;
    }
    case ControlKind::Edit:
    case ControlKind::MultiEdit:
        return createEdit(c);
    case ControlKind::ListBox:
        return createList(c);
    case ControlKind::ComboBox:
    case ControlKind::ComboEdit:
        return createCombo(c);
    case ControlKind::ScrollBar: {
        // The longer side sets the direction: 200 by 16 is horizontal, 16 by 200 vertical, and a
        // square one vertical too.
        auto* bar =
            new QScrollBar(c.tpl.rect.w > c.tpl.rect.h ? Qt::Horizontal : Qt::Vertical, &surface_);
        int id = c.tpl.id;
        // actionTriggered reports slider actions, not plain value changes made by the program. The
        // kind of action is dropped; the logic gets Notice::Other for each.
        QObject::connect(bar, &QScrollBar::actionTriggered, bar,
                         [this, id](int) { command(id, Notice::Other); });
        return bar;
    }
    case ControlKind::Canvas:
        return createCanvas(c);
    }
    return new QWidget(&surface_);
}

QWidget* ControlHost::createButton(Control& c) {
    const QString text = toQString(c.tpl.text);
    QAbstractButton* b = nullptr;
    if (c.tpl.kind == ControlKind::RadioButton)
        b = new QRadioButton(text, &surface_);
    else if (c.tpl.kind == ControlKind::CheckBox)
        b = new QCheckBox(text, &surface_);
    else {
        // The factory is asked for push button kinds only, and a null result falls back to the
        // plain button. What it returns is deleted by the host like the other widgets.
        if (buttonFactory_) b = buttonFactory_(c.tpl, surface_);
        if (!b) b = new QPushButton(text, &surface_);
    }
    int id = c.tpl.id;
    // clicked comes from the user or from click(), as in pressDefaultButton(), but not from
    // setChecked(), so check() sends no notice.
    QObject::connect(b, &QAbstractButton::clicked, b, [this, id] { command(id, Notice::Clicked); });
    return b;
}

QWidget* ControlHost::createEdit(Control& c) {
    int id = c.tpl.id;
    if (c.tpl.kind == ControlKind::MultiEdit) {
        auto* edit = new TextEdit(&surface_);
        setPlainTextOf(*edit, c.tpl.text);
        edit->setReadOnly(c.tpl.flags & platform::kReadOnly);
        // QPlainTextEdit reports textChanged for the program's changes as well. Hence the
        // connection is made after the first text is set, and setText() blocks signals.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [this, id] { command(id, Notice::EditChange); });
        return edit;
    }
    auto* edit = new QLineEdit(toQString(c.tpl.text), &surface_);
    // A limit of 0 or less leaves Qt's own. A template text longer than the limit is cut to it.
    if (c.tpl.maxLength > 0) edit->setMaxLength(c.tpl.maxLength);
    edit->setReadOnly(c.tpl.flags & platform::kReadOnly);
    if (c.tpl.flags & platform::kPassword) edit->setEchoMode(QLineEdit::Password);
    // textEdited fires only for the user's edits, unlike textChanged, so filling the field from
    // code sends no EditChange.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [this, id] { command(id, Notice::EditChange); });
    return edit;
}

QWidget* ControlHost::createList(Control& c) {
    auto* w = new QListView(&surface_);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w->setUniformItemSizes(true);
    // The rows are read from the list, which keeps the order.
    c.list = std::make_unique<core::StringList>((c.tpl.flags & platform::kSorted) != 0);
    c.model = new StringListModel(*c.list, w);
    w->setModel(c.model);
    // From here on each change the logic makes to the list is shown by mirror(). The observer
    // refers to this Control, which therefore must not move.
    c.list->setObserver([this, &c](core::StringList::Change ch, int i) { mirror(c, ch, i); });
    int id = c.tpl.id;
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would not hear this one.
    QObject::connect(w->selectionModel(), &QItemSelectionModel::selectionChanged, w, [this, &c, w] {
        QModelIndexList chosen = w->selectionModel()->selectedRows();
        userSelected(c, chosen.isEmpty() ? core::StringList::kNone : chosen.first().row());
    });
    QObject::connect(w, &QAbstractItemView::doubleClicked, w,
                     [this, id] { command(id, Notice::DoubleClicked); });
    if (c.tpl.flags & platform::kCheckRows)
        c.model->giveTicks([this, &c, w](int row) {
            // With row 2 selected and row 5 ticked, selectRow() moves the selection to 5, which
            // sends SelChange through userSelected(); Clicked follows. At Clicked the list already
            // names row 5. Once silenced, the selection is left alone.
            if (silenced_) return;
            // The row ticked is the one the logic reads as selected.
            if (c.list->selected() != row) selectRow(*w, row);
            command(c.tpl.id, Notice::Clicked);
        });
    return w;
}

QWidget* ControlHost::createCombo(Control& c) {
    auto* w = new NoticeComboBox(&surface_);
    int id = c.tpl.id;
    // The rows are read from the list; a new model empties an edit field, so
    // it comes first.
    c.list = std::make_unique<core::StringList>((c.tpl.flags & platform::kSorted) != 0);
    // The model reads *c.list, so the list must exist first. The widget owns the model, which is
    // why the destructor deletes the widgets before the lists go.
    c.model = new StringListModel(*c.list, w);
    w->setModel(c.model);
    // Sized by its rect, never by measuring every entry; rows all alike.
    w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* rows = qobject_cast<QListView*>(w->view())) rows->setUniformItemSizes(true);
    if (c.tpl.kind == ControlKind::ComboEdit) {
        w->setEditable(true);
        w->setInsertPolicy(QComboBox::NoInsert); // Enter must not add entries
        // An editable combo box completes typed text from its entries by default; without the
        // completer the field holds just what was typed.
        w->setCompleter(nullptr);
        w->setEditText(toQString(c.tpl.text));
        if (c.tpl.maxLength > 0) w->lineEdit()->setMaxLength(c.tpl.maxLength);
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w,
                         [this, id] { command(id, Notice::EditChange); });
    }
    c.list->setObserver([this, &c](core::StringList::Change ch, int i) { mirror(c, ch, i); });
    // This signal also comes when code changes the index. mirror() blocks it for the logic's own
    // changes, and userSelected() ignores an index the list already has.
    QObject::connect(w, &QComboBox::currentIndexChanged, w,
                     [this, &c](int index) { userSelected(c, index); });
    w->onDropDown = [this, id] { command(id, Notice::DropDown); };
    w->onCloseUp = [this, id] { command(id, Notice::CloseUp); };
    return w;
}

QWidget* ControlHost::createCanvas(Control& c) {
    auto* w = new CanvasWidget(&surface_);
    int id = c.tpl.id;
    // The canvas wraps a painter that lives only for this paint event, so the logic must not keep
    // it after onPaint() returns.
    w->onPaint = [this, id](QPainter& painter) {
        if (silenced_) return;
        PainterCanvas canvas(painter);
        logic_.onPaint(*this, id, canvas);
    };
    w->onMouse = [this, id](QMouseEvent& event) {
        if (!silenced_) logic_.onMouse(*this, id, toMouseEvent(event));
    };
    return w;
}

void ControlHost::place(Control& c) {
    const platform::Rect& r = c.tpl.rect;
    int h = r.h;
    // A combo's rect holds its dropped-down list; closed, it is as high as it needs.
    if (auto* combo = qobject_cast<QComboBox*>(c.widget)) {
        h = combo->sizeHint().height();
        // With a rect 100 high and a closed height of 25, 100 / 25 - 1 gives 3 visible rows, one
        // share being the closed box itself. The inner max prevents a division by zero; the outer
        // one keeps at least one row when the rect is no higher than the box.
        combo->setMaxVisibleItems(std::max(1, r.h / std::max(1, h) - 1));
    }
    c.widget->setGeometry(r.x, r.y, r.w, h);
}

// Shows a change of the core list in its widget. Signals are blocked throughout, or the logic's
// own change would come back to it as a SelChange. The model is told first, because the row to
// select may only exist after that. Change::Top scrolls a list box and leaves its selection alone.
void ControlHost::mirror(Control& c, core::StringList::Change change, int index) {
    using Change = core::StringList::Change;
    QSignalBlocker block(c.widget);
    if (auto* w = qobject_cast<QListView*>(c.widget)) {
        QSignalBlocker blockSelection(w->selectionModel()); // the logic's own change
        c.model->listChanged(change, index);
        if (change == Change::Top)
            w->scrollTo(c.model->index(index), QAbstractItemView::PositionAtTop);
        else
            selectRow(*w, c.list->selected());
    } else if (auto* w = qobject_cast<QComboBox*>(c.widget)) {
        // Updating the model or the index can overwrite the edit field. If the user has typed "ab"
        // and the logic adds an entry, "ab" is put back below; only for Change::Selected does the
        // field keep the text of the chosen entry.
        const QString typed = w->currentText();
        c.model->listChanged(change, index);
        // Qt selects the first entry of an empty combo by itself; the list decides.
        w->setCurrentIndex(c.list->selected());
        if (w->isEditable() && change != Change::Selected) w->setEditText(typed);
    }
}

// An unknown ID has already been logged by find(), so the second branch warns only about a control
// that exists but has no tick boxes.
void ControlHost::setRowChecked(int id, int row, bool checked) {
    Control* c = find(id, "setRowChecked");
    if (c && c->model && (c->tpl.flags & platform::kCheckRows))
        c->model->setTicked(row, checked);
    else if (c)
        qWarning("dialog %s: setRowChecked of control %d, whose rows have no ticks", name_.c_str(),
                 id);
}

bool ControlHost::rowChecked(int id, int row) const {
    const Control* c = find(id, "rowChecked");
    return c && c->model && c->model->ticked(row);
}

// An index the list already holds is no news and sends nothing. Otherwise the list is updated
// before the notice, so the logic reads the new selection while handling SelChange.
void ControlHost::userSelected(Control& c, int index) {
    if (silenced_ || index == c.list->selected()) return;
    c.list->select(index);
    command(c.tpl.id, Notice::SelChange);
}

// Const, yet hands out a changeable Control, so that getters and setters can share it. The
// caller's name goes into the log. Controls with a negative ID are not in controls_ and cannot be
// found here.
ControlHost::Control* ControlHost::find(int id, const char* what) const {
    auto it = controls_.find(id);
    if (it != controls_.end()) return const_cast<Control*>(&it->second);
    qWarning("dialog %s: %s of unknown control %d", name_.c_str(), what, id);
    return nullptr;
}

// Looks up without logging, unlike find(), since callers may ask for an ID that is not there, such
// as defaultButton_ when it is 0.
QWidget* ControlHost::widget(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.widget;
}

// Enabled and visible are judged relative to the surface, so the state of the surface itself does
// not count. The click travels the same way as the user's, through clicked to command().
bool ControlHost::pressDefaultButton() {
    auto* b = qobject_cast<QAbstractButton*>(widget(defaultButton_));
    if (!b || !b->isEnabledTo(&surface_) || !b->isVisibleTo(&surface_)) return false;
    b->click();
    return true;
}

// The ID is not looked up: QtDialog sends ID 2 for its close box even when no such control exists.
void ControlHost::command(int id, Notice notice) {
    if (!silenced_) logic_.onCommand(*this, id, notice);
}

void ControlHost::paintSurface(QPainter& painter) {
    if (silenced_) return;
    PainterCanvas canvas(painter);
    logic_.onPaint(*this, 0, canvas);
}

void ControlHost::mouseOnSurface(const QMouseEvent& event) {
    if (!silenced_) logic_.onMouse(*this, 0, toMouseEvent(event));
}

void ControlHost::setText(int id, const std::string& text) {
    Control* c = find(id, "setText");
    if (!c) return;
    // Keeps the new text from returning as an EditChange; a multi-line field would otherwise
    // report it.
    QSignalBlocker block(c->widget);
    const QString q = toQString(text);
    if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) {
        b->setText(q);
    } else if (auto* l = qobject_cast<QLabel*>(c->widget)) {
        l->setText(toQTextLines(text));
    } else if (auto* g = qobject_cast<QGroupBox*>(c->widget)) {
        g->setTitle(q);
    } else if (auto* e = qobject_cast<QLineEdit*>(c->widget)) {
        e->setText(q);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(c->widget)) {
        setPlainTextOf(*m, text);
    } else if (c->tpl.kind == ControlKind::ComboEdit) {
        static_cast<QComboBox*>(c->widget)->setEditText(q);
    } else if (c->list) {
        qWarning("dialog %s: setText on list control %d; its entries are in list()", name_.c_str(),
                 id);
    } else {
        // Reached by controls without a text of their own, such as canvases, scroll bars and
        // untitled frames. text() reads the string back.
        c->text = text;
    }
}

std::string ControlHost::text(int id) const {
    Control* c = find(id, "text");
    if (!c) return {};
    if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) return fromQString(b->text());
    if (auto* l = qobject_cast<QLabel*>(c->widget)) return withCrLf(fromQString(l->text()));
    if (auto* g = qobject_cast<QGroupBox*>(c->widget)) return fromQString(g->title());
    if (auto* e = qobject_cast<QLineEdit*>(c->widget)) return fromQString(e->text());
    if (auto* m = qobject_cast<QPlainTextEdit*>(c->widget)) return plainTextOf(*m);
    if (c->tpl.kind == ControlKind::ComboEdit)
        return fromQString(static_cast<QComboBox*>(c->widget)->currentText());
    // A list shows no text of its own: it reads as its selected entry.
    if (c->list) return std::string(c->list->get(c->list->selected()));
    return c->text;
}

void ControlHost::setChecked(int id, bool checked) {
    if (Control* c = find(id, "setChecked")) check(*c, checked);
}

// Buttons that cannot be checked, plain push buttons among them, are logged and left as they are.
void ControlHost::check(Control& c, bool checked) {
    auto* b = qobject_cast<QAbstractButton*>(c.widget);
    if (!b || !b->isCheckable()) {
        qWarning("dialog %s: setChecked on control %d, which cannot be checked", name_.c_str(),
                 c.tpl.id);
        return;
    }
    // An exclusive group refuses to uncheck its checked button.
    if (c.group && !checked) c.group->setExclusive(false);
    b->setChecked(checked);
    if (c.group) c.group->setExclusive(true);
}

bool ControlHost::checked(int id) const {
    Control* c = find(id, "checked");
    auto* b = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
    if (c && !(b && b->isCheckable()))
        qWarning("dialog %s: checked() of control %d, which cannot be checked", name_.c_str(), id);
    return b && b->isChecked();
}

void ControlHost::setEnabled(int id, bool enabled) {
    if (Control* c = find(id, "setEnabled")) c->widget->setEnabled(enabled);
}

bool ControlHost::enabled(int id) const {
    Control* c = find(id, "enabled");
    // Asks whether the control would be enabled if the surface were, so a disabled window does not
    // make its controls read as disabled.
    return c && c->widget->isEnabledTo(&surface_);
}

void ControlHost::setVisible(int id, bool visible) {
    if (Control* c = find(id, "setVisible")) c->widget->setVisible(visible);
}

bool ControlHost::visible(int id) const {
    Control* c = find(id, "visible");
    // Relative to the surface, because QtDialog runs onInit before the dialog is shown; plain
    // isVisible() would then be false for every control.
    return c && c->widget->isVisibleTo(&surface_);
}

void ControlHost::setFocus(int id) {
    if (Control* c = find(id, "setFocus")) c->widget->setFocus(Qt::OtherFocusReason);
}

core::StringList& ControlHost::list(int id) {
    Control* c = find(id, "list");
    if (c && c->list) return *c->list;
    if (c) qWarning("dialog %s: list() of control %d, which is no list", name_.c_str(), id);
    // A wrong ID still gets a usable list. It is emptied at each miss, so entries from an earlier
    // one do not show up, and it has no observer, so no widget changes.
    dummyList_.clear();
    return dummyList_;
}

void ControlHost::move(int id, int x, int y, int w, int h, bool repaint) {
    (void)repaint; // Qt repaints a moved widget anyway
    if (Control* c = find(id, "move")) {
        // The rect is stored first because place() reads it. For a combo box, h is the height with
        // the list dropped down, and rect() returns that value, not the height on screen.
        c->tpl.rect = {x, y, w, h};
        place(*c);
    }
}

platform::Rect ControlHost::rect(int id) const {
    Control* c = find(id, "rect");
    return c ? c->tpl.rect : platform::Rect{};
}

void ControlHost::repaint(int id) {
    // ID 0 means the surface itself, as in paintSurface(). update() only schedules the painting,
    // so several calls in a row can end in one paint event.
    if (id == 0) {
        surface_.update();
    } else if (Control* c = find(id, "repaint")) {
        c->widget->update();
    }
}

void ControlHost::setCaption(const std::string& caption) {
    // The surface may be a child widget; the caption belongs to the top-level window around it.
    surface_.window()->setWindowTitle(toQString(caption));
}

// One timer per ID, connected only when first made; connecting at every call would multiply the
// onTimer() calls. Starting a running timer begins anew with the new interval, and it repeats
// until stopped. After silence() it is not started.
void ControlHost::startTimer(int timerId, int milliseconds) {
    auto& timer = timers_[timerId];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, timerId] {
            if (!silenced_) logic_.onTimer(*this, timerId);
        });
    }
    if (!silenced_) timer->start(milliseconds);
}

// The timer is stopped but kept for the next start, so the logic can call this from within
// onTimer() without destroying the timer that is firing. An ID never started is ignored without a
// log entry.
void ControlHost::stopTimer(int timerId) {
    auto it = timers_.find(timerId);
    if (it != timers_.end()) it->second->stop();
}

// Closing is left to the handler. QtDialog sets it to done(), which calls onClose() and then
// silence(), so the logic can get a last call before end() returns.
void ControlHost::end(int result) {
    if (endHandler_) endHandler_(result);
}

} // namespace ks::qt
