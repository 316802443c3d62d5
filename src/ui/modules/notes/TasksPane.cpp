#include "ui/modules/notes/TasksPane.h"

#include "core/support/AppLocale.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/Animation.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Transition.h"
#include "ui/modules/notes/NotesListing.h"
#include "ui/modules/notes/TaskRow.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace velto {

namespace {

constexpr int kPickerWidth = 150;
constexpr int kBellSide = 24;
constexpr qint64 kDefaultReminderSeconds = 3600;
const QString kEmptyKey = QStringLiteral("empty");

QString keyOf(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

// The bell: a small toggle, pressed (on the hover surface, symbol in the main colour) while on.
class BellToggle : public kit::HoverButton {
public:
    explicit BellToggle(std::function<void()> action) : HoverButton(std::move(action)) {
        setCheckable(true);
        setFixedSize(kBellSide, kBellSide);
        setToolTip(notes_texts::addReminder);
        setAccessibleName(notes_texts::addReminder);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& pal = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::roundedRect(rect(), 6), isChecked() || isHovering() ? pal.surfaceHover : pal.surface);
        kit::drawSymbol(p, rect(), notes_texts::bellSymbol, 11, isChecked() ? pal.primary : pal.secondary);
    }
};

}  // namespace

TasksPane::TasksPane(NotesStore& store, Clock& clock, std::optional<kit::NotchPalette> palette, QWidget* parent)
    : QWidget(parent), m_store(store), m_clock(clock),
      m_reminderDate(clock.now().addSecs(kDefaultReminderSeconds)) {
    if (palette) kit::installPalette(this, *palette);

    m_field = new kit::NotchTextField(notes_texts::newTask,
                                      kit::Binding<QString>([this] { return m_newTitle; },
                                                            [this](const QString& t) { m_newTitle = t; }),
                                      notes_texts::newTaskSymbol, [this] { add(); });
    auto* bell = new BellToggle([this] { setReminder(m_bell->isChecked()); });
    m_bell = bell;
    m_picker = new QDateTimeEdit;
    m_picker->setAccessibleName(notes_texts::reminder);
    m_picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_picker->setFixedWidth(kPickerWidth);
    m_picker->setFixedHeight(kit::NotchTextField::kHeight);
    // Day, month, year, hour and minute as the panel writes them, whatever the system's locale.
    m_picker->setLocale(appLocale());
    m_picker->setDisplayFormat(appLocale().dateTimeFormat(QLocale::ShortFormat));
    m_picker->setFont(kit::systemFont(11));
    m_picker->hide();
    connect(m_picker, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime& when) { m_reminderDate = when.toUTC(); });

    m_list = new kit::KeyedList(Qt::Vertical, 2);
    m_list->setEdgeFade(true);
    m_emptyText = new kit::Text(notes_texts::noTasks, 11);
    m_emptyText->setRole(kit::PaletteRole::tertiary);
    m_emptyText->setWrapWidth(520);
    m_list->keepRow(kEmptyKey,
                    kit::container(kit::Stack::vertical().padding(0, 8, 0, 0).add(m_emptyText, Qt::AlignHCenter)));
    m_clear = new kit::NotchLinkButton(notes_texts::clearDone, [this] { m_store.clearCompletedTasks(); });

    auto input = kit::Stack::horizontal(6).add(m_field).add(m_bell).add(m_picker);
    kit::Stack::vertical(6)
        .crossAlignment(Qt::Alignment())
        .add(input.layout())
        .add(m_list)
        .stretch(m_list)
        .add(m_clear, Qt::AlignLeft)
        .install(this);

    connect(&m_store, &NotesStore::tasksChanged, this, &TasksPane::sync);
    styleReminderPicker();
    sync();
}

void TasksPane::add() {
    const std::optional<QDateTime> due = m_withReminder ? std::optional<QDateTime>(m_reminderDate) : std::nullopt;
    if (!m_store.addTask(m_newTitle, due)) return;
    m_newTitle.clear();
    m_field->refresh();
    setReminder(false);
}

void TasksPane::setReminder(bool on) {
    m_withReminder = on;
    m_bell->setChecked(on);
    if (on) {
        // Nothing earlier than the moment the picker comes up. Raising the minimum moves the
        // picker's own value first, and that change must not replace the time offered.
        {
            const QSignalBlocker quiet(m_picker);
            m_picker->setMinimumDateTime(m_clock.now().toLocalTime());
            m_picker->setDateTime(m_reminderDate.toLocalTime());
        }
        m_reminderDate = m_picker->dateTime().toUTC();
    }
    m_picker->setVisible(on);
}

void TasksPane::styleReminderPicker() {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    m_picker->setStyleSheet(QStringLiteral("QDateTimeEdit { background: %1; color: %2; border: none; "
                                           "border-radius: 8px; padding: 0 6px; selection-background-color: %3; "
                                           "selection-color: %4; }")
                                .arg(pal.surface.name(QColor::HexArgb), pal.primary.name(QColor::HexArgb),
                                     pal.accent.name(QColor::HexArgb), pal.onAccent.name(QColor::HexArgb)));
}

bool TasksPane::event(QEvent* e) {
    // The picker is a plain Qt field: it takes the notch palette through its style sheet.
    if (e->type() == kit::paletteChangeEvent() || e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        styleReminderPicker();
    return QWidget::event(e);
}

QList<TaskRow*> TasksPane::rows() const {
    QList<TaskRow*> out;
    for (QWidget* w : m_list->rows())
        if (auto* row = qobject_cast<TaskRow*>(w)) out << row;
    return out;
}

bool TasksPane::showsEmptyText() const { return m_list->row(kEmptyKey) != nullptr; }

void TasksPane::toggle(const QUuid& id) {
    // A ticked row slides to its new place; rows that come and go do so at once.
    m_list->setTransition(kit::Transition::offset(QPointF()), kit::Animation::spring(0.5, 0.85));
    m_store.toggleTask(id);
    m_list->setTransition(std::nullopt);
}

void TasksPane::sync() {
    const QDateTime now = m_clock.now();
    const QList<TaskItem> sorted = m_store.sortedTasks();
    std::vector<QString> keys;
    for (const TaskItem& task : sorted) keys.push_back(keyOf(task.id));
    if (m_store.tasks().isEmpty()) keys.push_back(kEmptyKey);
    if (keys != m_list->keys()) {
        m_list->setKeys(keys, [&](const QString& key) -> QWidget* {
            const QUuid id(key);
            const TaskItem& task = *std::find_if(sorted.begin(), sorted.end(), [&](const TaskItem& t) { return t.id == id; });
            return new TaskRow(task, now, {[this, id] { toggle(id); }, [this, id] { m_store.deleteTask(id); }});
        });
    }
    for (const TaskItem& task : sorted)
        if (auto* row = m_list->rowAs<TaskRow>(keyOf(task.id))) row->setTask(task, now);
    m_clear->setVisible(std::any_of(m_store.tasks().begin(), m_store.tasks().end(),
                                    [](const TaskItem& t) { return t.isDone; }));
}

}  // namespace velto
