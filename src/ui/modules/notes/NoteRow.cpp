#include "ui/modules/notes/NoteRow.h"

#include "ui/kit/Palette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/Text.h"
#include "ui/modules/notes/NotesListing.h"

#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>

namespace velto {

namespace {
constexpr double kCornerRadius = 8;
}  // namespace

NoteRow::NoteRow(const Note& note, const QDateTime& now, bool selected, Actions actions, QWidget* parent)
    : HoverButton(actions.select, parent), m_selected(selected), m_actions(std::move(actions)) {
    m_title = new kit::Text(QString(), 12, kit::Weight::semibold);
    m_title->setLineLimit(1);
    m_time = new kit::Text(QString(), 10);
    m_time->setRole(kit::PaletteRole::tertiary);
    m_pin = new kit::SymbolView(notes_texts::pinSymbol, 9);
    m_pin->setRole(kit::PaletteRole::secondary);
    // The whole padded rectangle takes the clicks.
    for (QWidget* part : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_time), static_cast<QWidget*>(m_pin)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    QWidget* column = kit::container(kit::Stack::vertical(1).crossAlignment(Qt::AlignLeft).add(m_title).add(m_time));
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    kit::Stack::horizontal(6).padding(8, 5).add(column).spring().add(m_pin).install(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setNote(note, now);
}

void NoteRow::setNote(const Note& note, const QDateTime& now) {
    m_note = note;
    m_title->setText(noteRowTitle(note));
    m_time->setText(noteRowTime(note.updated, now, QLocale()));
    m_pin->setVisible(note.isPinned);
    setAccessibleName(m_title->text());
}

void NoteRow::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    update();
}

QMenu* NoteRow::makeMenu() {
    auto* menu = new QMenu(this);
    menu->addAction(m_note.isPinned ? notes_texts::unpin : notes_texts::pin, this, [this] {
        if (m_actions.togglePin) m_actions.togglePin();
    });
    QAction* remove = menu->addAction(notes_texts::remove, this, [this] {
        if (m_actions.remove) m_actions.remove();
    });
    // The destructive choice: styles that know the property draw it in red.
    remove->setProperty("destructive", true);
    return menu;
}

void NoteRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NoteRow::paintEvent(QPaintEvent*) {
    if (!m_selected) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(rect(), kCornerRadius), kit::paletteOf(this).surfaceHover);
}

}  // namespace velto
