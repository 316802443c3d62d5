#pragma once

//   auto* item = new NowPlayingItem(media);   // follows the media service

#include <QWidget>

namespace velto {

class Artwork;
class EqualizerBars;
class MediaService;
namespace kit {
class Text;
}  // namespace kit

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

}  // namespace velto
