#include "ui/modules/home/CapturesHomeCard.h"

#include "core/files/CaptureStore.h"
#include "core/support/Clock.h"
#include "system/capture/CaptureActions.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/support/AppCommands.h"

#include <QPainter>

namespace velto {

ScreenshotButton::ScreenshotButton(ScreenshotMode mode, std::function<void()> action, QWidget* parent)
    : kit::HoverButton(std::move(action), parent), m_mode(mode) {
    setText(screenshotTitle(mode));
    setAccessibleName(text());
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ScreenshotButton::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& palette = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor plate = palette.surfaceHover;
    plate.setAlphaF(float(plate.alphaF() * (isHovering() ? 1.0 : 0.6)));
    p.fillPath(kit::roundedRect(rect(), 8), plate);
    const QRectF symbol(9, (height() - 14) / 2.0, 14, 14);
    kit::drawSymbol(p, symbol, screenshotSymbol(m_mode), 11, palette.primary);
    p.setFont(kit::systemFont(12, kit::Weight::medium));
    p.setPen(palette.primary);
    const QRectF label(symbol.right() + 6, 0, width() - symbol.right() - 6 - 9, height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(p.font()).elidedText(text(), Qt::ElideRight, label.width()));
}

CapturesHomeCard::CapturesHomeCard(CaptureStore& store, CaptureActions& actions, Clock& clock,
                                   const ModuleContext& context, QWidget* parent)
    : CardFrame(HomeCard::captures, [context](const QString& id) { context.select(id); }, parent),
      m_store(store),
      m_clock(clock) {
    auto stack = kit::Stack::vertical(6).crossAlignment({});
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        const ScreenshotMode mode = kModes[i];
        // The panel leaves first; the capture follows once it is off the screen.
        m_buttons[i] = new ScreenshotButton(mode, [&actions, context, mode] {
            actions.screenshot(mode, [context] { context.commands().closePanel(); });
        });
        stack.add(m_buttons[i]);
    }
    m_last = new kit::Text(QString(), 10);
    m_last->setRole(kit::PaletteRole::tertiary);
    m_last->setLineLimit(1);
    setContent(kit::container(stack.add(m_last).spring()));
    connect(&m_store, &CaptureStore::itemsChanged, this, &CapturesHomeCard::refresh);
    refresh();
}

void CapturesHomeCard::showEvent(QShowEvent* e) {
    CardFrame::showEvent(e);
    refresh();
}

void CapturesHomeCard::refresh() {
    const QList<CaptureItem>& items = m_store.items();
    m_last->setVisible(!items.isEmpty());
    m_last->setText(items.isEmpty() ? QString() : home::lastCaptureText(items.front().date, m_clock.now(), QLocale()));
}

}  // namespace velto
