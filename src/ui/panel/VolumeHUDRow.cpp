#include "ui/panel/VolumeHUDRow.h"

#include "core/audio/VolumeHUDState.h"
#include "system/images/Blur.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/WhiteGlow.h"
#include "ui/panel/GlowLayer.h"
#include "ui/panel/NumericText.h"
#include "ui/panel/VolumeWheel.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace velto {

namespace {
constexpr int kPadLeft = 18, kPadRight = 18, kPadTop = 12, kPadBottom = 14;
constexpr int kSpacing = 12;
constexpr int kIconWidth = 22;
constexpr int kPercentWidth = 42;
constexpr double kCapsuleWidth = 5, kCapsuleHeight = 18, kCapsuleGap = 3;
constexpr int kWheelHeight = 22;
constexpr double kGlowSpill = 40;
}  // namespace

namespace views {

// The speaker symbol whose waves light with the level, glowing white.
class SpeakerIcon : public QWidget {
public:
    explicit SpeakerIcon(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void set(bool muted, double level) {
        if (muted == m_muted && level == m_level) return;
        m_muted = muted;
        m_level = level;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString symbol = VolumeHUDRow::speakerSymbol(m_muted, m_level);
        const double points = 13;
        const QRectF area = rect();
        views::paintGlowing(p, area.adjusted(-4, -4, 4, 4), {{kit::white(0.6), 3}}, [&](QPainter& g) {
            if (symbol != QLatin1String("speaker.wave.3.fill")) {
                kit::drawSymbol(g, area, symbol, points, Qt::white);
                return;
            }
            // The icon font has two waves: the inner one lights above 0, the outer one above half.
            if (m_level > 0.5) {
                kit::drawSymbol(g, area, symbol, points, Qt::white);
                return;
            }
            kit::drawSymbol(g, area, symbol, points, kit::white(0.3));
            const double e = kit::symbolExtent(points);
            const QPointF o(area.center().x() - e / 2, area.center().y() - e / 2);
            auto at = [&](double x, double y, double w, double h) {
                return QRectF(o.x() + x * e / 24, o.y() + y * e / 24, w * e / 24, h * e / 24);
            };
            g.save();
            QPainterPath lit;
            lit.addRect(at(-2, -2, 14.9, 28));   // the speaker
            lit.addRect(at(12.9, 6.5, 4.6, 11));  // the inner wave
            g.setClipPath(lit);
            g.setCompositionMode(QPainter::CompositionMode_Source);
            kit::drawSymbol(g, area, symbol, points, Qt::white);
            g.restore();
        });
    }

private:
    bool m_muted = false;
    double m_level = -1;
};

// The segment meter: a dim track, the lit segments and their glow, which grows to the right.
// It covers the whole row so that the glow can spill past the bars; `bars` is where they sit.
class VolumeBars : public QWidget {
public:
    VolumeBars(int segments, int highlighted, QWidget* parent)
        : QWidget(parent), m_segments(std::max(segments, 0)), m_highlighted(highlighted) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setBarsRect(const QRectF& r) {
        m_bars = r;
        update();
    }
    void set(int filled, const QColor& accent) {
        if (filled == m_filled && accent == m_accent) return;
        m_filled = filled;
        m_accent = accent;
        m_glowImage = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < m_segments; ++i) p.fillPath(kit::capsule(capsule(i)), kit::white(0.14));
        litRow(p, m_bars.topLeft());
        if (m_filled <= 0) return;
        if (m_glowImage.isNull()) m_glowImage = renderGlow();
        const double spill = kGlowSpill + m_glowMargin;
        p.drawImage(m_bars.topLeft() - QPointF(spill, spill), m_glowImage);
    }

private:
    QRectF capsule(int i, QPointF origin = {}) const {
        if (origin.isNull()) origin = m_bars.topLeft();
        return {origin.x() + i * (kCapsuleWidth + kCapsuleGap), origin.y() + (m_bars.height() - kCapsuleHeight) / 2,
                kCapsuleWidth, kCapsuleHeight};
    }
    void litRow(QPainter& p, QPointF origin) const {
        const bool silver = VolumeHUDRow::isSilver(m_accent);
        for (int i = 0; i < m_segments; ++i) {
            QColor c;
            switch (VolumeHUDRow::segmentFill(i, m_filled, m_highlighted, silver)) {
            case VolumeHUDRow::SegmentFill::clear: continue;
            case VolumeHUDRow::SegmentFill::white: c = Qt::white; break;
            case VolumeHUDRow::SegmentFill::accent: c = m_accent; break;
            }
            c.setAlphaF(static_cast<float>(c.alphaF() * VolumeHUDRow::segmentOpacity(i, m_segments)));
            p.fillPath(kit::capsule(capsule(i, origin)), c);
        }
    }
    // The lit row with four glows of the glow colour, faded from left to right.
    QImage renderGlow() {
        const double dpr = std::max(1.0, devicePixelRatioF());
        const QColor g = VolumeHUDRow::glowColor(m_accent);
        auto tint = [&g](double a) {
            QColor c = g;
            c.setAlphaF(static_cast<float>(a));
            return c;
        };
        const std::vector<views::GlowLayer> layers{{tint(1.0), 2}, {tint(0.95), 6}, {tint(0.7), 14}, {tint(0.45), 28}};
        m_glowMargin = images::blurPadding(14 * dpr) / dpr;
        const double spill = kGlowSpill + m_glowMargin;
        const QSizeF size(m_bars.width() + 2 * spill, m_bars.height() + 2 * spill);
        QImage out((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(dpr);
        out.fill(Qt::transparent);
        {
            QPainter op(&out);
            op.setRenderHint(QPainter::Antialiasing);
            const QPointF origin(spill, spill);
            views::paintGlowing(op, QRectF(origin, m_bars.size()), layers,
                                [&](QPainter& ip) { litRow(ip, origin); });
            // The mask spans the bars plus 40 points on each side.
            QLinearGradient mask(spill - kGlowSpill, 0, spill + m_bars.width() + kGlowSpill, 0);
            mask.setColorAt(0, kit::black(0.08));
            mask.setColorAt(0.45, kit::black(0.35));
            mask.setColorAt(1, kit::black(1));
            op.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            op.fillRect(QRectF(QPointF(), size), mask);
        }
        return out;
    }

    int m_segments;
    int m_highlighted;
    int m_filled = 0;
    QColor m_accent;
    QRectF m_bars;
    QImage m_glowImage;
    double m_glowMargin = 0;
};

}  // namespace views

// --- rules ---

double VolumeHUDRow::shownLevel(bool muted, float level) { return muted ? 0.0 : static_cast<double>(level); }

int VolumeHUDRow::targetCount(double level, int segments) {
    return static_cast<int>(std::round(level * std::max(segments, 0)));
}

int VolumeHUDRow::stepDelayMs(int distance) {
    if (distance <= 10) return 22;
    if (distance <= 44) return 220 / distance;
    return 5;
}

QString VolumeHUDRow::percentText(bool muted, double level) {
    if (muted) return QStringLiteral("Mudo");
    return QStringLiteral("%1%").arg(static_cast<long long>(std::round(level * 100)));
}

QString VolumeHUDRow::accessibilityLabel(bool muted, float level) {
    if (muted) return QStringLiteral("Volume sem som");
    // Cut, not rounded, in single precision as the level is kept.
    const float scaled = level * 100.0f;
    return QStringLiteral("Volume %1 por cento").arg(static_cast<long long>(std::trunc(scaled)));
}

QString VolumeHUDRow::speakerSymbol(bool muted, double level) {
    return (muted || level == 0) ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.3.fill");
}

bool VolumeHUDRow::isSilver(const QColor& accent) {
    return accent == kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::silver).accent;
}

QColor VolumeHUDRow::glowColor(const QColor& accent) { return isSilver(accent) ? QColor(Qt::white) : accent; }

VolumeHUDRow::SegmentFill VolumeHUDRow::segmentFill(int i, int n, int highlighted, bool silver) {
    if (i >= n) return SegmentFill::clear;
    if (silver) return SegmentFill::white;
    if (i < n - highlighted) return SegmentFill::white;
    return SegmentFill::accent;
}

double VolumeHUDRow::segmentOpacity(int i, int segments) {
    return 0.6 + 0.4 * i / std::max(segments - 1, 1);
}

double VolumeHUDRow::barsWidth(int segments) {
    if (segments <= 0) return 0;
    return segments * kCapsuleWidth + (segments - 1) * kCapsuleGap;
}

// --- the row ---

VolumeHUDRow::VolumeHUDRow(VolumeHUDState* hud, const QColor& accent, VolumeHUDStyle style, bool showsPercent,
                           int segments, int highlighted, Clock& clock, QWidget* parent)
    : QWidget(parent), m_hud(hud), m_accent(accent), m_style(style), m_showsPercent(showsPercent),
      m_segments(std::max(segments, 0)), m_highlighted(highlighted), m_clock(clock),
      m_wheelLevel(0.0, [this] {
          if (m_wheel) m_wheel->setLevel(m_wheelLevel.value());
      }) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_icon = new views::SpeakerIcon(this);
    if (m_showsPercent) {
        m_percent = new NumericText(kit::systemFont(13, kit::Weight::bold, kit::Design::rounded), Qt::white,
                                    Qt::AlignRight, this);
        m_percent->setGlow(views::GlowLayer{kit::white(0.55), 3});
        m_percent->setCountsUp(true);
    }
    buildMeter();
    if (m_hud) {
        connect(m_hud, &VolumeHUDState::isMutedChanged, this, &VolumeHUDRow::refresh);
        connect(m_hud, &VolumeHUDState::levelChanged, this, &VolumeHUDRow::refresh);
        connect(m_hud, &VolumeHUDState::outputNameChanged, this, &VolumeHUDRow::refresh);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    refresh();
}

VolumeHUDRow::~VolumeHUDRow() { cancelStepping(); }

double VolumeHUDRow::level() const { return m_hud ? shownLevel(m_hud->isMuted(), m_hud->level()) : 0.0; }
int VolumeHUDRow::target() const { return targetCount(level(), m_segments); }

void VolumeHUDRow::setAccent(const QColor& accent) {
    if (accent == m_accent) return;
    m_accent = accent;
    if (m_wheel) m_wheel->setGlowColor(glowColor(accent));
    if (m_bars) m_bars->set(m_shown, m_accent);
}

void VolumeHUDRow::setStyle(VolumeHUDStyle style) {
    if (style == m_style) return;
    m_style = style;
    buildMeter();
    if (m_onScreen) {
        // The new meter takes the current value at once.
        cancelStepping();
        m_shown = target();
        m_wheelLevel.setImmediately(level());
        if (m_bars) m_bars->set(m_shown, m_accent);
        if (m_bars) m_bars->show();
        if (m_wheel) m_wheel->show();
    }
    refresh();
}

void VolumeHUDRow::buildMeter() {
    delete m_bars;
    delete m_wheel;
    m_bars = nullptr;
    m_wheel = nullptr;
    if (m_style == VolumeHUDStyle::bars) {
        m_bars = new views::VolumeBars(m_segments, m_highlighted, this);
        m_bars->set(m_shown, m_accent);
        // Under the symbol and the number, so they stay crisp inside the glow.
        m_bars->lower();
    } else {
        cancelStepping();
        m_wheel = new VolumeWheel(m_wheelLevel.value(), glowColor(m_accent), 46, 34, this);
    }
    updateGeometry();
    layoutParts();
}

QSize VolumeHUDRow::sizeHint() const {
    double w = kPadLeft + kIconWidth + kSpacing + kPadRight;
    w += m_style == VolumeHUDStyle::bars ? barsWidth(m_segments) : 120;
    if (m_showsPercent) w += kSpacing + kPercentWidth;
    return {static_cast<int>(std::ceil(w)), kHeight};
}

void VolumeHUDRow::resizeEvent(QResizeEvent*) { layoutParts(); }

void VolumeHUDRow::layoutParts() {
    // Bars keep their width and the row sits centred; the wheel takes the room left over.
    const double content = kIconWidth + kSpacing + (m_showsPercent ? kSpacing + kPercentWidth : 0) +
                           (m_style == VolumeHUDStyle::bars ? barsWidth(m_segments) : 0);
    const double left = m_style == VolumeHUDStyle::bars
                            ? std::max(double(kPadLeft), kPadLeft + (width() - kPadLeft - kPadRight - content) / 2)
                            : double(kPadLeft);
    const double innerTop = kPadTop, innerHeight = kHeight - kPadTop - kPadBottom;
    const double midY = innerTop + innerHeight / 2;
    m_icon->setGeometry(QRect(int(std::lround(left)), int(innerTop), kIconWidth, int(innerHeight)));
    double x = left + kIconWidth + kSpacing;
    if (m_bars) {
        m_bars->setGeometry(rect());
        m_bars->setBarsRect(QRectF(std::round(x), midY - kCapsuleHeight / 2, barsWidth(m_segments), kCapsuleHeight));
        x += barsWidth(m_segments) + kSpacing;
    }
    if (m_wheel) {
        const double right = width() - kPadRight - (m_showsPercent ? kPercentWidth + kSpacing : 0);
        m_wheel->setGeometry(QRect(int(std::lround(x)), int(midY - kWheelHeight / 2.0), std::max(0, int(right - x)),
                                   kWheelHeight));
        x = right + kSpacing;
    }
    if (m_percent) m_percent->setGeometry(QRect(int(std::lround(x)), int(innerTop), kPercentWidth, int(innerHeight)));
}

QRect VolumeHUDRow::meterRect() const {
    if (m_wheel) return m_wheel->geometry();
    if (m_bars) {
        const double x = m_icon->geometry().right() + 1 + kSpacing;
        return QRectF(x, kPadTop + (kHeight - kPadTop - kPadBottom - kCapsuleHeight) / 2.0, barsWidth(m_segments),
                      kCapsuleHeight)
            .toAlignedRect();
    }
    return {};
}

void VolumeHUDRow::refresh() {
    const bool muted = m_hud && m_hud->isMuted();
    const float raw = m_hud ? m_hud->level() : 0.0f;
    const double L = level();
    m_icon->set(muted, L);
    // A new number rolls in as a count upwards, on the large indicator's quick spring.
    if (m_percent)
        m_percent->setText(percentText(muted, L), std::round(L * 100), kit::Animation::spring(0.2, 0.85));
    setToolTip(m_hud ? m_hud->outputName() : QString());
    setAccessibleName(accessibilityLabel(muted, raw));
    if (!m_onScreen) return;
    if (m_bars && target() != m_taskTarget) startStepping(target());
    if (m_wheel && std::abs(m_wheelLevel.target() - L) > 1e-12)
        m_wheelLevel.animateTo(L, kit::Animation::spring(0.45, 0.8));
}

void VolumeHUDRow::showEvent(QShowEvent*) {
    if (m_onScreen) return;
    m_onScreen = true;
    // Coming on screen shows the level at once, with no sweep from 0.
    m_shown = target();
    m_taskTarget = m_shown;
    m_wheelLevel.setImmediately(level());
    if (m_bars) m_bars->set(m_shown, m_accent);
    refresh();
}

void VolumeHUDRow::hideEvent(QHideEvent*) {
    m_onScreen = false;
    cancelStepping();
    m_taskTarget = -1;
}

void VolumeHUDRow::startStepping(int target) {
    cancelStepping();
    m_taskTarget = target;
    step();
}

void VolumeHUDRow::step() {
    m_task = 0;
    if (m_shown == m_taskTarget) return;
    const int distance = std::abs(m_taskTarget - m_shown);
    m_shown += m_shown < m_taskTarget ? 1 : -1;
    if (m_bars) m_bars->set(m_shown, m_accent);
    m_task = m_clock.schedule(stepDelayMs(distance) / 1000.0, [this] { step(); });
}

void VolumeHUDRow::cancelStepping() {
    if (m_task) m_clock.cancel(m_task);
    m_task = 0;
}

}  // namespace velto
