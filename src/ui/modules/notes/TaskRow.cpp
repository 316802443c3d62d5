#include "ui/modules/notes/TaskRow.h"

#include "core/support/AppLocale.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/notes/NotesListing.h"

#include <QLocale>
#include <QPainter>
#include <QTimeZone>

#include <cmath>

namespace velto {

namespace {

constexpr double kCheckPoints = 15;
constexpr double kDuePoints = 10.5;

// The check circle: drawn from the task's state, no background of its own.
class TaskCheck : public kit::HoverButton {
public:
    explicit TaskCheck(std::function<void()> action) : HoverButton(std::move(action)) {
        const int side = static_cast<int>(std::ceil(kit::symbolExtent(kCheckPoints)));
        setFixedSize(side, side);
    }
    void setDone(bool done) {
        m_done = done;
        setAccessibleName(done ? notes_texts::markOpen : notes_texts::complete);
        update();
        kit::contentChanged(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        kit::drawSymbol(p, rect(), m_done ? notes_texts::doneSymbol : notes_texts::openSymbol, kCheckPoints,
                        m_done ? completedGreen() : kit::paletteOf(this).secondary);
    }

private:
    bool m_done = false;
};

}  // namespace

TaskRow::TaskRow(const TaskItem& task, const QDateTime& now, Actions actions, QWidget* parent) : QWidget(parent) {
    m_check = new TaskCheck(std::move(actions.toggle));
    m_title = new kit::Text(QString(), 12);
    m_title->setLineLimit(1);
    m_dueSymbol = new kit::SymbolView(notes_texts::dueSymbol, kDuePoints);
    m_dueText = new kit::Text(QString(), kDuePoints, kit::Weight::medium);
    m_due = kit::container(kit::Stack::horizontal(3).add(m_dueSymbol).add(m_dueText));
    m_delete = new kit::NotchIconButton(notes_texts::deleteSymbol, notes_texts::remove, 20, std::move(actions.remove));

    auto row = kit::Stack::horizontal(8).padding(6, 0);
    row.add(m_check).add(m_title).spring().add(m_due).add(m_delete);
    row.stretch(m_title, 0);
    row.install(this);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTask(task, now);
}

void TaskRow::setTask(const TaskItem& task, const QDateTime& now) {
    m_task = task;
    static_cast<TaskCheck*>(m_check)->setDone(task.isDone);
    m_title->setText(task.title);
    QFont font = kit::systemFont(12);
    font.setStrikeOut(task.isDone);
    m_title->setFont(font);
    m_title->setRole(task.isDone ? kit::PaletteRole::tertiary : kit::PaletteRole::primary);
    m_due->setVisible(task.due.has_value());
    if (task.due) {
        m_dueText->setText(taskDueText(*task.due, now, appLocale(), QTimeZone::systemTimeZone()));
        const kit::Ink ink = task.isOverdue(now) ? kit::Ink(overdueRed()) : kit::Ink(kit::PaletteRole::secondary);
        m_dueText->setInk(ink);
        m_dueSymbol->setInk(ink);
    }
    setAccessibleName(task.title);
}

}  // namespace velto
