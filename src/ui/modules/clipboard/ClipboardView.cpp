#include "ui/modules/clipboard/ClipboardView.h"

#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/clipboard/ClipCard.h"
#include "ui/modules/clipboard/NewCollectionPrompt.h"
#include "ui/support/AppCommands.h"

#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

constexpr int kHeaderSpacing = 6;
constexpr int kCardSpacing = 8;
constexpr int kMessageWidth = 360;

// The collections menu's button: the stack symbol and the chosen collection's name, no frame.
class CollectionsButton : public kit::HoverButton {
public:
    explicit CollectionsButton(std::function<void()> action) : HoverButton(std::move(action)) {
        setToolTip(clipboard_texts::collectionsHelp);
        setAccessibleName(clipboard_texts::collections);
    }
    void setLabel(const QString& label) {
        if (label == m_label) return;
        m_label = label;
        updateGeometry();
        update();
        kit::contentChanged(this);
    }
    const QString& label() const { return m_label; }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(kit::systemFont(11, kit::Weight::semibold));
        return QSize(int(std::ceil(kit::symbolExtent(11) + 4 + std::min(metrics.horizontalAdvance(m_label), 180.0) + 4)),
                     26);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& pal = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = isHovering() ? pal.primary : pal.secondary;
        const double symbol = kit::symbolExtent(11);
        kit::drawSymbol(p, QRectF(0, (height() - symbol) / 2, symbol, symbol), u"square.stack", 11, ink);
        const QFont font = kit::systemFont(11, kit::Weight::semibold);
        p.setFont(font);
        p.setPen(ink);
        const QRectF text(symbol + 4, 0, width() - symbol - 4, height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, text.width()));
    }

private:
    QString m_label = clipboard_texts::collections;
};

}  // namespace

ClipboardView::ClipboardView(ClipboardStore& store, ClipboardMonitor& monitor, SettingsStore& settings,
                             ActivityCenter& activity, Workspace& workspace, Clock& clock, AppCommands& commands,
                             std::optional<kit::NotchPalette> palette, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_monitor(monitor),
      m_settings(settings),
      m_activity(activity),
      m_workspace(workspace),
      m_clock(clock),
      m_commands(commands) {
    if (palette) kit::installPalette(this, *palette);

    m_search = new kit::NotchTextField(
        clipboard_texts::searchPlaceholder,
        kit::Binding<QString>([this] { return m_query; }, [this](const QString& q) { setQuery(q); }),
        QStringLiteral("magnifyingglass"));
    m_search->setFixedWidth(kSearchWidth);

    std::vector<kit::NotchSegmented<ClipFilter>::Option> options;
    for (const ClipFilterOption& o : clipFilterOptions()) options.push_back({o.value, o.title, o.symbol});
    m_filterControl = new kit::NotchSegmented<ClipFilter>(
        std::move(options),
        kit::Binding<ClipFilter>([this] { return m_filter; }, [this](const ClipFilter& f) { setFilter(f); }));

    auto* collections = new CollectionsButton([] {});
    collections->setAction([this, collections] {
        QMenu* menu = makeCollectionMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(collections->mapToGlobal(QPoint(0, collections->height())));
    });
    m_collections = collections;

    m_pause = new kit::NotchIconButton(QStringLiteral("pause.fill"), clipboard_texts::pause, 24, [this] {
        m_settings.update([](AppSettings& s) { s.clipboardPaused = !s.clipboardPaused; });
    });

    QWidget* header = kit::container(kit::Stack::horizontal(kHeaderSpacing)
                                         .add(m_search)
                                         .add(m_filterControl)
                                         .spring()
                                         .add(m_collections)
                                         .add(m_pause));

    m_strip = new kit::KeyedList(Qt::Horizontal, kCardSpacing);
    m_strip->setFixedHeight(kStripHeight);
    m_strip->setToolTip(clipboard_texts::stripHelp);

    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_strip, 0, Qt::AlignTop);
    content->addStretch(1);

    kit::Stack::vertical(8).crossAlignment(Qt::Alignment()).add(header).add(m_content).stretch(m_content).install(this);

    connect(&m_store, &ClipboardStore::itemsChanged, this, &ClipboardView::sync);
    connect(&m_store, &ClipboardStore::collectionsChanged, this, &ClipboardView::sync);
    connect(&m_settings, &SettingsStore::settingsChanged, this, &ClipboardView::sync);
    // The cards' ages move on while the strip is on screen; only the visible ones repaint.
    new kit::TimelineClock(m_strip->viewport(), 1.0, {}, m_clock);
    sync();
}

ClipboardView::~ClipboardView() = default;

void ClipboardView::setQuery(const QString& query) {
    if (query == m_query) return;
    m_query = query;
    m_search->refresh();
    sync();
}

void ClipboardView::setFilter(const ClipFilter& filter) {
    if (filter == m_filter) return;
    m_filter = filter;
    static_cast<kit::NotchSegmented<ClipFilter>*>(m_filterControl)->refresh();
    sync();
}

void ClipboardView::selectCollection(const std::optional<QUuid>& collection) {
    if (collection == m_collection) return;
    m_collection = collection;
    sync();
}

QString ClipboardView::collectionsButtonLabel() const { return static_cast<CollectionsButton*>(m_collections)->label(); }

QList<ClipCard*> ClipboardView::cards() const {
    QList<ClipCard*> out;
    if (m_notice) return out;
    for (QWidget* row : m_strip->rows())
        if (auto* card = qobject_cast<ClipCard*>(row)) out << card;
    return out;
}

void ClipboardView::syncHeader() {
    const AppSettings& s = m_settings.settings();
    m_pause->setSymbol(s.clipboardPaused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    m_pause->setToolTip(s.clipboardPaused ? clipboard_texts::resume : clipboard_texts::pause);
    m_pause->setAccessibleName(m_pause->toolTip());
    static_cast<CollectionsButton*>(m_collections)->setLabel(collectionsLabel(m_store.collections(), m_collection));
}

void ClipboardView::sync() {
    syncHeader();
    const AppSettings& s = m_settings.settings();
    const QList<ClipItem> shown =
        m_store.items(m_query, m_filter.kindFilter(), m_collection, m_filter.which == ClipFilter::Case::favorites);
    const std::optional<ClipboardNotice> notice =
        clipboardNotice(s.clipboardEnabled, s.clipboardPaused, m_store.items().size(), shown.size());

    if (notice != m_notice || (notice && !m_message)) {
        delete m_message;
        m_message = nullptr;
        if (notice) {
            std::function<void()> action;
            if (notice->actionTitle) action = [this] { m_commands.openSettings(SettingsPane::privacy); };
            m_message = new kit::ModuleMessage(notice->symbol, notice->title, notice->message, notice->actionTitle,
                                               std::move(action));
            m_message->messageText()->setWrapWidth(kMessageWidth);
            static_cast<QVBoxLayout*>(m_content->layout())->insertWidget(0, m_message, 1);
        }
        m_notice = notice;
    }
    m_strip->setVisible(!notice);
    if (notice) {
        m_strip->setKeys({}, [](const QString&) -> QWidget* { return nullptr; });
        return;
    }

    std::vector<QString> keys;
    keys.reserve(size_t(shown.size()));
    QHash<QString, ClipItem> byKey;
    for (const ClipItem& item : shown) {
        keys.push_back(item.id.toString(QUuid::WithoutBraces));
        byKey.insert(keys.back(), item);
    }
    m_strip->setKeys(keys, [this, &byKey](const QString& key) -> QWidget* {
        const ClipItem item = byKey.value(key);
        auto* card = new ClipCard(item, m_store, m_workspace, m_clock, {});
        const QUuid id = item.id;
        card->setAction([this, id] {
            if (auto current = m_store.item(id)) copy(*current);
        });
        card->setCardWidth(m_cardWidth);
        return card;
    });
    for (const QString& key : keys)
        if (auto* card = m_strip->rowAs<ClipCard>(key)) card->setItem(byKey.value(key));
    layoutCards();
}

void ClipboardView::layoutCards() {
    if (m_notice) return;
    const qsizetype count = qsizetype(m_strip->keys().size());
    const double width = m_strip->width();
    const int card = clipCardWidth(width, count);
    m_strip->setEdgeFade(clipStripFades(width, count));
    if (card == m_cardWidth && !m_strip->rows().empty() &&
        static_cast<ClipCard*>(m_strip->rows().front())->width() == card)
        return;
    m_cardWidth = card;
    for (ClipCard* c : cards()) c->setCardWidth(card);
}

void ClipboardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCards();
}

void ClipboardView::copy(const ClipItem& item) {
    m_monitor.copy(item);
    m_activity.post(ActivityEvent::make(m_clock, clipboard_texts::copiedSymbol, clipboard_texts::copied,
                                        FeedbackStyle::success, clipboard_texts::source),
                    ActivityCenter::Presentation::transientOnly);
}

void ClipboardView::promptNewCollection() {
    std::optional<QString> name;
    {
        const SystemWindowHold hold = m_commands.holdOpenForSystemWindow();
        name = NewCollectionPrompt::ask();
    }
    if (!name) return;
    if (const auto made = m_store.createCollection(*name)) selectCollection(made->id);
}

QMenu* ClipboardView::makeCollectionMenu() {
    auto* menu = new QMenu(this);
    QPointer<ClipboardView> self(this);
    menu->addAction(clipboard_texts::wholeHistory, [self] {
        if (self) self->selectCollection(std::nullopt);
    });
    const QList<ClipCollection>& collections = m_store.collections();
    if (!collections.isEmpty()) menu->addSeparator();
    for (const ClipCollection& c : collections) {
        QAction* entry = menu->addAction(c.name, [self, id = c.id] {
            if (self) self->selectCollection(id);
        });
        entry->setCheckable(true);
        entry->setChecked(m_collection == c.id);
    }
    menu->addSeparator();
    // The prompt runs its own loop: once the menu has gone.
    menu->addAction(clipboard_texts::newCollection, [self] {
        QMetaObject::invokeMethod(self, [self] {
            if (self) self->promptNewCollection();
        }, Qt::QueuedConnection);
    });
    if (collectionExists(collections, m_collection)) {
        const QUuid id = *m_collection;
        menu->addAction(clipboard_texts::deleteCollection(collectionsLabel(collections, m_collection)), [self, id] {
            if (!self) return;
            self->m_store.deleteCollection(id);
            self->selectCollection(std::nullopt);
        });
    }
    return menu;
}

}  // namespace velto
