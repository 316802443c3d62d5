#include "ui/panel/MediaWidgets.h"

#include "system/media/MediaService.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/panel/Artwork.h"
#include "ui/panel/EqualizerBars.h"
#include "ui/panel/NowPlayingItem.h"

namespace velto {

// --- the notch's makers ---

namespace media_widgets {

QColor earBarsColor() { return kit::srgb(0.55, 0.85, 0.6); }

QWidget* artworkEar(MediaService& media) {
    auto* art = new Artwork(media.artwork(), 20);
    QObject::connect(&media, &MediaService::artworkChanged, art, [art, &media] { art->setImage(media.artwork()); });
    // The ear comes and goes through transitions of its own; the artwork keeps its shadow.
    auto* ear = kit::container(kit::Stack::horizontal().add(art));
    ear->setFixedSize(art->sizeHint());
    return ear;
}

QWidget* barsEar(MediaService& media) {
    auto* bars = new EqualizerBars(media.isPlaying(), earBarsColor());
    QObject::connect(&media, &MediaService::isPlayingChanged, bars, [bars, &media] { bars->setPlaying(media.isPlaying()); });
    return bars;
}

QWidget* nowPlaying(MediaService& media) { return media.track() ? new NowPlayingItem(media) : nullptr; }

}  // namespace media_widgets

}  // namespace velto
