#include "ui/modules/notes/NoteRow.h"

#include "core/support/AppLocale.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/notes/NotesListing.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace velto {

namespace {
constexpr double kCornerRadius = 8;
constexpr double kPaddingX = 8;
constexpr double kPaddingY = 5;
constexpr double kLineGap = 1;
constexpr double kSpacing = 6;
constexpr double kPinPoints = 9;

const QFont& titleFont() {
    static const QFont font = kit::systemFont(12, kit::Weight::semibold);
    return font;
}
const QFont& timeFont() {
    static const QFont font = kit::systemFont(10);
    return font;
}
}  // namespace

NoteRow::NoteRow(const Note& note, const QDateTime& now, bool selected, Actions actions, QWidget* parent)
    : HoverButton(actions.select, parent), m_selected(selected), m_actions(std::move(actions)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setNote(note, now);
}

void NoteRow::setNote(const Note& note, const QDateTime& now) {
    m_note = note;
    QString title = noteRowTitle(note);
    QString time = noteRowTime(note.updated, now, appLocale());
    if (title == m_title && time == m_time) return;
    m_title = std::move(title);
    m_time = std::move(time);
    setAccessibleName(m_title);
    update();
    kit::contentChanged(this);
}

void NoteRow::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    update();
    kit::contentChanged(this);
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
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected) p.fillPath(kit::roundedRect(rect(), kCornerRadius), pal.surfaceHover);

    double right = width() - kPaddingX;
    if (m_note.isPinned) {
        const double side = std::ceil(kit::symbolExtent(kPinPoints));
        kit::drawSymbol(p, QRectF(right - side, (height() - side) / 2, side, side), notes_texts::pinSymbol, kPinPoints,
                        pal.secondary);
        right -= side + kSpacing;
    }
    const double textWidth = std::max(0.0, right - kPaddingX);
    const QFontMetricsF title(titleFont());
    const QFontMetricsF time(timeFont());
    // The two lines, centred together in the row.
    const double top = (height() - title.height() - kLineGap - time.height()) / 2;
    p.setFont(titleFont());
    p.setPen(pal.primary);
    p.drawText(QRectF(kPaddingX, top, textWidth, title.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               title.elidedText(m_title, Qt::ElideRight, textWidth));
    p.setFont(timeFont());
    p.setPen(pal.tertiary);
    p.drawText(QRectF(kPaddingX, top + title.height() + kLineGap, textWidth, time.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, time.elidedText(m_time, Qt::ElideRight, textWidth));
}

}  // namespace velto
