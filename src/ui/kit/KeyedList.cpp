#include "ui/kit/KeyedList.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/EdgeFade.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace velto::kit {

// The scrolled widget: it holds the rows and asks the list to lay them out again whenever its
// size changes or a row's preferred size does.
class KeyedList::Content : public QWidget {
public:
    explicit Content(KeyedList* list) : QWidget(list), m_list(list) { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    bool event(QEvent* e) override {
        // A row without a layout above it posts its size changes to its parent.
        if (e->type() == QEvent::LayoutRequest) m_list->relayout();
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent*) override { m_list->relayout(); }

private:
    KeyedList* m_list;
};

KeyedList::KeyedList(Qt::Orientation orientation, int spacing, QWidget* parent)
    : QScrollArea(parent), m_orientation(orientation), m_spacing(spacing), m_content(new Content(this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(m_content);
    // What lies behind the list shows through it (setWidget switches the content's filling on).
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &KeyedList::refreshFade);
    connect(bar, &QScrollBar::rangeChanged, this, &KeyedList::refreshFade);
    connect(bar, &QScrollBar::rangeChanged, this, &KeyedList::applyReveal);
    // A scrolled list shows other rows than it did; one built now starts at the top again.
    connect(bar, &QScrollBar::valueChanged, this, [this] { contentMoved(this); });
}

KeyedList::~KeyedList() = default;

void KeyedList::setTransition(std::optional<Transition> transition, Animation move) {
    m_transition = std::move(transition);
    m_move = m_transition ? move : Animation::none();
}

void KeyedList::setEdgeFade(bool enabled) {
    if (enabled == m_fade) return;
    m_fade = enabled;
    if (enabled && !m_edge) {
        m_edge = new EdgeFade(false, m_orientation == Qt::Vertical ? Qt::BottomEdge : Qt::RightEdge);
        setGraphicsEffect(m_edge);
    }
    refreshFade();
}

bool KeyedList::isEdgeFaded() const { return m_edge && m_edge->isActive(); }

void KeyedList::refreshFade() {
    if (!m_edge) return;
    const QScrollBar* bar = m_orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    m_edge->setActive(m_fade && bar->value() < bar->maximum());
}

void KeyedList::reveal(const QString& key) {
    m_reveal = key;
    applyReveal();
}

void KeyedList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    applyReveal();
}

void KeyedList::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    applyReveal();
}

void KeyedList::applyReveal() {
    // Until the list shows, its page has no size of its own to scroll in.
    if (!m_reveal || !isVisible()) return;
    const std::optional<QRect> place = placeOf(*m_reveal);
    if (!place) {
        m_reveal.reset();
        return;
    }
    const bool vertical = m_orientation == Qt::Vertical;
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    const int page = vertical ? viewport()->height() : viewport()->width();
    const int start = vertical ? place->top() : place->left();
    const int end = start + (vertical ? place->height() : place->width());
    // The faded edge covers the last points of the page while rows go on past it.
    const int fade = m_fade ? int(std::ceil(EdgeFade::defaultWidth)) : 0;
    int value = bar->value();
    if (start < value) value = start;
    else if (end + fade > value + page) value = std::min(start, end + fade - page);
    // The range may not yet hold a row listed a moment ago: wait for it to grow.
    if (bar->maximum() + page < end) return;
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    m_reveal.reset();
}

void KeyedList::keepRow(const QString& key, QWidget* row) {
    m_kept[key] = row;
    row->setParent(m_content);
    row->hide();
}

QWidget* KeyedList::row(const QString& key) const {
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second.row;
}

std::vector<QWidget*> KeyedList::rows() const {
    std::vector<QWidget*> list;
    list.reserve(m_order.size());
    for (const Entry* entry : m_order) list.push_back(entry->row);
    return list;
}

std::optional<QRect> KeyedList::placeOf(const QString& key) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    return it->second.place;
}

void KeyedList::setKeys(const std::vector<QString>& keys, const Factory& make) {
    // One lookup per key: each listed entry is stamped with this round, and what is not stamped
    // afterwards has left.
    const quint64 round = ++m_round;
    std::vector<Entry*> order;
    order.reserve(keys.size());
    std::vector<QWidget*> entering;
    for (const QString& key : keys) {
        auto [it, added] = m_entries.try_emplace(key);
        Entry& entry = it->second;
        Q_ASSERT(entry.listedIn != round);  // keys are unique
        entry.listedIn = round;
        if (added) {
            const auto kept = m_kept.find(key);
            QWidget* row = kept != m_kept.end() ? kept->second : make(key);
            Q_ASSERT(row);
            row->setParent(m_content);
            entry.row = row;
            entering.push_back(row);
        }
        order.push_back(&entry);
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.listedIn == round) {
            ++it;
            continue;
        }
        retire(it->second.row, m_kept.contains(it->first));
        it = m_entries.erase(it);
    }
    if (keys != m_keys || !entering.empty()) contentChanged(this);
    m_keys = keys;
    m_order = std::move(order);
    relayout(true);
    for (QWidget* row : entering) {
        if (m_transition)
            insert(row, *m_transition);
        else
            row->show();
    }
}

void KeyedList::retire(QWidget* row, bool kept) {
    // A row leaves after the event that removed it: it may be the row whose button is clicked.
    QPointer<QWidget> gone(row);
    auto done = [gone, kept] {
        if (gone && !kept) gone->deleteLater();
    };
    if (m_transition) {
        remove(row, *m_transition, done);
    } else {
        row->hide();
        done();
    }
}

void KeyedList::relayout(bool animated) {
    if (m_laying) return;
    m_laying = true;
    const bool vertical = m_orientation == Qt::Vertical;
    int at = 0;
    for (Entry* listed : m_order) {
        Entry& entry = *listed;
        QWidget* row = entry.row;
        QRect place;
        if (vertical) {
            const int width = m_content->width();
            int height = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
            height = std::clamp(height, row->minimumHeight(), row->maximumHeight());
            place = QRect(0, at, width, height);
            at += height + m_spacing;
        } else {
            int width = std::clamp(row->sizeHint().width(), row->minimumWidth(), row->maximumWidth());
            place = QRect(at, 0, width, m_content->height());
            at += width + m_spacing;
        }
        placeRow(entry, place, animated);
    }
    const int extent = m_keys.empty() ? 0 : at - m_spacing;
    if (vertical)
        m_content->setMinimumHeight(extent);
    else
        m_content->setMinimumWidth(extent);
    m_laying = false;
    applyReveal();
}

void KeyedList::placeRow(Entry& entry, const QRect& place, bool animated) {
    QWidget* row = entry.row;
    // Most rows of a long list stay where they are when one row moves: nothing to do for them.
    if (place == entry.place && row->geometry() == place && !(entry.shown && entry.shown->isRunning())) return;
    const bool slides = animated && m_move.kind() != Animation::Kind::none && !entry.place.isNull() &&
                        place.topLeft() != entry.place.topLeft() && row->isVisible();
    entry.place = place;
    row->resize(place.size());
    // A slide already on its way to this place goes on (a row's size changing under it, say).
    if (!slides && entry.shown && entry.shown->isRunning() && entry.shown->target() == QPointF(place.topLeft()))
        return;
    if (slides) {
        if (!entry.shown) {
            entry.shown = std::make_unique<Animated<QPointF>>(QPointF(row->pos()), [row, &entry] {
                row->move(entry.shown->value().toPoint());
            });
        } else {
            entry.shown->setImmediately(QPointF(row->pos()));
        }
        entry.shown->animateTo(QPointF(place.topLeft()), m_move);
        return;
    }
    if (entry.shown) entry.shown->setImmediately(QPointF(place.topLeft()));
    row->move(place.topLeft());
}

}  // namespace velto::kit
