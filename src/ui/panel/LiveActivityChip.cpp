#include "ui/panel/LiveActivityChip.h"

#include "core/support/AppLocale.h"
#include "core/support/Clock.h"
#include "core/timers/TimerFormat.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"

#include <cmath>

namespace velto {

namespace {
constexpr double kRingLine = 2.2;
constexpr int kRingSide = 15;

QString percentText(double progress, const QLocale& locale) {
    const double share = std::isfinite(progress) ? progress : 0.0;
    return locale.toString(static_cast<qint64>(std::llround(share * 100))) + locale.percent();
}
}  // namespace

std::optional<ChipStatus> chipStatus(const LiveActivity& activity, const QDateTime& at, const QLocale& locale) {
    if (activity.startedAt) return ChipStatus{TimerFormat::format(activity.startedAt->msecsTo(at) / 1000.0), true};
    if (activity.countdown) return ChipStatus{TimerFormat::format(at.msecsTo(activity.countdown->end) / 1000.0), true};
    if (activity.progress) return ChipStatus{percentText(*activity.progress, locale), true};
    if (activity.detail) return ChipStatus{*activity.detail, false};
    return std::nullopt;
}

QColor LiveActivityChip::ringTint() { return kit::srgb(0.45, 0.68, 1.0); }

LiveActivityChip::LiveActivityChip(const LiveActivity& activity, Clock& clock, QWidget* parent)
    : QWidget(parent), m_activity(activity), m_clock(clock) {
    m_ring = new kit::ProgressRing(std::nullopt, kRingLine, ringTint());
    kit::frame(m_ring, kRingSide, kRingSide);
    m_title = new kit::Text(activity.title, 12, kit::Weight::medium);
    m_title->setLineLimit(1);
    m_status = new kit::Text(QString(), 10);
    m_status->setRole(kit::PaletteRole::secondary);
    m_status->setLineLimit(1);
    auto column = kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(m_title).add(m_status);
    kit::Stack::horizontal(8).add(m_ring).add(kit::container(column)).install(this);
    // Countdowns and running times change every second; nothing ticks while the chip is hidden.
    m_timeline = new kit::TimelineClock(this, 1.0, [this] { refresh(); }, m_clock);
    refresh();
}

void LiveActivityChip::setActivity(const LiveActivity& activity) {
    if (activity == m_activity) return;
    m_activity = activity;
    m_title->setText(activity.title);
    refresh();
}

void LiveActivityChip::refresh() {
    const QDateTime now = m_clock.now();
    // A countdown's ring moves by the second's tick alone; a reported progress eases.
    m_ring->setProgress(m_activity.progressAt(now), !m_activity.countdown);
    const auto status = chipStatus(m_activity, now, appLocale());
    m_status->setVisible(status.has_value());
    if (!status) return;
    if (m_statusDigits != status->equalWidthDigits) {
        // The system face's digits are of equal width already; times only take the medium weight.
        m_statusDigits = status->equalWidthDigits;
        m_status->setFont(kit::systemFont(10, m_statusDigits ? kit::Weight::medium : kit::Weight::regular));
    }
    m_status->setText(status->text);
}

}  // namespace velto
