#pragma once

// What the notch builds of the media widgets (Artwork, EqualizerBars, NowPlayingItem) over the
// media service, for every surface that shows music (there is no media panel module): the ears
// beside the collapsed notch and the hover preview's now-playing item. The widgets do not read the
// media service themselves; these makers keep them in step with it.
//
//   QWidget* ear = media_widgets::artworkEar(media);

#include <QColor>
#include <QWidget>

namespace velto {

class MediaService;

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
