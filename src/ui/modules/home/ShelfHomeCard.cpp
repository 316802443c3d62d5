#include "ui/modules/home/ShelfHomeCard.h"

#include "core/files/ShelfStore.h"
#include "core/settings/SettingsStore.h"
#include "platform/Workspace.h"
#include "ui/kit/FileIconView.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/panel/FileDragSource.h"

#include <QBoxLayout>
#include <QPainter>

namespace velto {

ShelfMini::ShelfMini(ShelfItem item, ShelfStore& shelf, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)) {
    if (const auto path = shelf.resolve(m_item)) m_url = QUrl::fromLocalFile(*path);
    if (m_url) m_icon = kit::FileIconView::iconFor(m_url->toLocalFile()).pixmap(80, 80);
    setFixedSize(58, 58);
    setToolTip(m_item.name);
    setAccessibleName(m_item.name);
    if (m_url) {
        auto* source = m_drag = new FileDragSource(this);
        const QUrl url = *m_url;
        source->urls = [url] { return QList<QUrl>{url}; };
        source->onDoubleClick = [&workspace, url] { workspace.open(url); };
        // A copied or moved file that the drop took away leaves the shelf.
        source->onDragEnded = [&shelf](bool gone) {
            if (gone) shelf.forgetMissingFiles();
        };
    } else if (const ShelfItem::Link* link = m_item.link()) {
        // A link or a text drags out as it is, as a copy; a file that no longer resolves drags nothing.
        m_drag = new FileDragSource(this);
        m_drag->content = [url = link->url] { return FileDragSource::linkData(url); };
    } else if (const ShelfItem::Text* text = m_item.text()) {
        m_drag = new FileDragSource(this);
        m_drag->content = [text = text->text] { return FileDragSource::textData(text); };
    }
}

QString ShelfMini::storageBadge(const ShelfItem& item) {
    const auto storage = item.storage();
    if (!storage) return {};
    switch (*storage) {
    case ShelfItemStorage::reference: return QStringLiteral("REF");
    case ShelfItemStorage::copy: return QStringLiteral("CÓPIA");
    case ShelfItemStorage::moved: return QStringLiteral("NOTCH");
    }
    return {};
}

QString ShelfMini::fallbackSymbol() const {
    return m_item.file() ? QStringLiteral("questionmark.folder") : QStringLiteral("link");
}

void ShelfMini::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& palette = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture((width() - 40) / 2.0, 0, 40, 40);
    if (!m_icon.isNull()) p.drawPixmap(picture, m_icon, QRectF(m_icon.rect()));
    else kit::drawSymbol(p, picture, fallbackSymbol(), 18, palette.secondary);
    if (const QString badge = storageBadge(m_item); !badge.isEmpty()) {
        const QFont font = kit::systemFont(7.5, kit::Weight::bold);
        const double w = QFontMetricsF(font).horizontalAdvance(badge) + 8;
        const QRectF r(picture.right() - w + 6 - 8, picture.bottom() - 12 + 4 - 4, w, 12);
        const double grey = m_item.isFile(ShelfItemStorage::reference) ? 0.96 : 0.56;
        p.fillPath(kit::roundedRect(r, 4), kit::srgb(grey, grey, grey));
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, badge);
    }
    p.setFont(kit::systemFont(10));
    p.setPen(palette.secondary);
    p.drawText(QRectF(0, 44, width(), 14), Qt::AlignCenter,
               QFontMetricsF(p.font()).elidedText(m_item.name, Qt::ElideMiddle, width()));
}

ShelfHomeCard::ShelfHomeCard(ShelfStore& shelf, SettingsStore& settings, Workspace& workspace,
                             const ModuleContext& context, QWidget* parent)
    : CardFrame(HomeCard::shelf, [context](const QString& id) { context.select(id); }, parent),
      m_shelf(shelf),
      m_settings(settings),
      m_workspace(workspace) {
    auto* picker = new kit::NotchSegmented<ShelfItemStorage>(
        {{ShelfItemStorage::reference, QStringLiteral("Ref"), std::nullopt},
         {ShelfItemStorage::copy, QStringLiteral("Cópia"), std::nullopt}},
        kit::Binding<ShelfItemStorage>([&settings] { return settings.settings().shelfDropStorage; },
                                       [&settings](const ShelfItemStorage& v) {
                                           settings.update([v](AppSettings& s) { s.shelfDropStorage = v; });
                                       }));
    picker->setToolTip(home_texts::shelfStorageTip);
    picker->setAccessibleName(home_texts::shelfStorageTip);
    picker->refresh();
    m_picker = picker;
    setAccessory(picker);
    m_zone = new QWidget;
    m_zone->installEventFilter(this);  // the dashed outline
    auto* tray = new kit::SymbolView(QStringLiteral("tray.and.arrow.down"), 16);
    tray->setRole(kit::PaletteRole::tertiary);
    auto* hint = new kit::Text(home_texts::shelfEmpty, 11);
    hint->setRole(kit::PaletteRole::tertiary);
    m_empty = kit::container(kit::Stack::vertical(4).add(tray).add(hint));
    m_tilesRow = new QWidget;
    kit::Stack::horizontal(10).padding(10, 0).install(m_tilesRow);
    kit::Stack::vertical().add(m_empty).add(m_tilesRow, Qt::Alignment()).install(m_zone);
    setContent(m_zone);
    connect(&m_shelf, &ShelfStore::itemsChanged, this, &ShelfHomeCard::refresh);
    connect(&m_settings, &SettingsStore::settingsChanged, picker, [picker] { picker->refresh(); });
    refresh();
}

void ShelfHomeCard::refresh() {
    const QList<ShelfItem>& items = m_shelf.items();
    setBadge(items.isEmpty() ? QString() : QString::number(items.size()));
    m_empty->setVisible(items.isEmpty());
    m_tilesRow->setVisible(!items.isEmpty());
    QLayout* row = m_tilesRow->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    m_tiles.clear();
    for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), 3); ++i) {
        auto* tile = new ShelfMini(items[i], m_shelf, m_workspace);
        row->addWidget(tile);
        m_tiles.push_back(tile);
    }
    static_cast<QBoxLayout*>(row)->addStretch();
}

bool ShelfHomeCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_zone && event->type() == QEvent::Paint) {
        QPainter p(m_zone);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = kit::paletteOf(m_zone).tertiary;
        ink.setAlphaF(ink.alphaF() * 0.6f);
        QPen pen(ink, 1.2);
        pen.setDashPattern({5 / 1.2, 4 / 1.2});
        p.setPen(pen);
        p.drawPath(kit::roundedRect(QRectF(m_zone->rect()).adjusted(0.6, 0.6, -0.6, -0.6), 12));
    }
    return CardFrame::eventFilter(watched, event);
}

}  // namespace velto
