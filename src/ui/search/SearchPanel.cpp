#include "ui/search/SearchPanel.h"

#include "core/activity/ActivityCenter.h"
#include "platform/Pasteboard.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/search/SearchEngine.h"
#include "ui/search/SearchListing.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {


namespace {

// One result: its symbol, title and subtitle; the accent gradient and the Return mark while
// highlighted.
class SearchRow : public kit::HoverButton {
public:
    SearchRow(const SearchResult& result, bool selected, std::function<void()> action)
        : HoverButton(std::move(action)), m_result(result), m_selected(selected) {
        setAccessibleName(result.title);
        setFixedHeight(result.subtitle ? 40 : 30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {200, height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& pal = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            QLinearGradient fill(0, 0, 0, height());
            fill.setColorAt(0, pal.accent);
            fill.setColorAt(1, pal.accentEnd);
            p.fillPath(kit::roundedRect(QRectF(rect()), 9), fill);
        }
        const QColor primary = m_selected ? pal.onAccent : pal.primary;
        QColor secondary = m_selected ? pal.onAccent : pal.secondary;
        if (m_selected) secondary.setAlphaF(0.7);
        kit::drawSymbol(p, QRectF(8, 0, 18, height()), m_result.symbol, 12, m_selected ? pal.onAccent : pal.secondary);
        double right = width() - 8;
        if (m_selected) {
            QColor mark = pal.onAccent;
            mark.setAlphaF(0.6);
            kit::drawSymbol(p, QRectF(right - 14, 0, 14, height()), u"return", 10, mark);
            right -= 22;
        }
        const double left = 8 + 18 + 10;
        const double room = std::max(0.0, right - left);
        const QFont titleFont = kit::systemFont(12.5, kit::Weight::medium);
        const bool twoLines = m_result.subtitle && !m_result.subtitle->isEmpty();
        p.setFont(titleFont);
        p.setPen(primary);
        const QRectF titleBox = twoLines ? QRectF(left, 4, room, 18) : QRectF(left, 0, room, height());
        p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(titleFont).elidedText(m_result.title, Qt::ElideRight, room));
        if (twoLines) {
            const QFont subFont = kit::systemFont(10.5);
            p.setFont(subFont);
            p.setPen(secondary);
            p.drawText(QRectF(left, 22, room, 14), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(subFont).elidedText(*m_result.subtitle, Qt::ElideRight, room));
        }
    }

private:
    SearchResult m_result;
    bool m_selected;
};

}  // namespace

SearchPanel::SearchPanel(NotchViewModel& model, SearchEngine& engine, Pasteboard& pasteboard, ActivityCenter& activity,
                         Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_engine(engine), m_pasteboard(pasteboard), m_activity(activity), m_clock(clock) {
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("search-panel"));
    m_field = new kit::NotchTextField(
        search_texts::placeholder,
        kit::Binding<QString>([this] { return m_model.searchQuery(); },
                              [this](const QString& text) { m_model.setSearchQuery(text); }),
        QStringLiteral("magnifyingglass"), [this] { activate(); });
    m_field->editor()->setFont(kit::systemFont(15));
    // The field keeps Esc from the panel's close: it empties the field first.
    m_field->editor()->setProperty("velto.ownsEscape", true);
    m_field->editor()->installEventFilter(this);
    auto* hint = new kit::Text(search_texts::keyHint, 10.5, kit::Weight::medium);
    hint->setRole(kit::PaletteRole::tertiary);
    auto* fieldRow = kit::container(kit::Stack::horizontal(8).padding(12, 6).add(m_field).stretch(m_field).add(hint));
    fieldRow->setFixedHeight(38);
    auto* card = new kit::GlassCard(fieldRow, 12);

    m_message = new kit::Text(QString(), 12);
    m_message->setRole(kit::PaletteRole::secondary);
    m_message->setContentsMargins(0, 4, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_listContent = new QWidget;
    m_listContent->setAttribute(Qt::WA_TranslucentBackground);
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(2);
    m_scroll->setWidget(m_listContent);

    kit::Stack::vertical(8)
        .crossAlignment(Qt::Alignment())
        .add(card)
        .add(m_message)
        .add(m_scroll)
        .stretch(m_scroll)
        .install(this);

    connect(&m_model, &NotchViewModel::searchQueryChanged, this, &SearchPanel::queryChanged);
    connect(&m_engine, &SearchEngine::sourcesChanged, this, &SearchPanel::sourcesChanged);
    rebuildList();
}

void SearchPanel::sourcesChanged() {
    if (!m_model.searchQuery().isEmpty()) refreshResults();
}

SearchPanel::~SearchPanel() {
    if (m_wait) m_clock.cancel(m_wait);
}

QLineEdit* SearchPanel::editor() const { return m_field->editor(); }

QString SearchPanel::message() const { return m_message->isVisibleTo(this) ? m_message->text() : QString(); }

QStringList SearchPanel::headers() const { return m_headers; }

void SearchPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_appeared) return;
    m_appeared = true;
    m_field->editor()->setFocus(Qt::OtherFocusReason);
    if (const auto front = m_engine.frontApp()) m_engine.readMenus(*front);
    queryChanged();
}

void SearchPanel::queryChanged() {
    m_field->refresh();
    if (m_selection != 0) {
        m_selection = 0;
        rebuildList();
    }
    if (m_wait) m_clock.cancel(m_wait), m_wait = 0;
    const QString query = m_model.searchQuery();
    if (SearchListing::trimmed(query).isEmpty() || (m_results.empty() && m_resultsQuery.isEmpty())) {
        refreshResults();
        return;
    }
    m_wait = m_clock.schedule(kWait, [this] {
        m_wait = 0;
        refreshResults();
    });
}

void SearchPanel::refreshResults() {
    if (m_wait) m_clock.cancel(m_wait), m_wait = 0;
    const QString query = m_model.searchQuery();
    m_results = m_engine.search(query, &m_model, kPerGroup, SearchEngine::everyGroup());
    m_resultsQuery = query;
    ++m_searches;
    rebuildList();
}

void SearchPanel::activate() {
    if (m_resultsQuery != m_model.searchQuery()) refreshResults();
    if (m_selection < 0 || m_selection >= int(m_results.size())) return;
    // The action may end this panel: run a copy.
    const auto open = m_results[std::size_t(m_selection)].open;
    if (open) open();
}

void SearchPanel::move(int step) {
    const int count = int(m_results.size());
    if (count < 1) return;
    m_selection = (m_selection + step + count) % count;
    rebuildList();
    showSelection();
}

bool SearchPanel::copySelected() {
    if (m_selection < 0 || m_selection >= int(m_results.size())) return false;
    const SearchResult& row = m_results[std::size_t(m_selection)];
    if (!row.copyText) return false;
    m_pasteboard.setText(*row.copyText);
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("doc.on.doc"), QStringLiteral("Copiado"),
                                        FeedbackStyle::success, SearchEngine::kSource),
                    ActivityCenter::Presentation::transientOnly);
    return true;
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_field->editor() || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Down: move(1); return true;
    case Qt::Key_Up: move(-1); return true;
    case Qt::Key_Escape:
        if (m_model.searchQuery().isEmpty()) m_model.setSearching(false);
        else m_model.setSearchQuery(QString());
        return true;
    case Qt::Key_C:
        if (key->modifiers().testFlag(Qt::ControlModifier) && !key->isAutoRepeat()) return copySelected();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchPanel::rebuildList() {
    const QString query = m_model.searchQuery();
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* gone = item->widget()) gone->hide(), gone->deleteLater();
        delete item;
    }
    m_rows.clear();
    m_headers.clear();
    if (query.isEmpty() || m_results.empty()) {
        m_message->setText(query.isEmpty() ? search_texts::emptyHint : search_texts::nothingFound(query));
        m_message->show();
        m_scroll->hide();
        return;
    }
    m_message->hide();
    m_scroll->show();
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        const SearchResult& result = m_results[i];
        if (i == 0 || result.group != m_results[i - 1].group) {
            const QString title = searchgroup::title(result.group).toUpper();
            auto* header = new kit::Text(title, 10, kit::Weight::bold);
            header->setRole(kit::PaletteRole::tertiary);
            header->setContentsMargins(8, i == 0 ? 0 : 6, 0, 0);
            m_listLayout->insertWidget(int(m_rows.size()), header);
            m_rows.push_back(header);
            m_headers.append(title);
        }
        auto* row = new SearchRow(result, int(i) == m_selection, [this, i] {
            m_selection = int(i);
            activate();
        });
        m_listLayout->insertWidget(int(m_rows.size()), row);
        m_rows.push_back(row);
    }
    m_listLayout->addStretch(0);
}

void SearchPanel::showSelection() {
    int index = 0;
    for (QWidget* row : m_rows) {
        if (!dynamic_cast<SearchRow*>(row)) continue;
        if (index++ == m_selection) {
            m_scroll->ensureWidgetVisible(row, 0, 0);
            return;
        }
    }
}

}  // namespace velto
