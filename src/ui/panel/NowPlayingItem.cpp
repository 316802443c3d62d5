#include "ui/panel/NowPlayingItem.h"

#include "system/media/MediaService.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/panel/Artwork.h"
#include "ui/panel/EqualizerBars.h"

namespace velto {

NowPlayingItem::NowPlayingItem(MediaService& media, QWidget* parent) : QWidget(parent), m_media(media) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_artwork = new Artwork(media.artwork(), 30);
    m_title = new kit::Text(QString(), 12, kit::Weight::semibold);
    m_title->setLineLimit(1);
    m_artist = new kit::Text(QString(), 10.5);
    m_artist->setRole(kit::PaletteRole::secondary);
    m_artist->setLineLimit(1);
    auto* column = kit::container(kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(m_title).add(m_artist));
    column->setMaximumWidth(150);
    m_bars = new EqualizerBars(media.isPlaying(), kit::PaletteRole::secondary);
    // Room for the artwork's shadow, evenly above and below so that the row stays centred.
    kit::Stack::horizontal(8)
        .padding(kShadowRoom, kShadowRoom + 4, 0, kShadowRoom + 4)
        .add(m_artwork)
        .add(column)
        .add(m_bars)
        .install(this);
    connect(&media, &MediaService::changed, this, &NowPlayingItem::refresh);
    refresh();
}

void NowPlayingItem::refresh() {
    m_artwork->setImage(m_media.artwork());
    m_title->setText(m_media.track() ? m_media.track()->title : QString());
    m_artist->setText(m_media.track() ? m_media.track()->artist : QString());
    m_bars->setPlaying(m_media.isPlaying());
}

}  // namespace velto
