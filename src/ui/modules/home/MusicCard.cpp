#include "ui/modules/home/MusicCard.h"

#include "core/support/Clock.h"
#include "core/timers/TimerFormat.h"
#include "platform/AppCatalog.h"
#include "system/media/MediaService.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/home/FavoritesCard.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/panel/Artwork.h"

#include <QBoxLayout>
#include <QPainter>
#include <QRadialGradient>

namespace velto {

MiniProgress::MiniProgress(MediaService& media, Clock& clock, QWidget* parent)
    : QWidget(parent), m_media(media), m_clock(clock) {
    m_timeline = new kit::TimelineClock(this, 1.0, {}, clock);
    setMinimumHeight(24);
}

QString MiniProgress::elapsedText() const {
    const auto position = m_media.currentPosition(m_clock.now());
    return position ? TimerFormat::format(*position) : QString();
}

QString MiniProgress::totalText() const {
    const auto& track = m_media.track();
    return track && track->duration ? TimerFormat::format(*track->duration) : QString();
}

std::optional<double> MiniProgress::fill() const {
    const auto position = m_media.currentPosition(m_clock.now());
    const auto& track = m_media.track();
    if (!position || !track || !track->duration || *track->duration <= 0) return std::nullopt;
    return std::min(*position / *track->duration, 1.0);
}

void MiniProgress::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& palette = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0, 0, width(), 5);
    p.fillPath(kit::capsule(bar), palette.surfaceHover);
    if (const auto share = fill()) p.fillPath(kit::capsule(QRectF(0, 0, bar.width() * *share, 5)), palette.primary);
    p.setFont(kit::systemFont(11, kit::Weight::semibold, kit::Design::monospaced));
    p.setPen(palette.secondary);
    const QRectF times(0, 9, width(), height() - 9);
    p.drawText(times, Qt::AlignLeft | Qt::AlignVCenter, elapsedText());
    p.drawText(times, Qt::AlignRight | Qt::AlignVCenter, totalText());
}

PlayButton::PlayButton(std::function<void()> action, QWidget* parent) : kit::HoverButton(std::move(action), parent) {
    setFixedSize(38, 38);
    setCursor(Qt::PointingHandCursor);
    setPlaying(false);
}

void PlayButton::setPlaying(bool playing) {
    m_playing = playing;
    const QString help = playing ? home_texts::pause : home_texts::play;
    setToolTip(help);
    setAccessibleName(help);
    update();
    kit::contentChanged(this);
}

void PlayButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = isHovering() ? 1.04 : 1.0;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(s, s);
    const QRectF circle(-19, -19, 38, 38);
    QRadialGradient ground(QPointF(0, -19 + 38 * 0.2), 30);
    ground.setColorAt(0, kit::srgb(0.23, 0.23, 0.23));
    ground.setColorAt(1, kit::srgb(0.087, 0.087, 0.087));
    // The glow: brighter while playing, and under the pointer.
    const double glow = (m_playing ? 1.0 : 0.55) + (isHovering() ? (m_playing ? 0.1 : 0.15) : 0);
    p.setPen(Qt::NoPen);
    p.setBrush(kit::white(0.08 * glow));
    p.drawEllipse(circle.adjusted(-3, -3, 3, 3));
    p.setBrush(ground);
    p.drawEllipse(circle);
    p.setPen(QPen(kit::white(0.6), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
    kit::drawSymbol(p, QRectF(-9, -9, 18, 18), m_playing ? u"pause.fill" : u"play.fill", 14,
                    kit::srgb(0.96, 0.96, 0.96));
}

MusicCard::MusicCard(MediaService& media, AppCatalog* apps, Clock& clock, QWidget* parent)
    : CardSurface(parent), m_media(media), m_apps(apps) {
    m_artwork = new Artwork(media.artwork(), 116);
    m_badge = new QWidget(m_artwork);
    m_badge->setFixedSize(24, 24);
    m_badge->installEventFilter(this);
    auto* artColumn = new QWidget;
    artColumn->setFixedSize(122, 122);
    m_artwork->setParent(artColumn);
    m_artwork->move(0, 3);
    m_badge->setParent(artColumn);
    m_badge->move(98, 101);

    m_title = new kit::Text(QString(), 14, kit::Weight::bold);
    m_title->setLineLimit(1);
    m_artist = new kit::Text(QString(), 12, kit::Weight::medium);
    m_artist->setLineLimit(1);
    m_artist->setRole(kit::PaletteRole::secondary);
    m_progress = new MiniProgress(media, clock);
    auto control = [](const QString& symbol, const QString& help, std::function<void()> action) {
        auto* b = new kit::NotchIconButton(symbol, help, 30, std::move(action));
        b->setAccessibleName(help);
        return b;
    };
    m_play = new PlayButton([this] { m_media.playPause(); });
    QWidget* controls = kit::container(kit::Stack::horizontal(20)
                                           .spring()
                                           .add(control(QStringLiteral("backward.fill"), home_texts::previous,
                                                        [this] { m_media.previousTrack(); }))
                                           .add(m_play)
                                           .add(control(QStringLiteral("forward.fill"), home_texts::next,
                                                        [this] { m_media.nextTrack(); }))
                                           .spring());
    m_track = kit::container(kit::Stack::vertical()
                                 .crossAlignment({})
                                 .add(m_title)
                                 .space(2)
                                 .add(m_artist)
                                 .spring()
                                 .add(m_progress)
                                 .space(4)
                                 .add(controls));

    auto* nothing = new kit::Text(home_texts::nothingPlaying, 16, kit::Weight::bold);
    auto* invite = new kit::Text(home_texts::playSomething, 12);
    invite->setRole(kit::PaletteRole::secondary);
    invite->setWrapWidth(180);
    m_playerRow = new QWidget;
    kit::Stack::horizontal(6).install(m_playerRow);
    m_idle = kit::container(kit::Stack::vertical()
                                .crossAlignment(Qt::AlignLeft)
                                .add(nothing)
                                .space(2)
                                .add(invite)
                                .spring()
                                .add(m_playerRow));

    m_error = new kit::Text(QString(), 10);
    m_error->setColor(kit::srgb(1.0, 0.42, 0.4));
    m_error->setLineLimit(2);
    m_error->setWrapWidth(190);
    QWidget* textColumn =
        kit::container(kit::Stack::vertical().crossAlignment({}).add(m_track).add(m_idle).add(m_error));
    textColumn->setMaximumHeight(116);
    kit::Stack::horizontal(14).padding(12).add(artColumn).add(textColumn).stretch(textColumn).install(this);

    for (auto signal : {&MediaService::playerChanged, &MediaService::trackChanged, &MediaService::isPlayingChanged,
                        &MediaService::artworkChanged, &MediaService::lastErrorChanged})
        connect(&m_media, signal, this, &MusicCard::refresh);
    connect(&m_media, &MediaService::positionChanged, m_progress, qOverload<>(&QWidget::update));
    refresh();
}

void MusicCard::showEvent(QShowEvent*) { m_media.refresh(); }

void MusicCard::refresh() {
    const auto& track = m_media.track();
    m_track->setVisible(track.has_value());
    m_idle->setVisible(!track);
    if (track) {
        m_title->setText(track->title);
        m_artist->setText(track->artist);
    }
    m_play->setPlaying(m_media.isPlaying());
    m_artwork->setImage(m_media.artwork());
    m_error->setText(m_media.lastError().value_or(QString()));
    m_error->setVisible(m_media.lastError().has_value());
    m_progress->update();
    kit::contentChanged(m_progress);

    // The badge: the player's application, else the first running player's.
    const QList<Player> running = m_media.installedPlayers();
    std::optional<Player> player = m_media.player();
    if (!player && !running.isEmpty()) player = running.front();
    m_badgeName.clear();
    m_badgeIcon = {};
    if (player && m_apps && !player->desktopEntry.isEmpty()) {
        if (const auto entry = m_apps->application(player->desktopEntry)) {
            m_badgeIcon = appIcon(*entry).pixmap(48, 48);
            m_badgeName = player->name;
        }
    }
    m_badge->setToolTip(m_badgeName);
    m_badge->setVisible(!m_badgeIcon.isNull());
    m_badge->update();
    kit::contentChanged(m_badge);

    // A button per running player (the first two) while idle.
    for (auto* b : m_players) b->deleteLater();
    m_players.clear();
    if (!track) {
        for (qsizetype i = 0; i < std::min<qsizetype>(running.size(), 2); ++i) {
            const Player p = running[i];
            auto* b = new kit::NotchActionButton(p.name, QStringLiteral("play.circle"), false, false,
                                                 [this, p] { m_media.openPlayer(p); });
            b->setAccessibleName(p.name);
            m_playerRow->layout()->addWidget(b);
            m_players.push_back(b);
        }
    }
}

bool MusicCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_badge && event->type() == QEvent::Paint && !m_badgeIcon.isNull()) {
        QPainter p(m_badge);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(m_badge->rect(), m_badgeIcon);
    }
    return CardSurface::eventFilter(watched, event);
}

}  // namespace velto
