#include "ui/modules/activity/ActivityView.h"

#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Clocks.h"
#include "ui/kit/MessagePanels.h"
#include "ui/kit/RevealLink.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/modules/activity/ActivityListing.h"
#include "ui/views/LiveActivityChip.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
constexpr double kRevealPoints = 10.5;
constexpr int kDiscSide = 22;
constexpr double kDiscSymbolPoints = 11;
constexpr int kRowSpacing = 6;
constexpr int kEmptyMessageWidth = 320;

kit::Text* sectionTitle(const QString& text) {
    auto* t = new kit::Text(text, 11, kit::Weight::semibold);
    t->setRole(PaletteRole::tertiary);
    return t;
}

// Takes a row off the list. Deleted later: it may be the row whose button is being clicked.
void retire(QWidget* row) {
    row->hide();
    row->deleteLater();
}
}  // namespace

// --- reveal button ---

RevealFilesButton::RevealFilesButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(activity_texts::reveal);
    setAccessibleName(activity_texts::reveal);
}

QSize RevealFilesButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(kit::symbolExtent(kRevealPoints)));
    return {side, side};
}

void RevealFilesButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    kit::drawSymbol(p, rect(), QStringLiteral("folder"), kRevealPoints, paletteOf(this).secondary);
}

// --- symbol disc ---

SymbolDisc::SymbolDisc(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    kit::frame(this, kDiscSide, kDiscSide);
}

void SymbolDisc::setSymbol(const QString& symbol, const QColor& tint) {
    if (symbol == m_symbol && tint == m_tint) return;
    m_symbol = symbol;
    m_tint = tint;
    update();
}

void SymbolDisc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(paletteOf(this).surface);
    p.drawEllipse(QRectF(rect()));
    kit::drawSymbol(p, rect(), m_symbol, kDiscSymbolPoints, m_tint);
}

// --- result row ---

ActivityRow::ActivityRow(const ActivityEvent& event, bool compact, QWidget* parent)
    : QWidget(parent), m_compact(compact), m_revealer([](const QList<QUrl>& urls) { kit::revealInFileManager(urls); }) {
    m_badge = new SymbolDisc;
    m_title = new kit::Text(QString(), 12, kit::Weight::medium);
    m_title->setLineLimit(1);
    m_detail = new kit::Text(QString(), 10.5);
    m_detail->setRole(PaletteRole::secondary);
    m_detail->setLineLimit(1);
    m_reveal = new RevealFilesButton;
    // The files are looked at again on each click: some may have gone since the result.
    connect(m_reveal, &QAbstractButton::clicked, this, [this] {
        if (m_revealer) m_revealer(revealTargets(m_event));
    });
    m_time = new kit::Text(QString(), 10.5, kit::Weight::medium);
    m_time->setRole(PaletteRole::tertiary);

    auto column = kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(m_title).add(m_detail);
    kit::Stack::horizontal(9)
        .add(m_badge)
        .add(kit::container(column))
        .space(8)
        .spring()
        .add(m_reveal)
        .add(m_time)
        .install(this);
    setEvent(event);
}

void ActivityRow::setEvent(const ActivityEvent& event) {
    m_event = event;
    refresh(m_now.isValid() ? m_now : event.date);
}

void ActivityRow::refresh(const QDateTime& now) {
    m_now = now;
    const ActivityRowContent content = activityRowContent(m_event, m_compact, now, QLocale());
    m_badge->setSymbol(content.symbol, content.tint);
    m_title->setText(content.title);
    m_detail->setText(content.detail.value_or(QString()));
    m_detail->setVisible(content.detail.has_value());
    m_reveal->setVisible(content.showsReveal);
    m_time->setText(content.time);
    setAccessibleName(content.accessibleName);
}

QColor ActivityRow::symbolTint() const { return m_badge->tint(); }

// --- running row ---

LiveActivityRow::LiveActivityRow(const LiveActivity& activity, Clock& clock,
                                 std::function<void(const QString& id)> cancel, QWidget* parent)
    : QWidget(parent) {
    m_chip = new LiveActivityChip(activity, clock);
    m_cancel = new NotchIconButton(QStringLiteral("xmark"), activity_texts::cancel, 20,
                                   [this, cancel = std::move(cancel)] { cancel(m_chip->activity().id); });
    kit::Stack::horizontal().padding(0, 4).add(m_chip).spring().add(m_cancel).install(this);
    m_cancel->setVisible(activity.isCancellable);
}

void LiveActivityRow::setActivity(const LiveActivity& activity) {
    m_chip->setActivity(activity);
    m_cancel->setVisible(activity.isCancellable);
}

const LiveActivity& LiveActivityRow::activity() const { return m_chip->activity(); }

NotchIconButton* LiveActivityRow::cancelButton() const { return m_cancel->isHidden() ? nullptr : m_cancel; }

// --- the view ---

ActivityView::ActivityView(ActivityCenter& center, Clock& clock, std::optional<NotchPalette> palette, QWidget* parent)
    : QWidget(parent), m_center(center), m_clock(clock) {
    if (palette) installPalette(this, *palette);

    m_empty = new ModuleMessage(activity_texts::symbol, activity_texts::emptyTitle,
                                activity_texts::emptyMessage);
    m_empty->messageText()->setWrapWidth(kEmptyMessageWidth);

    m_content = new QWidget;
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kRowSpacing);
    kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(m_column).spring().install(m_content);

    m_runningTitle = sectionTitle(activity_texts::runningTitle);
    m_clear = new NotchLinkButton(activity_texts::clear, [this] { m_center.clearHistory(); });
    m_recentHeader = kit::container(
        kit::Stack::horizontal().add(sectionTitle(activity_texts::recentTitle)).spring().add(m_clear));
    for (QWidget* w : {static_cast<QWidget*>(m_runningTitle), m_recentHeader}) {
        w->setParent(m_content);
        w->hide();
    }

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_content);
    // The panel's own background shows through.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);

    kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(m_empty).add(m_scroll).install(this);

    connect(&m_center, &ActivityCenter::liveChanged, this, &ActivityView::sync);
    connect(&m_center, &ActivityCenter::historyChanged, this, &ActivityView::sync);
    // Relative times move on while the view is on screen.
    m_timeline = new kit::TimelineClock(this, 1.0, [this] { refreshTimes(); }, &m_clock);
    sync();
}

void ActivityView::setRevealer(FileRevealer revealer) {
    m_revealer = std::move(revealer);
    for (ActivityRow* row : m_resultRows) row->setRevealer(m_revealer);
}

bool ActivityView::showsEmptyState() const { return !m_empty->isHidden(); }

QList<LiveActivityRow*> ActivityView::liveRows() const { return {m_liveRows.begin(), m_liveRows.end()}; }
QList<ActivityRow*> ActivityView::resultRows() const { return {m_resultRows.begin(), m_resultRows.end()}; }

void ActivityView::sync() {
    const QList<LiveActivity>& live = m_center.live();
    const QList<ActivityEvent>& history = m_center.history();
    const std::vector<ActivityListLine> lines = activityListing(live, history);
    m_empty->setVisible(lines.empty());
    m_scroll->setVisible(!lines.empty());

    // Rows are kept by identity, so a progress report updates the row already on screen.
    std::vector<LiveActivityRow*> oldLive = std::move(m_liveRows);
    std::vector<ActivityRow*> oldResults = std::move(m_resultRows);
    m_liveRows.clear();
    m_resultRows.clear();
    const QDateTime now = m_clock.now();
    std::vector<QWidget*> order;
    for (const ActivityListLine& line : lines) {
        switch (line.kind) {
        case ActivityListLine::Kind::runningTitle: order.push_back(m_runningTitle); break;
        case ActivityListLine::Kind::recentHeader: order.push_back(m_recentHeader); break;
        case ActivityListLine::Kind::running: {
            const auto& activity = *std::find_if(live.begin(), live.end(),
                                                 [&](const LiveActivity& a) { return a.id == line.liveID; });
            auto kept = std::find_if(oldLive.begin(), oldLive.end(),
                                     [&](LiveActivityRow* r) { return r->activity().id == line.liveID; });
            LiveActivityRow* row = nullptr;
            if (kept != oldLive.end()) {
                row = *kept;
                oldLive.erase(kept);
                row->setActivity(activity);
            } else {
                row = new LiveActivityRow(activity, m_clock, [this](const QString& id) { m_center.cancel(id); },
                                          m_content);
            }
            m_liveRows.push_back(row);
            order.push_back(row);
            break;
        }
        case ActivityListLine::Kind::result: {
            const ActivityEvent& event = history.at(line.index);
            // An event listed twice takes two rows: the first one left with its id is reused.
            auto kept = std::find_if(oldResults.begin(), oldResults.end(),
                                     [&](ActivityRow* r) { return r->event().id == event.id; });
            ActivityRow* row = nullptr;
            if (kept != oldResults.end()) {
                row = *kept;
                oldResults.erase(kept);
                if (!(row->event() == event)) row->setEvent(event);
            } else {
                row = new ActivityRow(event, false, m_content);
                if (m_revealer) row->setRevealer(m_revealer);
            }
            row->refresh(now);
            m_resultRows.push_back(row);
            order.push_back(row);
            break;
        }
        }
    }
    for (LiveActivityRow* row : oldLive) retire(row);
    for (ActivityRow* row : oldResults) retire(row);

    // Re-lay the column only when its sequence of lines changed.
    bool same = m_column->count() == static_cast<int>(order.size());
    for (int i = 0; same && i < m_column->count(); ++i) same = m_column->itemAt(i)->widget() == order[i];
    if (!same) {
        while (QLayoutItem* item = m_column->takeAt(0)) delete item;
        for (QWidget* w : order) {
            const bool isTitle = w == m_runningTitle;
            m_column->addWidget(w, 0, isTitle ? Qt::AlignLeft : Qt::Alignment());
        }
    }
    m_runningTitle->setVisible(!live.isEmpty());
    m_recentHeader->setVisible(!history.isEmpty());
    for (QWidget* w : order) w->setVisible(true);
}

void ActivityView::refreshTimes() {
    const QDateTime now = m_clock.now();
    for (ActivityRow* row : m_resultRows) row->refresh(now);
}

}  // namespace velto
