#pragma once

// The media widgets every surface that shows music draws alike (there is no media panel module):
// the artwork square and the equalizer bars, and what the notch builds of them over the media
// service: the ears beside the collapsed notch and the hover preview's now-playing item.
//
//   auto* art = new Artwork(media.artwork(), 30);         // a note on the surface without one
//   auto* bars = new EqualizerBars(media.isPlaying(), kit::srgb(0.55, 0.85, 0.6));
//   bars->setPlaying(false);                              // settle at a quarter height
//
// The widgets do not read the media service themselves; the ear and item makers below keep them
// in step with it.

#include "ui/kit/Animation.h"
#include "ui/kit/Ink.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QGraphicsDropShadowEffect;

namespace velto {

class MediaService;
namespace kit {
class Text;
}

// The album artwork as a rounded square of a fixed side (corner radius side × 0.14), filled
// and cropped; without a picture, the note symbol at side × 0.32 in the tertiary colour on the
// surface colour. With a picture it casts a black shadow (0.3, radius 8, 4 points down) that
// spills outside the square.
class Artwork : public QWidget {
    Q_OBJECT
public:
    Artwork(const QImage& image, double side, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    double side() const { return m_side; }
    bool castsShadow() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refreshShadow();

    QImage m_image;
    double m_side;
    QPointer<QGraphicsDropShadowEffect> m_shadow;
};

// Four thin bars, 16 × 13 points, that bounce while music plays and rest at a quarter of their
// height when it does not. They move on the kit's animation driver only while playing and shown.
// Their colour is fixed or a palette role, read when they are drawn.
class EqualizerBars : public QWidget {
    Q_OBJECT
public:
    EqualizerBars(bool isPlaying, const kit::Ink& color, QWidget* parent = nullptr);
    ~EqualizerBars() override;

    // A change of state only; the same state again leaves the bars in their step.
    void setPlaying(bool playing);
    void setColor(const kit::Ink& color);
    bool isPlaying() const { return m_playing; }
    QColor color() const { return m_color.resolve(this); }
    // Whether the driver ticks for these bars now.
    bool isMoving() const { return m_tick != 0; }

    // Each bar's vertical scale now (1 = 12 points).
    std::array<double, 4> scales() const;
    // A bar's scale `seconds` into its loop: its keyframes through a smooth closed curve.
    static double playingScale(int bar, double seconds);
    static constexpr double kRestingScale = 0.25;
    static constexpr double kSettleSeconds = 0.25;

    QSize sizeHint() const override { return {16, 13}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void sync();
    std::array<double, 4> scalesAt(double now) const;

    bool m_playing;
    kit::Ink m_color;
    double m_origin = 0;                 // the loop's start on the driver's clock
    std::optional<double> m_settleStart;  // a stop's move to the resting height
    std::array<double, 4> m_settleFrom{};
    quint64 m_tick = 0;
    kit::AnimationDriver* m_driver = nullptr;
};

// The hover preview's item for the track in the player: the artwork at 30, the title over the
// artist (each one line, together at most 150 points wide) and the bars in the secondary colour.
class NowPlayingItem : public QWidget {
    Q_OBJECT
public:
    explicit NowPlayingItem(MediaService& media, QWidget* parent = nullptr);
    // Room kept around the artwork for its shadow.
    static constexpr int kShadowRoom = 8;
    Artwork* artwork() const { return m_artwork; }
    EqualizerBars* bars() const { return m_bars; }
    kit::Text* titleText() const { return m_title; }
    kit::Text* artistText() const { return m_artist; }

private:
    void refresh();

    MediaService& m_media;
    Artwork* m_artwork;
    kit::Text* m_title;
    kit::Text* m_artist;
    EqualizerBars* m_bars;
};

namespace media_widgets {
// The bars' colour beside the collapsed notch.
QColor earBarsColor();
// The collapsed notch's left ear: the artwork at 20, following the service.
QWidget* artworkEar(MediaService& media);
// Its right ear's indicator: the bars following the playing flag.
QWidget* barsEar(MediaService& media);
// The preview's item while a track is known; none otherwise.
QWidget* nowPlaying(MediaService& media);
}  // namespace media_widgets

}  // namespace velto
