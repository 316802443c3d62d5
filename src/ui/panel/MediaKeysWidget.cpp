#include "ui/panel/MediaKeysWidget.h"

#include "system/media/MediaService.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/panel/Artwork.h"

namespace velto {

MediaKeysWidget::MediaKeysWidget(MediaService& media, QWidget* parent) : QWidget(parent), m_media(media) {
    setAttribute(Qt::WA_TranslucentBackground);
    kit::Stack::horizontal(8).install(this);
    connect(&media, &MediaService::trackChanged, this, &MediaKeysWidget::refresh);
    connect(&media, &MediaService::artworkChanged, this, &MediaKeysWidget::refresh);
    refresh();
}

void MediaKeysWidget::refresh() {
    QLayout* row = layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const auto& track = m_media.track();
    if (!track) {
        updateGeometry();
        return;
    }
    auto* title = new kit::Text(track->title, 11, kit::Weight::semibold);
    title->setLineLimit(1);
    auto* artist = new kit::Text(track->artist, 10);
    artist->setRole(kit::PaletteRole::secondary);
    artist->setLineLimit(1);
    auto* texts = kit::container(kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(title).add(artist));
    texts->setFixedWidth(110);
    row->addWidget(new Artwork(m_media.artwork(), 30));
    row->addWidget(texts);
    updateGeometry();
}

}  // namespace velto
