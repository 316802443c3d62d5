#include "ui/modules/home/CardFrame.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/HomeListing.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace velto {

namespace {
constexpr double kCardRadius = 18;

void paintGlass(QWidget* w) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(w->rect(), kCardRadius), kit::GlassCard::fill(kit::paletteOf(w)));
}

// The header: its label's parts draw themselves; the button only takes the click.
class HeaderButton : public kit::HoverButton {
public:
    using kit::HoverButton::HoverButton;

protected:
    void paintEvent(QPaintEvent*) override {}
};

template <class T>
T* inert(T* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}
}  // namespace

CardFrame::CardFrame(HomeCard card, std::function<void(const QString&)> select, QWidget* parent)
    : QWidget(parent), m_card(card) {
    const std::optional<QString> module = homecard::moduleID(card);
    m_header = new HeaderButton(module ? std::function<void()>([select, id = *module] {
                                        if (select) select(id);
                                    })
                                           : std::function<void()>());
    auto* symbol = inert(new kit::SymbolView(homecard::symbol(card), 10.5));
    auto* title = inert(new kit::Text(homecard::title(card), 11.5, kit::Weight::semibold));
    symbol->setRole(kit::PaletteRole::secondary);
    title->setRole(kit::PaletteRole::secondary);
    m_badge = inert(new kit::Text(QString(), 10.5, kit::Weight::semibold));
    m_badge->setFont(kit::systemFont(10.5, kit::Weight::semibold, kit::Design::monospaced));
    m_badge->setRole(kit::PaletteRole::tertiary);
    m_badge->hide();
    kit::Stack label = kit::Stack::horizontal(5);
    label.add(symbol).add(title).add(m_badge);
    if (module) {
        auto* chevron = inert(new kit::SymbolView(QStringLiteral("chevron.right"), 8));
        chevron->setRole(kit::PaletteRole::tertiary);
        label.add(chevron);
        m_header->setToolTip(home_texts::openPrefix + homecard::title(card));
        m_header->setCursor(Qt::PointingHandCursor);
    } else {
        // The favourites' header is inert: clicks pass through to the card.
        m_header->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_header->setAccessibleName(homecard::title(card));
    label.install(m_header);
    m_accessorySlot = new QWidget;
    kit::Stack::horizontal().install(m_accessorySlot);
    auto* headerLine = kit::container(kit::Stack::horizontal(6).add(m_header).spring().add(m_accessorySlot));
    kit::Stack::vertical(8).padding(12).crossAlignment({}).add(headerLine).install(this);
}

void CardFrame::setAccessory(QWidget* accessory) {
    if (accessory) m_accessorySlot->layout()->addWidget(accessory);
}

void CardFrame::setContent(QWidget* content) {
    m_content = content;
    static_cast<QBoxLayout*>(layout())->addWidget(content, 1);
}

void CardFrame::setBadge(const QString& badge) {
    m_badge->setText(badge);
    m_badge->setVisible(!badge.isEmpty());
}

QString CardFrame::badge() const { return m_badge->isVisible() ? m_badge->text() : QString(); }

void CardFrame::paintEvent(QPaintEvent*) { paintGlass(this); }

void fillAccent(QPainter& painter, const QPainterPath& shape, const QWidget* widget) {
    const kit::NotchPalette& palette = kit::paletteOf(widget);
    const QRectF bounds = shape.boundingRect();
    QLinearGradient fill(0, bounds.top(), 0, bounds.bottom());
    fill.setColorAt(0, palette.accent);
    fill.setColorAt(1, palette.accentEnd);
    painter.fillPath(shape, fill);
}

void CardSurface::paintEvent(QPaintEvent*) { paintGlass(this); }

EditHomeTile::EditHomeTile(std::function<void()> action, QWidget* parent) : kit::HoverButton(std::move(action), parent) {
    setToolTip(home_texts::editTileTip);
    setAccessibleName(home_texts::editTileTip);
    setFixedWidth(int(home::kEditTileWidth));
    setCursor(Qt::PointingHandCursor);
}

QSize EditHomeTile::sizeHint() const { return {int(home::kEditTileWidth), 120}; }

void EditHomeTile::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& palette = kit::paletteOf(this);
    const double grey = isHovering() ? 0.13 : 0.085;
    const QColor ground = palette.isDark ? kit::srgb(grey, grey, grey) : palette.surface;
    const QColor ink = isHovering() ? palette.primary : palette.tertiary;
    const double ratio = devicePixelRatioF();
    const QString key = QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(ground.rgba())
                            .arg(ink.rgba());
    if (key != m_pictureKey) {
        m_pictureKey = key;
        m_picture = QPixmap((QSizeF(size()) * ratio).toSize());
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::roundedRect(rect(), 16), ground);
        const QFont textFont = kit::systemFont(10.5, kit::Weight::medium);
        const QFontMetricsF fm(textFont);
        const double textHeight = fm.lineSpacing() * 2;
        const double symbolSide = 16;
        const double top = (height() - (symbolSide + 6 + textHeight)) / 2;
        kit::drawSymbol(p, QRectF((width() - symbolSide) / 2, top, symbolSide, symbolSide), u"plus", 14, ink);
        p.setFont(textFont);
        p.setPen(ink);
        p.drawText(QRectF(0, top + symbolSide + 6, width(), textHeight), Qt::AlignHCenter | Qt::AlignTop,
                   home_texts::editTile);
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}

}  // namespace velto
