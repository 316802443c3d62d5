#include "ui/modules/home/ClipboardHomeCard.h"

#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardClassifier.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/settings/SettingsStore.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/HomeListing.h"

#include <QBoxLayout>
#include <QPainter>

namespace velto {

ClipRow::ClipRow(ClipItem item, std::function<void()> copy, QWidget* parent)
    : kit::HoverButton(std::move(copy), parent), m_item(std::move(item)), m_label(home::clipRowLabel(m_item)) {
    setToolTip(home_texts::copy);
    setAccessibleName(m_label);
    setFixedHeight(24);
    setCursor(Qt::PointingHandCursor);
}

void ClipRow::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& palette = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovering()) p.fillPath(kit::roundedRect(rect(), 7), palette.surfaceHover);
    const QRectF mark(6, (height() - 12) / 2.0, 12, 12);
    const auto colour = m_item.kind == ClipKind::color && m_item.text
                            ? ClipboardClassifier::hexColor(*m_item.text)
                            : std::nullopt;
    if (colour) {
        p.fillPath(kit::roundedRect(mark, 3), QColor::fromRgbF(float(colour->r), float(colour->g), float(colour->b),
                                                               float(colour->a)));
    } else {
        const char16_t* symbol = m_item.kind == ClipKind::text    ? u"text.alignleft"
                                 : m_item.kind == ClipKind::link  ? u"link"
                                 : m_item.kind == ClipKind::image ? u"photo"
                                 : m_item.kind == ClipKind::files ? u"doc"
                                                                  : u"paintpalette";
        kit::drawSymbol(p, mark, symbol, 10, palette.tertiary);
    }
    p.setFont(kit::systemFont(11.5));
    p.setPen(palette.primary);
    const QRectF text(6 + 12 + 7, 0, width() - 31, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(p.font()).elidedText(m_label, Qt::ElideRight, text.width()));
}

ClipboardHomeCard::ClipboardHomeCard(ClipboardStore& store, ClipboardMonitor& monitor, SettingsStore& settings,
                                     ActivityCenter& activity, Clock& clock, const ModuleContext& context,
                                     QWidget* parent)
    : CardFrame(HomeCard::clipboard, [context](const QString& id) { context.select(id); }, parent),
      m_store(store),
      m_monitor(monitor),
      m_settings(settings),
      m_activity(activity),
      m_clock(clock) {
    m_paused = new kit::Text(home_texts::paused, 10, kit::Weight::semibold);
    m_paused->setRole(kit::PaletteRole::tertiary);
    setAccessory(m_paused);
    m_empty = new kit::Text(home_texts::clipboardEmpty, 11);
    m_empty->setRole(kit::PaletteRole::tertiary);
    m_empty->setWrapWidth(210);
    m_list = new QWidget;
    kit::Stack::vertical(3).crossAlignment({}).install(m_list);
    setContent(kit::container(kit::Stack::vertical(3).crossAlignment({}).add(m_empty).add(m_list).spring()));
    connect(&m_store, &ClipboardStore::itemsChanged, this, &ClipboardHomeCard::refresh);
    connect(&m_settings, &SettingsStore::settingsChanged, this, &ClipboardHomeCard::refresh);
    refresh();
}

void ClipboardHomeCard::refresh() {
    m_paused->setVisible(m_settings.settings().clipboardPaused);
    const QList<ClipItem>& items = m_store.items();
    m_empty->setVisible(items.isEmpty());
    for (ClipRow* row : m_rows) row->deleteLater();
    m_rows.clear();
    for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), 4); ++i) {
        const ClipItem item = items[i];
        auto* row = new ClipRow(item, [this, item] {
            m_monitor.copy(item);
            m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("doc.on.clipboard.fill"), home_texts::copied,
                                                FeedbackStyle::success, QStringLiteral("clipboard")),
                            ActivityCenter::Presentation::transientOnly);
        });
        m_list->layout()->addWidget(row);
        m_rows.push_back(row);
    }
}

}  // namespace velto
