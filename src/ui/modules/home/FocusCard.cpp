#include "ui/modules/home/FocusCard.h"

#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/home/HomeListing.h"

#include <QPainter>

namespace velto {

namespace {
// A round button: the primary one on the accent gradient, the others on the surface.
class RoundButton : public kit::HoverButton {
public:
    RoundButton(bool primary, std::function<void()> action) : kit::HoverButton(std::move(action)), m_primary(primary) {
        const int side = primary ? 34 : 26;
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
    }
    void set(const QString& symbol, const QString& help) {
        m_symbol = symbol;
        setToolTip(help);
        setAccessibleName(help);
        update();
        kit::contentChanged(this);
    }
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? 1.0 : kit::disabledOpacity(palette));
        const QRectF r = rect();
        QPainterPath circle;
        circle.addEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        if (m_primary) fillAccent(p, circle, this);
        else p.fillPath(circle, palette.surface);
        const double points = m_primary ? 15 : 12;
        const double box = points * 1.3;
        kit::drawSymbol(p, QRectF((width() - box) / 2, (height() - box) / 2, box, box), m_symbol, points,
                        m_primary ? palette.onAccent : palette.secondary);
    }

private:
    bool m_primary;
    QString m_symbol;
};

// The chip: phase symbol and text on a capsule; a click opens Timers.
class Chip : public kit::HoverButton {
public:
    explicit Chip(std::function<void()> action) : kit::HoverButton(std::move(action)) {
        setToolTip(home_texts::openTimers);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(20);
    }
    void set(const QString& symbol, const QString& text) {
        m_symbol = symbol;
        m_text = text;
        setAccessibleName(text);
        setFixedWidth(QFontMetrics(kit::systemFont(11.5, kit::Weight::semibold)).horizontalAdvance(text) + 18 + 19);
        update();
        kit::contentChanged(this);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::capsule(rect()), palette.surface);
        kit::drawSymbol(p, QRectF(9, 3, 14, 14), m_symbol, 11, palette.secondary);
        p.setFont(kit::systemFont(11.5, kit::Weight::semibold));
        p.setPen(palette.secondary);
        p.drawText(QRectF(28, 0, width() - 37, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_symbol, m_text;
};

// The bar: the surface, filled from the left by the progress.
class Bar : public QWidget {
public:
    explicit Bar(const double& share) : m_share(share) { setFixedHeight(3); }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::capsule(rect()), palette.surfaceHover);
        if (m_share > 0) p.fillPath(kit::capsule(QRectF(0, 0, width() * m_share, height())), palette.primary);
    }

private:
    const double& m_share;
};
}  // namespace

FocusCard::FocusCard(TimerCenter& timers, SettingsStore& settings, Clock& clock, const ModuleContext& context,
                     QWidget* parent)
    : CardSurface(parent), m_timers(timers), m_settings(settings), m_clock(clock), m_context(context) {
    m_chip = new Chip([this] { m_context.select(QStringLiteral("timers")); });
    m_time = new kit::Text(QString(), 34, kit::Weight::regular);
    m_time->setFont(kit::systemFont(34, kit::Weight::regular, kit::Design::monospaced));
    m_time->setLineLimit(1);
    m_bar = new Bar(m_progress);
    auto* end = new RoundButton(false, [this] { m_timers.stopPomodoro(); });
    end->set(QStringLiteral("arrow.counterclockwise"), home_texts::endSession);
    auto* skip = new RoundButton(false, [this] { m_timers.skipPomodoroPhase(); });
    skip->set(QStringLiteral("chevron.forward.2"), home_texts::skipPhase);
    auto* main = new RoundButton(true, [this] {
        if (m_timers.pomodoro()) m_timers.togglePomodoroPause();
        else m_timers.startPomodoro();
    });
    m_end = end;
    m_skip = skip;
    m_main = main;
    m_countdown = new kit::Text(QString(), 10.5, kit::Weight::semibold);
    m_countdown->setFont(kit::systemFont(10.5, kit::Weight::semibold, kit::Design::monospaced));
    m_countdown->setRole(kit::PaletteRole::secondary);
    m_countdown->setLineLimit(1);
    kit::Stack::vertical(5)
        .padding(12)
        .crossAlignment(Qt::AlignHCenter)
        .add(m_chip)
        .add(m_time)
        .add(m_bar, Qt::Alignment())
        .add(kit::container(kit::Stack::horizontal(12).add(end).add(main).add(skip)))
        .spring()
        .add(m_countdown)
        .install(this);
    static_cast<QBoxLayout*>(layout())->setAlignment(m_bar, Qt::Alignment());
    connect(&m_timers, &TimerCenter::pomodoroChanged, this, &FocusCard::sync);
    connect(&m_timers, &TimerCenter::timersChanged, this, &FocusCard::tick);
    connect(&m_settings, &SettingsStore::settingsChanged, this, &FocusCard::sync);
    m_timeline = new kit::TimelineClock(this, 1.0, [this] { tick(); }, clock);
    sync();
}

QString FocusCard::chipText() const { return static_cast<Chip*>(m_chip)->text(); }

double FocusCard::timeLeft(const QDateTime& now) const {
    const auto& session = m_timers.pomodoro();
    if (!session) return double(std::max<std::int64_t>(m_settings.settings().pomodoro.focusMinutes, 1)) * 60;
    return session->timer.remaining(now);
}

void FocusCard::sync() {
    const auto& session = m_timers.pomodoro();
    const bool onBreak = session && session->phase != PomodoroPhase::focus;
    static_cast<Chip*>(m_chip)->set(onBreak ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("timer"),
                                    home::focusChipTitle(session, m_settings.settings().pomodoro));
    auto* main = static_cast<RoundButton*>(m_main);
    if (!session) main->set(QStringLiteral("play.fill"), home_texts::startFocus);
    else if (session->timer.isRunning()) main->set(QStringLiteral("pause.fill"), home_texts::pause);
    else main->set(QStringLiteral("play.fill"), home_texts::resume);
    m_end->setEnabled(session.has_value());
    m_skip->setEnabled(session.has_value());
    tick();
}

void FocusCard::tick() {
    const QDateTime now = m_clock.now();
    m_time->setText(TimerCenter::format(timeLeft(now)));
    const auto& session = m_timers.pomodoro();
    // An idle or paused session's bar stands still: the second's tick leaves it undrawn.
    const double progress = session ? session->timer.progress(now) : 0;
    if (progress != m_progress) {
        m_progress = progress;
        m_bar->update();
        kit::contentChanged(m_bar);
    }
    QString line;
    for (const CountdownTimer& t : m_timers.timers()) {
        if (!t.isRunning()) continue;
        line = t.label + QStringLiteral(" · ") + TimerCenter::format(t.remaining(now));
        break;
    }
    m_countdown->setText(line);
    m_countdown->setVisible(!line.isEmpty());
}

}  // namespace velto
