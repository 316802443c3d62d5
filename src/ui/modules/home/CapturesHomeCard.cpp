#include "ui/modules/home/CapturesHomeCard.h"

#include "core/support/AppLocale.h"
#include "core/files/CaptureStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "system/capture/CaptureActions.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/support/AppCommands.h"

#include <QPainter>

namespace velto {

namespace {
// The recording's red dot: the system red, also while paused.
class RecordingDot : public QWidget {
public:
    RecordingDot() { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::paletteOf(this).isDark ? kit::srgb(1.0, 0.271, 0.227) : kit::srgb(1.0, 0.231, 0.188));
        p.drawEllipse(QRectF(rect()));
    }
};
}  // namespace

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
      m_actions(actions),
      m_clock(clock) {
    auto idle = kit::Stack::vertical(6).crossAlignment({});
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        const ScreenshotMode mode = kModes[i];
        // The panel leaves first; the capture follows once it is off the screen.
        m_buttons[i] = new ScreenshotButton(mode, [&actions, context, mode] {
            actions.screenshot(mode, [context] { context.commands().closePanel(); });
        });
        idle.add(m_buttons[i]);
    }
    m_last = new kit::Text(QString(), 10);
    m_last->setRole(kit::PaletteRole::tertiary);
    m_last->setLineLimit(1);
    m_idle = kit::container(idle.add(m_last));

    auto* status = new QWidget;
    m_state = new kit::Text(QString(), 12, kit::Weight::semibold);
    m_state->setLineLimit(1);
    // The system face's digits are of one width, so the ticking time does not shift.
    m_elapsed = new kit::Text(QString(), 12, kit::Weight::medium);
    m_elapsed->setRole(kit::PaletteRole::secondary);
    m_elapsed->setLineLimit(1);
    kit::Stack::horizontal(6).add(new RecordingDot).add(m_state).add(m_elapsed).spring().install(status);
    // Only the time ticks, and only while the status line is on show.
    m_seconds = new kit::TimelineClock(status, 1.0, [this] { tick(); }, clock);
    m_stop = new kit::NotchActionButton(home_texts::stop, home_texts::stopSymbol, true, false,
                                        [&actions] { actions.stopRecording(); });
    m_stop->setAccessibleName(home_texts::stop);
    m_pause = new kit::NotchActionButton(home_texts::pause, home_texts::pauseSymbol, false, false,
                                         [&actions] { actions.togglePauseRecording(); });
    auto buttons = kit::Stack::horizontal(6).add(m_stop).add(m_pause).spring();
    m_recording = kit::container(kit::Stack::vertical(6).crossAlignment({}).add(status).add(buttons.layout()));

    setContent(kit::container(kit::Stack::vertical(6).crossAlignment({}).add(m_idle).add(m_recording).spring()));
    connect(&m_store, &CaptureStore::itemsChanged, this, &CapturesHomeCard::refresh);
    if (ScreenRecorder* recorder = m_actions.recorder())
        connect(recorder, &ScreenRecorder::stateChanged, this, &CapturesHomeCard::syncRecording);
    refresh();
    syncRecording();
}

bool CapturesHomeCard::isTicking() const { return m_seconds->isRunning(); }

void CapturesHomeCard::showEvent(QShowEvent* e) {
    CardFrame::showEvent(e);
    refresh();
}

void CapturesHomeCard::refresh() {
    const QList<CaptureItem>& items = m_store.items();
    m_last->setVisible(!items.isEmpty());
    m_last->setText(items.isEmpty() ? QString() : home::lastCaptureText(items.front().date, m_clock.now(), appLocale()));
}

void CapturesHomeCard::syncRecording() {
    const ScreenRecorder* recorder = m_actions.recorder();
    const bool recording = recorder && recorder->isRecording();
    m_idle->setVisible(!recording);
    m_recording->setVisible(recording);
    if (!recording) return;
    const bool paused = recorder->isPaused();
    m_state->setText(paused ? home_texts::paused : home_texts::recording);
    m_pause->setTitle(paused ? home_texts::resume : home_texts::pause);
    m_pause->setSymbol(paused ? home_texts::resumeRecordingSymbol : home_texts::pauseSymbol);
    m_pause->setAccessibleName(m_pause->title());
    tick();
}

void CapturesHomeCard::tick() {
    const ScreenRecorder* recorder = m_actions.recorder();
    if (!recorder || !recorder->isRecording()) return;
    m_elapsed->setText(TimerCenter::format(recorder->elapsed(m_clock.now())));
}

}  // namespace velto
