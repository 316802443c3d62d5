#include "ui/kit/SegmentedControl.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velto::kit {

namespace {
constexpr double kPadding = 2;
constexpr double kSpacing = 2;
constexpr double kLabelPadding = 8;
constexpr double kLabelSpacing = 4;
constexpr double kCompactLabelPadding = 5;
constexpr double kCompactLabelSpacing = 3;
constexpr double kSegmentHeight = 22;
constexpr double kSymbolPoints = 10;

QFont titleFont(bool compact) { return kit::systemFont(compact ? 10 : 11, kit::Weight::semibold); }

QColor mix(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb(), y = b.toRgb();
    auto m = [t](float u, float v) { return static_cast<float>(u + (v - u) * std::clamp(t, 0.0, 1.0)); };
    return QColor::fromRgbF(m(x.redF(), y.redF()), m(x.greenF(), y.greenF()), m(x.blueF(), y.blueF()),
                            m(x.alphaF(), y.alphaF()));
}
}  // namespace

SegmentedControl::SegmentedControl(std::vector<Segment> segments, QWidget* parent)
    : QWidget(parent), m_segments(std::move(segments)), m_highlight(this, QRectF()) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    for (std::size_t i = 0; i < m_segments.size(); ++i)
        m_emphasis.push_back(std::make_unique<kit::Animated<double>>(this, 0.0));
}

SegmentedControl::~SegmentedControl() = default;

double SegmentedControl::labelPadding() const { return m_compact ? kCompactLabelPadding : kLabelPadding; }
double SegmentedControl::labelSpacing() const { return m_compact ? kCompactLabelSpacing : kLabelSpacing; }

void SegmentedControl::setCompact(bool compact) {
    if (compact == m_compact) return;
    m_compact = compact;
    if (m_selected >= 0) m_highlight.setImmediately(segmentRect(m_selected));
    updateGeometry();
    update();
    contentChanged(this);
}

double SegmentedControl::segmentWidth(const Segment& s) const {
    double w = 2 * labelPadding();
    const bool hasSymbol = s.symbol.has_value();
    const bool hasTitle = !s.title.isEmpty();
    if (hasSymbol) w += std::ceil(kit::symbolExtent(kSymbolPoints));
    if (hasSymbol && hasTitle) w += labelSpacing();
    if (hasTitle) w += std::ceil(QFontMetricsF(titleFont(m_compact)).horizontalAdvance(s.title));
    return w;
}

QRectF SegmentedControl::segmentRect(int index) const {
    double x = kPadding;
    for (int i = 0; i < index; ++i) x += segmentWidth(m_segments[static_cast<std::size_t>(i)]) + kSpacing;
    return {x, kPadding, segmentWidth(m_segments[static_cast<std::size_t>(index)]), kSegmentHeight};
}

QSize SegmentedControl::sizeHint() const {
    double w = 2 * kPadding;
    for (std::size_t i = 0; i < m_segments.size(); ++i) w += segmentWidth(m_segments[i]) + (i ? kSpacing : 0);
    return {static_cast<int>(std::ceil(w)), kHeight};
}

void SegmentedControl::setTitle(int index, const QString& title) {
    Segment& segment = m_segments.at(static_cast<std::size_t>(index));
    if (segment.title == title) return;
    segment.title = title;
    if (m_selected >= 0) m_highlight.setImmediately(segmentRect(m_selected));
    updateGeometry();
    update();
    contentChanged(this);
}

QRectF SegmentedControl::highlightRect() const { return m_selected >= 0 ? m_highlight.value() : QRectF(); }

QColor SegmentedControl::labelColor(int index) const {
    const NotchPalette& pal = paletteOf(this);
    return mix(pal.secondary, pal.primary, m_emphasis[static_cast<std::size_t>(index)]->value());
}

void SegmentedControl::select(int index, const kit::Animation& animation) {
    if (index < -1 || index >= count()) index = -1;
    const int previous = m_selected;
    m_selected = index;
    if (index >= 0) {
        // From no highlight the capsule appears in place; otherwise it travels.
        if (previous < 0) m_highlight.setImmediately(segmentRect(index));
        else m_highlight.animateTo(segmentRect(index), animation);
    }
    for (int i = 0; i < count(); ++i) {
        auto& e = *m_emphasis[static_cast<std::size_t>(i)];
        e.animateTo(i == index ? 1.0 : 0.0, animation);
    }
    // Assistive technology hears which segment is selected.
    setAccessibleDescription(index >= 0 ? m_segments[static_cast<std::size_t>(index)].title : QString());
    update();
    contentChanged(this);
}

int SegmentedControl::segmentAt(QPointF pos) const {
    for (int i = 0; i < count(); ++i)
        if (segmentRect(i).contains(pos)) return i;
    return -1;
}

void SegmentedControl::mousePressEvent(QMouseEvent* e) {
    m_pressed = e->button() == Qt::LeftButton ? segmentAt(e->position()) : -1;
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* e) {
    const int hit = segmentAt(e->position());
    if (e->button() == Qt::LeftButton && hit >= 0 && hit == m_pressed) Q_EMIT segmentClicked(hit);
    m_pressed = -1;
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    const NotchPalette& pal = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::capsule(rect()), pal.surface);
    if (m_selected >= 0) p.fillPath(kit::capsule(m_highlight.value()), pal.surfaceHover);
    const QFont font = titleFont(m_compact);
    const QFontMetricsF fm(font);
    p.setFont(font);
    for (int i = 0; i < count(); ++i) {
        const Segment& s = m_segments[static_cast<std::size_t>(i)];
        const QRectF r = segmentRect(i).adjusted(labelPadding(), 0, -labelPadding(), 0);
        const QColor ink = labelColor(i);
        double x = r.left();
        if (s.symbol) {
            const double side = std::ceil(kit::symbolExtent(kSymbolPoints));
            kit::drawSymbol(p, QRectF(x, r.center().y() - side / 2, side, side), *s.symbol, kSymbolPoints, ink);
            x += side + (s.title.isEmpty() ? 0 : labelSpacing());
        }
        if (!s.title.isEmpty()) {
            p.setPen(ink);
            p.drawText(QRectF(x, r.top(), r.right() - x + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, s.title);
        }
    }
}

}  // namespace velto::kit
