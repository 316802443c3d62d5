#pragma once

// The music card: the current track's artwork with its player's icon, title, artist, a progress
// bar with both times and the transport controls; idle, an invitation and a button per running
// player. The service's last problem shows in red under either.

#include "ui/kit/HoverButton.h"
#include "ui/modules/home/CardFrame.h"

#include <optional>

namespace velto {

class AppCatalog;
class Artwork;
class Clock;
class MediaService;
namespace kit {
class NotchActionButton;
class Text;
class TimelineClock;
}  // namespace kit

// The bar and the two times, redrawn each second while shown.
class MiniProgress : public QWidget {
    Q_OBJECT
public:
    MiniProgress(MediaService& media, Clock& clock, QWidget* parent = nullptr);
    // The elapsed and total texts and the filled share (none: no fill) at `now`.
    QString elapsedText() const;
    QString totalText() const;
    std::optional<double> fill() const;
    QSize sizeHint() const override { return {200, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MediaService& m_media;
    Clock& m_clock;
    kit::TimelineClock* m_timeline;
};

// The round play or pause button.
class PlayButton : public kit::HoverButton {
    Q_OBJECT
public:
    PlayButton(std::function<void()> action, QWidget* parent = nullptr);
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    QSize sizeHint() const override { return {38, 38}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_playing = false;
};

class MusicCard : public CardSurface {
    Q_OBJECT
public:
    MusicCard(MediaService& media, AppCatalog* apps, Clock& clock, QWidget* parent = nullptr);

    QWidget* trackPart() const { return m_track; }
    QWidget* idlePart() const { return m_idle; }
    kit::Text* titleText() const { return m_title; }
    kit::Text* artistText() const { return m_artist; }
    kit::Text* errorText() const { return m_error; }
    PlayButton* playButton() const { return m_play; }
    MiniProgress* progress() const { return m_progress; }
    std::vector<kit::NotchActionButton*> playerButtons() const { return m_players; }
    // The badge's tool tip (the player's name); empty when there is no badge.
    QString badgeName() const { return m_badgeName; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override;

private:
    void refresh();

    MediaService& m_media;
    AppCatalog* m_apps;
    Artwork* m_artwork;
    QWidget* m_badge;
    QPixmap m_badgeIcon;
    QString m_badgeName;
    QWidget* m_track;
    QWidget* m_idle;
    QWidget* m_playerRow;
    kit::Text* m_title;
    kit::Text* m_artist;
    kit::Text* m_error;
    PlayButton* m_play;
    MiniProgress* m_progress;
    std::vector<kit::NotchActionButton*> m_players;
};

}  // namespace velto
