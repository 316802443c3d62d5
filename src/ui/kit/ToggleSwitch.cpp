#include "ui/kit/ToggleSwitch.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velto::kit {

namespace {
constexpr int kSpacing = 6;
QFont titleFont() { return systemFont(11); }
}  // namespace

ToggleSwitch::ToggleSwitch(const QString& title, bool on, std::function<void(bool)> changed, QWidget* parent)
    : HoverButton({}, parent), m_title(title), m_on(on), m_changed(std::move(changed)), m_knob(this, on ? 1.0 : 0.0) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    setAction([this] {
        if (m_changed) m_changed(!m_on);
    });
}

void ToggleSwitch::setChecked(bool on) {
    if (on == m_on) return;
    m_on = on;
    m_knob.animateTo(on ? 1.0 : 0.0, Animation::spring(0.25, 0.9));
    update();
    contentChanged(this);
}

QSize ToggleSwitch::sizeHint() const {
    const QFontMetricsF fm(titleFont());
    const int text = static_cast<int>(std::ceil(fm.horizontalAdvance(m_title)));
    return {text + kSpacing + kTrackWidth, std::max(kTrackHeight, static_cast<int>(std::ceil(fm.height())))};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const NotchPalette& pal = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(titleFont());
    p.setPen(pal.secondary);
    const QRectF r = rect();
    p.drawText(QRectF(0, 0, r.width() - kTrackWidth - kSpacing, r.height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);

    const QRectF track(r.right() - kTrackWidth, r.center().y() - kTrackHeight / 2.0, kTrackWidth, kTrackHeight);
    const double t = std::clamp(m_knob.value(), 0.0, 1.0);
    const QColor off = pal.surfaceHover.toRgb();
    const QColor on = pal.accent.toRgb();
    QColor fill;
    auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    fill.setRgbF(mix(off.redF(), on.redF()), mix(off.greenF(), on.greenF()), mix(off.blueF(), on.blueF()),
                 mix(off.alphaF(), on.alphaF()));
    p.fillPath(capsule(track), fill);
    const double knob = kTrackHeight - 4;
    const double x = track.left() + 2 + (track.width() - 4 - knob) * t;
    const QRectF circle(x, track.top() + 2, knob, knob);
    p.setPen(Qt::NoPen);
    p.setBrush(black(0.18));
    p.drawEllipse(circle.translated(0, 0.5));
    // White on the off track; on the accent, the colour drawn on the accent (dark on silver).
    const QColor knobOn = pal.onAccent.toRgb();
    QColor knobColor;
    knobColor.setRgbF(mix(1.0f, knobOn.redF()), mix(1.0f, knobOn.greenF()), mix(1.0f, knobOn.blueF()));
    p.setBrush(knobColor);
    p.drawEllipse(circle);
}

}  // namespace velto::kit
